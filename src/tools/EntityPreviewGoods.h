#pragma once
// What the entity-adjustment tool needs of the board's goods views: a pooled view bound to the
// entity shown alone, to show its hidden-goods symbol with the offset and scale being tuned. The
// board owns the views; the start-up installs the implementation that lends them
// (src/startup/GameSubsystems.cpp).
//
//   std::unique_ptr<PreviewGoodsView> view = Port<EntityPreviewGoods>::Get().Take(instance, "apple");
//   view->SetHideSymbol(true);   // the view goes back to its pool with the handle
#include <memory>
#include <string>

#include "src/core/Port.h"

namespace engine {
class GameObject;
}

class PreviewGoodsView {
 public:
  virtual ~PreviewGoodsView() = default;
  virtual void SetHideSymbol(bool shown) = 0;
  virtual void SetHideSymbolOffset(float x, float y) = 0;
  virtual void SetHideSymbolScale(float s) = 0;
};

class EntityPreviewGoods {
 public:
  virtual ~EntityPreviewGoods() = default;
  // A goods view bound to `root` as the entity `entityName`, its materials collected; none
  // without the board.
  virtual std::unique_ptr<PreviewGoodsView> Take(engine::GameObject* root, const std::string& entityName) { return nullptr; }
};
