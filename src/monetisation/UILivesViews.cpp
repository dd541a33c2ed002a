/*
 * Runs the two lives popups: it offers ways to get lives, books the chosen one and moves on to the
 * next view. BuyLivesViewController feeds global events to UIBuyLivesView while it is visible, and
 * the view's seller id ties a pack purchase to the carousel page that started it. UIFreeLivesView
 * turns the team-life mails into rows; a claim books the life first, then refreshes the rows and
 * flies the heart. Both views read the same live mail list. Click handlers and long routines hold
 * Refs instead of raw pointers, because a view can be gone by the time they run.
 */
#include "src/monetisation/UILivesViews.h"

#include <algorithm>
#include <exception>

#include <fmt/format.h>

#include "engine/tween/TweenService.h"
#include "engine/tween/TweenTargets.h"
#include "engine/ui/Mask.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "platform/SDKInterface.h"
#include "src/backend/services/VelmoraHelper.h"
#include "src/core/FrameTask.h"
#include "src/core/GameEvents.h"
#include "src/core/Log.h"
#include "src/core/ViewIdFwd.h"
#include "src/core/ZEventSystem.h"
#include "src/core/gameutil/BezierMove.h"
#include "src/core/gameutil/Calendar.h"
#include "src/core/gameutil/PopupAnim.h"
#include "src/core/gameutil/Waits.h"
#include "src/core/ids/event/OnAddProp.h"
#include "src/core/ids/event/OnHorizonScrollEmpty.h"
#include "src/core/ids/event/OnPaySuccess.h"
#include "src/core/ids/event/OnVideoAdOver.h"
#include "src/core/ids/view/Awards.h"
#include "src/core/ids/view/BuyLives.h"
#include "src/core/ids/view/FreeLives.h"
#include "src/core/ids/view/Main.h"
#include "src/core/ids/view/Shop.h"
#include "src/core/res/ComponentRegistry.h"
#include "src/core/res/ResMgr.h"
#include "src/core/res/names/AudioName/SOUND_COMMON_BTN.h"
#include "src/core/res/names/PrefabName/UI_FREE_LIFE_NODE.h"
#include "src/core/res/names/PrefabName/UI_FREE_LIVES_FLY_HEART.h"
#include "src/core/res/names/PrefabName/UI_HORIZON_SCROLL_WIDGET.h"
#include "src/core/res/names/PrefabName/UI_PAY_LIFE_SCROLL_NODE.h"
#include "src/core/sound/SoundMgr.h"
#include "src/core/ui/GameUtilUI.h"
#include "src/core/ui/LanguageMgr.h"
#include "src/core/ui/ZEventListener.h"
#include "src/core/view/CommonPop.h"
#include "src/core/view/IMainPage.h"
#include "src/core/view/ITopWidget.h"
#include "src/core/view/UIMgr.h"
#include "src/core/view/UIViewRoot.h"
#include "src/core/view/ViewRegistry.h"
#include "src/levels/GameConst.h"
#include "src/monetisation/CommodityInfoMgr.h"
#include "src/monetisation/PurchaseMgr.h"
#include "src/monetisation/ShopCatalog.h"
#include "src/player/PlayerDataStore.h"
#include "src/player/gameutil/GameUtilItems.h"
#include "src/player/items/ItemViewParams.h"
#include "src/player/items/RewardGrant.h"
#include "src/player/items/UserDataMgr.h"
#include "src/player/timed/InfiniteItemTimer.h"

namespace {

using K = PlayerDataKey;
using PDS = PlayerDataStore;
using EmailType = VelmoraDefine::EmailType;

void LivesButtonSound() { SoundMgr::Instance().PlaySound(AudioNames::SOUND_COMMON_BTN, 0.01f, 1.f); }

// Assigns the handler instead of adding one, so binding the same object again replaces the earlier
// handler. Refresh and RefreshRows rely on this, since they rebind on each call.
void LivesOnClick(engine::GameObject* go, std::function<void()> fn) {
  if (ZEventListener* l = ZEventListener::Get(go)) l->OnClick = std::move(fn);
}

// Null goes in and null comes out, so callers can pass a lookup result straight through and test
// once at the end.
engine::RectTransform* LivesRectOf(engine::GameObject* go) { return go ? go->GetComponent<engine::RectTransform>() : nullptr; }
engine::RectTransform* LivesRectOf(engine::Component* c) { return c ? LivesRectOf(c->gameObject()) : nullptr; }

void LivesSetActive(engine::GameObject* go, bool on) {
  if (go) go->SetActive(on);
}

// Hands out the helper's own list by reference, not a copy. An index or element reference taken
// from it is good only until the list changes, so fetch it again after a wait.
std::vector<VelmoraDefine::EmailData>& TeamLifeMails() { return VelmoraHelper::GetInstance().GetEmailListByType(EmailType::TeamGiveLife); }

// Yields null when the resource manager, the prefab or the parent is absent. A prefab that lacks
// the wanted component is destroyed at once, so no stray object stays under the parent.
template <class T>
T* Instantiate(PrefabName name, engine::GameObject* parent) {
  ResMgr* res = ResMgr::InstanceIfAlive();
  std::shared_ptr<PrefabTemplate> tpl = res ? res->GetPrefab(name) : nullptr;
  engine::GameObject* go = tpl && parent ? tpl->Instantiate(parent) : nullptr;
  T* c = go ? go->GetComponent<T>() : nullptr;
  if (go && !c) engine::GameObject::Destroy(go);
  return c;
}

// The size of a template's root as authored.
glm::vec2 TemplateSize(const PrefabTemplate& tpl) {
  // An absent path yields a null JSON value, which fails the array test below, so the caller gets
  // a zero size instead of an exception for a template with no authored size.
  const nlohmann::json size = tpl.document().value(nlohmann::json::json_pointer("/root/rect/sizeDelta"), nlohmann::json());
  if (!size.is_array() || size.size() != 2 || !size[0].is_number() || !size[1].is_number()) return glm::vec2(0.f);
  return {size[0].get<float>(), size[1].get<float>()};
}

}  // namespace

