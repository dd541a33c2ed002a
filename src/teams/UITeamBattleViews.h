#pragma once
// The team battle's screens: the running battle (ViewIds::TeamBattleRank, template
// UI_TEAM_BATTLE_RANK), the result of an expired battle (ViewIds::TeamBattleFinish,
// UI_TEAM_BATTLE_FINISH) and the intro popup (ViewIds::TeamBattle, UI_TEAM_BATTLE) with its three
// modes. The two screens hold the ranking widget of UITeamBattleRank.h.
//
//   UIMgr::Instance().OpenView<UIViews::TeamBattle>({UITeamBattleView::Mode::Play, ViewIds::TeamBattleRank});
#include <memory>

#include "engine/core/Ref.h"
#include "engine/routine/Routine.h"
#include "engine/ui/Text.h"
#include "src/core/FrameTask.h"
#include "src/core/ViewIdFwd.h"
#include "src/core/res/ComponentRegistry.h"
#include "src/core/view/UIViewBase.h"
#include "src/core/view/ViewController.h"
#include "src/core/view/ViewParams.h"
#include "src/core/ids/view/TeamBattle.h"

class UITeamBattleRank;
class UICommonCoinGroup;

namespace teamviews {
// A floating message of a localisation key.
void ShowMessage(const char* key, engine::Args args = {});
// Closes the view once its controller is not busy (a separate task: the view's own tasks stop).
void CloseSoon(ViewId view);
// Closes the view; once it has closed, opens the next view (none: 0) with no arguments.
engine::Routine CloseAndOpenNextTask(ViewId view, int next);
// Closes the view, waits until it has closed, then shows the main view's team page.
engine::Routine JoinTask(ViewId view);
// Runs the backend's clock check; `ok` holds its answer once the routine has ended. The flag is
// shared with the check's callback, whose answer can come after the caller's task has stopped.
engine::Routine ValidateTimeInto(std::shared_ptr<bool> ok);
// The ranking widget from its template under `parent`, initialised; none when it cannot be made.
UITeamBattleRank* MakeRankWidget(engine::RectTransform* parent);
}  // namespace teamviews

class UITeamBattleRankViewBinder : public UIViewBase {
 public:
  engine::RectTransform* top_rect() { return Bind<engine::RectTransform>("top_rect"); }
  engine::RichText* tittle_tmpu() { return Bind<engine::RichText>("top_rect/tittle/tittle_tmpu"); }
  engine::GameObject* close_btn() { return BindObject("top_rect/tittle/close_btn"); }
  engine::GameObject* info_btn() { return BindObject("top_rect/tittle/info_btn"); }
  engine::RichText* time_left_tmpu() { return Bind<engine::RichText>("top_rect/time_left/time_left_tmpu"); }
  engine::RectTransform* rank_rect() { return Bind<engine::RectTransform>("rank_rect"); }
  engine::RectTransform* sync_rect() { return Bind<engine::RectTransform>("sync_rect"); }
};

class UITeamBattleRankView : public UITeamBattleRankViewBinder {
 public:
  static constexpr float kRefreshGap = 10.f;

  void OnInit() override;
  void OnRefresh() override;
  void OnOpen() override;
  void OnClose() override;
  void OnTick() override;
  void OnResize() override;

  void Layout();
  void OnCloseClick();
  void OnInfoClick();
  void StartSyncTask();
  void StopSyncTask();
  UITeamBattleRank* rank() const;
  bool syncing() const { return sync_.IsRunning(); }
  float nextRefresh() const { return nextRefresh_; }

 private:
  static engine::Routine SyncTask(engine::Ref<UITeamBattleRankView> self);
  engine::Ref<engine::Component> rank_;
  FrameTaskRef sync_;
  float lastTimeLeft_ = 0.f, nextRefresh_ = 0.f;
  bool ticked_ = false;
};

class TeamBattleRankViewController : public ViewController<UITeamBattleRankView> {};

class UITeamBattleFinishViewBinder : public UIViewBase {
 public:
  engine::RectTransform* top_rect() { return Bind<engine::RectTransform>("top_rect"); }
  engine::RichText* tittle_tmpu() { return Bind<engine::RichText>("top_rect/tittle/tittle_tmpu"); }
  engine::RichText* time_left_tmpu() { return Bind<engine::RichText>("top_rect/time_left/time_left_tmpu"); }
  engine::RichText* rank_desc_tmpu() { return Bind<engine::RichText>("top_rect/rank/rank_desc_tmpu"); }
  engine::RichText* rank_tmpu() { return Bind<engine::RichText>("top_rect/rank/rank_tmpu"); }
  engine::RichText* award_desc_tmpu() { return Bind<engine::RichText>("top_rect/award/award_desc_tmpu"); }
  engine::RectTransform* award_pos_rect() { return Bind<engine::RectTransform>("top_rect/award/award_pos_rect"); }
  engine::RichText* no_award_desc_tmpu() { return Bind<engine::RichText>("top_rect/award/no_award_desc_tmpu"); }
  engine::RectTransform* rank_rect() { return Bind<engine::RectTransform>("rank_rect"); }
  engine::RectTransform* bottom_rect() { return Bind<engine::RectTransform>("bottom_rect"); }
  engine::GameObject* claim_btn() { return BindObject("bottom_rect/claim_btn"); }
  engine::RichText* claim_tmpu() { return Bind<engine::RichText>("bottom_rect/claim_btn/claim_tmpu"); }
  engine::GameObject* continue_btn() { return BindObject("bottom_rect/continue_btn"); }
  engine::RichText* continue_tmpu() { return Bind<engine::RichText>("bottom_rect/continue_btn/continue_tmpu"); }
  engine::RectTransform* sync_rect() { return Bind<engine::RectTransform>("sync_rect"); }
};

