/*
 * Builds the pass page of an offer carousel and takes it out again once the pass is paid for.
 * PassPageMaker instantiates the template, binds it and picks the look; the carousel then drives
 * the page through Setup, Localize and OnPaySuccess. The page books nothing itself: its button
 * only opens the BuyPass view, and the stored pass state decides whether there is anything to
 * offer.
 */
#include "src/events/progress/UIBuyPassScrollNode.h"

#include "src/core/Port.h"
#include "src/core/ids/view/BuyPass.h"
#include "src/core/res/ComponentRegistry.h"
#include "src/core/res/ResMgr.h"
#include "src/core/res/names/PrefabName/UI_BUY_PASS_SCROLL_NODE.h"
#include "src/core/ui/LanguageMgr.h"
#include "src/core/ui/ZEventListener.h"
#include "src/core/view/UIMgr.h"
#include "src/events/progress/SeasonPassMgr.h"
#include "src/player/PlayerDataStore.h"
#include "src/player/gameutil/GameUtilItems.h"

namespace {

bool PassBought() { return PlayerDataStore::GetBool(PlayerDataKey::SeasonPassState); }

}  // namespace

void UIBuyPassScrollNode::Bind() {
  binder.SetRoot(gameObject());
  for (const char* p : kPaths) binder.Object(p);
  rect_ = engine::Ref<engine::RectTransform>(gameObject()->GetComponent<engine::RectTransform>());
}

engine::RectTransform* UIBuyPassScrollNode::GetRect() { return rect_.GetAlive(); }

// Switches the pictures only. The description follows when Localize runs next, because it picks
// its text by sweep_, so set the look before localizing.
void UIBuyPassScrollNode::SetSweepVariant(bool sweep) {
  sweep_ = sweep;
  if (engine::GameObject* go = binder.Object(kAwardSweep)) go->SetActive(sweep);
  if (engine::GameObject* go = binder.Object(kAwardTime)) go->SetActive(!sweep);
}

void UIBuyPassScrollNode::Localize() {
  LanguageMgr& lang = LanguageMgr::Instance();
  lang.SetText(binder.Get<engine::RichText>(kTitle), "SeasonTittle");
  lang.SetText(binder.Get<engine::RichText>(kPrice), "SeasonActivateBtn");
  lang.SetText(binder.Get<engine::RichText>(kDesc), sweep_ ? "BuyPassScrollSweepDesc" : "BuyPassScrollTimeDesc");
}

void UIBuyPassScrollNode::Setup(UIHorizonScrollWidget* widget, DragHandler onStartDrag, DragHandler onDrag,
                                DragHandler onStopDrag) {
  // The carousel is kept as a weak reference and checked again on payment, so a page that outlives
  // it does nothing. A null widget leaves the reference empty.
  carousel_ = widget ? widget->ref<UIHorizonScrollWidget>() : engine::Ref<UIHorizonScrollWidget>();
  if (ZEventListener* l = ZEventListener::Get(binder.Object(kPay))) {
    // The drag handlers sit on the pay button, so a swipe that begins there still reaches the
    // carousel instead of being lost to the button.
    l->OnStartDrag = std::move(onStartDrag);
    l->OnDraging = std::move(onDrag);
    l->OnStopDrag = std::move(onStopDrag);
    engine::Ref<UIBuyPassScrollNode> self = ref<UIBuyPassScrollNode>();
    l->OnClick = [self] {
      if (UIBuyPassScrollNode* n = self.GetAlive()) n->OnClick();
    };
  }
}

void UIBuyPassScrollNode::OnClick() {
  GameUtil::PlayButtonClick();
  // The page may still be on screen after the pass was booked elsewhere; the click then only plays
  // its sound.
  if (PassBought()) return;
  UIMgr::Instance().OpenView<UIViews::BuyPass>({source_});
}

void UIBuyPassScrollNode::OnPaySuccess(int iapProductId, int) {
  // The pass is bought whoever sold it: the page has nothing left to offer.
  if (iapProductId != static_cast<int>(IapProductId::SeasonPass)) return;
  if (UIHorizonScrollWidget* c = carousel_.GetAlive()) c->RemoveNode(this);
}

IHorizonScrollNode* PassPageMaker::MakePassPage(engine::GameObject* parent, PaySource source, bool sweepLook) {
  if (PassBought() || !SeasonPassMgr::Instance().IsRunning()) return nullptr;
  ResMgr* res = ResMgr::InstanceIfAlive();
  std::shared_ptr<PrefabTemplate> tpl = res && parent ? res->GetPrefab(PrefabNames::UI_BUY_PASS_SCROLL_NODE) : nullptr;
  if (!tpl) return nullptr;
  engine::GameObject* go = tpl->Instantiate(parent);
  auto* page = go ? go->GetComponent<UIBuyPassScrollNode>() : nullptr;
  if (!page) {
    // A template without the page component would leave a stray object under the parent, so the
    // instance is destroyed before giving up.
    if (go) engine::GameObject::Destroy(go);
    return nullptr;
  }
  // Bind comes first: SetSweepVariant finds the two award pictures through the binder, which has
  // no root until then.
  page->Bind();
  page->SetPaySource(source);
  page->SetSweepVariant(sweepLook);
  return page;
}

void RegisterBuyPassScrollNode(ComponentRegistry& registry) {
  if (registry.Has("UIBuyPassScrollNode")) return;
  registry.Register<UIBuyPassScrollNode>("UIBuyPassScrollNode");
}