// ---- the life pack ----

void UIPayLifeScrollNode::SetProduct(IapProductId product) {
  // The binder needs its root before Refresh looks up labels. The amounts are zeroed first because
  // a node can be given another product: an item that the new pack lacks must not keep the old
  // count. If a type is listed twice, the last entry wins.
  binder.SetRoot(gameObject());
  product_ = product;
  livesSeconds_ = 0;
  coins_ = 0;
  for (const PropConfig& p : ShopCatalog::LifePackContents(product)) {
    if (p.Type == ItemId::InfinityLife) livesSeconds_ = p.Count;
    if (p.Type == ItemId::Coin) coins_ = p.Count;
  }
  Refresh();
}

std::vector<PropConfig> UIPayLifeScrollNode::Contents() const {
  std::vector<PropConfig> list;
  if (livesSeconds_ > 0) list.emplace_back(ItemId::InfinityLife, livesSeconds_);
  if (coins_ > 0) list.emplace_back(ItemId::Coin, coins_);
  return list;
}

engine::RectTransform* UIPayLifeScrollNode::GetRect() { return LivesRectOf(gameObject()); }

// The drag handlers go on the pay button because it takes the pointer itself; a swipe that starts
// on the button would otherwise not reach the carousel.
void UIPayLifeScrollNode::Setup(UIHorizonScrollWidget* widget, DragHandler onStartDrag, DragHandler onDrag, DragHandler onStopDrag) {
  carousel_ = widget ? widget->ref<UIHorizonScrollWidget>() : engine::Ref<UIHorizonScrollWidget>();
  if (ZEventListener* l = ZEventListener::Get(binder.Object(kPay))) {
    l->OnStartDrag = std::move(onStartDrag);
    l->OnDraging = std::move(onDrag);
    l->OnStopDrag = std::move(onStopDrag);
  }
  Refresh();
}

void UIPayLifeScrollNode::Refresh() {
  if (auto* t = binder.Get<engine::RichText>(kLives))
    t->SetText(levels::PropConfig(ItemId::InfinityLife, livesSeconds_).GetAmountText());
  if (auto* t = binder.Get<engine::RichText>(kCoins)) t->SetText(fmt::format("+{}", coins_));
  if (auto* t = binder.Get<engine::RichText>(kPrice)) t->SetText(CommodityInfoMgr::Instance().GetPriceText(product_));
  // Product and seller are read from the node at click time, not captured here, so SetSeller may
  // be called before or after SetProduct.
  engine::Ref<UIPayLifeScrollNode> self = ref<UIPayLifeScrollNode>();
  LivesOnClick(binder.Object(kPay), [self] {
    LivesButtonSound();
    if (UIPayLifeScrollNode* n = self.GetAlive()) SDKInterface::BuyProduct(n->product_, PaySource::AddLife, n->seller_);
  });
}

void UIPayLifeScrollNode::OnPaySuccess(int iapProductId, int seller) {
  // TakeSale comes last on purpose: short-circuiting means it is asked only when both product and
  // seller match, so an event for someone else's purchase never touches this seller's sale. The
  // None test keeps a node without a product from matching an event with that same value.
  if (iapProductId != static_cast<int>(product_) || product_ == IapProductId::None || seller != seller_ ||
      !PurchaseMgr::TakeSale(seller_))
    return;
  // The contents are copied into a local list, which serves both the grant and the Awards view.
  // RemoveNode stays the last step, so nothing here uses the node after it has left the carousel.
  const std::vector<PropConfig> list = Contents();
  for (const PropConfig& p : list) UserDataMgr::AddItem(p.Type, p.Count, ItemChangeReason::BottomBannerLife);
  UIMgr::Instance().OpenView<UIViews::Awards>({list});
  if (UIHorizonScrollWidget* c = carousel_.GetAlive()) c->RemoveNode(this);
}

// ---- buy lives ----

