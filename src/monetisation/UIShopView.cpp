/*
 * Hosts the shop list in a popup: OnInit creates the top bar and the list widget, FitWidget scales
 * the list to the mask, and the view's open, refresh and resize hooks forward to both. The bar and
 * the list are held through Refs and looked up again at each use, so a part that could not be made
 * simply drops out. The controller feeds the view from outside, with the pay source on opening and
 * with game events while the view is visible. Cards are laid out on opening and again after events
 * that can change which of them show.
 */
#include "src/monetisation/UIShopView.h"

#include "engine/ui/Mask.h"
#include "platform/SDKInterface.h"
#include "src/core/GameEvents.h"
#include "src/core/ZEventSystem.h"
#include "src/core/ids/event/OnPaySuccess.h"
#include "src/core/ids/event/OnRefreshSeason.h"
#include "src/core/ids/event/OnVideoAdOver.h"
#include "src/core/ids/view/Shop.h"
#include "src/core/res/ResMgr.h"
#include "src/core/res/names/AudioName/SOUND_COMMON_BTN.h"
#include "src/core/res/names/PrefabName/UI_SHOP_WIDGET.h"
#include "src/core/scene/SceneSwitcher.h"
#include "src/core/sound/SoundMgr.h"
#include "src/core/ui/LanguageMgr.h"
#include "src/core/ui/UIUtil.h"
#include "src/core/ui/ZEventListener.h"
#include "src/core/view/UIMgr.h"

namespace {

// Returns null if the resource manager is gone or has no such template. The parent's layer is
// copied to the whole new subtree, so it is drawn with the popup it hangs in.
engine::GameObject* Make(PrefabName name, engine::GameObject* parent) {
  std::shared_ptr<PrefabTemplate> prefab = ResMgr::InstanceIfAlive() ? ResMgr::InstanceIfAlive()->GetPrefab(name) : nullptr;
  engine::GameObject* go = prefab ? prefab->Instantiate(parent, &ComponentRegistry::Instance()) : nullptr;
  if (go && parent) UIUtil::SetLayerRecursive(&go->transform(), parent->layer);
  return go;
}

}  // namespace

void UIShopView::OnInit() {
  if (engine::GameObject* close = BindObject(kClose))
    if (ZEventListener* l = ZEventListener::Get(close))
      l->OnClick = [] {
        SoundMgr::Instance().PlaySound(AudioNames::SOUND_COMMON_BTN, 0.01f, 1.f);
        UIMgr::Instance().CloseView(ViewIds::Shop);
      };
  Bind<engine::RichText>(kTitle);
  // The main screen's top bar, coins only.
  if (engine::GameObject* pos = BindObject(kTopBar))
    if (ITopWidget* bar = ITopWidget::Create(pos)) {
      topBar_ = bar;
      topBarObject_ = bar->gameObjectOfBar()->ref();
      UIUtil::SetLayerRecursive(&bar->gameObjectOfBar()->transform(), pos->layer);
      bar->Init(false, false);
      if (engine::RectTransform* life = bar->GetLifeRect()) life->gameObject()->SetActive(false);
    }
  engine::GameObject* mask = BindObject(kMask);
  engine::GameObject* go = mask ? Make(PrefabNames::UI_SHOP_WIDGET, mask) : nullptr;
  UIShopWidget* w = go ? go->GetComponent<UIShopWidget>() : nullptr;
  // Without the list the popup still opens: widget_ stays empty and the later calls on it are
  // skipped.
  if (!w) return;
  widget_ = w->ref<UIShopWidget>();
  UIUtil::GetOrAddComponent<engine::RectMask2D>(mask);
  // The null callbacks mean that sideways drags go nowhere here. The final false turns off the
  // widget's own viewport mask, as the mask object above already clips the list.
  w->Init(GetCanvas(), TopBar(), nullptr, nullptr, nullptr, false);
  // Has to be read before the first FitWidget, which overwrites sizeDelta; every later fit divides
  // by this authored width.
  if (auto* rt = go->GetComponent<engine::RectTransform>()) widgetWidth_ = rt->sizeDelta().x;
  FitWidget();
}

