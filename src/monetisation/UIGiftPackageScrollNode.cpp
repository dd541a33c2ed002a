/*
 * Shows one banner gift offer as a carousel page and handles its sale. GiftPageMaker takes an
 * offer from BannerGiftMgr, instantiates the page, binds its children and then sets the gift, in
 * that order, because filling the page reads through the binder. A tap on the price button starts
 * a purchase with the page's own seller id, and OnPaySuccess uses that id to recognise the sale.
 * It then grants the items and refills the same page with the next offer or removes it. An offer
 * taken from the queue must be either reported as bought or released.
 */
#include "src/monetisation/UIGiftPackageScrollNode.h"

#include <cmath>

#include "platform/SDKInterface.h"
#include "src/core/ids/view/Awards.h"
#include "src/core/res/ComponentRegistry.h"
#include "src/core/res/ResMgr.h"
#include "src/core/res/names/AudioName/SOUND_COMMON_BTN.h"
#include "src/core/res/names/PrefabName/UI_GIFT_PACKAGE_SCROLL_AWARD.h"
#include "src/core/res/names/PrefabName/UI_GIFT_PACKAGE_SCROLL_NODE.h"
#include "src/core/sound/SoundMgr.h"
#include "src/core/ui/LanguageMgr.h"
#include "src/core/ui/UIUtil.h"
#include "src/core/ui/ZEventListener.h"
#include "src/core/view/UIMgr.h"
#include "src/levels/GameConst.h"
#include "src/monetisation/CommodityInfoMgr.h"
#include "src/monetisation/PurchaseMgr.h"
#include "src/monetisation/ShopCatalog.h"
#include "src/player/gameutil/GameUtilItems.h"
#include "src/player/items/ItemViewParams.h"
#include "src/player/items/UserDataMgr.h"
#include "src/player/timed/InfiniteItemTimer.h"

namespace {

engine::RectTransform* ScrollRectOf(engine::GameObject* go) { return go ? go->GetComponent<engine::RectTransform>() : nullptr; }

}  // namespace

// ---- award ----

std::string UIGiftPackageScrollAward::AmountText(const PropConfig& award) {
  // The levels version of PropConfig does the formatting; the "x" is put in front only for items
  // that are neither coins nor timed, so a plain count of 3 reads "x3".
  const std::string text = levels::PropConfig(award.Type, award.Count).GetAmountText();
  if (award.Type == ItemId::Coin || InfiniteItemTimer::IsTimedItem(award.Type)) return text;
  return "x" + text;
}

void UIGiftPackageScrollAward::SetAward(const PropConfig& award) {
  award_ = award;
  // The root is bound on first use, so SetAward can be called again on a reused cell without
  // binding it anew.
  if (!binder.root()) binder.SetRoot(gameObject());
  if (auto* icon = binder.Get<engine::UIImage>(kIcon)) icon->SetSprite(GameUtil::GetItemIconSprite(award.Type));
  if (auto* count = binder.Get<engine::RichText>(kCount)) count->SetText(AmountText(award));
}

engine::RectTransform* UIGiftPackageScrollAward::GetRect() { return ScrollRectOf(gameObject()); }

// ---- page ----

void UIGiftPackageScrollNode::BindChildren() {
  binder.SetRoot(gameObject());
  // The id is made once and kept if the children are bound again, so a purchase already under way
  // still matches this page.
  if (!seller_) seller_ = SDKInterface::NewSellerId();
  for (const char* p : {kTitle, kCoins, kPrice, kFlagText}) binder.Get<engine::RichText>(p);
  for (const char* p : {kBg, kPay}) binder.Get<engine::UIImage>(p);
  binder.Rect(kAwards);
  binder.Object(kFlag);
}

engine::RectTransform* UIGiftPackageScrollNode::GetRect() { return ScrollRectOf(gameObject()); }