void UIBuyLivesView::OnInit() {
  // One id per view instance. OnOpen hands it to the pack, which passes it to BuyProduct and
  // compares it with the seller in the pay event.
  seller_ = SDKInterface::NewSellerId();
  GameUtil::RegisterInlineCoin();  // the refill label's inline coin
  // Remembers the authored place of the buy button, because OnOpen moves the button to the centre
  // when it stands alone and must be able to put it back.
  if (engine::RectTransform* buy = LivesRectOf(BindObject(kBuy))) {
    buyRect_ = buy->ref<engine::RectTransform>();
    buyPosition_ = buy->anchoredPosition();
  }
  if (engine::GameObject* panel = BindObject(kPanel))
    if (auto* w = Instantiate<UIHorizonScrollWidget>(PrefabNames::UI_HORIZON_SCROLL_WIDGET, panel)) {
      w->Init(GetCanvas());
      // The carousel hangs below the panel.
      if (engine::RectTransform* r = LivesRectOf(w)) {
        r->SetAnchors({0.5f, 0.f}, {0.5f, 0.f});
        r->SetAnchoredPosition({0.f, -30.f});
      }
      carousel_ = w->ref<UIHorizonScrollWidget>();
      // Stays hidden until OnOpen knows whether there is a page to show.
      w->gameObject()->SetActive(false);
    }
  engine::Ref<UIBuyLivesView> self = ref<UIBuyLivesView>();
  // Wraps a member function as a click handler that does nothing once the view is gone.
  auto call = [self](void (UIBuyLivesView::*method)()) {
    return [self, method] {
      if (UIBuyLivesView* v = self.GetAlive()) (v->*method)();
    };
  };
  LivesOnClick(BindObject(kClose), [self] {
    LivesButtonSound();
    if (UIBuyLivesView* v = self.GetAlive()) v->CloseAndReturn();
  });
  LivesOnClick(BindObject(kBuy), call(&UIBuyLivesView::OnBuyClick));
  LivesOnClick(BindObject(kFree), call(&UIBuyLivesView::OnFreeClick));
  LivesOnClick(BindObject(kFreeLife), call(&UIBuyLivesView::OnFreeLifeClick));
  GameUtil::AdjustPopupPanel(LivesRectOf(BindObject(kFestival)));
  BindObject(kBgClose);
  for (const char* p : {kTitle, kTime, kFull, kBuyText, kFreeText, kFreeLifeText, kFreeLifeHint}) Bind<engine::RichText>(p);
  Bind<engine::Text>(kLifeCount);
}

engine::Routine UIBuyLivesView::OpenAnimation() { co_yield GameUtil::PlayOpenAnimation(LivesRectOf(BindObject(kPanel))); }
engine::Routine UIBuyLivesView::CloseAnimation() { co_yield GameUtil::PlayCloseAnimation(LivesRectOf(BindObject(kPanel))); }

void UIBuyLivesView::OnRefresh() {
  LanguageMgr& lang = LanguageMgr::Instance();
  lang.SetText(Bind<engine::RichText>(kTitle), "BuyLivesTittle");
  lang.SetText(Bind<engine::RichText>(kFull), "LifeFullDesc");
  lang.SetText(Bind<engine::RichText>(kFreeText), "BuyLivesFreeButton");
  lang.SetText(Bind<engine::RichText>(kFreeLifeText), "BuyLivesFreeButton");
  // The price comes from the same constant that OnBuyClick charges, so label and cost can't drift
  // apart. The coin sprite in the text relies on the RegisterInlineCoin call in OnInit.
  if (auto* t = Bind<engine::RichText>(kBuyText))
    t->SetText(fmt::format("{} <sprite=\"Coin\" index=0> {}", lang.GetText("BuyLivesButton"), kRefillCost));
  if (UIHorizonScrollWidget* c = carousel()) c->Localize();
}

IapProductId UIBuyLivesView::LifePackFor(float totalPay) {
  // Both limits are exclusive: a total of exactly 10 still gives PayLife2, 10.5 gives PayLife3,
  // and 0 gives PayLife.
  if (totalPay > 10.f) return IapProductId::PayLife3;
  if (totalPay > 0.f) return IapProductId::PayLife2;
  return IapProductId::PayLife;
}

bool UIBuyLivesView::IsLifePackDue() {
  if (!ShopCatalog::IsActivityNodeOn("store_node_life")) return false;
  // Never bought: the stored time is the earliest date-time, which any rest has passed.
  return PDS::GetDateTime(K::PayLifeTime) <= engine::Time::Now() - std::chrono::seconds(kLifePackRest);
}

