/*
 * Builds the scrolling list of shop cards, decides which of them show and in what order, and
 * grants the purchases started from it. Init prepares scrolling and calls BuildNodes once;
 * LayoutNodes can then run any number of times, and it fills ordered_, which PlayEntranceAnimation
 * walks, so a layout has to come before the animation. A tap on a product's buy button sends this
 * list's seller id with the order, and OnPurchaseSuccess uses that id to recognise its own sales.
 * Drags that begin on cards or on the drag area come through the same three handlers, which split
 * them between the list and the owner's callbacks.
 */
#include "src/monetisation/UIShopWidget.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Window.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenService.h"
#include "engine/tween/UITweenTargets.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Shown.h"
#include "platform/SDKInterface.h"
#include "src/core/GameEvents.h"
#include "src/core/Log.h"
#include "src/core/ids/view/Awards.h"
#include "src/core/res/ResMgr.h"
#include "src/core/res/names/AudioName/SOUND_COMMON_BTN.h"
#include "src/core/res/names/PrefabName/UI_SHOP_BUY_PASS_NODE_WIDGET.h"
#include "src/core/res/names/PrefabName/UI_SHOP_COIN_NODE_WIDGET.h"
#include "src/core/res/names/PrefabName/UI_SHOP_FREE_COIN_NODE_WIDGET.h"
#include "src/core/res/names/PrefabName/UI_SHOP_GIFT_NODE_PURPLE.h"
#include "src/core/res/names/PrefabName/UI_SHOP_GIFT_NODE_WIDGET.h"
#include "src/core/res/names/PrefabName/UI_SHOP_REMOVE_AD_NODE_WIDGET.h"
#include "src/core/sound/SoundMgr.h"
#include "src/core/ui/GameUtilUI.h"
#include "src/core/ui/ScreenUtil.h"
#include "src/core/ui/UIUtil.h"
#include "src/core/ui/ZEventListener.h"
#include "src/core/view/UIMgr.h"
#include "src/core/view/UIViewRoot.h"
#include "src/monetisation/PurchaseMgr.h"
#include "src/monetisation/ShopCatalog.h"
#include "src/player/PlayerDataStore.h"
#include "src/player/events/EventManagerPorts.h"
#include "src/player/items/ItemViewParams.h"
#include "src/player/items/UserDataMgr.h"

namespace {

engine::RectTransform* ShopRectOf(engine::GameObject* go) { return go ? go->GetComponent<engine::RectTransform>() : nullptr; }
engine::RectTransform* ShopRectOf(engine::Component* c) { return c ? ShopRectOf(c->gameObject()) : nullptr; }

// A missing template is logged and gives null; BuildNodes then leaves that card out and carries on
// with the rest.
engine::GameObject* MakeShopNode(PrefabName name, engine::GameObject* parent) {
  std::shared_ptr<PrefabTemplate> prefab = ResMgr::InstanceIfAlive() ? ResMgr::InstanceIfAlive()->GetPrefab(name) : nullptr;
  if (!prefab) {
    Log::ErrorFormat("UIShopWidget: no template {0}", static_cast<int>(name));
    return nullptr;
  }
  engine::GameObject* go = prefab->Instantiate(parent, &ComponentRegistry::Instance());
  if (go && parent) UIUtil::SetLayerRecursive(&go->transform(), parent->layer);
  return go;
}

// Nodes hang from the top of the content area; y grows downwards.
void PlaceAt(engine::RectTransform* rt, float y) {
  if (!rt) return;
  rt->SetAnchors({0.5f, 1.f}, {0.5f, 1.f});
  rt->SetPivot({0.5f, 1.f});
  // Anchored positions grow upwards, hence the minus: a card 300 units down the list sits at -300.
  rt->SetAnchoredPosition({0.f, -y});
}

// Falls back from ScreenUtil to the engine window and then to the design width, so the drag
// threshold has a width to work from when ScreenUtil has none.
float ScreenWidth() {
  if (ScreenUtil::ScreenWidth() > 0) return static_cast<float>(ScreenUtil::ScreenWidth());
  engine::Engine* e = engine::Engine::CurrentOrNull();
  return e && e->window() ? static_cast<float>(e->window()->width()) : static_cast<float>(ScreenUtil::DesignWidth);
}

}  // namespace

