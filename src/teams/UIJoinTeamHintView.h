#pragma once
// The join-team hint (ViewIds::JoinTeamHint, template UI_JOIN_TEAM_HINT), queued by the home page
// once teams are unlocked: a title, a line of text, a button to the team page, and close.
#include "engine/routine/Routine.h"
#include "engine/ui/Text.h"
#include "src/core/res/ComponentRegistry.h"
#include "src/core/view/UIViewBase.h"
#include "src/core/view/ViewController.h"

class UIJoinTeamHintViewBinder : public UIViewBase {
 public:
  engine::GameObject* bg_close_go() { return BindObject("bg_close_go"); }
  engine::RectTransform* main_rect() { return Bind<engine::RectTransform>("main_rect"); }
  engine::RichText* tittle_tmpu() { return Bind<engine::RichText>("main_rect/tittle_tmpu"); }
  engine::GameObject* close_btn() { return BindObject("main_rect/close_btn"); }
  engine::RichText* desc_tmpu() { return Bind<engine::RichText>("main_rect/desc_tmpu"); }
  engine::GameObject* go_btn() { return BindObject("main_rect/go_btn"); }
  engine::RichText* go_tmpu() { return Bind<engine::RichText>("main_rect/go_btn/go_tmpu"); }
};

class UIJoinTeamHintView : public UIJoinTeamHintViewBinder {
 public:
  void OnInit() override;
  void OnRefresh() override;
  engine::Routine OpenAnimation() override;
  engine::Routine CloseAnimation() override;

  void OnGoClick();
  void OnCloseClick();
  void Close();
};

class JoinTeamHintViewController : public ViewController<UIJoinTeamHintView> {};

void RegisterJoinTeamHint(ComponentRegistry& registry);