void UIBuyLivesView::OnOpen() {
  const int mails = static_cast<int>(TeamLifeMails().size());
  if (auto* t = Bind<engine::RichText>(kFreeLifeHint)) t->SetText(std::to_string(mails));
  const bool ready = SDKInterface::IsRewardedReady(kPlacement);
  // At most one of the two free buttons shows, and mails win over the video: with 2 mails and a
  // ready ad, only the team-life button appears. With neither, the buy button moves to x = 0 and
  // keeps its height.
  const bool freeLife = mails > 0, video = mails <= 0 && ready;
  LivesSetActive(BindObject(kFreeLife), freeLife);
  LivesSetActive(BindObject(kFree), video);
  if (engine::RectTransform* buy = buyRect_.GetAlive())
    buy->SetAnchoredPosition(freeLife || video ? buyPosition_ : glm::vec2(0.f, buyPosition_.y));
  RefreshLives();
  if (ready) SDKInterface::TrackTA("ad_show_button", [](TaProperties& p) { p.Add("view_reason", kPlacement); });

  UIHorizonScrollWidget* c = carousel();
  // The pack is rebuilt on each open, since both its being due and its size depend on current
  // player data. nodes_ holds plain pointers, so it is emptied before the rebuild and is not read
  // outside this method.
  lifePack_.Reset();
  nodes_.clear();
  if (c && IsLifePackDue())
    if (auto* node = Instantiate<UIPayLifeScrollNode>(PrefabNames::UI_PAY_LIFE_SCROLL_NODE, BindObject(kPanel))) {
      node->SetSeller(seller_);
      node->SetProduct(LifePackFor(PDS::GetFloat(K::TotalPay)));
      lifePack_ = node->ref<UIPayLifeScrollNode>();
      nodes_.push_back(node);
    }
  if (c) {
    // Also called with an empty list, which replaces the pages of the previous open; the carousel
    // is then hidden.
    c->SetNodes(nodes_);
    c->Localize();
    c->gameObject()->SetActive(!nodes_.empty());
  }
  // Must follow the SetActive above, because PlacePanel decides by whether the carousel is active.
  PlacePanel();
}

// Lifts the panel to make room for the carousel below it. The 30 is the gap set in OnInit: a
// carousel 200 high gives (200 + 30) * 0.5 - 50 = 65. With no active carousel the panel returns to
// the centre, so call this again whenever the carousel is shown or hidden.
void UIBuyLivesView::PlacePanel() {
  engine::RectTransform* panel = LivesRectOf(BindObject(kPanel));
  if (!panel) return;
  UIHorizonScrollWidget* c = carousel();
  engine::RectTransform* r = LivesRectOf(c);
  if (c && r && c->gameObject()->activeSelf())
    panel->SetAnchoredPosition({0.f, (r->size().y + 30.f) * 0.5f - 50.f});
  else
    panel->SetAnchoredPosition({0.f, 0.f});
}

void UIBuyLivesView::OnClose() {
  if (UIHorizonScrollWidget* c = carousel()) c->Close();
}

void UIBuyLivesView::OnTick() {
  const float now = engine::Time::unscaledTime();
  // A negative lastRefresh_ means the labels were never filled and forces the first refresh; after
  // that they update at most once every 0.1 seconds. Unscaled time keeps the countdown running
  // when game time is slowed or stopped.
  if (lastRefresh_ < 0.f || now - lastRefresh_ >= kRefreshPeriod) RefreshLives();
  if (UIHorizonScrollWidget* c = carousel()) c->Tick();
}

void UIBuyLivesView::RefreshLives() {
  lastRefresh_ = engine::Time::unscaledTime();
  // This one value drives both labels: above 0 the countdown shows and the full text hides, at 0
  // or below it is the reverse.
  const float secs = InfiniteItemTimer::GetLifeRecoverTime();
  if (engine::RichText* t = Bind<engine::RichText>(kTime)) {
    t->gameObject()->SetActive(secs > 0.f);
    if (secs > 0.f) t->SetText(GameUtil::FormatMinSec(secs));
  }
  LivesSetActive(BindObject(kFull), secs <= 0.f);
  if (auto* t = Bind<engine::Text>(kLifeCount)) t->SetText(std::to_string(UserDataMgr::GetItemCount(ItemId::Life)));
}

void UIBuyLivesView::SetReturn(ViewId view, engine::Args args) {
  returnView_ = view;
  returnArgs_ = std::move(args);
}

// Closes before opening, so the return view comes up after this one was told to go. The arguments
// are passed on but also kept, and they stay until the next SetReturn.
void UIBuyLivesView::CloseAndReturn() {
  UIMgr::Instance().CloseView(ViewIds::BuyLives);
  if (returnView_ != ViewIds::None) UIMgr::Instance().OpenView(returnView_, returnArgs_);
}

void UIBuyLivesView::OnBuyClick() {
  LivesButtonSound();
  // The price is the same however many lives are missing: with 2 of 5 lives, 900 coins buy 3, and
  // with 4 of 5 they buy 1. Full lives return early, so nobody pays for nothing.
  const int max = GameUtil::GetMaxLives();
  const int lives = UserDataMgr::GetItemCount(ItemId::Life);
  if (lives >= max) return;
  // The coins go first and the result decides: lives are added only after the charge is accepted.
  // A refused charge changes no lives and leads to the shop, with this view not closed here.
  if (UserDataMgr::AddItem(ItemId::Coin, -kRefillCost, ItemChangeReason::AddLife)) {
    UserDataMgr::AddItem(ItemId::Life, max - lives, ItemChangeReason::AddLife);
    CloseAndReturn();
  } else {
    UIMgr::Instance().OpenView<UIViews::Shop>({PaySource::AddLife});
  }
}

