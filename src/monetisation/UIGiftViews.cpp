/*
 * Runs two purchase popups, the newbie gift and the remove-ads offer. Each view makes a seller id
 * in OnInit and passes it along when its pay button starts a purchase. Its controller listens for
 * OnPaySuccess while the view is visible and accepts only an event whose product and seller match
 * and for which PurchaseMgr::TakeSale agrees. The newbie gift adds its items itself before showing
 * them, while the remove-ads view just closes and shows its awards. Prices are set on opening and
 * translated texts on refresh.
 */
#include "src/monetisation/UIGiftViews.h"

#include <fmt/format.h>

#include "platform/SDKInterface.h"
#include "src/core/GameEvents.h"
#include "src/core/ZEventSystem.h"
#include "src/core/gameutil/PopupAnim.h"
#include "src/core/ids/event/OnPaySuccess.h"
#include "src/core/ids/view/Awards.h"
#include "src/core/ids/view/NewbieGift.h"
#include "src/core/ids/view/RemoveAds.h"
#include "src/core/res/names/AudioName/SOUND_COMMON_BTN.h"
#include "src/core/sound/SoundMgr.h"
#include "src/core/ui/LanguageMgr.h"
#include "src/core/ui/ZEventListener.h"
#include "src/core/view/UIMgr.h"
#include "src/core/view/ViewRegistry.h"
#include "src/levels/GameConst.h"
#include "src/monetisation/CommodityInfoMgr.h"
#include "src/monetisation/PurchaseMgr.h"
#include "src/player/gameutil/GameUtilItems.h"
#include "src/player/items/ItemViewParams.h"
#include "src/player/items/UserDataMgr.h"
#include "src/player/timed/InfiniteItemTimer.h"

namespace {

void GiftButtonSound() { SoundMgr::Instance().PlaySound(AudioNames::SOUND_COMMON_BTN, 0.01f, 1.f); }

void GiftOnClick(engine::GameObject* go, std::function<void()> fn) {
  if (ZEventListener* l = ZEventListener::Get(go)) l->OnClick = std::move(fn);
}

engine::RectTransform* GiftRectOf(engine::GameObject* go) { return go ? go->GetComponent<engine::RectTransform>() : nullptr; }

// Listens to OnPaySuccess for `owner` while on; `react` gets the product and the seller.
template <class T>
void ListenToPurchases(T* owner, bool on, std::function<void(IapProductId, int)> react) {
  // Removing the old listener first means that turning listening on twice still leaves one
  // registration, so a purchase is not handled twice.
  ZEventSystem::Unregister(GameEventIds::OnPaySuccess, owner);
  if (!on) return;
  GameEvents::On<GameEvents::OnPaySuccess>(
      owner, [react](const GameEvents::OnPaySuccess& e) { react(static_cast<IapProductId>(e.product), e.seller); });
}

}  // namespace

// ---- newbie gift ----

void UINewbieGiftView::OnInit() {
  seller_ = SDKInterface::NewSellerId();
  // The catalog row is kept for the view's life: the awards drawn here and those granted in
  // OnPaySuccess come from the same copy.
  row_ = ShopCatalog::GetProductConfig(IapProductId::NewbieGift);
  if (auto* coins = Bind<engine::RichText>(kCoins)) coins->SetText(std::to_string(row_.coins));
  if (auto* icon = Bind<engine::UIImage>("main_rect/awards/coins_bg/coin_go/coin_icon_img"))
    icon->SetSprite(GameUtil::GetItemIconSprite(ItemId::Coin));
  // The row's item lists are optional; a missing one becomes an empty list, and the grid is then
  // laid out with no awards.
  const std::vector<PropConfig> props = row_.props.value_or(std::vector<PropConfig>{});
  const std::vector<PropConfig> timed = row_.timedItems.value_or(std::vector<PropConfig>{});
  // Shared by both award boxes: each box is measured for its own size, while the cell size is
  // common. A box that is not found is skipped.
  auto grid = [this](const char* path, const std::vector<PropConfig>& list,
                     std::vector<engine::Ref<UIShopGiftAwardWidget>>& widgets) {
    engine::RectTransform* box = GiftRectOf(BindObject(path));
    if (box) LayoutAwardGrid(box, list, kAwardTemplate, widgets, box->rect().size(), cellSize_);
  };
  grid(kProps, props, props_);
  grid(kTimed, timed, timed_);
  // The single duration label takes its text from the last timed item and is left blank when there
  // is none.
  if (auto* d = Bind<engine::RichText>(kDuration))
    d->SetText(timed.empty() ? std::string() : levels::PropConfig(timed.back().Type, timed.back().Count).GetAmountText());
  GiftOnClick(BindObject(kBgClose), [] { UIMgr::Instance().CloseView(ViewIds::NewbieGift); });
  GiftOnClick(BindObject(kClose), [] {
    GiftButtonSound();
    UIMgr::Instance().CloseView(ViewIds::NewbieGift);
  });
  // The handler keeps a Ref rather than this, so a tap after the view is destroyed plays the sound
  // but starts no purchase.
  engine::Ref<UINewbieGiftView> self = ref<UINewbieGiftView>();
  GiftOnClick(BindObject(kPay), [self] {
    GiftButtonSound();
    if (UINewbieGiftView* v = self.GetAlive())
      SDKInterface::BuyProduct(IapProductId::NewbieGift, PaySource::NewbieGift, v->seller_);
  });
  Bind<engine::RichText>(kTitle);
  Bind<engine::RichText>(kOff);
  Bind<engine::RichText>(kPrice);
}

