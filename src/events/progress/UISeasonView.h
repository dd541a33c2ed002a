#pragma once
// The season pass screen (ViewId Season): a top bar with the title, the time left, the progress of
// the stage being filled (or of the bank after the last stage) and the buy button; below it the
// track, a vertical scroll of 31 stage rows (badge, free award, paid award) under the two track
// flags, and the bank box at the bottom. Players claim the awards of reached stages here.
//
// The view keeps what it last showed (SeasonShowStage, SeasonShowCollect, SeasonShowExtraCollect).
// When it opens behind the real progress it plays the catch-up: the bar fills stage by stage, the
// track scrolls to the new stage, the bank fills and its coins fly into the box. The shown values
// are stored as it goes, so an interrupted run resumes from there; input is blocked while it runs
// and released on every exit, closing the view included.
//
//   UIMgr::Instance().OpenView<UIViews::Season>();
//
// Template: assets/templates/views/ui_season.json; the rows are UI_SEASON_NODE and
// UI_SEASON_BG_NODE instances (UISeasonNodes.h).
#include <cstdint>
#include <deque>
#include <limits>
#include <vector>

#include "engine/routine/Routine.h"
#include "engine/tween/Tween.h"
#include "src/core/FrameTask.h"
#include "src/core/res/ComponentRegistry.h"
#include "src/core/view/UIViewBase.h"
#include "src/core/view/ViewController.h"
#include "src/events/progress/UISeasonNodes.h"

