/*
 * Turns a typed order id into a one-time restore. CheckOrder compares the id first with the ids
 * already claimed and then with the remote list. On a match it opens a store transaction, records
 * the id and hands the entry to GrantOrder, which gives the product or the awards and may raise
 * the level. Claimed and unknown ids get a toast instead. The grant methods are static and use no
 * state of the view.
 */
#include "src/ui/main/dialogs/UICheckOrdersView.h"

#include "engine/storage/KeyValueStore.h"
#include "platform/SDKInterface.h"
#include "src/core/Log.h"
#include "src/core/ZEventSystem.h"
#include "src/core/ids/event/OnLevelChange.h"
#include "src/core/ids/event/OnRefreshMain.h"
#include "src/core/ids/view/Awards.h"
#include "src/core/ids/view/CheckOrders.h"
#include "src/core/ui/LanguageMgr.h"
#include "src/core/view/UIMgr.h"
#include "src/core/view/UIViewRoot.h"
#include "src/core/view/ViewRegistry.h"
#include "src/player/PlayerDataStore.h"
#include "src/player/config/GlobalConfigMgr.h"
#include "src/player/events/SeasonPassBooking.h"
#include "src/player/gameutil/GameUtilItems.h"
#include "src/player/items/ItemChangeReason.h"
#include "src/player/items/ItemViewParams.h"
#include "src/player/items/UserDataMgr.h"
#include "src/ui/widgets/OrderGrants.h"

namespace {
// Does nothing when no view root is alive. With isKey true the text is a language key, with false
// it is shown as written.
void Toast(const std::string& text, bool isKey) {
  if (UIViewRoot* root = UIViewRoot::InstanceIfAlive()) root->ShowToast(text, isKey);
}
}  // namespace

void UICheckOrdersView::OnInit() {
  bg_close_go();
  tittle_tmpu();
  desc_tmpu();
  check_tmpu();
  if (engine::InputField* input = order_id_tinput()) {
    if (engine::GameObject* label = BindObject("main_rect/inner/order_id_tinput/text_tmpu"))
      input->textComponent = engine::Ref<engine::TextGraphic>(label->GetComponent<engine::RichText>());
    input->characterLimit = 64;
  }
  OnClickOf("bg_close_go", &UICheckOrdersView::Close);
  OnClickOf("main_rect/close_btn", &UICheckOrdersView::OnCloseClick);
  OnClickOf("main_rect/inner/check_btn", &UICheckOrdersView::OnCheckClick);
  GameUtil::AdjustPopupPanel(festval_rect());
}

void UICheckOrdersView::OnRefresh() {
  LanguageMgr::Instance().SetText(tittle_tmpu(), "CheckOrderTittle");
  LanguageMgr::Instance().SetText(desc_tmpu(), "CheckOrderDesc");
  LanguageMgr::Instance().SetText(check_tmpu(), "CheckOrderCheckBtn");
}

// Clears the id left from the previous opening.
void UICheckOrdersView::OnOpen() {
  if (engine::InputField* input = order_id_tinput()) input->SetText("");
}

void UICheckOrdersView::OnCloseClick() {
  GameUtil::PlayButtonClick();
  Close();
}

void UICheckOrdersView::OnCheckClick() {
  GameUtil::PlayButtonClick();
  CheckOrder();
}

void UICheckOrdersView::Close() { UIMgr::Instance().CloseView(ViewIds::CheckOrders); }

// The match is exact and case-sensitive: "Prop2" gives ItemId::Prop2, "prop2" gives None.
ItemId UICheckOrdersView::ParseItemId(const std::string& name) {
  for (ItemId id : {ItemId::Coin, ItemId::Life, ItemId::PreProp1, ItemId::PreProp2, ItemId::PreProp3, ItemId::Prop1, ItemId::Prop2,
                    ItemId::Prop3, ItemId::Prop4, ItemId::InfinityLife, ItemId::InfinityPreProp1, ItemId::InfinityPreProp2,
                    ItemId::InfinityPreProp3, ItemId::InfinityProp1, ItemId::InfinityProp2, ItemId::InfinityProp3, ItemId::InfinityProp4})
    if (ItemIdName(id) == name) return id;
  return ItemId::None;
}

void UICheckOrdersView::CheckOrder() {
  engine::InputField* input = order_id_tinput();
  const std::string id = input ? input->text() : std::string();
  // This test comes before the list is read, so a repeated id is answered as claimed even when the
  // remote list no longer holds it.
  if (UserDataMgr::HasOrderId(id)) {
    Toast("CheckOrderClaimed", true);
    return;
  }
  const std::optional<std::vector<GlboalConfigData>> orders = GlobalConfigMgr::Instance().Get(OnlineParamSection::orders, {"orders"}).GetArray();
  // Without a list the check ends silently; the error toast below is for an id that the list does
  // not contain.
  if (!orders) return;
  for (const GlboalConfigData& entry : *orders) {
    const std::string orderId = entry.Item("OrderId").GetString();
    // Entries without an id are skipped, otherwise an empty input would match them. The first
    // matching entry ends the search.
    if (orderId.empty() || orderId != id) continue;
    // The id and what it grants are one write: a kill grants all of it once or none of it.
    engine::KeyValueStore::Transaction restore(PlayerDataStore::Store());
    UserDataMgr::AddOrderId(orderId);
    GrantOrder(entry.Item("ProductId").GetString(), entry.Item("Awards"), entry.Item("Level").GetInt());
    if (!restore.Commit()) Log::Error("UICheckOrdersView: the restore of order " + orderId + " could not be stored");
    return;
  }
  Toast("CheckOrderError", true);
}