// The handlers are stored in buttons and listeners, so they hold a Ref to the list and do nothing
// once it is destroyed.
ShopDragHandlers UIShopWidget::Drags() {
  engine::Ref<UIShopWidget> self = ref<UIShopWidget>();
  return ShopDragHandlers{[self](engine::PointerEventData& e) {
                            if (UIShopWidget* w = self.GetAlive()) w->OnStartDrag(e);
                          },
                          [self](engine::PointerEventData& e) {
                            if (UIShopWidget* w = self.GetAlive()) w->OnDrag(e);
                          },
                          [self](engine::PointerEventData& e) {
                            if (UIShopWidget* w = self.GetAlive()) w->OnEndDrag(e);
                          }};
}

void UIShopWidget::Init(engine::Canvas* canvas, ITopWidget*, DragCallback startDrag, DragCallback drag,
                        DragCallback endDrag, bool viewportMask) {
  // A second Init is ignored entirely, callbacks and canvas included; built_ is set in BuildNodes.
  if (built_) return;
  // Taken before BuildNodes, which copies the id into the remove-ads card. Zero counts as having
  // no id, and OnPurchaseSuccess grants nothing for it.
  if (!sellerId_) sellerId_ = SDKInterface::NewSellerId();
  binder.SetRoot(gameObject());
  canvas_ = canvas ? canvas->ref<engine::Canvas>() : engine::Ref<engine::Canvas>();
  outerStart_ = std::move(startDrag);
  outerDrag_ = std::move(drag);
  outerEnd_ = std::move(endDrag);
  if (engine::GameObject* sr = binder.Object(kScroll)) {
    auto* scroll = UIUtil::GetOrAddComponent<engine::ScrollRect>(sr);
    scroll->horizontal = false;
    scroll->vertical = true;
    scroll->content = engine::Ref<engine::RectTransform>(ShopRectOf(binder.Object(kContent)));
    scroll->viewport = engine::Ref<engine::RectTransform>(ShopRectOf(binder.Object(kViewport)));
    scroll_ = scroll->ref<engine::ScrollRect>();
  }
  if (engine::GameObject* area = binder.Object(kDragArea)) {
    // The same handlers as on the cards' buttons, so a swipe behaves alike whether it begins on a
    // card's button or on this area.
    const ShopDragHandlers d = Drags();
    ZEventListener* l = ZEventListener::Get(area);
    l->OnStartDrag = d.start;
    l->OnDraging = d.drag;
    l->OnStopDrag = d.end;
  }
  if (engine::GameObject* viewport = binder.Object(kViewport)) {
    auto* mask = UIUtil::GetOrAddComponent<engine::RectMask2D>(viewport);
    mask->SetEnabled(viewportMask);
  }
  // The list draws inside its own rectangle whatever the viewport's flag: scrolled cards never
  // cover the header its users set above it (a title, the coin counter the free coins fly to).
  if (engine::GameObject* sr = binder.Object(kScroll)) UIUtil::GetOrAddComponent<engine::RectMask2D>(sr)->SetEnabled(true);
  BuildNodes();
}

