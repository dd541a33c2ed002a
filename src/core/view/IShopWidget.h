#pragma once
// What the main screen's shop page needs of the shop (monetisation): the shop list widget on the
// root of the UI_SHOP_WIDGET template, and the free-coin timing of the shop catalogue. The
// monetisation subsystem implements both; until its Install puts the catalogue in place
// (Port<ShopCatalogPort>::Install) the inert default answers that no free coins are ready.
#include <string>

#include "engine/ui/Canvas.h"
#include "src/core/Port.h"
#include "src/core/view/IMainPage.h"

class IShopWidget {
 public:
  virtual ~IShopWidget() = default;
  // Binds and builds the product nodes; the drag handlers go to its nodes so swipes reach the host.
  virtual void Init(engine::Canvas* hostCanvas, ITopWidget* topBar, IMainPage::DragHandler onStartDrag,
                    IMainPage::DragHandler onDrag, IMainPage::DragHandler onStopDrag, bool viewportMask) = 0;
  // Stacks the visible nodes.
  virtual void LayoutNodes() = 0;
  // Every node's texts and prices.
  virtual void RefreshNodes() = 0;
  // The numeric IapProductId of a finished purchase and its seller (the widget grants only its own).
  virtual void OnPurchaseSuccess(int productId, int seller) = 0;
  // A finished rewarded video's placement name.
  virtual void SetFreeCoinText(const std::string& placement) = 0;
  // The numeric PaySource purchases started from the widget report.
  virtual void SetPaySource(int paySource) = 0;
};

class ShopCatalogPort {
 public:
  virtual ~ShopCatalogPort() = default;
  // Seconds until the next free coins; at or below 0 when they can be collected now.
  virtual float GetFreeCoinSeconds() { return 1.f; }
  // Re-reads the daily free-coin count and cool-down.
  virtual void LoadFreeCoinConfig() {}
};
