/*
 * Keeps at most one running effect per widget. Restart ends the badge's coroutine and pop before
 * starting a new CycleTask, which steps index_ and calls ShowCurrent for the icon and its pop. The
 * lock holds its tween in shake_, which doubles as the shaking flag, so Shake ends the old tween
 * first.
 */
#include "src/ui/widgets/UISmallWidgets.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/tween/TweenTargets.h"
#include "src/core/gameutil/Waits.h"
#include "src/player/gameutil/GameUtilItems.h"

// ---- ad pre-prop badge ----

const std::vector<ItemId>& UICommonAdPreprop::Items() {
  static const std::vector<ItemId> items = {ItemId::PreProp2, ItemId::PreProp3};
  return items;
}

void UICommonAdPreprop::Init() {
  Bind();
  engine::UIImage* img = ad_award_img();
  popTarget_ = engine::Ref<engine::RectTransform>(img ? img->rectTransform() : nullptr);
}

void UICommonAdPreprop::Start() {
  // The template itself carries the badge: it binds and starts on its first active frame.
  if (!popTarget_) Init();
  Restart(true);
}

void UICommonAdPreprop::Restart(bool run) {
  if (cycle_) {
    cycle_.Stop();
    cycle_.Reset();
    PlayPop(false);
  }
  // index_ is kept, so a restarted cycle goes on with the item after the last one shown.
  if (run) cycle_ = FrameTask::Start(CycleTask(engine::Ref<UICommonAdPreprop>(this)));
}

ItemId UICommonAdPreprop::GetCurrentItem() const {
  const auto& items = Items();
  return index_ >= 0 && index_ < static_cast<int>(items.size()) ? items[index_] : ItemId::None;
}

void UICommonAdPreprop::ShowCurrent() {
  if (engine::UIImage* img = ad_award_img()) {
    const ItemId item = GetCurrentItem();
    img->SetSprite(item == ItemId::None ? nullptr : GameUtil::GetItemIconSprite(item));
  }
  PlayPop(true);
}

void UICommonAdPreprop::PlayPop(bool run) {
  if (pop_) pop_->Kill(true);
  pop_.reset();
  engine::RectTransform* t = popTarget_.GetAlive();
  if (!run || !t) return;
  t->SetLocalScale(glm::vec3(0.f));
  auto tw = engine::ScaleTo(t, 0.58f, 0.2f);
  tw->SetEase(engine::Ease::OutBack);
  pop_ = tw;
}

engine::Routine UICommonAdPreprop::CycleTask(engine::Ref<UICommonAdPreprop> self) {
  while (true) {
    // Looked up again after each wait, since the badge may be destroyed meanwhile; the task then
    // ends.
    UICommonAdPreprop* badge = self.GetAlive();
    if (!badge) co_return;
    const int n = static_cast<int>(Items().size());
    if (n >= 2) {
      // Steps before showing: from the initial 0 the first icon is entry 1, PreProp3, then (1 + 1)
      // % 2 = 0, PreProp2.
      badge->index_ = (badge->index_ + 1) % n;
      badge->ShowCurrent();
    }
    co_yield GameUtil::WaitMs(2000.f);
  }
}

void UICommonAdPreprop::OnDestroy() {
  if (cycle_) cycle_.Stop();
  if (pop_) pop_->Kill(false);
  pop_.reset();
  UICommonAdPrepropBinder::OnDestroy();
}

// ---- shake lock ----

void UICommonShakeLockWidget::Shake() {
  StopShake();
  engine::RectTransform* lock = lock_rect();
  if (!lock) return;
  lock->SetLocalRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
  engine::Ref<engine::RectTransform> target(lock);
  // v counts swings: at 0.25 the angle is +5 degrees, at 0.75 it is -5, and at 2 the sine is back
  // to 0, so the lock ends upright.
  auto t = engine::FloatFromTo(0.f, 2.f, 0.2f, [target](float v) {
    if (engine::RectTransform* r = target.GetAlive())
      r->SetLocalRotation(glm::angleAxis(glm::radians(std::sin(2.f * 3.14159265f * v) * 5.f), glm::vec3(0.f, 0.f, 1.f)));
  });
  t->SetEase(engine::Ease::Linear);
  engine::LinkTo(t.get(), lock);
  engine::Ref<UICommonShakeLockWidget> self(this);
  engine::Tween* raw = t.get();
  t->OnComplete([self, raw] {
    // The raw pointer is only compared, so an older tween's completion can't clear a newer shake.
    if (UICommonShakeLockWidget* w = self.GetAlive(); w && w->shake_.get() == raw) w->shake_.reset();
  });
  shake_ = t;
}

void UICommonShakeLockWidget::StopShake() {
  if (!shake_) return;
  // The copy keeps the tween alive through Kill, even if the completion callback resets shake_.
  engine::TweenPtr t = shake_;
  t->Kill(true);
  shake_.reset();
}

void UICommonShakeLockWidget::OnDestroy() {
  StopShake();
  UICommonShakeLockWidgetBinder::OnDestroy();
}