void UIShopWidget::BuildNodes() {
  // Set before the content check, so a template without a content object leaves an empty list that
  // is not built again.
  built_ = true;
  engine::GameObject* content = binder.Object(kContent);
  if (!content) return;
  const ShopDragHandlers drags = Drags();
  for (const ProductConfig& row : ShopCatalog::Products()) {
    const int v = static_cast<int>(row.product);
    // Relies on the coin products having consecutive enum values: another product numbered between
    // BuyCoin1 and BuyCoin6 would get a coin card.
    const bool coins = v >= static_cast<int>(IapProductId::BuyCoin1) && v <= static_cast<int>(IapProductId::BuyCoin6);
    const PrefabName prefab = coins                                     ? PrefabNames::UI_SHOP_COIN_NODE_WIDGET
                              : row.product == IapProductId::NewbieGift ? PrefabNames::UI_SHOP_GIFT_NODE_PURPLE
                                                                        : PrefabNames::UI_SHOP_GIFT_NODE_WIDGET;
    engine::GameObject* go = MakeShopNode(prefab, content);
    engine::Component* comp = nullptr;
    if (go) {
      // The two card classes share the IShopProductNode interface. The component pointer is kept
      // beside it, because the Ref in products_ is made from the component.
      if (auto* c = go->GetComponent<UIShopCoinNodeWidget>()) comp = c;
      else if (auto* g = go->GetComponent<UIShopGiftNodeWidget>()) comp = g;
    }
    auto* node = dynamic_cast<IShopProductNode*>(comp);
    if (!node) {
      Log::ErrorFormat("UIShopWidget: the node of {0} could not be made", std::string(IapProductIdName(row.product)));
      // An empty entry keeps products_ in step with the catalogue's rows. Readers of the list
      // therefore have to expect null nodes.
      products_.emplace_back();
      continue;
    }
    node->BindChildren();
    node->SetConfig(row);
    engine::Ref<UIShopWidget> self = ref<UIShopWidget>();
    // The product is copied into the handler, while the pay source and seller id are read from the
    // list at the click. A source set after the cards were built therefore still applies to them.
    const IapProductId product = row.product;
    ShopButton(node->GetBuyButton(), [self, product] {
      UIShopWidget* w = self.GetAlive();
      if (!w) return;
      SoundMgr::Instance().PlaySound(AudioNames::SOUND_COMMON_BTN, 0.01f, 1.f);
      SDKInterface::BuyProduct(product, w->paySource_, w->sellerId_);
    }, drags);
    products_.push_back(comp->ref());
  }
  if (engine::GameObject* go = MakeShopNode(PrefabNames::UI_SHOP_REMOVE_AD_NODE_WIDGET, content))
    if (auto* n = go->GetComponent<UIShopRemoveAdNodeWidget>()) {
      n->Init(drags, sellerId_);
      removeAds_ = n->ref<UIShopRemoveAdNodeWidget>();
    }
  if (engine::GameObject* go = MakeShopNode(PrefabNames::UI_SHOP_FREE_COIN_NODE_WIDGET, content))
    if (auto* n = go->GetComponent<UIShopFreeCoinNodeWidget>()) {
      n->Init(this, drags);
      freeCoins_ = n->ref<UIShopFreeCoinNodeWidget>();
    }
  if (engine::GameObject* go = MakeShopNode(PrefabNames::UI_SHOP_BUY_PASS_NODE_WIDGET, content))
    if (auto* n = go->GetComponent<UIShopBuyPassNodeWidget>()) {
      n->Init(drags);
      buyPass_ = n->ref<UIShopBuyPassNodeWidget>();
    }
}

// One entry per catalogue row, in catalogue order, with null for a card that was not made or has
// been destroyed.
std::vector<IShopProductNode*> UIShopWidget::productNodes() const {
  std::vector<IShopProductNode*> out;
  for (const auto& r : products_) out.push_back(dynamic_cast<IShopProductNode*>(r.GetAlive()));
  return out;
}

IShopProductNode* UIShopWidget::NodeOf(IapProductId product) const {
  for (IShopProductNode* n : productNodes())
    if (n && n->GetConfig().product == product) return n;
  return nullptr;
}

void UIShopWidget::RefreshNodes() {
  for (IShopProductNode* n : productNodes())
    if (n) n->Localize();
  if (auto* n = removeAds_.GetAlive()) n->Localize();
  if (auto* n = freeCoins_.GetAlive()) n->Localize();
  if (auto* n = buyPass_.GetAlive()) n->Localize();
}