// A product id takes precedence: the awards are read only when it is empty. The level is handled
// after either branch, so an entry may carry a level alone.
void UICheckOrdersView::GrantOrder(const std::string& productId, const GlboalConfigData& awards, int level) {
  std::vector<PropConfig> items;
  // What the product's own grant gave (the same grant as a paid order no seller took), shown with
  // the rest.
  std::vector<PropConfig> granted;
  OrderGrants& grants = Port<OrderGrants>::Get();
  if (!productId.empty()) {
    const IapProductId product = grants.GetProductByStoreId(productId);
    PlayerDataStore::SetFloat(PlayerDataKey::TotalPay, PlayerDataStore::GetFloat(PlayerDataKey::TotalPay) + grants.GetPrice(product));
    if (product != IapProductId::None) {
      if (product == IapProductId::RemoveAds || product == IapProductId::RemoveAdsAward) GrantRemoveAds();
      // Collected in items and added to the player's stock by the loop below, unlike what
      // GrantProduct returns.
      if (product == IapProductId::RemoveAdsAward) items.emplace_back(ItemId::Coin, 1500);
      granted = grants.GrantProduct(product);
      // Asked after the grants above, so that an ad-free state they bring about is already seen
      // here.
      if (SDKInterface::IsAdFree()) {
        SDKInterface::HideBanner();
        SDKInterface::UpdateBannerLayout();
      }
      ZEventSystem::DispatchEvent(GameEventIds::OnRefreshMain);
    }
  } else if (std::optional<std::vector<GlboalConfigData>> list = awards.GetArray()) {
    // SeasonPass and RemoveAds are not counted items and have their own grants. Other names go
    // through ParseItemId, and unknown ones are skipped. An award with ID "Coin" and Count 200
    // becomes 200 coins.
    for (const GlboalConfigData& award : *list) {
      const std::string name = award.Item("ID").GetString();
      if (name == "SeasonPass") {
        GrantSeasonPass();
      } else if (name == "RemoveAds") {
        GrantRemoveAds();
      } else if (ItemId item = ParseItemId(name); item != ItemId::None) {
        items.emplace_back(item, award.Item("Count").GetInt());
      }
    }
  }
  for (const PropConfig& p : items) UserDataMgr::AddItem(p.Type, p.Count, ItemChangeReason::RestoreOrder);
  // The product's items join the list only after the AddItem loop, because GrantProduct has given
  // them already and they would be added twice. If it returned 3 of Prop1 for RemoveAdsAward,
  // AddItem runs for the 1500 coins alone while the popup shows both.
  items.insert(items.end(), granted.begin(), granted.end());
  if (!items.empty()) UIMgr::Instance().OpenView<UIViews::Awards>({items});
  // The level is only ever raised; an equal or lower one changes nothing. With current level 40,
  // restored level 55 and PayLevel 50, the level becomes 55 and the reported gap is 5.
  if (level > PlayerDataStore::GetInt(PlayerDataKey::CurLevel)) {
    PlayerDataStore::SetInt(PlayerDataKey::CurLevel, level);
    SDKInterface::SetTa([level](TaProperties& p) { p.Add("u_lv_max", level); });
    if (PlayerDataStore::HasKey(PlayerDataKey::PayLevel)) {
      const int gap = level - PlayerDataStore::GetInt(PlayerDataKey::PayLevel);
      SDKInterface::SetTa([gap](TaProperties& p) { p.Add("c_iap_gap_lv", gap); });
    }
    // Set before the event goes out, so that a listener reading it finds the new level.
    UserDataMgr::shownLevel() = level;
    ZEventSystem::DispatchEvent(GameEventIds::OnLevelChange);
    // The awards popup is the feedback when there are items; the toast covers a restore that shows
    // none.
    if (items.empty()) Toast("Your level has been recovered!", false);
  }
}

void UICheckOrdersView::GrantRemoveAds() {
  Port<OrderGrants>::Get().GrantRemoveAds();
  SDKInterface::SetTa([](TaProperties& p) { p.Add("u_ad_state", 1); });
}

// A pass that is booked already is logged and does not stop the rest of the restore.
void UICheckOrdersView::GrantSeasonPass() {
  if (!Port<SeasonPassBookingPort>::Get().BookPass()) Log::Info("UICheckOrdersView: the season pass was booked already");
}

void RegisterCheckOrders(ComponentRegistry& registry) {
  registry.Register<UICheckOrdersView>("UICheckOrdersView");
  // The name may be registered already by other code, so it is added only when absent.
  if (!registry.Has("InputField")) registry.Register<engine::InputField>("InputField");
  ViewRegistry::Register<CheckOrdersViewController>(ViewIds::CheckOrders);
}