class UISeasonViewBinder : public UIViewBase {
 public:
  static constexpr const char* kMain = "main_rect";
  static constexpr const char* kSrPos = "main_rect/sr_pos_rect";
  static constexpr const char* kScroll = "main_rect/sr_pos_rect/season_sr";
  static constexpr const char* kViewport = "main_rect/sr_pos_rect/season_sr/viewport";
  static constexpr const char* kBgLeft = "main_rect/sr_pos_rect/season_sr/viewport/nodes_bg_left_rect";
  static constexpr const char* kBgRight = "main_rect/sr_pos_rect/season_sr/viewport/nodes_bg_right_rect";
  static constexpr const char* kContent = "main_rect/sr_pos_rect/season_sr/viewport/season_sr_content_rect";
  static constexpr const char* kRows = "main_rect/sr_pos_rect/season_sr/viewport/season_sr_content_rect/nodes_rect";
  static constexpr const char* kBgNodes = "main_rect/sr_pos_rect/season_sr/viewport/season_sr_content_rect/nodes_rect/nodes_bg_content_rect";
  static constexpr const char* kFlags = "main_rect/sr_pos_rect/season_sr/viewport/season_sr_content_rect/nodes_rect/season_flag_rect";
  static constexpr const char* kFreeFlag = "main_rect/sr_pos_rect/season_sr/viewport/season_sr_content_rect/nodes_rect/season_flag_rect/free_flag/free_flag_tmpu";
  static constexpr const char* kPayFlag = "main_rect/sr_pos_rect/season_sr/viewport/season_sr_content_rect/nodes_rect/season_flag_rect/pay_flag_go";
  static constexpr const char* kPayFlagText = "main_rect/sr_pos_rect/season_sr/viewport/season_sr_content_rect/nodes_rect/season_flag_rect/pay_flag_go/pay_flag_tmpu";
  static constexpr const char* kNodes = "main_rect/sr_pos_rect/season_sr/viewport/season_sr_content_rect/nodes_rect/nodes_content_rect";
  static constexpr const char* kBorders = "main_rect/sr_pos_rect/season_sr/viewport/season_sr_content_rect/nodes_rect/nodes_border_content_rect";
  static constexpr const char* kBoxArea = "main_rect/sr_pos_rect/season_sr/viewport/season_sr_content_rect/box_rect";
  static constexpr const char* kBox = "main_rect/sr_pos_rect/season_sr/viewport/season_sr_content_rect/box_rect/box_bg_go";
  static constexpr const char* kBoxTitle = "main_rect/sr_pos_rect/season_sr/viewport/season_sr_content_rect/box_rect/box_bg_go/safe_box_tittle_tmpu";
  static constexpr const char* kBoxPicture = "main_rect/sr_pos_rect/season_sr/viewport/season_sr_content_rect/box_rect/box_bg_go/safe_box_rect";
  static constexpr const char* kDrop = "main_rect/sr_pos_rect/season_sr/viewport/season_sr_content_rect/box_rect/box_bg_go/safe_box_rect/safe_box_drop_pos_rect";
  static constexpr const char* kLockDesc = "main_rect/sr_pos_rect/season_sr/viewport/season_sr_content_rect/box_rect/box_bg_go/safe_box_lock_desc_tmpu";
  static constexpr const char* kUnlockDesc = "main_rect/sr_pos_rect/season_sr/viewport/season_sr_content_rect/box_rect/box_bg_go/safe_box_unlock_desc_tmpu";
  static constexpr const char* kBankPro = "main_rect/sr_pos_rect/season_sr/viewport/season_sr_content_rect/box_rect/box_bg_go/bank_pro_go";
  static constexpr const char* kBankFill = "main_rect/sr_pos_rect/season_sr/viewport/season_sr_content_rect/box_rect/box_bg_go/bank_pro_go/bank_pro";
  static constexpr const char* kBankText = "main_rect/sr_pos_rect/season_sr/viewport/season_sr_content_rect/box_rect/box_bg_go/bank_pro_go/bank_pro_tmpu";
  static constexpr const char* kBankCoin = "main_rect/sr_pos_rect/season_sr/viewport/season_sr_content_rect/box_rect/box_bg_go/bank_pro_go/bank_coin_rect";
  static constexpr const char* kBoxLock = "main_rect/sr_pos_rect/season_sr/viewport/season_sr_content_rect/box_rect/box_bg_go/box_lock_pos_rect";
  static constexpr const char* kBankBubble = "main_rect/sr_pos_rect/season_sr/viewport/season_sr_content_rect/box_rect/box_bg_go/bank_show_bubble_pos_rect";
  static constexpr const char* kTop = "top_rect";
  static constexpr const char* kClose = "top_rect/close_btn";
  static constexpr const char* kInfo = "top_rect/info_btn";
  static constexpr const char* kCurtainLeft = "top_rect/curtain_left_rect";
  static constexpr const char* kCurtainRight = "top_rect/curtain_right_rect";
  static constexpr const char* kMainTop = "top_rect/main_top_rect";
  static constexpr const char* kTitle = "top_rect/main_top_rect/saason_tittle_tmpu";
  static constexpr const char* kTimeLeft = "top_rect/main_top_rect/time_left/time_left_tmpu";
  static constexpr const char* kPro = "top_rect/main_top_rect/season_pro_go";
  static constexpr const char* kProFill = "top_rect/main_top_rect/season_pro_go/season_pro";
  static constexpr const char* kStageBadge = "top_rect/main_top_rect/season_pro_go/stage_rect";
  static constexpr const char* kStageText = "top_rect/main_top_rect/season_pro_go/stage_rect/season_stage_tmpu";
  static constexpr const char* kExtra = "top_rect/main_top_rect/season_pro_go/extra_go";
  static constexpr const char* kExtraText = "top_rect/main_top_rect/season_pro_go/extra_go/season_extra_stage_tmpu";
  static constexpr const char* kProText = "top_rect/main_top_rect/season_pro_go/season_pro_tmpu";
  static constexpr const char* kActivate = "top_rect/main_top_rect/activate_btn";
  static constexpr const char* kActivateText = "top_rect/main_top_rect/activate_btn/activate_tmpu";
  static constexpr const char* kBought = "top_rect/main_top_rect/activate_state_go";
  static constexpr const char* kShow = "show_rect";

