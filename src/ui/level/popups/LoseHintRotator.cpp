/*
 * Steps forward through a list of panels and shows the one at current_, the only position it
 * keeps. Next searches from the panel after current_ and hands the old and new panel to the
 * transition, which runs as a routine on the view root's object. Reset rewinds to the start and
 * puts each live panel back at full scale.
 */
#include "src/ui/level/popups/LoseHintRotator.h"

#include "engine/routine/RoutineHost.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenService.h"
#include "engine/tween/TweenTargets.h"
#include "src/core/view/UIViewRoot.h"

void LoseHintRotator::AddHint(engine::RectTransform* panel, Condition condition) {
  hints_.push_back({engine::Ref<engine::RectTransform>(panel), std::move(condition)});
}

void LoseHintRotator::Reset() {
  current_ = 0;
  ShowCurrent();
}

void LoseHintRotator::ShowCurrent() {
  for (int i = 0; i < static_cast<int>(hints_.size()); ++i)
    if (engine::RectTransform* p = hints_[i].Panel.GetAlive()) {
      // ScaleTransition leaves the old panel hidden at 0.6, so the scale is restored before a
      // panel can show again.
      p->SetLocalScale(glm::vec3(1.f));
      p->gameObject()->SetActive(i == current_);
    }
}

// With three hints and a false condition on the second, one call goes from 0 to 2; the next leaves
// current_ at 3 and answers false, as do later calls until Reset. A hint without a condition is
// skipped here, so only Reset can show it, as the first.
bool LoseHintRotator::Next() {
  const int n = static_cast<int>(hints_.size());
  if (current_ < 0 || current_ >= n) return false;
  engine::RectTransform* from = hints_[current_].Panel.GetAlive();
  while (++current_ < n) {
    const HintItem& h = hints_[current_];
    if (h.When && h.When()) {
      engine::RectTransform* to = h.Panel.GetAlive();
      if (transition_ && UIViewRoot::InstanceIfAlive()) {
        engine::GameObject* host = UIViewRoot::InstanceIfAlive()->gameObject();
        auto* routines = host->GetComponent<engine::RoutineHost>();
        if (!routines) routines = host->AddComponent<engine::RoutineHost>();
        routines->StartRoutine(transition_(from, to));
      } else {
        if (from) from->gameObject()->SetActive(false);
        if (to) to->gameObject()->SetActive(true);
      }
      return true;
    }
  }
  return false;
}

namespace {
engine::Routine ScaleTransitionRoutine(engine::Ref<engine::RectTransform> from, engine::Ref<engine::RectTransform> to) {
  UIViewRoot* root = UIViewRoot::InstanceIfAlive();
  if (root) root->BlockInput();
  if (engine::RectTransform* f = from.GetAlive()) {
    auto t = engine::ScaleTo(f, 0.6f, 0.2f);
    t->SetEase(engine::Ease::InSine);
    engine::LinkTo(t.get(), f);
    co_yield engine::WaitForTween(t);
  }
  // The handle is asked again after each wait, because the panel may be destroyed while the tween
  // runs.
  if (engine::RectTransform* f = from.GetAlive()) f->gameObject()->SetActive(false);
  if (engine::RectTransform* n = to.GetAlive()) {
    n->gameObject()->SetActive(true);
    n->SetLocalScale(glm::vec3(0.6f));
    auto t = engine::ScaleTo(n, 1.f, 0.2f);
    t->SetEase(engine::Ease::OutBack);
    engine::LinkTo(t.get(), n);
    co_yield engine::WaitForTween(t);
  }
  if (UIViewRoot* r = UIViewRoot::InstanceIfAlive()) r->UnblockInput();
}
}  // namespace

engine::Routine LoseHintRotator::ScaleTransition(engine::RectTransform* from, engine::RectTransform* to) {
  return ScaleTransitionRoutine(engine::Ref<engine::RectTransform>(from), engine::Ref<engine::RectTransform>(to));
}
