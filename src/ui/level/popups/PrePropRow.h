#pragma once
// The row of pre-prop buttons of the level-start and fail popups: one button per pre-prop of the
// game constants, in their order, each told its unlock level. A tap gives click feedback and, from
// the unlock level on, toggles the button while the item is in stock or opens the buy-prop popup.
// The selection lives only in the buttons.
#include <functional>
#include <vector>

#include "engine/ui/RectTransform.h"
#include "src/player/items/ItemId.h"

class UICommonPrePropNode;

class PrePropRow {
 public:
  // Makes the buttons below `row` (template UI_COMMON_PRE_PROP_NODE).
  void Build(engine::RectTransform* row);
  // The tap: click feedback, then nothing below the unlock level, else toggle or buy.
  static void Tap(UICommonPrePropNode* button);
  void Refresh();
  void Localize();
  void ClearSelection();
  UICommonPrePropNode* Find(ItemId item) const;
  // Selected, or the item's infinite timer runs, in button order.
  std::vector<ItemId> Chosen() const;
  const std::vector<UICommonPrePropNode*>& buttons() const { return buttons_; }

 private:
  std::vector<UICommonPrePropNode*> buttons_;
};
