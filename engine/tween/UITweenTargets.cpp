/*
 * Builds ready-running tweens for interface objects from small getter and setter lambdas. Each
 * public function hands MakeOn the two lambdas, the end value and a fallback, and MakeOn creates
 * the tween, links it to the target and adds it to the default TweenManager before returning it.
 * The lambdas receive a live object by reference, since MakeOn looks the target up through its Ref
 * on every call.
 */
#include "engine/tween/UITweenTargets.h"

#include <algorithm>

#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

// V and C are named at each call because they cannot be deduced from a lambda passed as a
// std::function. The fallback is what the getter yields once the target is gone; the setter then
// writes nothing.
template <typename V, typename C>
std::shared_ptr<Tweener<V>> MakeOn(C* target, std::function<V(C&)> get, std::function<void(C&, const V&)> set, V end,
                                   float d, V fallback) {
  Ref<C> ref(target);
  auto tw = Tweener<V>::Create(
      [ref, get, fallback] {
        C* c = ref.Get();
        return c ? get(*c) : fallback;
      },
      [ref, set](const V& v) {
        if (C* c = ref.Get()) set(*c, v);
      },
      end, d);
  LinkTo(tw.get(), target);
  TweenManager::Default().Add(tw);
  return tw;
}

}  // namespace

Vec2Tween AnchorPosTo(RectTransform* rt, glm::vec2 end, float d) {
  return MakeOn<glm::vec2, RectTransform>(
      rt, [](RectTransform& r) { return r.anchoredPosition(); },
      [](RectTransform& r, const glm::vec2& v) { r.SetAnchoredPosition(v); }, end, d, glm::vec2(0.f));
}

FloatTween AnchorPosAxisTo(RectTransform* rt, Axis axis, float end, float d) {
  const int a = axis == Axis::X ? 0 : 1;
  return MakeOn<float, RectTransform>(
      rt, [a](RectTransform& r) { return r.anchoredPosition()[a]; },
      [a](RectTransform& r, const float& v) {
        // Reads the whole position back on each step and replaces one component, so an X tween and
        // a Y tween can run together on the same object.
        glm::vec2 p = r.anchoredPosition();
        p[a] = v;
        r.SetAnchoredPosition(p);
      },
      end, d, 0.f);
}

Vec2Tween SizeDeltaTo(RectTransform* rt, glm::vec2 end, float d) {
  return MakeOn<glm::vec2, RectTransform>(
      rt, [](RectTransform& r) { return r.sizeDelta(); },
      [](RectTransform& r, const glm::vec2& v) { r.SetSizeDelta(v); }, end, d, glm::vec2(0.f));
}

ColorTween ColorTo(Graphic* g, Color end, float d) {
  // Tweened as a vector (unclamped, so back eases may overshoot like every other tween).
  return MakeOn<glm::vec4, Graphic>(
      g, [](Graphic& x) { return x.color().vec4(); },
      [](Graphic& x, const glm::vec4& v) { x.SetColor(Color(v)); }, end.vec4(), d, glm::vec4(1.f));
}

FloatTween FadeTo(Graphic* g, float endAlpha, float d) {
  return MakeOn<float, Graphic>(
      g, [](Graphic& x) { return x.color().a; },
      [](Graphic& x, const float& v) {
        // The colour is read again at each step, so red, green and blue changes made elsewhere
        // during the fade are kept.
        Color c = x.color();
        c.a = v;
        x.SetColor(c);
      },
      endAlpha, d, 1.f);
}

FloatTween FillAmountTo(UIImage* image, float end, float d) {
  return MakeOn<float, UIImage>(
      image, [](UIImage& x) { return x.fillAmount(); }, [](UIImage& x, const float& v) { x.SetFillAmount(v); }, end, d,
      1.f);
}

FloatTween FadeTo(CanvasGroup* group, float endAlpha, float d) {
  // The clamp holds an overshooting ease in range: a step of 1.1 is stored as 1.
  return MakeOn<float, CanvasGroup>(
      group, [](CanvasGroup& x) { return x.alpha; },
      [](CanvasGroup& x, const float& v) { x.alpha = std::clamp(v, 0.f, 1.f); }, endAlpha, d, 1.f);
}

}  // namespace engine
