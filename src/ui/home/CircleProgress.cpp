/*
 * Shows a progress value as a partly filled circle with a separate full mark, and builds that
 * widget from its prefab for the home page. SetProgress is the single writer of the stored value,
 * and AnimateProgress feeds it each tween step, so value, fill and mark change together.
 */
#include "src/ui/home/CircleProgress.h"

#include <algorithm>

#include "engine/tween/Ease.h"
#include "engine/tween/TweenService.h"
#include "engine/tween/TweenTargets.h"
#include "src/core/Log.h"
#include "src/core/res/ResMgr.h"
#include "src/core/res/names/PrefabName/UI_MAIN_CIRCLE_PRO.h"
#include "src/ui/home/UIMainHomePageWidget.h"

void UIMainCircleProWidget::SetProgress(float value) {
  progress_ = std::clamp(value, 0.f, 1.f);
  if (engine::GameObject* full = pro_full_go()) full->SetActive(progress_ == 1.f);
  // Maps progress onto the visible part of the circle: 0.5 gives 0.5 * 0.854 + 0.071 = 0.498, and
  // 0 still leaves 0.071 filled.
  if (engine::UIImage* fill = pro_img()) fill->SetFillAmount(progress_ * 0.854f + 0.071f);
}

engine::Routine UIMainCircleProWidget::AnimateProgress(float target) {
  engine::Ref<UIMainCircleProWidget> self(this);
  auto tween = engine::FloatFromTo(progress_, std::clamp(target, 0.f, 1.f), 0.5f, [self](float v) {
    if (UIMainCircleProWidget* w = self.GetAlive()) w->SetProgress(v);
  });
  tween->SetEase(engine::Ease::OutSine);
  engine::LinkTo(tween.get(), gameObject());
  co_yield engine::WaitForTween(tween);
}

UIMainCircleProWidget* UIMainHomePageWidget::CreateCircleProgress(engine::RectTransform* parent) {
  ResMgr* res = ResMgr::InstanceIfAlive();
  std::shared_ptr<PrefabTemplate> tpl = res && parent ? res->GetPrefab(PrefabNames::UI_MAIN_CIRCLE_PRO) : nullptr;
  engine::GameObject* go = tpl ? tpl->Instantiate(parent->gameObject()) : nullptr;
  auto* w = go ? go->GetComponent<UIMainCircleProWidget>() : nullptr;
  if (!w) {
    // An instance without the widget component is destroyed here, or it would stay behind under
    // the parent.
    if (go) engine::GameObject::Destroy(go);
    Log::Error("UIMainHomePageWidget: no circle progress template");
    return nullptr;
  }
  w->Bind();
  if (engine::RectTransform* rt = w->rect()) rt->SetAnchoredPosition({0.f, 0.f});
  return w;
}

void RegisterCircleProgress(ComponentRegistry& registry) { registry.Register<UIMainCircleProWidget>("UIMainCircleProWidget"); }
