#pragma once
// The check-orders popup (ViewIds::CheckOrders): the player types a purchase order id; an id listed
// in the remote "orders" section restores its product, or its awards, and its level, once per
// install. Ids are never logged. Template ui_check_orders.json.
#include <string>
#include <vector>

#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "src/core/config/GlboalConfigData.h"
#include "src/core/res/ComponentRegistry.h"
#include "src/core/view/ViewController.h"
#include "src/player/items/ItemId.h"
#include "src/ui/main/dialogs/MainPopup.h"

class UICheckOrdersViewBinder : public MainPopupView {
 public:
  engine::GameObject* bg_close_go() { return BindObject("bg_close_go"); }
  engine::RichText* tittle_tmpu() { return Bind<engine::RichText>("main_rect/tittle_tmpu"); }
  engine::RectTransform* festval_rect() { return Bind<engine::RectTransform>("main_rect/festval_rect"); }
  engine::GameObject* close_btn() { return BindObject("main_rect/close_btn"); }
  engine::InputField* order_id_tinput() { return Bind<engine::InputField>("main_rect/inner/order_id_tinput"); }
  engine::RichText* desc_tmpu() { return Bind<engine::RichText>("main_rect/inner/desc_tmpu"); }
  engine::GameObject* check_btn() { return BindObject("main_rect/inner/check_btn"); }
  engine::RichText* check_tmpu() { return Bind<engine::RichText>("main_rect/inner/check_btn/check_tmpu"); }
};

class UICheckOrdersView : public UICheckOrdersViewBinder {
 public:
  void OnInit() override;
  void OnRefresh() override;
  void OnOpen() override;

  void OnCloseClick();
  void OnCheckClick();
  void Close();
  // Checks the typed id (as typed, not trimmed).
  void CheckOrder();
  static void GrantOrder(const std::string& productId, const GlboalConfigData& awards, int level);
  static void GrantRemoveAds();
  static void GrantSeasonPass();
  // "Coin", "Prop2", ... to the item; ItemId::None for any other text.
  static ItemId ParseItemId(const std::string& name);
};

class CheckOrdersViewController : public ViewController<UICheckOrdersView> {};

void RegisterCheckOrders(ComponentRegistry& registry);
