#pragma once
// Making a widget of this subsystem from its template under a parent.
#include "src/core/Log.h"
#include "src/core/res/ResMgr.h"
#include "engine/ui/RectTransform.h"

namespace ProgressWidgets {

// The template's root component T, instantiated under `parent`; none (logged) without the
// template or the component.
template <class T>
T* Make(PrefabName name, engine::RectTransform* parent) {
  ResMgr* res = ResMgr::InstanceIfAlive();
  std::shared_ptr<PrefabTemplate> tpl = res ? res->GetPrefab(name) : nullptr;
  engine::GameObject* go = tpl ? tpl->Instantiate(parent ? parent->gameObject() : nullptr) : nullptr;
  T* c = go ? go->GetComponent<T>() : nullptr;
  if (!c) Log::ErrorFormat("ProgressWidgets: template {0} gave no widget", {static_cast<int>(name)});
  return c;
}

}  // namespace ProgressWidgets
