#pragma once
// The collect activity's popups:
//  - UICollectActivityView (ViewId CollectActivity): the 25 stages as a vertical track (stage 1 at
//    the bottom), the current stage's progress and reward, the time left; the info button swaps to
//    the info popup, which returns here when closed;
//  - CollectActivityInfoView (ViewId CollectActivityInfo): the current stage's need and reward and a
//    play button; opened with a ViewId argument it reopens that view when closed;
//  - UICollectActivityClaimView (ViewId CollectActivityClaim): hands out stage rewards in one of
//    three modes (preview of the next reward flying to the home entry, one reward to claim, several
//    rewards claimed at once). The home page opens it and waits until it has closed.
// None of them changes the activity's state; only the claim view grants (reason CollectActivity).
// Templates: assets/templates/views/ui_collect_activity.json, ui_collect_activity_info.json,
// ui_collect_activity_claim.json.
#include <optional>
#include <vector>

#include "engine/tween/Tween.h"
#include "src/core/FrameTask.h"
#include "src/core/ViewIdFwd.h"
#include "src/core/ids/view/CollectActivityInfo.h"
#include "src/core/view/UIViewBase.h"
#include "src/core/view/UIViewRoot.h"
#include "src/core/view/ViewController.h"
#include "src/core/view/ViewParams.h"
#include "src/events/progress/UICollectActivityWidgets.h"
#include "src/player/items/ItemViewParams.h"

class ComponentRegistry;

// What the two popups share: the progress bar and text, the reward and the once-a-second countdown.
class CollectProgressPanel {
 public:
  // Fills the bar, "{0}/{1}" and the reward when the stage is on the track; false otherwise.
  static bool Show(engine::UIImage* bar, engine::RichText* text, UICollectActivityAward* award);
  static void ShowTimeLeft(engine::RichText* label);
  static UICollectActivityAward* MakeAward(engine::RectTransform* holder);
};

class UICollectActivityView : public UIViewBase {
 public:
  static constexpr const char* kBg = "bg_close_go";
  static constexpr const char* kMain = "main_rect";
  static constexpr const char* kTitle = "main_rect/tittle/tittle_tmpu";
  static constexpr const char* kClose = "main_rect/close_btn";
  static constexpr const char* kInfo = "main_rect/info_btn";
  static constexpr const char* kBar = "main_rect/collect_activity_pro_bg/collect_activity_pro";
  static constexpr const char* kBarText = "main_rect/collect_activity_pro_bg/collect_activity_pro_tmpu";
  static constexpr const char* kAwardPos = "main_rect/collect_activity_pro_bg/collect_activity_award_pos_rect";
  static constexpr const char* kTrack = "main_rect/activity_rect";
  static constexpr const char* kScroll = "main_rect/activity_rect/mask/activity_sr";
  static constexpr const char* kContent = "main_rect/activity_rect/mask/activity_sr/viewport/activity_content_rect";
  static constexpr const char* kDots =
      "main_rect/activity_rect/mask/activity_sr/viewport/activity_content_rect/activity_content_dot_rect";
  static constexpr const char* kNodes =
      "main_rect/activity_rect/mask/activity_sr/viewport/activity_content_rect/activity_content_node_rect";
  static constexpr const char* kTimeLeft = "main_rect/time_left/time_left_tmpu";
  static std::vector<const char*> Paths() {
    return {kBg, kMain, kTitle, kClose, kInfo, kBar, kBarText, kAwardPos, kTrack, kScroll, kContent, kDots, kNodes, kTimeLeft};
  }

  void OnInit() override;
  void OnRefresh() override;
  void OnOpen() override;
  void OnTick() override;
  engine::Routine OpenAnimation() override;
  engine::Routine CloseAnimation() override;

  // The content offset that centres stage `stage` in a viewport of height `viewHeight`, within bounds.
  static float ScrollOffset(int stage, int count, float pitch, float nodeHeight, float viewHeight);
  float pitch() const { return pitch_; }
  const std::vector<engine::Ref<UICollectActivityNode>>& nodes() const { return nodes_; }
  const std::vector<engine::Ref<UICollectActivityBigDot>>& dots() const { return dots_; }
  UICollectActivityAward* headerAward() const { return award_.GetAlive(); }

 protected:
  void OnCleanup() override { ForgetBindings(); }

 private:
  void BuildTrack();
  float pitch_ = 120.f, nodeHeight_ = 100.f, dotHeight_ = 60.f;
  float lastTimeRefresh_ = -1000.f;
  engine::Ref<UICollectActivityAward> award_;
  std::vector<engine::Ref<UICollectActivityNode>> nodes_;
  std::vector<engine::Ref<UICollectActivityBigDot>> dots_;
};

