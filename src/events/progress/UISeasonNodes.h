#pragma once
// The small pieces the season view builds its track from, each made from its template and bound to
// its children by path:
//  - UISeasonNode (UI_SEASON_NODE): one stage row: the badge, the progress line, the free and the
//    paid award with their claim buttons and claimed marks, and the paid lock;
//  - UISeasonAward (UI_SEASON_AWARD): the picture and amount of one award (also floated on a claim);
//  - UISeasonBgNode (UI_SEASON_BG_NODE): a row's highlight and its two gap lines (UISeasonGap,
//    UI_SEASON_GAP);
//  - UISeasonBorderNode (UI_SEASON_BORDER_NODE): the frame around the stage being filled.
//
//   node->Setup(scroll, canvas);
//   node->SetStage(3, false, table.Rows[3]);
//   node->SetState(1, freeClaimed, paidClaimed, passBought);
#include <string>

#include "engine/tween/Tween.h"
#include "engine/ui/ScrollRect.h"
#include "src/events/progress/SeasonPassMgr.h"
#include "src/ui/widgets/UICoinDisplays.h"
#include "src/ui/widgets/UISmallWidgets.h"

class UISeasonAwardBinder : public RootBinder<UISeasonAwardBinder> {
 public:
  engine::UIImage* icon_img() { return binder_.Get<engine::UIImage>("icon_img"); }
  engine::RichText* count_tmpu() { return binder_.Get<engine::RichText>("count_tmpu"); }
  engine::RectTransform* bubble_pop_up_pos_rect() { return binder_.Get<engine::RectTransform>("bubble_pop_up_pos_rect"); }
  engine::RectTransform* bubble_pop_down_pos_rect() { return binder_.Get<engine::RectTransform>("bubble_pop_down_pos_rect"); }
};

class UISeasonAward : public UISeasonAwardBinder {
 public:
  // The award's picture and its amount text (counts, coins and durations each in their own way).
  void Show(const SeasonAward& award);
  // The amount text and whether it sits bottom centre (else bottom right).
  static std::string AmountText(const SeasonAward& award, bool* centred = nullptr);
};

class UISeasonGapBinder : public RootBinder<UISeasonGapBinder> {
 public:
  engine::RectTransform* left_gap_rect() { return binder_.Get<engine::RectTransform>("left_gap_rect"); }
  engine::RectTransform* right_gap_rect() { return binder_.Get<engine::RectTransform>("right_gap_rect"); }
};

class UISeasonGap : public UISeasonGapBinder {
 public:
  void Setup(float width);
};

class UISeasonBgNodeBinder : public RootBinder<UISeasonBgNodeBinder> {
 public:
  engine::RectTransform* top_rect() { return binder_.Get<engine::RectTransform>("top_rect"); }
  engine::RectTransform* bottom_rect() { return binder_.Get<engine::RectTransform>("bottom_rect"); }
  engine::UIImage* bg_img() { return binder_.Get<engine::UIImage>("bg_img"); }
};

class UISeasonBgNode : public UISeasonBgNodeBinder {
 public:
  void Setup(float width);
  void ShowGaps(bool top, bool bottom);
  UISeasonGap* topGap() const { return top_.GetAlive(); }
  UISeasonGap* bottomGap() const { return bottom_.GetAlive(); }

 private:
  engine::Ref<UISeasonGap> top_, bottom_;
};

class UISeasonBorderNodeBinder : public RootBinder<UISeasonBorderNodeBinder> {
 public:
  engine::UIImage* top_pro() { return binder_.Get<engine::UIImage>("top_pro"); }
  engine::UIImage* bottom_pro() { return binder_.Get<engine::UIImage>("bottom_pro"); }
};

class UISeasonBorderNode : public UISeasonBorderNodeBinder {
 public:
  void SetWidth(float width);
  void ShowParts(bool top, bool bottom);
  void SetFill(float fill);
  // 0 → 1 (show) or 1 → 0 over the duration, InOutSine; the caller puts it into its sequence.
  engine::TweenPtr Fade(bool show, float duration);
};

