#pragma once
// The lucky wheel (ViewId Wheel): eight sectors of 45 degrees, a coin spin for 500 coins and a free
// video spin ("v_turn_table") that then cools down for 900 s. The sector is drawn by weight before
// the wheel moves; the wheel speeds up, holds, slows down and comes to rest on it; the award is
// booked (reason Wheel) and the awards popup shows it. Lights blink faster with the speed.
//
// One spin at a time: a spin request (coin, video, a video that ends during a coin spin, a reopened
// view) is ignored until the running spin's award has been granted. The spin runs on the task
// runner, so closing the view during it still grants and shows the award.
//
// Template: assets/templates/views/ui_wheel.json; the sector tiles are UI_WHEEL_AWARD_NODE.
#include <array>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/routine/Routine.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "src/core/FrameTask.h"
#include "src/core/res/ComponentRegistry.h"
#include "src/core/view/UIViewBase.h"
#include "src/core/view/ViewController.h"
#include "src/player/items/ItemId.h"

// One sector's tile: the item's icon and its amount.
class UIWheeAwardNode : public UIViewBase {
 public:
  static constexpr const char* kIcon = "prop_img";
  static constexpr const char* kCount = "prop_count_tmpu";
  void SetAward(const PropConfig& award);

 protected:
  void OnCleanup() override { ForgetBindings(); }
};

class UIWheelViewBinder : public UIViewBase {
 public:
  static constexpr int kSectors = 8;
  static constexpr const char* kMain = "main_rect";
  static constexpr const char* kWheel = "main_rect/wheel_rect";
  static constexpr const char* kBuy = "main_rect/buy_btn";
  static constexpr const char* kBuyIcon = "main_rect/buy_btn/icon_rect";
  static constexpr const char* kPriceText = "main_rect/buy_btn/price_tmpu";
  static constexpr const char* kAdRect = "main_rect/ad_rect";
  static constexpr const char* kAdBtn = "main_rect/ad_rect/ad_btn";
  static constexpr const char* kAdText = "main_rect/ad_rect/ad_btn/ad_tmpu";
  static constexpr const char* kAdCd = "main_rect/ad_rect/ad_cd_btn";
  static constexpr const char* kAdCdText = "main_rect/ad_rect/ad_cd_btn/ad_cd_tmpu";
  static constexpr const char* kTitle = "main_rect/tittle/tittle_tmpu";
  static constexpr const char* kClose = "main_rect/close_btn";
  static std::string LightPath(int i);  // 1..8
  static std::string AwardPath(int i);  // 1..8
  static std::vector<std::string> Paths();

  engine::RectTransform* Rect(const std::string& path) { return Bind<engine::RectTransform>(path); }
  engine::RichText* Text(const char* path) { return Bind<engine::RichText>(path); }

 protected:
  void OnCleanup() override { ForgetBindings(); }
};

class UIWheelView : public UIWheelViewBinder {
 public:
  static constexpr const char* kPlacement = "v_turn_table";
  static constexpr int kPrice = 500;
  static constexpr int kAdCooldownSeconds = 900;

  // The sector of a draw r in [0, weight sum): subtract the weights in order; the first sector
  // after whose subtraction r <= 0 wins (sector 0 when none does).
  static int PickSector(int r);
  // Draws r from the shared generator.
  static int PickSector();
  // Pays a spin that lands on `sector`: the price in coins (or the video's cooldown) and the
  // sector's award in one write; gives the award.
  static PropConfig PaySpin(int sector, bool withCoins);
  // The wheel angle that puts sector i under the pointer.
  static float SectorAngle(int i) { return -45.f * static_cast<float>(i); }

  void OnInit() override;
  void OnRefresh() override;
  void OnOpen() override;
  void OnTick() override;
  engine::Routine OpenAnimation() override;
  engine::Routine CloseAnimation() override;

  void OnCoinSpin();
  void OnAdSpin();
  void OnCloseButton();
  void OnRewardedDone(const std::string& placement);

  bool spinning() const { return spinning_; }
  bool adReady() const { return adReady_; }
  // The wheel's angle in [0, 360).
  float wheelAngle() const { return angle_; }
  float blinkInterval() const { return blinkInterval_; }
  bool blinkPhase() const { return blinkPhase_; }
  int lastSector() const { return lastSector_; }
  const std::vector<engine::Ref<UIWheeAwardNode>>& nodes() const { return nodes_; }

 private:
  void SetPrice(int price);
  void ApplyLights();
  void BlinkLights();
  void RefreshAdButton();
  void ShowControls(bool on);
  void Rotate(float degrees);
  void StartSpin(bool withCoins);
  engine::Routine SpinAndGrant(int sector, PropConfig award);
  engine::Routine Spin(int sector);

  std::vector<engine::Ref<UIWheeAwardNode>> nodes_;
  std::array<engine::Ref<engine::UIImage>, kSectors> lights_{};
  bool blinkPhase_ = false;
  float blinkInterval_ = 0.7f;
  float lastFlip_ = 0.f;
  float lastAdRefresh_ = -1000.f;
  bool adReady_ = false;
  glm::vec2 buyPos_{0.f};
  float angle_ = 0.f;
  bool spinning_ = false;
  int lastSector_ = -1;
  FrameTaskRef spin_;
};

class WheelViewController : public ViewController<UIWheelView> {
 public:
  void OnVisibleChanged(bool visible) override;
};

void RegisterWheelView(ComponentRegistry& registry);