  // Every bound path, with its kind checked by the template test.
  static std::vector<const char*> Paths();
  engine::RectTransform* R(const char* path) { return Bind<engine::RectTransform>(path); }
  engine::RichText* T(const char* path) { return Bind<engine::RichText>(path); }
  engine::UIImage* I(const char* path) { return Bind<engine::UIImage>(path); }
  engine::GameObject* O(const char* path) { return BindObject(path); }

 protected:
  void OnCleanup() override { ForgetBindings(); }
};

class UISeasonView : public UISeasonViewBinder {
 public:
  static constexpr int kNodeCount = SeasonPassMgr::kStageCount;
  static constexpr float kLockedBoxY = -23.9f;
  static constexpr float kUnlockedBoxY = -12.6f;

  void OnInit() override;
  void OnResize() override;
  void OnRefresh() override;
  void OnOpen() override;
  void OnClose() override;
  void OnTick() override;

  void ShowState(int stage, int collected, int bank);
  void ShowProgress(int stage, int collected, int bank);
  void ShowBank(int bank);
  void RefreshNodes(int stage);
  void PlaceBorder(int stage);
  void RefreshPassState();
  glm::vec2 GetScrollPos(int stage);
  void ClaimAward(UISeasonNode* node, UISeasonAward* award, int stage, bool free);
  void OnBankClick();
  void OnBadgeClick(UISeasonNode* node);
  // Adds one fill of the progress bar to the sequence; gives its duration.
  float AddFillSegment(engine::Sequence* seq, float start, float from, float to, float maximum, bool squash, std::function<void()> callback);

  bool IsCatchingUp() const { return catchUp_.IsRunning(); }
  const std::vector<engine::Ref<UISeasonNode>>& nodes() const { return nodes_; }
  const std::vector<engine::Ref<UISeasonBgNode>>& bgNodes() const { return bgNodes_; }
  UISeasonBorderNode* border() const { return border_.GetAlive(); }
  UICommonShakeLockWidget* bankLock() const { return bankLock_.GetAlive(); }
  glm::vec2 nodeSize() const { return nodeSize_; }
  size_t floatPoolSize() const { return floatPool_.size(); }
  size_t coinPoolSize() const { return coinPool_.size(); }

 private:
  engine::Routine PlayCatchUp(int s, int c, int e, int S, int C, int E);
  void FloatAward(UISeasonAward* from, const SeasonAward& award);
  UIShowCoinNode* TakeCoin();
  void ShowBubble(engine::RectTransform* anchorDown, engine::RectTransform* anchorUp, bool upper, const std::string& key, float width,
                  const std::vector<PropConfig>* props = nullptr);
  bool InUpperHalf(engine::Transform* t);
  glm::vec3 InShowRect(engine::Transform* t);
  float ScrollHeight();

  std::vector<engine::Ref<UISeasonBgNode>> bgNodes_;
  std::vector<engine::Ref<UISeasonNode>> nodes_;
  engine::Ref<UISeasonBorderNode> border_;
  engine::Ref<UICommonShakeLockWidget> bankLock_;
  glm::vec2 nodeSize_{1080.f, 260.f};
  float width_ = 0.f, height_ = 0.f;
  float lastTimeRefresh_ = -1000.f;
  // What the time left was last written for (whole hours above a day, whole seconds below).
  static constexpr int64_t kNoTimeStep = std::numeric_limits<int64_t>::min();
  int64_t shownTimeStep_ = kNoTimeStep;
  std::deque<engine::Ref<UISeasonAward>> floatPool_;
  std::deque<engine::Ref<UIShowCoinNode>> coinPool_;
  std::vector<engine::SequencePtr> sequences_;
  FrameTaskRef catchUp_;
};

class SeasonViewController : public ViewController<UISeasonView> {
 public:
  void OnVisibleChanged(bool visible) override;
};

void RegisterSeasonView(ComponentRegistry& registry);