engine::Routine UINewbieGiftView::OpenAnimation() { co_yield GameUtil::PlayOpenAnimation(GiftRectOf(BindObject(kPanel))); }
engine::Routine UINewbieGiftView::CloseAnimation() { co_yield GameUtil::PlayCloseAnimation(GiftRectOf(BindObject(kPanel))); }

// The price is read again on each opening, so a price text that changed after OnInit is picked up.
void UINewbieGiftView::OnOpen() {
  if (auto* price = Bind<engine::RichText>(kPrice)) price->SetText(CommodityInfoMgr::Instance().GetPriceText(IapProductId::NewbieGift));
}

void UINewbieGiftView::OnRefresh() {
  if (auto* title = Bind<engine::RichText>(kTitle)) LanguageMgr::Instance().SetText(title, row_.nameKey.value_or("NewbieGift"));
  // The text is assembled here from a fixed 60 and a translated line, so it is set as raw text
  // instead of being looked up as a key.
  if (auto* off = Bind<engine::RichText>(kOff))
    LanguageMgr::Instance().SetRawText(off, fmt::format("{}%\n{}", 60, LanguageMgr::Instance().GetText("ShopDiscountDesc")));
}

void UINewbieGiftView::OnPaySuccess(IapProductId product, int seller) {
  // TakeSale comes last, so it is asked only about a sale whose product and seller already match
  // this view.
  if (product != IapProductId::NewbieGift || seller != seller_ || !PurchaseMgr::TakeSale(seller_)) return;
  const std::vector<PropConfig> awards = ShopCatalog::AwardList(row_);
  // Items are added before the awards view opens, so the player already owns what it displays.
  for (const PropConfig& a : awards) UserDataMgr::AddItem(a.Type, a.Count, ItemChangeReason::Shop);
  UIMgr::Instance().OpenView<UIViews::Awards>({awards});
  UIMgr::Instance().CloseView(ViewIds::NewbieGift);
}

// The listener captures this, so it has to be removed before the controller is gone, even if the
// view was never hidden.
NewbieGiftViewController::~NewbieGiftViewController() { ZEventSystem::Unregister(GameEventIds::OnPaySuccess, this); }

void NewbieGiftViewController::OnVisibleChanged(bool visible) {
  // Turning visible registers the listener and turning hidden removes it. The view is fetched when
  // the event arrives and may be null by then.
  ListenToPurchases(this, visible, [this](IapProductId p, int seller) {
    if (UINewbieGiftView* v = view()) v->OnPaySuccess(p, seller);
  });
}

// ---- remove ads ----

void UIRemoveAdsAward::SetAward(const PropConfig& award) {
  // The binder is pointed at this object on every call, so the cell needs no separate binding
  // step.
  binder.SetRoot(gameObject());
  if (auto* icon = binder.Get<engine::UIImage>("icon_img")) icon->SetSprite(GameUtil::GetItemIconSprite(award.Type));
  if (auto* count = binder.Get<engine::RichText>("count_tmpu")) count->SetText(RemoveAdsAmountText(award));
}

