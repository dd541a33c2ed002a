/*
 * Flies pooled icon elements across the view and tells the caller how many are still under way.
 * Fly converts both screen points, builds one sequence for the whole flight, takes an element per
 * icon and lets ScaleAndMoveFly or BezierFly insert its tweens. An arrival sends the element back
 * to the pool after a short delay and lowers the handle's count; the end of the sequence releases
 * the handle. running_ and live_ hold what is unfinished, so OnCleanup can end flights early.
 * OnInit supplies the container and the camera that the conversion uses.
 */
#include "src/ui/main/widgets/UIShowFlyView.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Random.h"
#include "engine/tween/TweenTargets.h"
#include "engine/tween/UITweenTargets.h"
#include "engine/ui/UISystem.h"
#include "src/core/FrameTask.h"
#include "src/core/Log.h"
#include "src/core/gameutil/RandomPicks.h"
#include "src/core/gameutil/Waits.h"
#include "src/core/ids/view/ShowFly.h"
#include "src/core/res/ResMgr.h"
#include "src/core/res/ResNameFwd.h"
#include "src/core/res/names/PrefabName/UI_SHOW_FLY_ELEMENT.h"
#include "src/core/view/ViewRegistry.h"
#include "src/player/gameutil/GameUtilItems.h"

// ---- element ----

void UIShowFlyElement::SetIcon(std::shared_ptr<engine::Sprite> sprite) {
  engine::UIImage* img = fly_img();
  if (!img) return;
  // Read before the move below, which leaves sprite null.
  const bool has = sprite != nullptr;
  img->SetSprite(std::move(sprite));
  if (has) img->SetNativeSize();
}

void UIShowFlyElement::SetIconByName(SpriteName name) {
  if (name == SpriteNames::None) {
    SetIcon(nullptr);
    return;
  }
  SetIcon(ResMgr::InstanceIfAlive() ? ResMgr::InstanceIfAlive()->GetSprite(name) : nullptr);
}

// ---- view ----

void UIShowFlyView::OnInit() {
  rect_ = engine::Ref<engine::RectTransform>(fly_rect());
  engine::Canvas* canvas = GetCanvas();
  camera_ = canvas ? canvas->worldCamera() : nullptr;
}

void UIShowFlyView::OnCleanup() {
  // A flight cut short by the view's end reads 0 from now on, so no caller waits for it forever.
  for (engine::SequencePtr& s : running_)
    if (s) s->Kill(false);
  running_.clear();
  // Kill(false) skips the completion callback that normally releases the handle, so it is done
  // here.
  for (const FlyHandle& h : live_) h.Release();
  live_.clear();
}

glm::vec2 UIShowFlyView::ScreenToLocal(glm::vec2 screen) {
  glm::vec2 local{0.f};
  engine::RectTransform* r = rect_.GetAlive();
  if (!r) r = rect();
  engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(r, screen, camera_, local);
  return local;
}

// Elements can be destroyed while they wait in the pool, so dead references are dropped until a
// live one turns up; a new instance is made only when the pool runs empty. The result is null when
// no usable instance can be made, and Fly allows for that.
UIShowFlyElement* UIShowFlyView::TakeElement() {
  while (!pool_.empty()) {
    UIShowFlyElement* e = pool_.front().GetAlive();
    pool_.pop_front();
    if (!e) continue;
    e->gameObject()->SetActive(true);
    return e;
  }
  std::shared_ptr<PrefabTemplate> tpl =
      ResMgr::InstanceIfAlive() ? ResMgr::InstanceIfAlive()->GetPrefab(PrefabNames::UI_SHOW_FLY_ELEMENT) : nullptr;
  engine::RectTransform* parent = rect_.GetAlive() ? rect_.GetAlive() : rect();
  engine::GameObject* go = tpl && parent ? tpl->Instantiate(parent->gameObject()) : nullptr;
  UIShowFlyElement* e = go ? go->GetComponent<UIShowFlyElement>() : nullptr;
  if (!e) {
    if (go) engine::GameObject::Destroy(go);
    Log::Error("UIShowFlyView: the element template UI_SHOW_FLY_ELEMENT has no UIShowFlyElement");
    return nullptr;
  }
  e->Bind();
  ++created_;
  return e;
}