void UIShopView::FitWidget() {
  // The list keeps its authored width, scaled uniformly to the mask's width, and fills the mask.
  UIShopWidget* w = widget_.GetAlive();
  engine::GameObject* mask = BindObject(kMask);
  auto* maskRect = mask ? mask->GetComponent<engine::RectTransform>() : nullptr;
  auto* rt = w ? w->gameObject()->GetComponent<engine::RectTransform>() : nullptr;
  if (!maskRect || !rt || widgetWidth_ <= 0) return;
  const glm::vec2 maskSize = maskRect->rect().size();
  const float f = maskSize.x / widgetWidth_;
  // A mask that has no size yet leaves the list as it was; OnOpen and OnResize fit it again.
  if (f <= 0 || maskSize.y <= 0) return;
  rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  rt->SetPivot({0.5f, 0.5f});
  rt->SetAnchoredPosition({0.f, 0.f});
  rt->transform().SetLocalScale(glm::vec3(f, f, 1.f));
  // Dividing by the scale makes the scaled list cover the mask exactly. With an authored width of
  // 1000 and a mask of 800 x 1200, f is 0.8 and the size becomes 1000 x 1500. The width in the
  // list's own units thus stays at the authored one, so cards placed earlier keep their horizontal
  // layout after a resize.
  rt->SetSizeDelta(maskSize / f);
}

engine::Routine UIShopView::OpenAnimation() {
  // With no list the routine ends at once and there is nothing to wait for.
  if (UIShopWidget* w = widget_.GetAlive()) co_yield w->PlayEntranceAnimation();
}

ITopWidget* UIShopView::TopBar() const { return topBarObject_.GetAlive() ? topBar_ : nullptr; }

void UIShopView::OnOpen() {
  SDKInterface::HideBanner();
  if (ITopWidget* bar = TopBar()) bar->Open();
  // Fitting comes before LayoutNodes, which takes the content width from the widget's rectangle.
  FitWidget();
  if (UIShopWidget* w = widget_.GetAlive()) {
    w->ResetScroll();
    w->LayoutNodes();
  }
}

void UIShopView::OnClose() {
  // Opening hides the banner unconditionally, so closing asks SceneSwitcher whether one should be
  // back on screen.
  if (SceneSwitcher::bannerShown()) SDKInterface::ShowBanner();
  if (ITopWidget* bar = TopBar()) bar->Close();
}

void UIShopView::OnRefresh() {
  if (auto* title = Bind<engine::RichText>(kTitle)) LanguageMgr::Instance().SetText(title, "ShopTittle");
  if (UIShopWidget* w = widget_.GetAlive()) w->RefreshNodes();
}

void UIShopView::OnResize() {
  // The list runs down to the screen's edge: the bottom safe-area inset the base adds is undone.
  if (engine::RectTransform* r = rect()) r->SetOffsetMin({r->offsetMin().x, OriginOffsetMin.y});
  FitWidget();
}

void UIShopView::SetPaySource(PaySource source) {
  if (UIShopWidget* w = widget_.GetAlive()) w->SetPaySource(source);
  SDKInterface::TrackTA("enter_store", [&](TaProperties& p) { p.Add("enter", PaySourceName(source)); });
}

// ---- controller ----

ShopViewController::~ShopViewController() { Listen(false); }

void ShopViewController::OnParams(const Params& params) {
  if (UIShopView* v = view()) v->SetPaySource(params.source);
}

void ShopViewController::OnVisibleChanged(bool visible) { Listen(visible); }

// The flag makes repeated calls harmless: no handler is registered twice. The destructor passes
// false, because the handlers capture this and must not outlive the controller.
void ShopViewController::Listen(bool on) {
  if (on == listening_) return;
  listening_ = on;
  if (!on) {
    // Has to name the same events as the registrations below; an event added there and not here
    // would keep calling a destroyed controller.
    for (GameEventId id : {GameEventIds::OnPaySuccess, GameEventIds::OnRefreshSeason, GameEventIds::OnVideoAdOver})
      ZEventSystem::Unregister(id, this);
    return;
  }
  GameEvents::On<GameEvents::OnPaySuccess>(this, [this](const GameEvents::OnPaySuccess& e) {
    UIShopView* v = view();
    UIShopWidget* w = v ? v->widget() : nullptr;
    if (!w) return;
    w->OnPurchaseSuccess(static_cast<IapProductId>(e.product), e.seller);
    // Runs even when the list ignored the sale as another seller's, since a purchase made
    // elsewhere can also change which cards belong in the list.
    w->LayoutNodes();
  });
  ZEventSystem::Register(GameEventIds::OnRefreshSeason, this, ZeventHandler(this, [this](const engine::Args&) {
                           UIShopView* v = view();
                           if (UIShopWidget* w = v ? v->widget() : nullptr) w->LayoutNodes();
                         }));
  GameEvents::On<GameEvents::OnVideoAdOver>(this, [this](const GameEvents::OnVideoAdOver& e) {
    UIShopView* v = view();
    if (UIShopWidget* w = v ? v->widget() : nullptr) w->OnRewardedVideoOver(e.placement);
  });
}