void UIBuyLivesView::OnFreeClick() {
  LivesButtonSound();
  // Readiness is checked again at the click, because the ad that was ready in OnOpen may no longer
  // be. The life is given in OnVideoAdOver, not here.
  if (SDKInterface::IsRewardedReady(kPlacement)) SDKInterface::PlayRewardedVideo(kPlacement);
}

void UIBuyLivesView::OnFreeLifeClick() {
  LivesButtonSound();
  // Started on FrameTask because the routine has to go on after this view has closed.
  FrameTask::Start(FreeLifeTask(), false);
}

engine::Routine UIBuyLivesView::FreeLifeTask() {
  // The shared mask stays up between the two popups.
  UIMgr::Instance().HoldMask = true;
  // The only use of the view itself comes before the wait. After it the routine goes through UIMgr
  // alone, so it doesn't matter whether the view still exists by then.
  CloseAndReturn();
  co_yield GameUtil::WaitViewClosed(ViewIds::BuyLives);
  UIMgr::Instance().OpenView<UIViews::FreeLives>();
  // Released only after FreeLives has been asked to open. Any new exit added to this routine must
  // also reset the flag, or the mask would stay held.
  UIMgr::Instance().HoldMask = false;
}

void UIBuyLivesView::OnVideoAdOver(const std::string& placement) {
  // The event arrives for every placement, so the life is given just for this view's own. The
  // carousel pages are told about each placement and decide for themselves.
  if (placement == kPlacement) {
    UserDataMgr::AddItem(ItemId::Life, 1, ItemChangeReason::VideoAddLife);
    CloseAndReturn();
  }
  if (UIHorizonScrollWidget* c = carousel()) c->NotifyVideoAdOver(placement);
}

void UIBuyLivesView::OnAddProp(int item) {
  if (item == static_cast<int>(ItemId::Life)) RefreshLives();
}

void UIBuyLivesView::OnPaySuccess(IapProductId product, int seller) {
  // The pages grant only a purchase they started (with this view's seller); any purchase closes it.
  if (UIHorizonScrollWidget* c = carousel()) c->NotifyPaySuccess(static_cast<int>(product), seller);
  CloseAndReturn();
}

void UIBuyLivesView::OnScrollEmpty(UIHorizonScrollWidget* carousel) {
  // The event can come from another view's carousel, hence the comparison. The null test is needed
  // as well: without it, a null widget would equal this view's own absent carousel and be
  // dereferenced below.
  if (!carousel || carousel != this->carousel()) return;
  carousel->gameObject()->SetActive(false);
  PlacePanel();
}

// The handlers capture this controller as a raw pointer, so they must be gone before it is, even
// if it is destroyed while visible.
BuyLivesViewController::~BuyLivesViewController() {
  for (GameEventId id :
       {GameEventIds::OnVideoAdOver, GameEventIds::OnAddProp, GameEventIds::OnPaySuccess, GameEventIds::OnHorizonScrollEmpty})
    ZEventSystem::Unregister(id, this);
}

void BuyLivesViewController::OnParams(const Params& params) {
  if (UIBuyLivesView* v = view()) v->SetReturn(params.returnView, params.returnArgs);
}

void BuyLivesViewController::OnVisibleChanged(bool visible) {
  // Unregistering first, also when becoming visible, keeps a repeated visible call from
  // registering the handlers twice, which would pay one video reward twice. An event added below
  // must be added to this list and to the destructor's.
  for (GameEventId id :
       {GameEventIds::OnVideoAdOver, GameEventIds::OnAddProp, GameEventIds::OnPaySuccess, GameEventIds::OnHorizonScrollEmpty})
    ZEventSystem::Unregister(id, this);
  if (!visible) return;
  GameEvents::On<GameEvents::OnVideoAdOver>(this, [this](const GameEvents::OnVideoAdOver& e) {
    if (UIBuyLivesView* v = view()) v->OnVideoAdOver(e.placement);
  });
  GameEvents::On<GameEvents::OnAddProp>(this, [this](const GameEvents::OnAddProp& e) {
    if (UIBuyLivesView* v = view()) v->OnAddProp(static_cast<int>(e.item));
  });
  GameEvents::On<GameEvents::OnPaySuccess>(this, [this](const GameEvents::OnPaySuccess& e) {
    if (UIBuyLivesView* v = view()) v->OnPaySuccess(static_cast<IapProductId>(e.product), e.seller);
  });
  GameEvents::On<GameEvents::OnHorizonScrollEmpty>(this, [this](const GameEvents::OnHorizonScrollEmpty& e) {
    if (UIBuyLivesView* v = view()) v->OnScrollEmpty(e.widget);
  });
}

// ---- free lives ----

void UIFreeLifeNode::Localize() {
  LanguageMgr& lang = LanguageMgr::Instance();
  lang.SetText(binder.Get<engine::RichText>(kDesc), "FreeLifeSendDesc");
  lang.SetText(binder.Get<engine::RichText>(kAddText), "FreeLifeAddBtn");
}