namespace {
// Both references are checked again after the wait, as the view or the element may be gone by
// then. A delay of 0 makes this second ReleaseElement call act at once. kReleaseDelay, 0.02 s,
// becomes 20 ms.
engine::Routine ReleaseLater(engine::Ref<UIShowFlyView> view, engine::Ref<UIShowFlyElement> element, float delay) {
  co_yield GameUtil::WaitMs(delay * 1000.f);
  if (UIShowFlyView* v = view.GetAlive()) v->ReleaseElement(element.GetAlive(), 0.f);
}
}  // namespace

void UIShowFlyView::ReleaseElement(UIShowFlyElement* element, float delay) {
  if (delay > 0.f) {
    FrameTask::Start(ReleaseLater(engine::Ref<UIShowFlyView>(this), engine::Ref<UIShowFlyElement>(element), delay));
    return;
  }
  if (!element) return;
  // An element pooled twice would later be handed to two icons at once.
  for (const auto& p : pool_)
    if (p.Get() == element) return;
  element->gameObject()->SetActive(false);
  pool_.push_back(engine::Ref<UIShowFlyElement>(element));
}

void UIShowFlyView::ScaleAndMoveFly(engine::Sequence* seq, float at, float duration, UIShowFlyElement* element,
                                    glm::vec2 range, glm::vec2 start, glm::vec2 end, glm::vec3 scale0, glm::vec3 scale1,
                                    std::function<void()> onArrive) {
  engine::RectTransform* r = element ? element->rect() : nullptr;
  if (!seq || !r) return;
  // The absolute values keep the random bounds in order: a range of -30 still gives an offset from
  // -30 to 30.
  const float rx = std::fabs(range.x), ry = std::fabs(range.y);
  // Applied while the sequence is being built, not when the icon's turn comes, so the icon waits
  // at scale 0, unseen.
  r->SetLocalScale(glm::vec3(0.f));
  r->SetAnchoredPosition(start + glm::vec2(engine::Random::Range(-rx, rx), engine::Random::Range(-ry, ry)));
  auto pop = engine::ScaleTo(r, scale0, 0.2f);
  pop->SetEase(engine::Ease::OutBack);
  seq->Insert(at, pop);
  auto move = engine::AnchorPosTo(r, end, duration);
  move->SetEase(engine::Ease::InQuint);
  if (onArrive) move->OnComplete(std::move(onArrive));
  // Travel starts 0.4 s in, which is 0.2 s after the pop-in has ended. With at 0.3 and duration
  // 0.5 the icon pops in from 0.3 to 0.5 and travels from 0.7 to 1.2.
  seq->Insert(at + 0.4f, move);
  auto grow = engine::ScaleTo(r, scale1, duration);
  grow->SetEase(engine::Ease::Linear);
  seq->Insert(at + 0.4f, grow);
}

void UIShowFlyView::BezierFly(engine::Sequence* seq, float at, float duration, UIShowFlyElement* element,
                              glm::vec2 start, glm::vec2 end, glm::vec3 scale0, glm::vec3 scale1,
                              std::function<void()> onArrive) {
  engine::RectTransform* r = element ? element->rect() : nullptr;
  if (!seq || !r) return;
  r->SetLocalScale(scale0);
  // m pulls the curve to the left, but never so far that a control point falls below x -540:
  // start.x -500 and end.x 0 give min(100, 40, 540) = 40, so p1.x is -540 and p2.x is -40.
  const float m = std::min({100.f, start.x + 540.f, end.x + 540.f});
  const glm::vec2 p0 = start, p1{start.x - m, start.y}, p2{end.x - m, end.y - m}, p3 = end;
  engine::Ref<engine::RectTransform> target(r);
  auto u = engine::FloatFromTo(0.f, 1.f, duration, [target, p0, p1, p2, p3, scale0, scale1](float v) {
    engine::RectTransform* t = target.GetAlive();
    if (!t) return;
    const float c = std::clamp(v, 0.f, 1.f);
    t->SetLocalScale(scale0 + (scale1 - scale0) * c);
    t->SetAnchoredPosition(GameUtil::GetCubicBezierPoint(v, p0, p1, p2, p3));
  });
  u->SetEase(engine::Ease::InCubic);
  engine::LinkTo(u.get(), r);
  if (onArrive) u->OnComplete(std::move(onArrive));
  seq->Insert(at, u);
}

