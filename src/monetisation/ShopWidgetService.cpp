/*
 * Creates the shop list and drives it for callers that hold it only as a GameObject. The service
 * stores no list: each list call finds the UIShopWidget on the object it is given, and does
 * nothing if the object is null or has no such widget. The free-coin calls need no list and go
 * straight to ShopCatalog.
 */
#include "src/monetisation/ShopWidgetService.h"

#include "engine/ui/RectTransform.h"
#include "src/core/res/ResMgr.h"
#include "src/core/ui/UIUtil.h"
#include "src/monetisation/ShopCatalog.h"
#include "src/monetisation/UIShopWidget.h"

namespace {
UIShopWidget* WidgetOf(engine::GameObject* list) { return list ? list->GetComponent<UIShopWidget>() : nullptr; }
}  // namespace

ShopWidgetService& ShopWidgetService::Instance() {
  static ShopWidgetService service;
  return service;
}

engine::GameObject* ShopWidgetService::CreateShopList(engine::GameObject* parent, engine::Canvas* canvas, DragCallback startDrag,
                                                      DragCallback drag, DragCallback endDrag) {
  std::shared_ptr<PrefabTemplate> prefab = ResMgr::Instance ? ResMgr::Instance->GetPrefab(PrefabName::UI_SHOP_WIDGET) : nullptr;
  engine::GameObject* go = prefab && parent ? prefab->Instantiate(parent, &ComponentRegistry::Instance()) : nullptr;
  UIShopWidget* w = WidgetOf(go);
  // Covers a missing ResMgr, template, parent or widget component in one test, so callers have to
  // expect null.
  if (!w) return nullptr;
  UIUtil::SetLayerRecursive(&go->transform(), parent->layer);
  if (auto* rt = go->GetComponent<engine::RectTransform>()) {
    // Anchors at the parent's corners with zero offsets make the list fill its parent and follow
    // its size.
    rt->SetAnchors({0.f, 0.f}, {1.f, 1.f});
    rt->SetOffsetMin({0.f, 0.f});
    rt->SetOffsetMax({0.f, 0.f});
  }
  w->Init(canvas, nullptr, std::move(startDrag), std::move(drag), std::move(endDrag), false);
  w->SetPaySource(PaySource::Main);
  return go;
}

void ShopWidgetService::LayoutNodes(engine::GameObject* list) {
  if (UIShopWidget* w = WidgetOf(list)) w->LayoutNodes();
}
void ShopWidgetService::RefreshNodes(engine::GameObject* list) {
  if (UIShopWidget* w = WidgetOf(list)) w->RefreshNodes();
}
void ShopWidgetService::ResetScroll(engine::GameObject* list) {
  if (UIShopWidget* w = WidgetOf(list)) w->ResetScroll();
}
engine::Routine ShopWidgetService::PlayEntranceAnimation(engine::GameObject* list) {
  if (UIShopWidget* w = WidgetOf(list)) co_yield w->PlayEntranceAnimation();
}
// The arguments go by position: the product first, then an int. The layout comes after the widget
// has handled the purchase, so it is built from the updated state.
void ShopWidgetService::OnPurchaseSuccess(engine::GameObject* list, const engine::Args& args) {
  UIShopWidget* w = WidgetOf(list);
  if (!w) return;
  w->OnPurchaseSuccess(engine::ArgAt<IapProductId>(args, 0), engine::ArgAt<int>(args, 1));
  w->LayoutNodes();
}
void ShopWidgetService::OnRewardedVideoOver(engine::GameObject* list, const std::string& placement) {
  if (UIShopWidget* w = WidgetOf(list)) w->OnRewardedVideoOver(placement);
}
void ShopWidgetService::LoadFreeCoinConfig() { ShopCatalog::LoadFreeCoinConfig(); }
double ShopWidgetService::GetFreeCoinSeconds() { return ShopCatalog::GetFreeCoinSeconds(); }
