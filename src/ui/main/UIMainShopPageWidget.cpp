/*
 * Builds the shop page from two parts, a top bar and an instantiated shop list, and passes page
 * calls on to them. OnBind creates both and keeps a raw interface pointer plus a reference to the
 * owning object. Later calls go through TopBar() and Shop(), which return null once that object is
 * gone. OnOpen subscribes to events before refreshing, and OnClose unsubscribes before closing the
 * bar.
 */
#include "src/ui/main/UIMainShopPageWidget.h"

#include "src/core/GameEvents.h"
#include "src/core/ZEventSystem.h"
#include "src/core/ids/event/OnPaySuccess.h"
#include "src/core/ids/event/OnRefreshSeason.h"
#include "src/core/ids/event/OnVideoAdOver.h"
#include "src/core/res/ResMgr.h"
#include "src/core/res/names/PrefabName/UI_SHOP_WIDGET.h"
#include "src/core/ui/LanguageMgr.h"

namespace {
// PaySource::Main (UnKnown 0, AddLife 1, Main 2).
constexpr int kPaySourceMain = 2;
}  // namespace

// The bar comes first because the shop list receives topBar_ in Init. A missing anchor or prefab
// leaves the matching pointer null, and the page works without that part.
void UIMainShopPageWidget::OnBind() {
  binder_.SetRoot(gameObject());
  engine::RectTransform* anchor = binder_.Rect(kTopWidgetPos);
  if (ITopWidget* bar = anchor ? ITopWidget::Create(anchor->gameObject()) : nullptr) {
    topBar_ = bar;
    topBarObject_ = bar->gameObjectOfBar()->ref();
    bar->Init(false, false);
    if (engine::RectTransform* life = bar->GetLifeRect()) Listener(life->gameObject());
    if (engine::RectTransform* coin = bar->GetCoinRect()) Listener(coin->gameObject());
    // Hiding the life counter leaves the coins-only bar.
    if (engine::RectTransform* life = bar->GetLifeRect()) life->gameObject()->SetActive(false);
  }
  engine::RectTransform* shopPos = binder_.Rect(kShopPos);
  std::shared_ptr<PrefabTemplate> tpl =
      ResMgr::InstanceIfAlive() ? ResMgr::InstanceIfAlive()->GetPrefab(PrefabNames::UI_SHOP_WIDGET) : nullptr;
  engine::GameObject* go = tpl && shopPos ? tpl->Instantiate(shopPos->gameObject()) : nullptr;
  if (IShopWidget* shop = go ? go->GetComponent<IShopWidget>() : nullptr) {
    shop_ = shop;
    shopObject_ = go->ref();
    shop->Init(gameObject()->GetComponent<engine::Canvas>(), topBar_, onStartDrag_, onDrag_, onStopDrag_, false);
    shop->SetPaySource(kPaySourceMain);
  } else if (go) {
    // An instance without the shop component could not be driven, so it is removed rather than
    // left on the page.
    engine::GameObject::Destroy(go);
  }
}

void UIMainShopPageWidget::SetPageSize(glm::vec2 pageSize, glm::vec2) {
  pageSize_ = pageSize;
  if (engine::RectTransform* bg = binder_.Rect(kBg)) bg->SetSizeDelta(pageSize);
  ApplyLayout();
  engine::RectTransform* top = binder_.Rect(kTop);
  engine::RectTransform* topBg = binder_.Rect(kTopBg);
  // The strip takes its width from top_rect and keeps its own height.
  if (top && topBg) topBg->SetSizeDelta({top->size().x, topBg->sizeDelta().y});
}

void UIMainShopPageWidget::Localize() {
  LanguageMgr::Instance().SetText(binder_.Get<engine::RichText>(kTitle), "MainShopTittle");
  if (IShopWidget* s = Shop()) s->RefreshNodes();
  if (ITopWidget* b = TopBar()) b->Localize();
}

void UIMainShopPageWidget::OnOpen() {
  RegisterEvents(true);
  Refresh();
}

void UIMainShopPageWidget::OnClose() {
  RegisterEvents(false);
  if (ITopWidget* b = TopBar()) b->Close();
}

void UIMainShopPageWidget::OnDestroy() {
  // The event handlers capture `this`, so they must be gone before the widget is.
  RegisterEvents(false);
  UIMainShopPageWidgetBinder::OnDestroy();
}

void UIMainShopPageWidget::SetVisible(bool visible) {
  MainPageBase::SetVisible(visible);
  Port<ShopCatalogPort>::Get().LoadFreeCoinConfig();
}

// The shop list does not follow its anchor by itself here: its size is copied from the anchor
// after the base class has laid out the page.
void UIMainShopPageWidget::ApplyLayout() {
  MainPageBase::ApplyLayout();
  engine::RectTransform* pos = binder_.Rect(kShopPos);
  engine::GameObject* shop = shopObject_.GetAlive();
  auto* shopRect = shop ? dynamic_cast<engine::RectTransform*>(&shop->transform()) : nullptr;
  if (pos && shopRect) shopRect->SetSizeDelta(pos->size());
}

void UIMainShopPageWidget::Refresh() {
  if (IShopWidget* s = Shop()) s->LayoutNodes();
  if (ITopWidget* b = TopBar()) b->Open();
}

// Unregistering first makes repeated calls harmless: a second RegisterEvents(true) replaces the
// handlers, so one purchase is not reported to the shop list twice.
void UIMainShopPageWidget::RegisterEvents(bool on) {
  ZEventSystem::Unregister(GameEventIds::OnPaySuccess, this);
  ZEventSystem::Unregister(GameEventIds::OnRefreshSeason, this);
  ZEventSystem::Unregister(GameEventIds::OnVideoAdOver, this);
  if (!on) return;
  GameEvents::On<GameEvents::OnPaySuccess>(this, [this](const GameEvents::OnPaySuccess& e) {
    if (IShopWidget* s = Shop()) {
      s->OnPurchaseSuccess(e.product, e.seller);
      s->LayoutNodes();
    }
  });
  ZEventSystem::Register(GameEventIds::OnRefreshSeason, this, ZeventHandler(this, [this](const engine::Args&) {
                           if (IShopWidget* s = Shop()) s->LayoutNodes();
                         }));
  GameEvents::On<GameEvents::OnVideoAdOver>(this, [this](const GameEvents::OnVideoAdOver& e) {
    if (IShopWidget* s = Shop()) s->SetFreeCoinText(e.placement);
  });
}

void RegisterMainShopPage(ComponentRegistry& registry) { registry.Register<UIMainShopPageWidget>("UIMainShopPageWidget"); }