void UIFreeLivesView::OnInit() {
  ResMgr* res = ResMgr::InstanceIfAlive();
  // Row height is taken from the prefab, so RefreshRows can lay out rows by arithmetic. Without
  // the prefab it stays zero.
  if (std::shared_ptr<PrefabTemplate> tpl = res ? res->GetPrefab(PrefabNames::UI_FREE_LIFE_NODE) : nullptr)
    rowSize_ = TemplateSize(*tpl);
  if (engine::GameObject* sr = BindObject(kScroll)) {
    auto* scroll = UIUtil::GetOrAddComponent<engine::ScrollRect>(sr);
    scroll->horizontal = false;
    scroll->vertical = true;
    scroll->content = engine::Ref<engine::RectTransform>(LivesRectOf(BindObject(kContent)));
    scroll->viewport = engine::Ref<engine::RectTransform>(LivesRectOf(BindObject(kViewport)));
  }
  if (engine::GameObject* viewport = BindObject(kViewport)) UIUtil::GetOrAddComponent<engine::RectMask2D>(viewport);
  LivesOnClick(BindObject(kBgClose), [] { UIMgr::Instance().CloseView(ViewIds::FreeLives); });
  LivesOnClick(BindObject(kClose), [] {
    LivesButtonSound();
    UIMgr::Instance().CloseView(ViewIds::FreeLives);
  });
  GameUtil::AdjustPopupPanel(LivesRectOf(BindObject(kFestival)));
  for (const char* p : {kTitle, kTotalDesc, kTotal}) Bind<engine::RichText>(p);
  BindObject(kFlyLayer);
}

engine::Routine UIFreeLivesView::OpenAnimation() { co_yield GameUtil::PlayOpenAnimation(LivesRectOf(BindObject(kPanel))); }
engine::Routine UIFreeLivesView::CloseAnimation() { co_yield GameUtil::PlayCloseAnimation(LivesRectOf(BindObject(kPanel))); }

void UIFreeLivesView::OnRefresh() {
  LanguageMgr& lang = LanguageMgr::Instance();
  lang.SetText(Bind<engine::RichText>(kTitle), "FreeLivesTittle");
  lang.SetText(Bind<engine::RichText>(kTotalDesc), "FreeLivesTotal");
  for (const auto& r : rows_)
    if (UIFreeLifeNode* n = r.GetAlive()) n->Localize();
}

void UIFreeLivesView::OnOpen() { RefreshRows(); }

// Rows are reused, never destroyed here: the list grows to the largest mail count seen, and
// surplus rows are switched off. Row i always shows mail i, so run this after each change of the
// mail list.
void UIFreeLivesView::RefreshRows() {
  const std::vector<VelmoraDefine::EmailData>& mails = TeamLifeMails();
  const int n = static_cast<int>(mails.size());
  if (auto* t = Bind<engine::RichText>(kTotal)) t->SetText(std::to_string(n));
  engine::GameObject* content = BindObject(kContent);
  auto* scroll = BindObject(kScroll) ? BindObject(kScroll)->GetComponent<engine::ScrollRect>() : nullptr;
  while (static_cast<int>(rows_.size()) < n && content) {
    auto* row = Instantiate<UIFreeLifeNode>(PrefabNames::UI_FREE_LIFE_NODE, content);
    // A failed instantiation must end the loop, since rows_ would not grow and the condition would
    // hold forever.
    if (!row) break;
    row->Bind();
    row->Localize();
    // The add button takes the pointer, so drags that begin on it are passed to the scroll view;
    // otherwise the list could not be scrolled from there.
    GameUtil::ForwardDragToScroll(ZEventListener::Get(row->binder.Object(UIFreeLifeNode::kAdd)), scroll);
    rows_.push_back(row->ref<UIFreeLifeNode>());
  }
  const float step = rowSize_.y + kRowGap;
  // With rows 100 high the step is 110, so 3 mails give a height of 3 * 110 + 20 = 350, with the
  // rows placed at -10, -120 and -230.
  if (engine::RectTransform* c = LivesRectOf(content)) c->SetSizeDelta({c->sizeDelta().x, static_cast<float>(n) * step + 20.f});
  engine::Ref<UIFreeLivesView> self = ref<UIFreeLivesView>();
  for (int i = 0; i < static_cast<int>(rows_.size()); ++i) {
    UIFreeLifeNode* row = rows_[static_cast<size_t>(i)].GetAlive();
    if (!row) continue;
    if (i >= n) {
      row->gameObject()->SetActive(false);
      continue;
    }
    const VelmoraDefine::EmailData& mail = mails[static_cast<size_t>(i)];
    if (auto* t = row->binder.Get<engine::RichText>(UIFreeLifeNode::kSender))
      t->SetText(mail.TeamGiveLifeData ? mail.TeamGiveLifeData->nickname : std::string());
    // Captures the index, not the mail; Claim looks the mail up in the live list when the click
    // comes.
    LivesOnClick(row->binder.Object(UIFreeLifeNode::kAdd), [self, i] {
      if (UIFreeLivesView* v = self.GetAlive()) v->Claim(i);
    });
    if (engine::RectTransform* r = LivesRectOf(row)) r->SetAnchoredPosition({0.f, -(step * static_cast<float>(i) + 10.f)});
    row->gameObject()->SetActive(true);
  }
}

