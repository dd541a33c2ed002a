#pragma once
// The simulated store's purchase dialog in the game window, standing where the phone's store shows
// its own sheet: the product's store id and price with "Buy" and "Cancel". Either button answers
// the store once and closes the dialog; nothing under it takes taps while it is open.
//
// Template assets/templates/views/ui_store_confirm.json (root class UIStoreConfirmView, its own
// canvas above every view). Bound paths: "panel_rect/title", "panel_rect/product",
// "panel_rect/price" (Text), "panel_rect/buy_btn", "panel_rect/cancel_btn" (Image that takes the tap).
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "src/core/res/ComponentRegistry.h"

class UIStoreConfirmView : public engine::Component {
 public:
  static constexpr const char* kTemplate = "views/ui_store_confirm.json";
  static constexpr const char* kTitlePath = "panel_rect/title";
  static constexpr const char* kProductPath = "panel_rect/product";
  static constexpr const char* kPricePath = "panel_rect/price";
  static constexpr const char* kBuyPath = "panel_rect/buy_btn";
  static constexpr const char* kCancelPath = "panel_rect/cancel_btn";
  static constexpr int kSortingOrder = 30001;

  // Opens the dialog; none when the template is missing (then `decide(false)` runs at once: no
  // purchase without the player's yes).
  static UIStoreConfirmView* Open(const std::string& product, const std::string& price, std::function<void(bool)> decide);
  static void Register(ComponentRegistry& registry);

  void Answer(bool accepted);
  void Awake() override;

 private:
  std::function<void(bool)> decide_;
  bool answered_ = false;
};

// The simulated store asks the player through the dialog.
void InstallStoreConfirm(ComponentRegistry& registry);
