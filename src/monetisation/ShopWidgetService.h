/*
 * Declares the ShopWidgetPort implementation that callers reach through Instance(); the calls that
 * work on a shop list take that list's GameObject as an argument, so the interface names no
 * particular list.
 */
#pragma once
// The shop list for the main screen's shop page, behind the views layer's ShopWidgetPort.
#include "src/core/view/ShopWidgetPort.h"

class ShopWidgetService : public ShopWidgetPort {
 public:
  static ShopWidgetService& Instance();
  engine::GameObject* CreateShopList(engine::GameObject* parent, engine::Canvas* canvas, DragCallback startDrag,
                                     DragCallback drag, DragCallback endDrag) override;
  void LayoutNodes(engine::GameObject* list) override;
  void RefreshNodes(engine::GameObject* list) override;
  void ResetScroll(engine::GameObject* list) override;
  engine::Routine PlayEntranceAnimation(engine::GameObject* list) override;
  void OnPurchaseSuccess(engine::GameObject* list, const engine::Args& args) override;
  void OnRewardedVideoOver(engine::GameObject* list, const std::string& placement) override;
  // The two free-coin calls take no list, so they can be made with no shop page at hand.
  void LoadFreeCoinConfig() override;
  double GetFreeCoinSeconds() override;
};