void UIShopWidget::SetPaySource(PaySource source) {
  paySource_ = source;
  // These two cards keep their own copy of the source and need it pushed to them; the product
  // cards read paySource_ when tapped.
  if (auto* n = buyPass_.GetAlive()) n->paySource = source;
  if (auto* n = removeAds_.GetAlive()) n->paySource = source;
}

void UIShopWidget::ResetScroll() {
  engine::ScrollRect* s = scroll_.GetAlive();
  if (!s) return;
  // Stopping first keeps leftover scroll speed from carrying the list away from the top again.
  s->StopMovement();
  s->SetVerticalNormalizedPosition(1.f);
  // Writes the top position directly as well, so the result does not hang on the content's height,
  // which the shop popup's OnOpen brings up to date only after this call.
  if (s->content) s->content->SetAnchoredPosition({s->content->anchoredPosition().x, 0.f});
}

// Stacks the visible cards from the top, with y as the running offset of the next one. If kGap
// were 20, cards 300 and 200 tall would sit at 0 and 320, y would end at 540 and the content would
// be 520 tall. The order is remove ads, season pass, then the products as the catalogue lists
// them, with the free coins card put in after GiftPackage5.
void UIShopWidget::LayoutNodes() {
  ordered_.clear();
  float y = 0.f;
  // Hidden cards are switched off, take no space and stay out of ordered_. SetActive is called on
  // a change only, so a repeated layout does not toggle cards that are already right.
  auto show = [&](engine::Component* node, bool on) -> bool {
    if (!node) return false;
    if (node->gameObject()->activeSelf() != on) node->gameObject()->SetActive(on);
    if (!on) return false;
    engine::RectTransform* rt = ShopRectOf(node);
    PlaceAt(rt, y);
    ordered_.push_back(engine::Ref<engine::RectTransform>(rt));
    y += rt->sizeDelta().y + kGap;
    return true;
  };
  if (auto* n = removeAds_.GetAlive()) {
    if (SDKInterface::IsAdFree()) {
      show(n, false);
    } else {
      n->RefreshPrice();
      show(n, true);
    }
  }
  // The pass is offered while a season is running and the player's pass flag is not set.
  show(buyPass_.GetAlive(),
       Port<SeasonPassMgrPort>::Get().IsRunning() && !PlayerDataStore::GetBool(PlayerDataKey::SeasonPassState));
  const bool newbie = ShopCatalog::IsNewbieGiftAvailable();
  // SIZE_MAX means that no place for the free coins card has been found; without a GiftPackage5
  // card that card is neither placed nor switched on below.
  size_t slot = SIZE_MAX;
  float freeCoinY = 0.f;
  for (const auto& r : products_) {
    auto* node = dynamic_cast<IShopProductNode*>(r.GetAlive());
    if (!node) continue;
    const IapProductId p = node->GetConfig().product;
    // GiftPackage1 and NewbieGift stand in for each other: while the newbie gift is available it
    // shows and GiftPackage1 is hidden, and afterwards the reverse. Other products always show.
    const bool on = p == IapProductId::GiftPackage1 ? !newbie : p == IapProductId::NewbieGift ? newbie : true;
    show(r.GetAlive(), on);
    if (p == IapProductId::GiftPackage5) {
      slot = ordered_.size();
      // Holds the card's place so that ordered_ follows the order on screen. The entry stays empty
      // if the card does not exist, and the entrance animation skips it. Its height is added now
      // so that the products after it move down.
      ordered_.emplace_back();
      freeCoinY = y;
      UIShopFreeCoinNodeWidget* fc = freeCoins_.GetAlive();
      y += (fc && ShopRectOf(fc) ? ShopRectOf(fc)->sizeDelta().y : 0.f) + kGap;
    }
  }
  if (engine::RectTransform* content = ShopRectOf(binder.Object(kContent))) {
    // Uses the widget's own width, so the content matches what its owner has fitted; the content's
    // present width serves if the widget has no rectangle.
    const float width = ShopRectOf(gameObject()) ? ShopRectOf(gameObject())->rect().width : content->sizeDelta().x;
    content->SetAnchors({0.5f, 1.f}, {0.5f, 1.f});
    content->SetPivot({0.5f, 1.f});
    // y still includes the gap after the last card, which is taken off here. With no cards at all
    // that would give a negative height, hence the lower bound of 0.
    content->SetSizeDelta({width, std::max(0.f, y - kGap)});
  }
  if (UIShopFreeCoinNodeWidget* fc = freeCoins_.GetAlive(); fc && slot != SIZE_MAX) {
    if (!fc->gameObject()->activeSelf()) fc->gameObject()->SetActive(true);
    PlaceAt(ShopRectOf(fc), freeCoinY);
    ordered_[slot] = engine::Ref<engine::RectTransform>(ShopRectOf(fc));
    fc->Refresh();
  }
}