class CollectActivityInfoView : public UIViewBase {
 public:
  static constexpr const char* kBg = "bg_close_go";
  static constexpr const char* kMain = "main_rect";
  static constexpr const char* kTitle = "main_rect/tittle/tittle_tmpu";
  static constexpr const char* kClose = "main_rect/close_btn";
  static constexpr const char* kBar = "main_rect/activity_rect/collect_activity_pro_bg/collect_activity_pro";
  static constexpr const char* kBarText = "main_rect/activity_rect/collect_activity_pro_bg/collect_activity_pro_tmpu";
  static constexpr const char* kAwardPos = "main_rect/activity_rect/collect_activity_pro_bg/collect_activity_award_pos_rect";
  static constexpr const char* kTimeLeft = "main_rect/activity_rect/time_left/time_left_tmpu";
  static constexpr const char* kDesc = "main_rect/desc_tmpu";
  static constexpr const char* kPlay = "main_rect/play_btn";
  static constexpr const char* kPlayText = "main_rect/play_btn/play_tmpu";
  static constexpr const char* kFestival = "main_rect/festval_rect";
  static std::vector<const char*> Paths() {
    return {kBg, kMain, kTitle, kClose, kBar, kBarText, kAwardPos, kTimeLeft, kDesc, kPlay, kPlayText, kFestival};
  }

  void OnInit() override;
  void OnOpen() override;
  void OnTick() override;
  engine::Routine OpenAnimation() override;
  engine::Routine CloseAnimation() override;
  // 0: closing only closes; otherwise the view to reopen once this one has closed.
  void SetReturnView(ViewId view) { returnView_ = view; }
  ViewId returnView() const { return returnView_; }
  void Close();

 protected:
  void OnCleanup() override { ForgetBindings(); }

 private:
  ViewId returnView_{};
  float lastTimeRefresh_ = -1000.f;
  engine::Ref<UICollectActivityAward> award_;
  FrameTaskRef closing_;
};

class UICollectActivityClaimView : public UIViewBase {
 public:
  static constexpr const char* kBg = "bg_img";
  static constexpr const char* kMain = "main_rect";
  static constexpr const char* kAwards = "main_rect/awards_rect";
  static constexpr const char* kTitle = "main_rect/tittle_tmpu";
  static constexpr const char* kClaim = "main_rect/claim_tmpu";
  static constexpr const char* kOpen = "main_rect/open_tmpu";
  static std::vector<const char*> Paths() { return {kBg, kMain, kAwards, kTitle, kClaim, kOpen}; }

  void SetArgs(CollectClaimMode mode, const PropConfig& reward, glm::vec2 source, std::optional<std::vector<PropConfig>> list);
  void OnInit() override;
  void OnRefresh() override;
  void OnOpen() override;
  void OnClose() override;
  void OnTapClaim();
  // Pays the claim's rewards, releasing the ones kept for it.
  static void PayClaim(const std::vector<PropConfig>& rewards);

  CollectClaimMode mode() const { return mode_; }
  UICollectActivityAward* mainAward() const { return award_.GetAlive(); }
  const std::vector<engine::Ref<UICollectActivityAward>>& pool() const { return pool_; }
  glm::vec2 sourcePos() const { return sourcePos_; }
  glm::vec2 playPos() const { return playPos_; }
  bool IsRunning() const { return task_.IsRunning(); }
  // The control point of the preview's curve: a tenth of the way, a fifth of the distance to the right.
  static glm::vec2 ControlPoint(glm::vec2 from, glm::vec2 to);

 protected:
  void OnCleanup() override;

 private:
  engine::Routine PlaySingleShow();
  engine::Routine PlaySingleClaim();
  engine::Routine PlayMultiAward();
  engine::Routine ClaimCoins();
  engine::Routine ClaimToPlayButton();
  void StartLandingSound(float delay);
  void SetBgAlpha(float alpha);
  void CloseSelf();
  void StopMotion();
  glm::vec2 LocalOf(glm::vec3 world);

  CollectClaimMode mode_ = CollectClaimMode::SingleShow;
  PropConfig reward_;
  glm::vec2 sourceWorld_{0.f};
  std::optional<std::vector<PropConfig>> list_;
  glm::vec2 sourcePos_{0.f}, playPos_{0.f};
  engine::Ref<UICollectActivityAward> award_;
  std::vector<engine::Ref<UICollectActivityAward>> pool_;
  FrameTaskRef task_, sound_;
  bool closingSelf_ = false;
  engine::SequencePtr sequence_;
  // Held from a sequence's first step to its end; dropped with the task on every exit.
  std::optional<ScopedInputBlock> block_;
};

class CollectActivityViewController : public ViewController<UICollectActivityView> {};

class CollectActivityInfoViewController : public ParamsViewController<CollectActivityInfoView, UIViews::CollectActivityInfo> {
 public:
  void OnParams(const Params& params) override;
};

class CollectActivityClaimViewController : public ParamsViewController<UICollectActivityClaimView, UIViews::CollectActivityClaim> {
 public:
  void OnParams(const Params& params) override;
};

void RegisterCollectActivityViews(ComponentRegistry& registry);
