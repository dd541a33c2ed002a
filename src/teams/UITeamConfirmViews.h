#pragma once
// The two confirmations of leaving a team, both opened from the team info view:
// - change team (ViewIds::ChangeTeamConfirm, UI_CHANGE_TEAM_CONFIRM; arguments: the current and the
//   new team as velmora::Team): both badges and names side by side; confirming sends only the join
//   of the new team, the move itself is the backend's;
// - leave team (ViewIds::LeaveTeamConfirm, UI_LEAVE_TEAM_CONFIRM): agreeing closes the popup and
//   sends the leave.
#include <optional>

#include "engine/routine/Routine.h"
#include "engine/ui/Text.h"
#include "src/backend/client/TeamMessages.h"
#include "src/core/res/ComponentRegistry.h"
#include "src/core/view/UIViewBase.h"
#include "src/core/view/ViewController.h"
#include "src/core/view/ViewParams.h"
#include "src/core/ids/view/ChangeTeamConfirm.h"

class UICommonTeamBadge;

// The popup pattern both share: "main_rect" bounces open and closed.
class UITeamConfirmPopup : public UIViewBase {
 public:
  engine::GameObject* bg_close_go() { return BindObject("bg_close_go"); }
  engine::RectTransform* main_rect() { return Bind<engine::RectTransform>("main_rect"); }
  engine::RichText* tittle_tmpu() { return Bind<engine::RichText>("main_rect/tittle_tmpu"); }
  engine::GameObject* close_btn() { return BindObject("main_rect/close_btn"); }
  engine::Routine OpenAnimation() override;
  engine::Routine CloseAnimation() override;

 protected:
  template <class View>
  void OnClickOf(engine::GameObject* go, void (View::*method)());
};

class UIChangeTeamConfirmView : public UITeamConfirmPopup {
 public:
  // The widest a team name's label grows: each side holds a badge and a name.
  static constexpr float kMaxNameWidth = 300.f;
  engine::RichText* desc_tmpu() { return Bind<engine::RichText>("main_rect/change_team_rect/desc_tmpu"); }
  engine::RichText* cur_team_desc_tmpu() { return Bind<engine::RichText>("main_rect/change_team_rect/cur_team_desc_tmpu"); }
  engine::RichText* new_team_desc_tmpu() { return Bind<engine::RichText>("main_rect/change_team_rect/new_team_desc_tmpu"); }
  engine::RectTransform* cur_badge_pos_rect() {
    return Bind<engine::RectTransform>("main_rect/change_team_rect/cur_badge_pos_rect");
  }
  engine::RichText* cur_team_tmpu() { return Bind<engine::RichText>("main_rect/change_team_rect/cur_team_tmpu"); }
  engine::RectTransform* new_badge_pos_rect() {
    return Bind<engine::RectTransform>("main_rect/change_team_rect/new_badge_pos_rect");
  }
  engine::RichText* new_team_tmpu() { return Bind<engine::RichText>("main_rect/change_team_rect/new_team_tmpu"); }
  engine::GameObject* confirm_btn() { return BindObject("main_rect/confirm_btn"); }
  engine::RichText* confirm_tmpu() { return Bind<engine::RichText>("main_rect/confirm_btn/confirm_tmpu"); }
  engine::GameObject* cancel_btn() { return BindObject("main_rect/cancel_btn"); }
  engine::RichText* cancel_tmpu() { return Bind<engine::RichText>("main_rect/cancel_btn/cancel_tmpu"); }

  void OnInit() override;
  void OnRefresh() override;
  void SetTeams(const std::optional<velmora::Team>& current, const std::optional<velmora::Team>& next);
  void OnConfirmClick();
  void OnCancelClick();
  void Close();

  UICommonTeamBadge* curBadge() const;
  UICommonTeamBadge* newBadge() const;
  const std::optional<velmora::Team>& newTeam() const { return new_; }

 private:
  engine::Routine ConfirmTask();
  void LayOutSide(engine::RectTransform* badgeRect, engine::RichText* name, const std::string& text);
  std::optional<velmora::Team> cur_, new_;
  engine::Ref<engine::Component> curBadge_, newBadge_;
  bool confirming_ = false;
};

struct UIViews::ChangeTeamConfirm::Params {
  std::optional<velmora::Team> current;  // the player's team
  std::optional<velmora::Team> next;     // the team to move to
  VIEW_PARAMS_FIELDS(current, next)
};

class ChangeTeamConfirmViewController : public ParamsViewController<UIChangeTeamConfirmView, UIViews::ChangeTeamConfirm> {
 protected:
  void OnParams(const Params& params) override;
};

class UILeaveTeamConfirmView : public UITeamConfirmPopup {
 public:
  engine::RichText* desc_tmpu() { return Bind<engine::RichText>("main_rect/desc_rect/desc_tmpu"); }
  engine::GameObject* agree_btn() { return BindObject("main_rect/agree_btn"); }
  engine::RichText* agree_tmpu() { return Bind<engine::RichText>("main_rect/agree_btn/agree_tmpu"); }
  engine::GameObject* refuse_btn() { return BindObject("main_rect/refuse_btn"); }
  engine::RichText* refuse_tmpu() { return Bind<engine::RichText>("main_rect/refuse_btn/refuse_tmpu"); }

  void OnInit() override;
  void OnRefresh() override;
  void OnAgreeClick();
  void OnRefuseClick();
  void Close();
};

class LeaveTeamConfirmViewController : public ViewController<UILeaveTeamConfirmView> {};

void RegisterTeamConfirmViews(ComponentRegistry& registry);