// Slides the cards in view from the right to x = 0, one after another in ordered_ order. Cards
// outside the viewport stay in place, so scrolling to them later shows them where they belong.
engine::Routine UIShopWidget::PlayEntranceAnimation() {
  const float W = UIViewRoot::InstanceIfAlive() ? UIViewRoot::InstanceIfAlive()->GetSize().x : static_cast<float>(ScreenUtil::DesignWidth);
  engine::RectTransform* viewport = ShopRectOf(binder.Object(kViewport));
  engine::RectTransform* content = ShopRectOf(binder.Object(kContent));
  const float H = viewport ? viewport->rect().height : 0.f;
  // The content hangs from its top edge, so its anchored y is the distance scrolled.
  const float scrolled = content ? content->anchoredPosition().y : 0.f;
  engine::SequencePtr seq = engine::MakeSequence();
  float at = 0.f;
  for (const auto& ref : ordered_) {
    engine::RectTransform* rt = ref.GetAlive();
    if (!rt || !rt->gameObject()->activeInHierarchy()) continue;
    const float top = -rt->anchoredPosition().y, bottom = top + rt->sizeDelta().y;
    // With nothing scrolled and a viewport 1000 tall, a card whose top is at 900 takes part and
    // one at 1200 does not. Skipped cards do not use up a step of the delay.
    if (bottom < scrolled || top > scrolled + H) continue;
    // The card is moved out in this loop, before the sequence is waited for, so it is not seen at
    // its final place first.
    rt->SetAnchoredPosition({W, rt->anchoredPosition().y});
    auto t = engine::AnchorPosAxisTo(rt, engine::Axis::X, 0.f, 0.4f);
    t->SetEase(engine::Ease::OutBack);
    seq->Insert(at, t);
    // Starts are 0.05 s apart and each slide lasts 0.4 s: the third card starts at 0.1 s and is in
    // place at 0.5 s.
    at += 0.05f;
  }
  co_yield engine::WaitForTween(seq);
}

void UIShopWidget::OnPurchaseSuccess(IapProductId product, int seller) {
  // Only the list that started the purchase grants it. Remove ads is granted by its booking; the
  // list shows its awards.
  const ProductConfig row = ShopCatalog::GetProductConfig(product);
  // Products without a catalogue row are ignored, except the remove-ads award, which is handled
  // below without using its row.
  if (row.product == IapProductId::None && product != IapProductId::RemoveAdsAward) return;
  // TakeSale stands last so that it is asked only about an event carrying this list's own id; if
  // it returns false, nothing is granted.
  if (seller != sellerId_ || sellerId_ == 0 || !PurchaseMgr::TakeSale(sellerId_)) return;
  if (product == IapProductId::RemoveAdsAward) {
    UIMgr::Instance().OpenView<UIViews::Awards>({ShopCatalog::RemoveAdsAwards()});
    return;
  }
  Log::InfoFormat("购买成功 {0}", row.nameKey.value_or(std::string()));
  const std::vector<PropConfig> awards = ShopCatalog::AwardList(row);
  // The items are added before the awards view opens, and both use the same list, so what is shown
  // is what was granted.
  for (const PropConfig& a : awards) UserDataMgr::AddItem(a.Type, a.Count, ItemChangeReason::Shop);
  UIMgr::Instance().OpenView<UIViews::Awards>({awards});
}