// Positions are relative to the centre of the whole grid, x growing to the right and y upwards.
// Every row is centred by its own number of cells, so a short last row sits in the middle.
glm::vec2 UIGiftPackageScrollNode::CellCentre(int i, int n) {
  const float c = CellSize.x, cy = CellSize.y, g = CellGap.x, gy = CellGap.y;
  // Rows rounded up: 6 awards at four a row give (6 + 3) / 4 = 2 rows, and the remainder below is
  // 2.
  const int b = (n + kPerRow - 1) / kPerRow;
  const int a = n % kPerRow;
  int h = kPerRow, k = i % kPerRow, r = i / kPerRow;
  // Cells of an incomplete last row get that row's width and their index within it. For n = 6 and
  // i = 4: h = 2, k = 2 + 4 - 6 = 0, r = 1, which gives x = 37.5 - 80 = -42.5 and y = 80 - 85 -
  // 37.5 = -42.5. When n divides evenly, a is 0 and the branch is skipped.
  if (a > 0 && i >= n - a) {
    h = a;
    k = a + i - n;
    r = b - 1;
  }
  const float x = c / 2.f + (c + g) * static_cast<float>(k) - (c * static_cast<float>(h) + g * static_cast<float>(h - 1)) / 2.f;
  const float y = (cy * static_cast<float>(b) + gy * static_cast<float>(b - 1)) / 2.f - (cy + gy) * static_cast<float>(r) - cy / 2.f;
  return {x, y};
}

void UIGiftPackageScrollNode::SetGift(const BannerGiftOffer& offer) {
  offer_ = offer;
  Refresh();
}

// Redraws the page from offer_ and can run again on the same page when a new offer replaces a sold
// one. The award cells are a pool that grows as needed and is never shrunk here.
void UIGiftPackageScrollNode::Refresh() {
  if (auto* bg = binder.Get<engine::UIImage>(kBg)) bg->SetColor(engine::Color(offer_.purple ? purpleBg : normalBg));
  Localize();
  if (auto* t = binder.Get<engine::RichText>(kCoins)) t->SetText(std::to_string(offer_.coins));

  std::vector<PropConfig> list = offer_.awards;
  list.insert(list.end(), offer_.lives.begin(), offer_.lives.end());
  const int n = static_cast<int>(list.size());
  engine::GameObject* box = binder.Object(kAwards);
  ResMgr* res = ResMgr::InstanceIfAlive();
  std::shared_ptr<PrefabTemplate> tpl = res ? res->GetPrefab(PrefabNames::UI_GIFT_PACKAGE_SCROLL_AWARD) : nullptr;
  // Creates just the missing cells. A cell without its component ends the loop, since the count
  // would not grow and the loop would never finish.
  while (static_cast<int>(awards_.size()) < n && box && tpl) {
    engine::GameObject* go = tpl->Instantiate(box);
    auto* w = go ? go->GetComponent<UIGiftPackageScrollAward>() : nullptr;
    if (!w) {
      if (go) engine::GameObject::Destroy(go);
      break;
    }
    awards_.push_back(w->ref<UIGiftPackageScrollAward>());
  }
  for (int i = 0; i < static_cast<int>(awards_.size()); ++i) {
    UIGiftPackageScrollAward* w = awards_[static_cast<size_t>(i)].GetAlive();
    if (!w) continue;
    // Cells beyond this offer's list stay in the pool but are hidden: after an offer of 6, one of
    // 4 hides the last two.
    w->Show(i < n);
    if (i >= n) continue;
    w->SetAward(list[static_cast<size_t>(i)]);
    if (engine::RectTransform* r = w->GetRect()) {
      r->SetSizeDelta(CellSize);
      r->SetAnchoredPosition(CellCentre(i, n));
    }
  }
  if (auto* t = binder.Get<engine::RichText>(kPrice)) t->SetText(CommodityInfoMgr::Instance().GetPriceText(offer_.product));
  if (ZEventListener* l = ZEventListener::Get(binder.Object(kPay))) {
    engine::Ref<UIGiftPackageScrollNode> self = ref<UIGiftPackageScrollNode>();
    l->OnClick = [self] {
      SoundMgr::Instance().PlaySound(AudioNames::SOUND_COMMON_BTN, 0.01f, 1.f);
      // Product, source and seller are read at the time of the tap, so a page that has been given
      // another offer sells that one.
      if (UIGiftPackageScrollNode* n = self.GetAlive()) SDKInterface::BuyProduct(n->offer_.product, n->source_, n->seller_);
    };
  }
  if (engine::GameObject* flag = binder.Object(kFlag)) flag->SetActive(false);
}

void UIGiftPackageScrollNode::Localize() {
  LanguageMgr& lang = LanguageMgr::Instance();
  if (auto* t = binder.Get<engine::RichText>(kTitle)) {
    // The title comes from the product's catalog row, and a missing name key falls back to an
    // empty key. The font tag depends on the offer's purple flag.
    const ProductConfig row = ShopCatalog::GetProductConfig(offer_.product);
    t->SetText(UIUtil::FontTag(lang.GetText(row.nameKey.value_or(std::string())), offer_.purple ? kPurpleTitle : kNormalTitle));
  }
  if (!offer_.flagKey.empty())
    if (auto* t = binder.Get<engine::RichText>(kFlagText)) lang.SetText(t, offer_.flagKey);
}

