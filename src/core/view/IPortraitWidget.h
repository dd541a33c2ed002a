#pragma once
// The portrait widget (head and frame) as the views of every subsystem use it. The main screen's
// UIPortraitNode implements it on the root of the UI_PORTRAIT_NODE template:
//
//   IPortraitWidget* head = IPortraitWidget::Create(holder);   // none when the template is missing
//   head->Init(false, false);                                   // no clicks, no mask
//   head->SetPortrait(data.PortraitId);
//   head->SetFrame(data.FrameId, gold);
#include "engine/core/GameObject.h"
#include "src/core/Log.h"
#include "src/core/res/ResMgr.h"
#include "src/core/res/names/PrefabName/UI_PORTRAIT_NODE.h"

class IPortraitWidget {
 public:
  virtual ~IPortraitWidget() = default;
  virtual void Init(bool clickable, bool masked) = 0;
  virtual void SetPortrait(int portraitId) = 0;
  virtual void SetFrame(int frameId, bool goldAllowed) = 0;

  // A portrait from its template under `parent`, placed at the parent's centre; none (and a log
  // line) when the template or its class is missing.
  static IPortraitWidget* Create(engine::GameObject* parent) {
    ResMgr* res = ResMgr::InstanceIfAlive();
    std::shared_ptr<PrefabTemplate> tpl = res ? res->GetPrefab(PrefabNames::UI_PORTRAIT_NODE) : nullptr;
    engine::GameObject* go = tpl && parent ? tpl->Instantiate(parent) : nullptr;
    IPortraitWidget* head = go ? go->GetComponent<IPortraitWidget>() : nullptr;
    if (!head) {
      Log::Error("IPortraitWidget.Create: no portrait template");
      if (go) engine::GameObject::Destroy(go);
      return nullptr;
    }
    if (auto* r = dynamic_cast<engine::RectTransform*>(&go->transform())) r->SetAnchoredPosition({0.f, 0.f});
    return head;
  }
};