void UIShopWidget::OnPurchaseSuccess(int productId, int seller) {
  OnPurchaseSuccess(static_cast<IapProductId>(productId), seller);
}

void UIShopWidget::OnRewardedVideoOver(const std::string& placement) {
  if (auto* n = freeCoins_.GetAlive()) n->OnRewardedVideoOver(placement);
}

// Only announces the coins with a starting point on screen; it does not add them to the player's
// items. If the free coins card is gone, the event still goes out with the point at zero.
void UIShopWidget::FlyCoins(int amount) {
  UIShopFreeCoinNodeWidget* n = freeCoins_.GetAlive();
  const glm::vec3 point = n ? GameUtil::WorldToScreenPoint(canvas_.GetAlive(), ShopRectOf(n)) : glm::vec3(0.f);
  GameEvents::Send(GameEvents::OnMainShopCoin{point, amount});
}

void UIShopWidget::Update() {
  // Not while the main view is closed (a level in play): the node refreshes at once when it shows.
  if (auto* n = freeCoins_.GetAlive(); n && engine::UnderShownCanvas(*n)) n->Tick();
}

// ---- drags ----

void UIShopWidget::OnStartDrag(engine::PointerEventData& e) {
  // 0 means the direction is still open, 1 that the list scrolls, 2 that the outer callback gets
  // the drag. The choice lasts until the next drag starts.
  dragState_ = 0;
  dragStart_ = e.position;
  // The direction is not known yet, so both the scroll rect and the outer callback are told of the
  // start; either may receive the moves that follow.
  if (engine::ScrollRect* s = scroll_.GetAlive()) {
    s->OnInitializePotentialDrag(e);
    s->OnBeginDrag(e);
  }
  if (outerStart_) outerStart_(e);
}

void UIShopWidget::OnDrag(engine::PointerEventData& e) {
  // 5% of the screen width: 54 pixels on a screen 1080 wide.
  const float threshold = 0.05f * ScreenWidth();
  if (dragState_ == 0) {
    // Measured from where the drag began and not from the last event, so a slow drag also reaches
    // the threshold. Until then neither side receives the movement.
    const glm::vec2 d = e.position - dragStart_;
    // Vertical is tested first, so a diagonal drag that passes both thresholds in one event
    // scrolls the list.
    if (std::fabs(d.y) >= threshold) dragState_ = 1;
    else if (std::fabs(d.x) >= threshold) dragState_ = 2;
  }
  if (dragState_ == 1) {
    if (engine::ScrollRect* s = scroll_.GetAlive()) s->OnDrag(e);
  } else if (dragState_ == 2) {
    if (outerDrag_) outerDrag_(e);
  }
}

void UIShopWidget::OnEndDrag(engine::PointerEventData& e) {
  // Both sides get the end, whichever way the drag went, because both got the start.
  if (engine::ScrollRect* s = scroll_.GetAlive()) s->OnEndDrag(e);
  if (outerEnd_) outerEnd_(e);
}

float ShopCatalogService::GetFreeCoinSeconds() { return static_cast<float>(ShopCatalog::GetFreeCoinSeconds()); }
void ShopCatalogService::LoadFreeCoinConfig() { ShopCatalog::LoadFreeCoinConfig(); }

void RegisterShopWidget(ComponentRegistry& registry) {
  // The card classes are registered too, since BuildNodes looks them up on the templates it
  // instantiates. The check on the name below lets this function run again without registering the
  // list twice.
  RegisterShopNodes(registry);
  if (!registry.Has("UIShopWidget")) registry.Register<UIShopWidget>("UIShopWidget");
}