class UISeasonNodeBinder : public RootBinder<UISeasonNodeBinder> {
 public:
  static constexpr const char* kPro = "season_node_pro_bg/season_node_pro";
  static constexpr const char* kBadge = "season_node_pro_bg/stage_normal_img";
  static constexpr const char* kStage = "season_node_pro_bg/stage_normal_img/stage_tmpu";
  static constexpr const char* kStar = "season_node_pro_bg/stage_normal_img/star_go";
  static constexpr const char* kBadgeTop = "season_node_pro_bg/stage_normal_img/stage_top_pos_rect";
  static constexpr const char* kBadgeBottom = "season_node_pro_bg/stage_normal_img/stage_bottom_pos_rect";
  static constexpr const char* kFreeGo = "season_node_free_award_go";
  static constexpr const char* kFreePos = "season_node_free_award_go/season_node_free_award_pos_rect";
  static constexpr const char* kFreeDone = "season_node_free_award_go/season_node_free_complete_go";
  static constexpr const char* kFreeClaim = "season_node_free_award_go/season_node_free_claim_btn";
  static constexpr const char* kFreeClaimText = "season_node_free_award_go/season_node_free_claim_btn/season_node_free_claim_tmpu";
  static constexpr const char* kPayGo = "season_node_pay_award_go";
  static constexpr const char* kPayPos = "season_node_pay_award_go/season_node_pay_award_pos_rect";
  static constexpr const char* kPayDone = "season_node_pay_award_go/season_node_pay_complete_go";
  static constexpr const char* kPayLockPos = "season_node_pay_award_go/season_node_pay_lock_pos_rect";
  static constexpr const char* kPayClaim = "season_node_pay_award_go/season_node_pay_claim_btn";
  static constexpr const char* kPayClaimText = "season_node_pay_award_go/season_node_pay_claim_btn/season_node_pay_claim_tmpu";

  engine::UIImage* season_node_pro() { return binder_.Get<engine::UIImage>(kPro); }
  engine::UIImage* stage_normal_img() { return binder_.Get<engine::UIImage>(kBadge); }
  engine::RichText* stage_tmpu() { return binder_.Get<engine::RichText>(kStage); }
  engine::GameObject* star_go() { return binder_.Object(kStar); }
  engine::RectTransform* stage_top_pos_rect() { return binder_.Get<engine::RectTransform>(kBadgeTop); }
  engine::RectTransform* stage_bottom_pos_rect() { return binder_.Get<engine::RectTransform>(kBadgeBottom); }
  engine::GameObject* free_award_go() { return binder_.Object(kFreeGo); }
  engine::RectTransform* free_award_pos_rect() { return binder_.Get<engine::RectTransform>(kFreePos); }
  engine::GameObject* free_complete_go() { return binder_.Object(kFreeDone); }
  engine::GameObject* free_claim_btn() { return binder_.Object(kFreeClaim); }
  engine::RichText* free_claim_tmpu() { return binder_.Get<engine::RichText>(kFreeClaimText); }
  engine::GameObject* pay_award_go() { return binder_.Object(kPayGo); }
  engine::RectTransform* pay_award_pos_rect() { return binder_.Get<engine::RectTransform>(kPayPos); }
  engine::GameObject* pay_complete_go() { return binder_.Object(kPayDone); }
  engine::RectTransform* pay_lock_pos_rect() { return binder_.Get<engine::RectTransform>(kPayLockPos); }
  engine::GameObject* pay_claim_btn() { return binder_.Object(kPayClaim); }
  engine::RichText* pay_claim_tmpu() { return binder_.Get<engine::RichText>(kPayClaimText); }
};

class UISeasonNode : public UISeasonNodeBinder {
 public:
  // Set in the template: the badge before and after the stage is reached (sprite names).
  std::string LockStageBg;
  std::string UnlockStageBg;

  void Setup(engine::ScrollRect* scroll, engine::Canvas* canvas);
  void Localize();
  void SetStage(int index, bool first, const SeasonStageConfig& row);
  // state: 1 reached, 0 being filled, -1 later.
  void SetState(int state, bool freeClaimed, bool paidClaimed, bool passBought);
  void SetReached(bool reached);

  UISeasonAward* FreeAwardNode() const { return free_.GetAlive(); }
  UISeasonAward* PayAwardNode() const { return pay_.GetAlive(); }
  UICommonShakeLockWidget* payLock() const { return lock_.GetAlive(); }
  int stageIndex() const { return index_; }
  bool reached() const { return reached_; }

 private:
  engine::Ref<UISeasonAward> free_, pay_;
  engine::Ref<UICommonShakeLockWidget> lock_;
  int index_ = 0;
  bool reached_ = false;
};

// Registers the five classes with the template registry.
void RegisterSeasonNodes(ComponentRegistry& registry);