void UIFreeLivesView::Claim(int index) {
  std::vector<VelmoraDefine::EmailData>& mails = TeamLifeMails();
  // The list may have shrunk since the handler was bound, so the index is tested against the mails
  // as well as the rows.
  if (index < 0 || index >= static_cast<int>(mails.size()) || index >= static_cast<int>(rows_.size())) return;
  UIFreeLifeNode* row = rows_[static_cast<size_t>(index)].GetAlive();
  if (!row) return;
  // Tested before anything is booked, so a player with full lives keeps the mail and can claim it
  // later. The hint is anchored to the pressed button, and its text is a language key.
  if (UserDataMgr::GetItemCount(ItemId::Life) >= GameUtil::GetMaxLives()) {
    PopParam pop;
    if (engine::GameObject* add = row->binder.Object(UIFreeLifeNode::kAdd)) pop.target = engine::Ref<engine::Transform>(&add->transform());
    pop.text = "LifeFullHintDesc";
    pop.isKey = true;
    GameEvents::Send(GameEvents::OnMainPop{pop});

    return;
  }
  // The id is copied into the routine's by-value parameter, so the routine doesn't depend on a
  // list element that may move or vanish while it runs.
  FrameTask::Start(ClaimTask(mails[static_cast<size_t>(index)].Id, row->ref<UIFreeLifeNode>()), false);
}

bool UIFreeLivesView::PayMailLife(const std::string& mailId) {
  // The event is suppressed because FlyHeart sends OnAddProp itself when the heart lands; sending
  // it here too would raise the shown count before the flight.
  return RewardGrant::PayMail("mail_life", mailId, {PropConfig(ItemId::Life, 1)}, ItemChangeReason::TeamGiveLife, {.noEvent = true});
}

engine::Routine UIFreeLivesView::ClaimTask(std::string mailId, engine::Ref<UIFreeLifeNode> row) {
  // The life and the mail's paid mark are one write; the mail is completed after (again after a
  // kill, by the next mail query), and a paid mail pays nothing more.
  const bool paid = PayMailLife(mailId);
  // Started whether or not the payment went through, so a mail that was paid earlier but not
  // completed still gets completed.
  FrameTask::Start(VelmoraHelper::GetInstance().CompleteEmail(mailId, std::string(), false), false);
  if (!paid) {
    RefreshRows();
    co_return;
  }
  // Rows are refreshed before the flight, so the list is up to date while the heart moves. The Ref
  // stays usable because rows are reused, and the heart still leaves from the pressed row's place
  // even if that row now shows another mail.
  RefreshRows();
  co_yield FlyHeart(row);
}

std::optional<UIFreeLivesView::LifeTarget> UIFreeLivesView::_getLifePosAndScale() {
  try {
    auto* main = UIMgr::Instance().GetView<IMainView>(ViewIds::Main);
    if (!main || !UIMgr::Instance().IsViewOpen(ViewIds::Main)) return std::nullopt;
    IMainPage* home = main->GetPage(IMainView::kHomePage);
    ITopWidget* bar = home ? home->GetTopWidget() : nullptr;
    engine::GameObject* icon = bar ? bar->GetLifeIcon() : nullptr;
    engine::RectTransform* r = LivesRectOf(icon);
    // An icon hidden by itself or by any parent is no target; the caller then skips the flight.
    if (!r || !icon->activeInHierarchy()) return std::nullopt;
    const glm::vec3 scale = GameUtil::GetScaleUpTo(r, nullptr);
    engine::Canvas* canvas = GetCanvas();
    const glm::vec3 point = GameUtil::WorldToScreenPoint(canvas, r);
    // The rect size is multiplied by the scale collected up the hierarchy: an icon 80 wide under a
    // total scale of 0.5 counts as 40.
    return LifeTarget{{point.x, point.y}, {r->size().x * scale.x, r->size().y * scale.y}};
  } catch (const std::exception& e) {
    // A failure here only costs the animation: with no target, FlyHeart shows the new count at
    // once.
    Log::ErrorFormat("_getLifePosAndScale failed, msg:{0}", std::string(e.what()));
    return std::nullopt;
  }
}

engine::GameObject* UIFreeLivesView::TakeHeart() {
  // Takes hearts from the front and drops entries whose object has been destroyed. A new heart is
  // made only when no live one is pooled, and the result can be null.
  while (!heartPool_.empty()) {
    engine::GameObject* go = heartPool_.front().GetAlive();
    heartPool_.pop_front();
    if (go) {
      go->SetActive(true);
      return go;
    }
  }
  ResMgr* res = ResMgr::InstanceIfAlive();
  std::shared_ptr<PrefabTemplate> tpl = res ? res->GetPrefab(PrefabNames::UI_FREE_LIVES_FLY_HEART) : nullptr;
  engine::GameObject* layer = BindObject(kFlyLayer);
  return tpl && layer ? tpl->Instantiate(layer) : nullptr;
}

