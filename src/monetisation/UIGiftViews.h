#pragma once
// The two popups that sell one product each, opened by the home page:
//  - UINewbieGiftView (ViewId NewbieGift): the newbie gift's coins and two award grids, bought
//    with the source NewbieGift; its own purchase is granted here and shown in the Awards view;
//  - UIRemoveAdsView (ViewId RemoveAds): ads removed plus the remove-ads awards, bought with the
//    source RemoveAdsUI; the booking grants it, the view shows the Awards view.
// Each listens to OnPaySuccess while visible and reacts only to a purchase it started.
#include <vector>

#include "engine/routine/Routine.h"
#include "src/core/view/UIViewBase.h"
#include "src/core/view/ViewController.h"
#include "src/monetisation/ShopNodes.h"

class UINewbieGiftView : public UIViewBase {
 public:
  static constexpr const char* kBgClose = "bg_close_go";
  static constexpr const char* kPanel = "main_rect";
  static constexpr const char* kTitle = "main_rect/tittle/tittle_tmpu";
  static constexpr const char* kClose = "main_rect/close_btn";
  static constexpr const char* kCoins = "main_rect/awards/coins_bg/coin_go/coin_count_tmpu";
  static constexpr const char* kProps = "main_rect/awards/prop_rect";
  static constexpr const char* kTimed = "main_rect/awards/pre_prop_rect/pre_prop_content_rect";
  static constexpr const char* kDuration = "main_rect/awards/pre_prop_rect/pre_prop_infinity_time_rect/pre_prop_infinity_time_tmpu";
  static constexpr const char* kOff = "main_rect/awards/off_go/off_tmpu";
  static constexpr const char* kPay = "main_rect/awards/pay_btn";
  static constexpr const char* kPrice = "main_rect/awards/pay_btn/price_tmpu";
  static constexpr const char* kAwardTemplate = "ui_shop_gift_award_widget";

  void OnInit() override;
  engine::Routine OpenAnimation() override;
  engine::Routine CloseAnimation() override;
  void OnOpen() override;
  void OnRefresh() override;
  // Grants and closes for this view's own newbie-gift purchase.
  void OnPaySuccess(IapProductId product, int seller);
  int sellerId() const { return seller_; }

 private:
  ProductConfig row_;
  std::vector<engine::Ref<UIShopGiftAwardWidget>> props_, timed_;
  glm::vec2 cellSize_{0.f};
  int seller_ = 0;
};

// One award of the remove-ads view: the item's icon and its amount.
class UIRemoveAdsAward : public engine::Component {
 public:
  void SetAward(const PropConfig& award);
  ChildBinder binder;
};

class UIRemoveAdsView : public UIViewBase {
 public:
  static constexpr const char* kBgClose = "bg_close_go";
  static constexpr const char* kPanel = "main_rect";
  static constexpr const char* kTitle = "main_rect/tittle/tittle_tmpu";
  static constexpr const char* kFestival = "main_rect/festval_rect";
  static constexpr const char* kClose = "main_rect/close_btn";
  static constexpr const char* kInfo = "main_rect/info_tmpu";
  static constexpr const char* kPay = "main_rect/pay_btn";
  static constexpr const char* kPrice = "main_rect/pay_btn/price_tmpu";
  static constexpr const char* kAwards = "main_rect/awards_rect";

  void OnInit() override;
  engine::Routine OpenAnimation() override;
  engine::Routine CloseAnimation() override;
  void OnOpen() override;
  void OnRefresh() override;
  // Closes and shows the awards (the booking granted them).
  void OnPurchased();
  int sellerId() const { return seller_; }

 private:
  int seller_ = 0;
};

class NewbieGiftViewController : public ViewController<UINewbieGiftView> {
 public:
  ~NewbieGiftViewController() override;
  void OnVisibleChanged(bool visible) override;
};

class RemoveAdsViewController : public ViewController<UIRemoveAdsView> {
 public:
  ~RemoveAdsViewController() override;
  void OnVisibleChanged(bool visible) override;
};

void RegisterGiftViews(ComponentRegistry& registry);
