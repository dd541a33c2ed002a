#pragma once
// What the main screen's shop page needs of the shop list, which the monetisation subsystem owns
// and installs (Port<ShopWidgetPort>::Install). Until then the page gets no list and no free coins.
//
//   auto& shop = Port<ShopWidgetPort>::Get();
//   engine::GameObject* list = shop.CreateShopList(pageRect, canvas, onStart, onDrag, onEnd);
//   shop.LayoutNodes(list);                     // on the page's open, and when it asks
//   shop.OnPurchaseSuccess(list, args);         // the page passes OnPaySuccess on while visible
#include <functional>
#include <string>

#include "engine/core/Args.h"
#include "engine/core/GameObject.h"
#include "engine/routine/Routine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "src/core/Port.h"

class ShopWidgetPort {
 public:
  using DragCallback = std::function<void(engine::PointerEventData&)>;
  virtual ~ShopWidgetPort() = default;

  // The shop list made under `parent` and filled to it, selling with the source Main; drags that
  // start sideways go to the three callbacks (the page's swipe). None without a shop.
  virtual engine::GameObject* CreateShopList(engine::GameObject* parent, engine::Canvas* canvas, DragCallback startDrag,
                                             DragCallback drag, DragCallback endDrag) {
    return nullptr;
  }
  virtual void LayoutNodes(engine::GameObject* list) {}
  virtual void RefreshNodes(engine::GameObject* list) {}
  virtual void ResetScroll(engine::GameObject* list) {}
  // Ends at once without a list.
  virtual engine::Routine PlayEntranceAnimation(engine::GameObject* list);
  // The OnPaySuccess arguments as dispatched, then the list is laid out again.
  virtual void OnPurchaseSuccess(engine::GameObject* list, const engine::Args& args) {}
  virtual void OnRewardedVideoOver(engine::GameObject* list, const std::string& placement) {}
  // The free-coin settings (the main screen loads them when it opens) and the seconds until free
  // coins may be claimed (its shop hint; 0 or less means now).
  virtual void LoadFreeCoinConfig() {}
  virtual double GetFreeCoinSeconds() { return 1e9; }
};

inline engine::Routine ShopWidgetPort::PlayEntranceAnimation(engine::GameObject*) { co_return; }
