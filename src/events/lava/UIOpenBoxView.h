#pragma once
// The chest-opening popup (ViewId OpenBox): the star or level chest drops from its home-page icon
// into the middle of the screen, a tap opens it and one award per group of its table fans out
// above it; a rewarded video ("v_box_again") doubles every award. A further tap, or the end of the
// video, grants the awards (reason OpenBox), flies coins to the coin counter and the rest to the
// play button, and closes the popup. The back key never closes it.
//
//   UIMgr::Instance().OpenView<UIViews::OpenBox>({int(OpenBoxKind::Star), screenPoint, iconScale});
//
// The claim happens once per opening: whichever of the tap and the finished video comes first
// grants, the other is ignored (a video only doubles when it finished before the tap).
//
// Template: assets/templates/views/ui_open_box.json; the chests are UI_STAR_BOX_SG and
// UI_LEVEL_BOX_SG (assets/templates/widgets), made at each opening under "box_pos_rect".
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/Ref.h"
#include "engine/routine/Routine.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "src/core/FrameTask.h"
#include "src/core/ids/view/OpenBox.h"
#include "src/core/res/ComponentRegistry.h"
#include "src/core/view/UIViewBase.h"
#include "src/core/view/ViewController.h"
#include "src/core/view/ViewParams.h"
#include "src/player/items/ItemId.h"

enum class OpenBoxPhase { Drop, Open, Claim };

class UIOpenBoxViewBinder : public UIViewBase {
 public:
  static constexpr const char* kMain = "main_cg";
  static constexpr const char* kBg = "main_cg/bg_img";
  static constexpr const char* kBoxPos = "main_cg/box_pos/box_pos_rect";
  static constexpr const char* kAwardsFrom = "main_cg/box_pos/box_awards_rect";
  static constexpr const char* kClaim = "main_cg/claim_go";
  static constexpr const char* kAdPos = "main_cg/claim_go/claim_layout/ad_btn_pos_rect";
  static constexpr const char* kAdBtn = "main_cg/claim_go/claim_layout/ad_btn_pos_rect/ad_btn";
  static constexpr const char* kAdText = "main_cg/claim_go/claim_layout/ad_btn_pos_rect/ad_btn/ad_tmpu";
  static constexpr const char* kClaimText = "main_cg/claim_go/claim_layout/claim_tmpu_pos_rect/claim_tmpu";
  static constexpr const char* kShow = "show_rect";
  static std::vector<const char*> Paths() {
    return {kMain, kBg, kBoxPos, kAwardsFrom, kClaim, kAdPos, kAdBtn, kAdText, kClaimText, kShow};
  }

  engine::CanvasGroup* main_cg() { return Bind<engine::CanvasGroup>(kMain); }
  engine::UIImage* bg_img() { return Bind<engine::UIImage>(kBg); }
  engine::RectTransform* box_pos_rect() { return Bind<engine::RectTransform>(kBoxPos); }
  engine::RectTransform* box_awards_rect() { return Bind<engine::RectTransform>(kAwardsFrom); }
  engine::UIImage* claim_go() { return Bind<engine::UIImage>(kClaim); }
  engine::RectTransform* ad_btn_pos_rect() { return Bind<engine::RectTransform>(kAdPos); }
  engine::RectTransform* ad_btn() { return Bind<engine::RectTransform>(kAdBtn); }
  engine::RichText* ad_tmpu() { return Bind<engine::RichText>(kAdText); }
  engine::RichText* claim_tmpu() { return Bind<engine::RichText>(kClaimText); }
  engine::RectTransform* show_rect() { return Bind<engine::RectTransform>(kShow); }

 protected:
  void OnCleanup() override { ForgetBindings(); }
};

class UIOpenBoxView : public UIOpenBoxViewBinder {
 public:
  static constexpr const char* kPlacement = "v_box_again";
  static constexpr float kBgAlpha = 0.8203125f;
  static constexpr float kFanRadius = 450.f;
  static constexpr float kFanStep = 40.f;  // degrees between awards
  static constexpr float kAwardScale = 1.5f;
  // Pays a box's awards, releasing the chest the home page kept for it.
  static void PayAwards(const std::vector<PropConfig>& awards);

  void SetOrigin(OpenBoxKind kind, glm::vec3 screenPoint, glm::vec3 scale);

  void OnInit() override;
  void OnRefresh() override;
  void OnOpen() override;
  void OnClose() override;

  void OnClaimTap();
  void OnDoubleByAd();
  void OnRewardedDone(const std::string& placement);

  // The awards of this opening, in group order (doubled once the claim doubled them).
  const std::vector<PropConfig>& awards() const { return awards_; }
  OpenBoxPhase phase() const { return phase_; }
  OpenBoxKind kind() const { return kind_; }
  bool doubled() const { return doubled_; }
  bool videoReady() const { return videoReady_; }
  bool claimed() const { return claimed_; }
  // True while a task of the view runs (drop, open or claim).
  bool IsBusy() const { return task_.IsRunning(); }
  engine::RectTransform* chest() const { return chest_.GetAlive(); }
  engine::SkeletonAnimation* chestAnimation() const;
  const std::vector<engine::Ref<engine::RectTransform>>& widgets() const { return widgets_; }

 private:
  void Begin();
  void RollAwards();
  void PrepareAwardWidgets();
  void SpreadAwards(engine::Sequence& seq, float start);
  void DoubleBounce(engine::Sequence& seq, engine::RectTransform* widget);
  engine::RectTransform* GetHomeFlyTarget() const;
  void ShowWidgetProp(engine::RectTransform* widget, const PropConfig& prop);
  void DestroyChest();
  void StopAll();
  void SetClaimTarget(bool on);
  engine::Routine DropTask();
  engine::Routine OpenTask();
  engine::Routine ClaimTask();

  OpenBoxKind kind_ = OpenBoxKind::Star;
  glm::vec3 startPoint_{0.f};
  glm::vec3 startScale_{0.f};
  std::vector<PropConfig> awards_;
  std::vector<engine::Ref<engine::RectTransform>> widgets_;
  engine::Ref<engine::RectTransform> chest_;
  OpenBoxPhase phase_ = OpenBoxPhase::Drop;
  bool doubled_ = false;
  bool videoReady_ = false;
  // Set when the claim starts; a later tap or video does nothing.
  bool claimed_ = false;
  // The chest was tapped open (the fan is out or on its way).
  bool opened_ = false;
  // The video button can be used (its part of the open task has run).
  bool adLive_ = false;
  engine::SequencePtr sequence_;
  FrameTaskRef task_;
};

class OpenBoxViewController : public ParamsViewController<UIOpenBoxView, UIViews::OpenBox> {
 public:
  void OnParams(const Params& params) override;
  void OnVisibleChanged(bool visible) override;
};

void RegisterOpenBoxView(ComponentRegistry& registry);