void UIRemoveAdsView::OnInit() {
  seller_ = SDKInterface::NewSellerId();
  GiftOnClick(BindObject(kBgClose), [] { UIMgr::Instance().CloseView(ViewIds::RemoveAds); });
  GiftOnClick(BindObject(kClose), [] {
    GiftButtonSound();
    UIMgr::Instance().CloseView(ViewIds::RemoveAds);
  });
  engine::Ref<UIRemoveAdsView> self = ref<UIRemoveAdsView>();
  GiftOnClick(BindObject(kPay), [self] {
    GiftButtonSound();
    if (UIRemoveAdsView* v = self.GetAlive())
      SDKInterface::BuyProduct(IapProductId::RemoveAdsAward, PaySource::RemoveAdsUI, v->seller_);
  });
  GameUtil::AdjustPopupPanel(GiftRectOf(BindObject(kFestival)));
  const auto& awards = ShopCatalog::RemoveAdsAwards();
  const auto row = MakeAwardRow(BindObject(kAwards), "ui_remove_ads_award", awards.size());
  // Runs over the cells actually returned, not over the awards, so a row with fewer cells, or an
  // empty one, is filled as far as it goes. Award i goes to cell i.
  for (size_t i = 0; i < row.size(); ++i)
    if (auto* award = row[i]->GetComponent<UIRemoveAdsAward>()) award->SetAward(awards[i]);
  Bind<engine::RichText>(kTitle);
  Bind<engine::RichText>(kInfo);
  Bind<engine::RichText>(kPrice);
}

engine::Routine UIRemoveAdsView::OpenAnimation() { co_yield GameUtil::PlayOpenAnimation(GiftRectOf(BindObject(kPanel))); }
engine::Routine UIRemoveAdsView::CloseAnimation() { co_yield GameUtil::PlayCloseAnimation(GiftRectOf(BindObject(kPanel))); }

void UIRemoveAdsView::OnOpen() {
  if (auto* price = Bind<engine::RichText>(kPrice)) price->SetText(CommodityInfoMgr::Instance().GetPriceText(IapProductId::RemoveAdsAward));
}

void UIRemoveAdsView::OnRefresh() {
  if (auto* t = Bind<engine::RichText>(kTitle)) LanguageMgr::Instance().SetText(t, "RemoveAdsTittle");
  if (auto* t = Bind<engine::RichText>(kInfo)) LanguageMgr::Instance().SetText(t, "RemoveAdsDesc3");
}

// Adds no items itself; it only replaces this popup with the awards view. The caller must have
// accepted the sale first.
void UIRemoveAdsView::OnPurchased() {
  UIMgr::Instance().CloseView(ViewIds::RemoveAds);
  UIMgr::Instance().OpenView<UIViews::Awards>({ShopCatalog::RemoveAdsAwards()});
}

RemoveAdsViewController::~RemoveAdsViewController() { ZEventSystem::Unregister(GameEventIds::OnPaySuccess, this); }

void RemoveAdsViewController::OnVisibleChanged(bool visible) {
  ListenToPurchases(this, visible, [this](IapProductId p, int seller) {
    UIRemoveAdsView* v = view();
    // The checks are made here in the controller, not in the view as for the newbie gift. Their
    // order matters in the same way: TakeSale runs last, after the view, product and seller have
    // been confirmed.
    if (v && p == IapProductId::RemoveAdsAward && seller == v->sellerId() && PurchaseMgr::TakeSale(seller))
      v->OnPurchased();
  });
}

void RegisterGiftViews(ComponentRegistry& registry) {
  // One name stands for all three components, which are registered together. The view controllers
  // below are registered on every call.
  if (!registry.Has("UINewbieGiftView")) {
    registry.Register<UINewbieGiftView>("UINewbieGiftView");
    registry.Register<UIRemoveAdsView>("UIRemoveAdsView");
    registry.Register<UIRemoveAdsAward>("UIRemoveAdsAward");
  }
  ViewRegistry::Register<NewbieGiftViewController>(ViewIds::NewbieGift);
  ViewRegistry::Register<RemoveAdsViewController>(ViewIds::RemoveAds);
}
