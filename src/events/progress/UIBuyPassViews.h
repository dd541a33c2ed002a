#pragma once
// The season pass offer (ViewId BuyPass): the pass's privileges, the season's time left and the
// price. Opened with one argument, the PaySource reported with the purchase (BuyPass by default),
// and only while the pass is not bought. The buy button starts the purchase through the store as
// this view's seller; when the store books it, the season pass manager books the pass (once, also
// when another handler got there first) and the view closes. A cancelled purchase leaves it open.
//
//   UIMgr::Instance().OpenView<UIViews::BuyPass>({PaySource::BuyPass});
//
// The celebration (ViewId BuyPassOver), opened by the home page after the booking: the pass's
// four awards pop in; a tap anywhere swaps them for the player's portrait in the gold frame with the
// gold name; the continue button flies the portrait to the home page's top bar (when the main view
// is open) and closes the view. Only that button closes it; input is blocked while each step plays.
//
// Templates: assets/templates/views/ui_buy_pass.json and ui_buy_pass_over.json.
#include <string>
#include <vector>

#include "engine/tween/Tween.h"
#include "src/core/FrameTask.h"
#include "src/core/ids/view/BuyPass.h"
#include "src/core/view/ITopWidget.h"

#include "engine/routine/Routine.h"
#include "platform/IapProduct.h"
#include "src/core/res/ComponentRegistry.h"
#include "src/core/view/UIViewBase.h"
#include "src/core/view/ViewController.h"
#include "src/core/view/ViewParams.h"

class UIBuyPassViewBinder : public UIViewBase {
 public:
  static constexpr const char* kBg = "bg_close_go";
  static constexpr const char* kMain = "main_rect";
  static constexpr const char* kTitle = "main_rect/tittle_tmpu";
  static constexpr const char* kClose = "main_rect/close_btn";
  static constexpr const char* kBoxTitle = "main_rect/box/tittle_bg/box_tittle_tmpu";
  static constexpr const char* kTopDesc = "main_rect/desc_top_tmpu";
  static constexpr const char* kPrivileges = "main_rect/privilege_rect";
  static constexpr const char* kPrivilege = "main_rect/privilege_rect/privilege_tmpu";
  static constexpr const char* kPrivilege1 = "main_rect/privilege_rect/privilege1_tmpu";
  static constexpr const char* kPrivilege2 = "main_rect/privilege_rect/privilege2_tmpu";
  static constexpr const char* kPrivilege3 = "main_rect/privilege_rect/privilege3_tmpu";
  static constexpr const char* kTimeLeft = "main_rect/privilege_rect/time_left/time_left_tmpu";
  static constexpr const char* kBuy = "main_rect/buy_btn";
  static constexpr const char* kPrice = "main_rect/buy_btn/price_tmpu";
  static constexpr const char* kFestival = "main_rect/festval_rect";
  static std::vector<const char*> Paths() {
    return {kBg, kMain, kTitle, kClose, kBoxTitle, kTopDesc, kPrivileges, kPrivilege, kPrivilege1, kPrivilege2, kPrivilege3, kTimeLeft, kBuy, kPrice, kFestival};
  }

 protected:
  void OnCleanup() override { ForgetBindings(); }
};

class UIBuyPassView : public UIBuyPassViewBinder {
 public:
  void SetPaySource(PaySource source) { source_ = source; }
  PaySource paySource() const { return source_; }
  int sellerId() const { return seller_; }

  void OnInit() override;
  void OnRefresh() override;
  engine::Routine OpenAnimation() override;
  engine::Routine CloseAnimation() override;
  void OnOpen() override;
  void OnTick() override;
  void OnBuyClick();
  // A booked purchase: this view's own SeasonPass books the pass and closes the view.
  void OnPaySuccess(IapProductId product, int seller);
  void Close();

 private:
  PaySource source_ = PaySource::BuyPass;
  int seller_ = 0;
  float lastTimeRefresh_ = -1000.f;
};

enum class BuyPassOverStage : int { Open = 0, AwardPortrait = 1, FlyPortrait = 2 };

class UIBuyPassOverViewBinder : public UIViewBase {
 public:
  static constexpr const char* kBg = "bg_img";
  static constexpr const char* kTitle = "tittle_tmpu";
  static constexpr const char* kAwardPass = "award_pass_rect";
  static constexpr const char* kAwardRemoveAds = "award_remove_ads_rect";
  static constexpr const char* kAwardPortrait = "award_portrait_rect";
  static constexpr const char* kAwardLife = "award_life_rect";
  static constexpr const char* kContinueText = "continue_tmpu";
  static constexpr const char* kLight = "portrait_light_rect";
  static constexpr const char* kPortraitPos = "portrait_pos_rect";
  static constexpr const char* kName = "name_rect";
  static constexpr const char* kNameText = "name_rect/gold_name_txt";
  static constexpr const char* kContinue = "continue_btn";
  static constexpr const char* kContinueBtnText = "continue_btn/continue_btn_tmpu";
  static constexpr const char* kBlock = "block_go";
  static std::vector<const char*> Paths() {
    return {kBg, kTitle, kAwardPass, kAwardRemoveAds, kAwardPortrait, kAwardLife, kContinueText, kLight, kPortraitPos, kName, kNameText, kContinue, kContinueBtnText, kBlock};
  }

 protected:
  void OnCleanup() override { ForgetBindings(); }
};

class UIBuyPassOverView : public UIBuyPassOverViewBinder {
 public:
  static constexpr int kGoldFrame = 6;
  static constexpr float kNameWidth = 1000.f;

  void OnInit() override;
  void OnRefresh() override;
  void OnOpen() override;
  void OnClose() override;
  engine::Routine PlayIntro();
  engine::Routine PlayPortraitReveal();
  engine::Routine PlayPortraitFly();

  BuyPassOverStage stage() const { return stage_; }
  bool IsPlaying() const { return task_.IsRunning(); }
  engine::RectTransform* portrait() const { return portrait_.GetAlive(); }

 private:
  void Run(engine::Routine routine);
  // The main view's top bar that shows the portrait (the home page's), while the main view is open.
  static ITopWidget* HomeTopBar();

  engine::Ref<engine::RectTransform> portrait_;
  engine::Ref<engine::UIImage> head_;
  BuyPassOverStage stage_ = BuyPassOverStage::Open;
  FrameTaskRef task_;
  engine::SequencePtr sequence_;
};

class BuyPassOverViewController : public ViewController<UIBuyPassOverView> {};

class BuyPassViewController : public ParamsViewController<UIBuyPassView, UIViews::BuyPass> {
 public:
  void OnParams(const Params& params) override;
  void OnVisibleChanged(bool visible) override;
};

void RegisterBuyPassViews(ComponentRegistry& registry);
