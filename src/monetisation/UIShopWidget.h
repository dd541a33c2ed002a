#pragma once
// The shop's scrolling list of offers: the remove-ads node, the buy-pass node, then one node per
// catalogue row with the free-coins node after the last gift pack. Shown by the shop popup
// (UIShopView) and embedded by the main screen's shop page (as the views layer's IShopWidget).
//
// A purchase started from the list carries the widget's seller id; OnPurchaseSuccess takes the sale
// (PurchaseMgr::TakeSale) and grants a product's catalogue contents only for a purchase this
// widget started, so two visible shop lists never both grant one purchase; a purchase answered
// after the list stopped listening is granted by the purchases.
//
// Template ui_shop_widget.json: "shop_sr" (scroll view, clipped to its rectangle, so the list
// never draws over a header its user sets above it), "shop_sr/shop_drag_rect" (takes drags),
// "shop_sr/viewport/shop_content_rect" (parent of the nodes).
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/routine/Routine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ScrollRect.h"
#include "src/core/view/ChildBinder.h"
#include "src/core/view/IShopWidget.h"
#include "src/monetisation/ShopNodes.h"

class UIShopWidget : public engine::Component, public IShopWidget {
 public:
  static constexpr const char* kScroll = "shop_sr";
  static constexpr const char* kDragArea = "shop_sr/shop_drag_rect";
  static constexpr const char* kViewport = "shop_sr/viewport";
  static constexpr const char* kContent = "shop_sr/viewport/shop_content_rect";
  static constexpr float kGap = 10.f;

  using DragCallback = std::function<void(engine::PointerEventData&)>;

  void Init(engine::Canvas* canvas, ITopWidget* topBar, DragCallback startDrag, DragCallback drag, DragCallback endDrag,
            bool viewportMask) override;
  void RefreshNodes() override;
  void SetPaySource(PaySource source);
  void ResetScroll();
  void LayoutNodes() override;
  engine::Routine PlayEntranceAnimation();
  // The purchase event's product and seller: grants only a purchase this list started.
  void OnPurchaseSuccess(IapProductId product, int seller);
  void OnRewardedVideoOver(const std::string& placement);

  // ---- as the main screen's shop page uses it ----
  void OnPurchaseSuccess(int productId, int seller) override;
  void SetFreeCoinText(const std::string& placement) override { OnRewardedVideoOver(placement); }
  void SetPaySource(int paySource) override { SetPaySource(static_cast<PaySource>(paySource)); }
  void FlyCoins(int amount);

  // The drag routing of the list and of every node's buttons.
  void OnStartDrag(engine::PointerEventData& e);
  void OnDrag(engine::PointerEventData& e);
  void OnEndDrag(engine::PointerEventData& e);

  int sellerId() const { return sellerId_; }
  PaySource paySource() const { return paySource_; }
  int dragState() const { return dragState_; }
  engine::ScrollRect* scroll() const { return scroll_.GetAlive(); }
  // The product nodes in catalogue order (null for one that is gone).
  std::vector<IShopProductNode*> productNodes() const;
  // The visible nodes of the last layout in list order (an empty entry: a slot without its node).
  const std::vector<engine::Ref<engine::RectTransform>>& orderedNodes() const { return ordered_; }
  UIShopRemoveAdNodeWidget* removeAdsNode() const { return removeAds_.GetAlive(); }
  UIShopBuyPassNodeWidget* buyPassNode() const { return buyPass_.GetAlive(); }
  UIShopFreeCoinNodeWidget* freeCoinNode() const { return freeCoins_.GetAlive(); }
  IShopProductNode* NodeOf(IapProductId product) const;
  ChildBinder binder;

  void Update() override;

 private:
  void BuildNodes();
  ShopDragHandlers Drags();

  engine::Ref<engine::Canvas> canvas_;
  engine::Ref<engine::ScrollRect> scroll_;
  DragCallback outerStart_, outerDrag_, outerEnd_;
  std::vector<engine::Ref<engine::Component>> products_;
  std::vector<engine::Ref<engine::RectTransform>> ordered_;
  engine::Ref<UIShopRemoveAdNodeWidget> removeAds_;
  engine::Ref<UIShopFreeCoinNodeWidget> freeCoins_;
  engine::Ref<UIShopBuyPassNodeWidget> buyPass_;
  PaySource paySource_ = PaySource::UnKnown;
  int dragState_ = 0;  // 0 undecided, 1 vertical, 2 horizontal
  glm::vec2 dragStart_{0.f};
  int sellerId_ = 0;
  bool built_ = false;
};

// The widget's class and its nodes', for their templates.
void RegisterShopWidget(ComponentRegistry& registry);

// The free-coin timing for the main screen (Port<ShopCatalogPort>; monetisation::Install makes it
// in the game context).
class ShopCatalogService : public ShopCatalogPort {
 public:
  float GetFreeCoinSeconds() override;
  void LoadFreeCoinConfig() override;
};