FlyHandle UIShowFlyView::Fly(const ShowFlyParam& param) {
  if (param.count < 1) return FlyHandle();
  FlyHandle handle = FlyHandle::Acquire();
  live_.push_back(handle);
  const glm::vec2 start = ScreenToLocal(glm::vec2(param.startPos));
  const glm::vec2 end = ScreenToLocal(param.endPos);
  engine::SequencePtr seq = engine::MakeSequence();
  engine::Ref<UIShowFlyView> self(this);
  std::shared_ptr<engine::Sprite> icon = GameUtil::GetItemIconSprite(param.itemId);
  float t = param.delay;
  for (int i = 0; i < param.count; ++i) {
    UIShowFlyElement* e = TakeElement();
    if (e) {
      e->SetIcon(icon);
      // BezierFly moves the icon only once its tween runs, so without this a pooled element would
      // wait where its last flight ended.
      if (engine::RectTransform* r = e->rect()) r->SetAnchoredPosition(start);
    }
    engine::Ref<UIShowFlyElement> element(e);
    // The caller's onArrive runs before the count drops, so it still sees its own icon counted.
    auto arrive = [self, element, handle, onArrive = param.onArrive] {
      if (UIShowFlyView* v = self.GetAlive()) v->ReleaseElement(element.GetAlive(), kReleaseDelay);
      if (onArrive) onArrive();
      handle.SetRemainCount(std::max(0, handle.RemainCount() - 1));
    };
    if (param.flyType == ShowFlyParam::FlyType::ScaleAndMove)
      ScaleAndMoveFly(seq.get(), t, param.duration, e, param.randomRange, start, end, param.startScale, param.endScale, arrive);
    else if (e)
      BezierFly(seq.get(), t, param.duration, e, start, end, param.startScale, param.endScale, arrive);
    if (!e) seq->InsertCallback(t + param.duration, arrive);  // no element: the count still drains
    handle.SetRemainCount(handle.RemainCount() + 1);
    // With delay 0.5 and interval 0.1, three icons start at 0.5, 0.6 and 0.7.
    t += param.interval;
  }
  engine::Sequence* raw = seq.get();
  seq->OnComplete([self, raw, handle, onComplete = param.onComplete] {
    if (UIShowFlyView* v = self.GetAlive()) {
      auto& live = v->live_;
      // The flight leaves both lists before the release, so OnCleanup will not release the same
      // handle again; the caller's onComplete comes last and finds the handle already released.
      live.erase(std::remove_if(live.begin(), live.end(),
                                [&](const FlyHandle& h) { return h.slot() == handle.slot() && h.generation() == handle.generation(); }),
                 live.end());
      auto& run = v->running_;
      run.erase(std::remove_if(run.begin(), run.end(), [raw](const engine::SequencePtr& s) { return s.get() == raw; }), run.end());
    }
    handle.Release();
    if (onComplete) onComplete();
  });
  running_.push_back(seq);
  return handle;
}

void RegisterShowFly(ComponentRegistry& registry) {
  if (!registry.Has("UIShowFlyView")) registry.Register<UIShowFlyView>("UIShowFlyView");
  if (!registry.Has("UIShowFlyElement")) registry.Register<UIShowFlyElement>("UIShowFlyElement");
  ViewRegistry::Register<ShowFlyViewController>(ViewIds::ShowFly);
}
