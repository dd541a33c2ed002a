/*
 * Finds the popup's widgets by path in a binder base class and keeps the behaviour in the view
 * derived from it. The view holds references to three child widgets, one for the badge and two for
 * the status and minimum level choices, and the left and right handlers come in pairs for those
 * two choices. Saving runs as a routine that is given the chosen values, with a flag that tells
 * whether a save is under way.
 */
#pragma once
// The team edit popup (ViewIds::TeamEdit, template UI_TEAM_EDIT): the player's own team's badge and
// name, its description and status (the leader's to change) and its minimum join level (the
// leader's and the co-leaders'). Saving sends only a change; the view closes when the backend has
// taken it and stays open with a message when it refused.
#include "engine/routine/Routine.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "src/core/res/ComponentRegistry.h"
#include "src/core/view/UIViewBase.h"
#include "src/core/view/ViewController.h"

// These types appear below only as pointers, so declaring their names is enough and the header
// need not include theirs.
class UICommonTeamBadge;
class TeamStatusOptions;
class TeamMinLevelOptions;

// Each path names an object's parents in the template, so renaming or moving one object there
// means changing its own path and those of the objects beneath it. Renaming save_btn, for example,
// also changes the path of save_tmpu.
class UITeamEditViewBinder : public UIViewBase {
 public:
  engine::GameObject* bg_close_go() { return BindObject("bg_close_go"); }
  engine::RectTransform* main_rect() { return Bind<engine::RectTransform>("main_rect"); }
  engine::RichText* tittle_tmpu() { return Bind<engine::RichText>("main_rect/tittle_tmpu"); }
  engine::GameObject* close_btn() { return BindObject("main_rect/close_btn"); }
  engine::RectTransform* badget_pos_rect() { return Bind<engine::RectTransform>("main_rect/inner/badget_pos_rect"); }
  engine::RichText* team_logo_desc_tmpu() { return Bind<engine::RichText>("main_rect/inner/team_logo_desc_tmpu"); }
  engine::RichText* team_name_desc_tmpu() { return Bind<engine::RichText>("main_rect/inner/team_name_desc_tmpu"); }
  engine::RichText* team_name_tmpu() { return Bind<engine::RichText>("main_rect/inner/team_name_tmpu"); }
  engine::RichText* team_desc_desc_tmpu() { return Bind<engine::RichText>("main_rect/inner/team_desc_desc_tmpu"); }
  engine::InputField* desc_tinput() { return Bind<engine::InputField>("main_rect/inner/desc_tinput"); }
  engine::RichText* desc_text_tmpu() { return Bind<engine::RichText>("main_rect/inner/desc_tinput/Text Area/desc_text_tmpu"); }
  engine::RichText* team_desc_input_desc_tmpu() {
    return Bind<engine::RichText>("main_rect/inner/desc_tinput/Text Area/team_desc_input_desc_tmpu");
  }
  engine::RichText* team_status_desc_tmpu() { return Bind<engine::RichText>("main_rect/inner/team_status_desc_tmpu"); }
  engine::RectTransform* team_status_pos_rect() { return Bind<engine::RectTransform>("main_rect/inner/team_status_pos_rect"); }
  engine::RichText* team_min_lv_desc_tmpu() { return Bind<engine::RichText>("main_rect/inner/team_min_lv_desc_tmpu"); }
  engine::RectTransform* team_min_lv_pos_rect() { return Bind<engine::RectTransform>("main_rect/inner/team_min_lv_pos_rect"); }
  engine::GameObject* save_btn() { return BindObject("main_rect/save_btn"); }
  engine::RichText* save_tmpu() { return Bind<engine::RichText>("main_rect/save_btn/save_tmpu"); }
};

class UITeamEditView : public UITeamEditViewBinder {
 public:
  static constexpr int kDescriptionLimit = 30;

  void OnInit() override;
  void OnOpen() override;
  void OnClose() override;
  void OnRefresh() override;
  engine::Routine OpenAnimation() override;
  engine::Routine CloseAnimation() override;

  void UpdateRole();
  void OnStatusLeft();
  void OnStatusRight();
  void OnMinLevelLeft();
  void OnMinLevelRight();
  void OnDescriptionChanged(const std::string& text);
  void OnSaveClick();
  void OnCloseClick();
  void Close();

  bool isLeader() const { return isLeader_; }
  TeamStatusOptions* status() const;
  TeamMinLevelOptions* minLevel() const;
  UICommonTeamBadge* badge() const;
  bool saving() const { return saving_; }

 private:
  // The strings are taken by value because a routine runs on after its caller has returned. A
  // reference to the caller's text could dangle at the first wait.
  engine::Routine SaveTask(std::string logo, std::string description, int status, int minLevel);
  void Pop(const std::string& key, engine::Transform* at, const engine::Args& args = {});

  // Kept as base components because the real types are only declared here; badge(), status() and
  // minLevel() give the typed pointers.
  engine::Ref<engine::Component> badge_, status_, minLevel_;
  bool isLeader_ = false;
  // Read from outside through saving(), with no public setter, so only the view itself changes it.
  bool saving_ = false;
  // The stored description, sent unchanged by a player who may not change it.
  std::string storedDescription_;
};

class TeamEditViewController : public ViewController<UITeamEditView> {};

void RegisterTeamEditView(ComponentRegistry& registry);
