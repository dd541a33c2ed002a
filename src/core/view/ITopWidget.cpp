/*
 * Builds a top bar from its template and returns either a usable bar or null.
 */
#include "src/core/view/ITopWidget.h"

#include "src/core/res/names/PrefabName/UI_TOP_WIDGET.h"

ITopWidget* ITopWidget::Create(engine::GameObject* parent) {
  std::shared_ptr<PrefabTemplate> tpl =
      ResMgr::InstanceIfAlive() ? ResMgr::InstanceIfAlive()->GetPrefab(PrefabNames::UI_TOP_WIDGET) : nullptr;
  engine::GameObject* go = tpl ? tpl->Instantiate(parent) : nullptr;
  ITopWidget* bar = go ? go->GetComponent<ITopWidget>() : nullptr;
  if (!bar) {
    Log::Error("ITopWidget.Create: no top bar template");
    // The caller gets null and could not remove this instance, so it is destroyed here.
    if (go) engine::GameObject::Destroy(go);
  }
  return bar;
}