void UIGiftPackageScrollNode::Setup(UIHorizonScrollWidget* widget, DragHandler onStartDrag, DragHandler onDrag, DragHandler onStopDrag) {
  carousel_ = widget ? widget->ref<UIHorizonScrollWidget>() : engine::Ref<UIHorizonScrollWidget>();
  // The drag handlers go on the price button, so a drag that begins there can reach the carousel
  // too. BindChildren must have run, or the button cannot be found.
  if (ZEventListener* l = ZEventListener::Get(binder.Object(kPay))) {
    l->OnStartDrag = std::move(onStartDrag);
    l->OnDraging = std::move(onDrag);
    l->OnStopDrag = std::move(onStopDrag);
  }
}

void UIGiftPackageScrollNode::Close() {
  // A page whose offer was sold without a successor holds None and has nothing to release.
  if (offer_.product != IapProductId::None) BannerGiftMgr::Instance().ReleaseGift(offer_.product);
}

void UIGiftPackageScrollNode::OnPaySuccess(int iapProductId, int seller) {
  // Only a purchase this page started.
  if (offer_.product == IapProductId::None || iapProductId != static_cast<int>(offer_.product) || seller != seller_ ||
      !PurchaseMgr::TakeSale(seller_))
    return;
  // Coins, awards and lives are joined into one list that is both added to the player's items and
  // shown in the awards view, so the two agree.
  std::vector<PropConfig> list;
  if (offer_.coins > 0) list.emplace_back(ItemId::Coin, offer_.coins);
  list.insert(list.end(), offer_.awards.begin(), offer_.awards.end());
  list.insert(list.end(), offer_.lives.begin(), offer_.lives.end());
  for (const PropConfig& p : list) UserDataMgr::AddItem(p.Type, p.Count, ItemChangeReason::BottomBannerGift);
  UIMgr::Instance().OpenView<UIViews::Awards>({list});
  const IapProductId sold = offer_.product;
  // The sale is recorded before the next offer is requested, so the manager already knows about it
  // when it chooses.
  BannerGiftMgr::Instance().OnGiftBought(sold);
  UIHorizonScrollWidget* carousel = carousel_.GetAlive();
  if (std::optional<BannerGiftOffer> next = BannerGiftMgr::Instance().PopNextGift()) {
    SetGift(*next);
    // The refilled page goes to the end of the carousel, behind the offers already there.
    if (carousel) carousel->MoveNodeToEnd(this);
  } else {
    // Cleared before the page is removed, so a later Close does not release the offer that was
    // just sold.
    offer_ = BannerGiftOffer{};
    if (carousel) carousel->RemoveNode(this);
  }
}

// ---- maker ----

IHorizonScrollNode* GiftPageMaker::MakeGiftPage(engine::GameObject* parent, PaySource source) {
  ResMgr* res = ResMgr::InstanceIfAlive();
  // The template is checked before an offer is taken, so a missing parent or template leaves the
  // queue untouched.
  std::shared_ptr<PrefabTemplate> tpl = res && parent ? res->GetPrefab(PrefabNames::UI_GIFT_PACKAGE_SCROLL_NODE) : nullptr;
  if (!tpl) return nullptr;
  std::optional<BannerGiftOffer> offer = BannerGiftMgr::Instance().PopNextGift();
  if (!offer) return nullptr;
  engine::GameObject* go = tpl->Instantiate(parent);
  auto* page = go ? go->GetComponent<UIGiftPackageScrollNode>() : nullptr;
  if (!page) {
    if (go) engine::GameObject::Destroy(go);
    // The offer has already left the queue here, so it is given back when no page can carry it.
    BannerGiftMgr::Instance().ReleaseGift(offer->product);
    return nullptr;
  }
  page->BindChildren();
  page->SetPaySource(source);
  page->SetGift(*offer);
  return page;
}

void RegisterGiftPageViews(ComponentRegistry& registry) {
  // One check covers both components, which are registered together.
  if (registry.Has("UIGiftPackageScrollNode")) return;
  registry.Register<UIGiftPackageScrollNode>("UIGiftPackageScrollNode")
      .Field("normalBg", &UIGiftPackageScrollNode::normalBg)
      .Field("purpleBg", &UIGiftPackageScrollNode::purpleBg);
  registry.Register<UIGiftPackageScrollAward>("UIGiftPackageScrollAward");
}