engine::Routine UIFreeLivesView::FlyHeart(engine::Ref<UIFreeLifeNode> row) {
  // The life is already booked, so its count must show even when there is nothing to fly to.
  struct InputBlock {
    bool on = false;
    ~InputBlock() {
      if (on)
        if (UIViewRoot* root = UIViewRoot::InstanceIfAlive()) root->UnblockInput();
    }
  } block;
  // The life is booked with the claim; its count shows when the heart lands.
  auto credit = [] { GameEvents::Send(GameEvents::OnAddProp{ItemId::Life, UserDataMgr::GetItemCount(ItemId::Life)}); };
  UIFreeLifeNode* node = row.GetAlive();
  engine::RectTransform* from = node ? node->binder.Rect(UIFreeLifeNode::kHeart) : nullptr;
  engine::RectTransform* layer = LivesRectOf(BindObject(kFlyLayer));
  const std::optional<LifeTarget> target = _getLifePosAndScale();
  if (!from || !layer || !target) {
    credit();
    co_return;
  }

  engine::Canvas* canvas = GetCanvas();
  engine::UICamera* cam = canvas ? canvas->worldCamera() : nullptr;
  const glm::vec3 screen = GameUtil::WorldToScreenPoint(canvas, from);
  const glm::vec3 startScale = from->localScale();
  glm::vec2 start(0.f), end(0.f);
  // Both end points are converted from screen space into the fly layer, because the row and the
  // icon sit in different hierarchies and share no local coordinates.
  engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(layer, {screen.x, screen.y}, cam, start);
  if (UIViewRoot* root = UIViewRoot::InstanceIfAlive()) {
    root->BlockInput();
    block.on = true;
  }
  engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(layer, target->screenPoint, cam, end);
  // The view may be destroyed during the waits below, so whatever follows them reaches it through
  // this Ref and not through this.
  engine::Ref<UIFreeLivesView> self = ref<UIFreeLivesView>();
  engine::GameObject* heart = TakeHeart();
  engine::RectTransform* hr = LivesRectOf(heart);
  if (!hr) {
    credit();
    // Leaving here releases the input block through the destructor of the guard, as does
    // destroying the routine in mid-flight.
    co_return;
  }
  const engine::Ref<engine::GameObject> heartRef = heart->ref();
  // A pooled heart still has the place and scale from the end of its last flight, so both are set
  // again each time.
  hr->SetAnchoredPosition(start);
  hr->SetLocalScale(startScale);
  const glm::vec2 size = hr->size();
  // The smaller ratio makes the heart fit inside the icon without distortion: a 100 by 100 heart
  // and a 40 by 50 icon give min(0.4, 0.5) = 0.4. A heart with no size falls back to 1 and avoids
  // a division by zero.
  const float endScale = size.x > 0.f && size.y > 0.f ? std::min(target->size.x / size.x, target->size.y / size.y) : 1.f;
  GameUtil::BezierMoveData move(hr);
  move.start = start;
  move.end = end;
  move.offset = 0.f;
  move.duration = kFlyDuration;
  move.ease = engine::Ease::OutSine;
  move.anchored = true;
  engine::FloatTween flight = GameUtil::BezierMove(move);
  engine::Vec3Tween grow = engine::ScaleTo(hr, endScale, kFlyDuration);
  if (grow) grow->SetEase(engine::Ease::OutSine);
  // Both tweens were started above and run side by side for the same time, so the second wait adds
  // little. Each is tested first because either may be empty.
  if (flight) co_yield engine::WaitForTween(flight);
  if (grow) co_yield engine::WaitForTween(grow);
  // The heart goes back to the pool of a view that still exists.
  if (UIFreeLivesView* view = self.GetAlive())
    if (engine::GameObject* h = heartRef.GetAlive()) {
      h->SetActive(false);
      view->heartPool_.push_back(heartRef);
    }
  if (UIViewRoot* root = block.on ? UIViewRoot::InstanceIfAlive() : nullptr) root->UnblockInput();
  // Cleared after the explicit unblock, so the guard's destructor doesn't release the input a
  // second time.
  block.on = false;
  credit();
}

void RegisterLivesViews(ComponentRegistry& registry) {
  // One name stands for all four components, which are registered together; a new component
  // belongs inside this block so that repeated calls don't register it again.
  if (!registry.Has("UIBuyLivesView")) {
    registry.Register<UIBuyLivesView>("UIBuyLivesView");
    registry.Register<UIFreeLivesView>("UIFreeLivesView");
    registry.Register<UIFreeLifeNode>("UIFreeLifeNode");
    registry.Register<UIPayLifeScrollNode>("UIPayLifeScrollNode");
  }
  ViewRegistry::Register<BuyLivesViewController>(ViewIds::BuyLives);
  ViewRegistry::Register<FreeLivesViewController>(ViewIds::FreeLives);
}
