/*
 * Builds ready-made tweens over transform properties and plain numbers, and registers them with
 * the default manager before returning, so the caller gets a live tween and can still chain
 * settings on it. Transform tweens read and write through a handle resolved at each use, and carry
 * a link that ends them silently once the object is gone. Their start value comes from the getter
 * when the tween first starts, so a delayed move begins from wherever the transform is by then.
 * Shakes instead tween a progress from 0 to 1 over offsets drawn up front, and the number tweens
 * keep their value in shared storage with no target or link.
 */
#include "engine/tween/TweenTargets.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Random.h"

namespace engine {

// Packs the slot into the high 32 bits and the generation into the low ones: slot 3, generation 7
// gives 0x300000007. An object that later reuses the slot under another generation therefore gets
// a different id. Null gives 0, the same id an untargeted tween has.
uint64_t TargetId(const Object* o) {
  if (!o) return 0;
  return (static_cast<uint64_t>(o->instanceSlot()) << 32) | o->instanceGeneration();
}

// Sets both the id used by KillByTarget and the liveness check, replacing any link set earlier. A
// null target leaves the tween unlinked.
void LinkTo(Tween* tween, const Object* target) {
  if (!tween || !target) return;
  const uint32_t slot = target->instanceSlot();
  const uint32_t gen = target->instanceGeneration();
  ObjectRegistry* reg = ObjectRegistry::Current();
  tween->SetTarget(TargetId(target));
  // Captures slot and generation, not the object pointer, so the check never touches freed memory
  // of the target.
  tween->SetLink([reg, slot, gen] {
    // The registry is compared before it is used: if another one is current, the link reports dead
    // without calling into the captured one.
    if (!reg || ObjectRegistry::Current() != reg) return false;
    Object* o = reg->Resolve(slot, gen);
    return o != nullptr && !o->IsDestroyed();
  });
}

namespace {

template <typename T>
std::shared_ptr<Tweener<T>> Make(typename Tweener<T>::Getter get, typename Tweener<T>::Setter set, T end, float d,
                                 const Object* target) {
  auto tw = Tweener<T>::Create(std::move(get), std::move(set), end, d);
  LinkTo(tw.get(), target);
  TweenManager::Default().Add(tw);
  return tw;
}

// Resolves the transform again on every use (never a stale pointer).
struct TransformHandle {
  Ref<Transform> ref;
  Transform* get() const { return ref.Get(); }
};

}  // namespace

Vec3Tween MoveTo(Transform* t, glm::vec3 end, float d) {
  TransformHandle h{Ref<Transform>(t)};
  return Make<glm::vec3>([h] { auto* x = h.get(); return x ? x->position() : glm::vec3(0); },
                         [h](const glm::vec3& v) { if (auto* x = h.get()) x->SetPosition(v); }, end, d, t);
}

Vec3Tween LocalMoveTo(Transform* t, glm::vec3 end, float d) {
  TransformHandle h{Ref<Transform>(t)};
  return Make<glm::vec3>([h] { auto* x = h.get(); return x ? x->localPosition() : glm::vec3(0); },
                         [h](const glm::vec3& v) { if (auto* x = h.get()) x->SetLocalPosition(v); }, end, d, t);
}

FloatTween MoveAxisTo(Transform* t, Axis axis, float end, float d) {
  // The enum value is used directly as the vector index, so Axis must keep x, y, z as 0, 1, 2.
  TransformHandle h{Ref<Transform>(t)};
  int a = static_cast<int>(axis);
  return Make<float>([h, a] { auto* x = h.get(); return x ? x->position()[a] : 0.f; },
                     [h, a](const float& v) {
                       if (auto* x = h.get()) {
                         // The other two components are read afresh on each write, so separate
                         // tweens can drive different axes of one transform at the same time.
                         glm::vec3 p = x->position();
                         p[a] = v;
                         x->SetPosition(p);
                       }
                     },
                     end, d, t);
}

FloatTween LocalMoveAxisTo(Transform* t, Axis axis, float end, float d) {
  TransformHandle h{Ref<Transform>(t)};
  int a = static_cast<int>(axis);
  return Make<float>([h, a] { auto* x = h.get(); return x ? x->localPosition()[a] : 0.f; },
                     [h, a](const float& v) {
                       if (auto* x = h.get()) {
                         glm::vec3 p = x->localPosition();
                         p[a] = v;
                         x->SetLocalPosition(p);
                       }
                     },
                     end, d, t);
}

Vec3Tween ScaleTo(Transform* t, glm::vec3 end, float d) {
  TransformHandle h{Ref<Transform>(t)};
  return Make<glm::vec3>([h] { auto* x = h.get(); return x ? x->localScale() : glm::vec3(1); },
                         [h](const glm::vec3& v) { if (auto* x = h.get()) x->SetLocalScale(v); }, end, d, t);
}

Vec3Tween ScaleTo(Transform* t, float uniformEnd, float d) { return ScaleTo(t, glm::vec3(uniformEnd), d); }

FloatTween ScaleAxisTo(Transform* t, Axis axis, float end, float d) {
  TransformHandle h{Ref<Transform>(t)};
  int a = static_cast<int>(axis);
  return Make<float>([h, a] { auto* x = h.get(); return x ? x->localScale()[a] : 1.f; },
                     [h, a](const float& v) {
                       if (auto* x = h.get()) {
                         glm::vec3 s = x->localScale();
                         s[a] = v;
                         x->SetLocalScale(s);
                       }
                     },
                     end, d, t);
}

FloatTween RotateZTo(Transform* t, float endDegrees, float d) {
  TransformHandle h{Ref<Transform>(t)};
  // Degrees are interpolated as plain numbers, not along the shortest arc: a start read as 350
  // with an end of 10 turns back through 340 degrees.
  return Make<float>([h] { auto* x = h.get(); return x ? x->localEulerAngles().z : 0.f; },
                     [h](const float& v) {
                       if (auto* x = h.get()) {
                         glm::vec3 e = x->localEulerAngles();
                         e.z = v;
                         x->SetLocalEulerAngles(e);
                       }
                     },
                     endDegrees, d, t);
}

namespace {

// Offsets of a decaying shake: `count` random points whose size falls linearly to 0, then rest.
std::vector<glm::vec3> ShakePoints(glm::vec3 strength, int count, float randomness) {
  std::vector<glm::vec3> pts;
  // At least one point plus the closing zero gives two entries, which the segment lookup in
  // ShakeWith relies on.
  if (count < 1) count = 1;
  float angle = Random::Range(0.f, 360.f);
  for (int i = 0; i < count; ++i) {
    // With count 4 the sizes are 1, 0.75, 0.5 and 0.25, before the final zero.
    float decay = 1.f - static_cast<float>(i) / static_cast<float>(count);
    // Each point swings to roughly the opposite side of the last, off by at most `randomness`
    // degrees.
    if (i > 0) angle = angle - 180.f + Random::Range(-randomness, randomness);
    float rad = angle * 3.14159265f / 180.f;
    glm::vec3 dir(std::cos(rad), std::sin(rad), Random::Range(-1.f, 1.f) * 0.5f);
    pts.push_back(dir * strength * decay);
  }
  pts.push_back(glm::vec3(0.f));
  return pts;
}

Vec3Tween ShakeWith(Transform* t, float duration, glm::vec3 strength, int vibrato, float randomness, bool scale) {
  TransformHandle h{Ref<Transform>(t)};
  // `vibrato` counts points per second: 10 over 0.5 s gives 5.
  int count = static_cast<int>(std::round(static_cast<float>(vibrato) * duration));
  auto pts = std::make_shared<std::vector<glm::vec3>>(ShakePoints(strength, count, randomness));
  // The rest pose is read at the call, not when the tween starts; offsets are added to it, so they
  // don't accumulate from frame to frame.
  auto rest = std::make_shared<glm::vec3>(t ? (scale ? t->localScale() : t->localPosition()) : glm::vec3(0));
  // The tweened value is the progress 0..1 along the point list (x component).
  auto tw = Tweener<glm::vec3>::Create(
      [] { return glm::vec3(0.f); },
      [h, pts, rest, scale](const glm::vec3& v) {
        auto* x = h.get();
        if (!x) return;
        // The clamp keeps the index in range if the caller picks an ease that overshoots. With 6
        // entries, progress 0.5 gives 2.5: halfway between entries 2 and 3.
        float p = std::clamp(v.x, 0.f, 1.f) * static_cast<float>(pts->size() - 1);
        size_t i = static_cast<size_t>(p);
        // At progress 1 the index would be the last entry, which has no successor; stepping back
        // one makes the fraction 1 and lands on the closing zero, exactly at rest.
        if (i >= pts->size() - 1) i = pts->size() - 2;
        float f = p - static_cast<float>(i);
        glm::vec3 off = (*pts)[i] + ((*pts)[i + 1] - (*pts)[i]) * f;
        if (scale) x->SetLocalScale(*rest + off);
        else x->SetLocalPosition(*rest + off);
      },
      glm::vec3(1.f), duration);
  // Linear gives every segment equal time, since the decay is already in the points.
  tw->SetEase(Ease::Linear);
  LinkTo(tw.get(), t);
  TweenManager::Default().Add(tw);
  return tw;
}

}  // namespace

Vec3Tween ShakePosition(Transform* t, float duration, glm::vec3 strength, int vibrato, float randomness) {
  return ShakeWith(t, duration, strength, vibrato, randomness, false);
}

Vec3Tween ShakeScale(Transform* t, float duration, glm::vec3 strength, int vibrato) {
  return ShakeWith(t, duration, strength, vibrato, 90.f, true);
}

FloatTween FloatFromTo(float from, float to, float duration, std::function<void(float)> onValue) {
  // Getter and setter share this value, which lives as long as they do. No link is set, so a
  // caller whose callback uses an object that may die has to add one with SetLink.
  auto value = std::make_shared<float>(from);
  auto tw = Tweener<float>::Create([value] { return *value; },
                                   [value, onValue](const float& v) {
                                     *value = v;
                                     if (onValue) onValue(v);
                                   },
                                   to, duration);
  TweenManager::Default().Add(tw);
  return tw;
}

std::shared_ptr<Tweener<int>> IntFromTo(int from, int to, float duration, std::function<void(int)> onValue) {
  auto value = std::make_shared<int>(from);
  auto tw = Tweener<int>::Create([value] { return *value; },
                                 [value, onValue](const int& v) {
                                   *value = v;
                                   if (onValue) onValue(v);
                                 },
                                 to, duration);
  TweenManager::Default().Add(tw);
  return tw;
}

}  // namespace engine