class UITeamBattleFinishView : public UITeamBattleFinishViewBinder {
 public:
  void OnInit() override;
  void OnRefresh() override;
  void OnOpen() override;
  void OnClose() override;
  void OnResize() override;

  void Layout();
  void RefreshResult();
  // Takes the battle query's answer only while this view's own query runs.
  void SetQueryResult(bool success);
  void OnClaimClick();
  void OnContinueClick();
  void Finish();

  UITeamBattleRank* rank() const;
  UICommonCoinGroup* award() const;
  int teamRank() const { return teamRank_; }
  int memberRank() const { return memberRank_; }
  int queryResult() const { return queryResult_; }

 private:
  static engine::Routine SyncTask(engine::Ref<UITeamBattleFinishView> self);
  engine::Ref<engine::Component> rank_, award_;
  FrameTaskRef sync_;
  int teamRank_ = 0, memberRank_ = 0, queryResult_ = 0;
  bool querying_ = false;
};

class TeamBattleFinishViewController : public ViewController<UITeamBattleFinishView> {
 public:
  void OnVisibleChanged(bool visible) override;
};

class UITeamBattleViewBinder : public UIViewBase {
 public:
  engine::GameObject* bg_close_go() { return BindObject("bg_close_go"); }
  engine::RectTransform* main_rect() { return Bind<engine::RectTransform>("main_rect"); }
  engine::RichText* tittle_tmpu() { return Bind<engine::RichText>("main_rect/tittle/tittle_tmpu"); }
  engine::GameObject* close_btn() { return BindObject("main_rect/close_btn"); }
  engine::RichText* time_left_tmpu() { return Bind<engine::RichText>("main_rect/battle_bg/time_left/time_left_tmpu"); }
  engine::RichText* play_desc_tmpu() { return Bind<engine::RichText>("main_rect/play_desc_tmpu"); }
  engine::RichText* join_desc_tmpu() { return Bind<engine::RichText>("main_rect/join_desc_tmpu"); }
  engine::RichText* continue_desc_tmpu() { return Bind<engine::RichText>("main_rect/continue_desc_tmpu"); }
  engine::GameObject* play_btn() { return BindObject("main_rect/play_btn"); }
  engine::RichText* play_tmpu() { return Bind<engine::RichText>("main_rect/play_btn/play_tmpu"); }
  engine::GameObject* join_btn() { return BindObject("main_rect/join_btn"); }
  engine::RichText* join_tmpu() { return Bind<engine::RichText>("main_rect/join_btn/join_tmpu"); }
  engine::GameObject* continue_btn() { return BindObject("main_rect/continue_btn"); }
  engine::RichText* continue_tmpu() { return Bind<engine::RichText>("main_rect/continue_btn/continue_tmpu"); }
  engine::GameObject* sync_go() { return BindObject("main_rect/sync_go"); }
};

class UITeamBattleView : public UITeamBattleViewBinder {
 public:
  using Mode = TeamBattleMode;

  void OnInit() override;
  void OnRefresh() override;
  void OnOpen() override;
  void OnClose() override;
  void OnTick() override;
  engine::Routine OpenAnimation() override;
  engine::Routine CloseAnimation() override;

  void SetArgs(Mode mode, int next) {
    mode_ = mode;
    next_ = next;
  }
  void SetQueryResult(bool success) { queryResult_ = success ? 1 : 2; }
  void ApplyMode();
  void StartSyncTask();
  void StopSyncTask();
  void CloseAndOpenNext();
  void OnCloseClick();
  void OnContinueClick();
  void OnPlayClick();
  void OnJoinClick();
  Mode mode() const { return mode_; }
  int next() const { return next_; }
  bool syncing() const { return sync_.IsRunning(); }

 private:
  static engine::Routine SyncTask(engine::Ref<UITeamBattleView> self);
  Mode mode_ = Mode::None;
  int next_ = 0, queryResult_ = 0;
  float lastTimeLeft_ = 0.f;
  FrameTaskRef sync_;
};

class TeamBattleViewController : public ParamsViewController<UITeamBattleView, UIViews::TeamBattle> {
 public:
  void OnVisibleChanged(bool visible) override;

 protected:
  void OnParams(const Params& params) override;
};

void RegisterTeamBattleViews(ComponentRegistry& registry);
