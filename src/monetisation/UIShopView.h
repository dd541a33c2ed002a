#pragma once
// The shop popup (ViewId Shop): a title, a close button, the top bar and the shop list
// (UIShopWidget). Open arguments: [PaySource] (missing: UnKnown); purchases started from it carry
// that source. While it is visible its controller passes purchase successes, season-pass changes
// and finished rewarded videos to the list.
//
// Template ui_shop.json: "main_rect/tittle/tittle_tmpu", "main_rect/close_btn",
// "main_rect/shop_rect/shop_mask_rect" (parent of the list), "top_widget_pos_rect" (parent of the
// top bar).
#include "engine/core/Args.h"
#include "engine/routine/Routine.h"
#include "platform/IapProduct.h"
#include "src/core/ids/view/Shop.h"
#include "src/core/view/ITopWidget.h"
#include "src/core/view/UIViewBase.h"
#include "src/core/view/ViewController.h"
#include "src/core/view/ViewParams.h"
#include "src/monetisation/UIShopWidget.h"

class UIShopView : public UIViewBase {
 public:
  static constexpr const char* kTitle = "main_rect/tittle/tittle_tmpu";
  static constexpr const char* kClose = "main_rect/close_btn";
  static constexpr const char* kMask = "main_rect/shop_rect/shop_mask_rect";
  static constexpr const char* kTopBar = "top_widget_pos_rect";

  void OnInit() override;
  engine::Routine OpenAnimation() override;
  void OnOpen() override;
  void OnClose() override;
  void OnRefresh() override;
  void OnResize() override;

  // Hands the source to the list and sends "enter_store".
  void SetPaySource(PaySource source);
  UIShopWidget* widget() const { return widget_.GetAlive(); }

 private:
  void FitWidget();
  ITopWidget* TopBar() const;
  engine::Ref<UIShopWidget> widget_;
  ITopWidget* topBar_ = nullptr;  // a component of topBarObject_, read only while that lives
  engine::Ref<engine::GameObject> topBarObject_;
  float widgetWidth_ = 0.f;
};

class ShopViewController : public ParamsViewController<UIShopView, UIViews::Shop> {
 public:
  ~ShopViewController() override;
  void OnParams(const Params& params) override;
  void OnVisibleChanged(bool visible) override;

 private:
  void Listen(bool on);
  bool listening_ = false;
};
