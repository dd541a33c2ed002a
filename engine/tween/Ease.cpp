/*
 * Maps normalised time to eased progress with one closed formula per curve, and looks curves up by
 * name. The functions keep no changing state, so the same input gives the same result. In-out
 * curves join two half-scale pieces that meet at 0.5.
 */
#include "engine/tween/Ease.h"

#include <cmath>
#include <utility>

namespace engine {
namespace {
constexpr float kPi = 3.14159265358979323846f;

// Four parabolas of equal steepness, each shifted so that the pieces meet. At t = 1/2.75 the first
// gives 7.5625 / 7.5625 = 1 and the second gives 0.25 + 0.75 = 1.
float BounceOut(float t) {
  if (t < 1.f / 2.75f) return 7.5625f * t * t;
  if (t < 2.f / 2.75f) { t -= 1.5f / 2.75f; return 7.5625f * t * t + 0.75f; }
  if (t < 2.5f / 2.75f) { t -= 2.25f / 2.75f; return 7.5625f * t * t + 0.9375f; }
  t -= 2.625f / 2.75f;
  return 7.5625f * t * t + 0.984375f;
}
}  // namespace

float EaseEvaluate(Ease ease, float t, float s) {
  // The ends are returned exactly, since some formulas only come close: InExpo tends to about
  // 0.001 at t = 0. In between, Back and Elastic may leave the range 0 to 1.
  if (t <= 0.f) return 0.f;
  if (t >= 1.f) return 1.f;
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InSine: return 1.f - std::cos(t * kPi / 2.f);
    case Ease::OutSine: return std::sin(t * kPi / 2.f);
    case Ease::InOutSine: return -0.5f * (std::cos(kPi * t) - 1.f);
    case Ease::InQuad: return t * t;
    // A tween with no ease set follows OutQuad.
    case Ease::Unset:
    case Ease::OutQuad: return -t * (t - 2.f);
    case Ease::InOutQuad: return t < 0.5f ? 2.f * t * t : -1.f + (4.f - 2.f * t) * t;
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: { float u = t - 1.f; return u * u * u + 1.f; }
    case Ease::InOutCubic: return t < 0.5f ? 4.f * t * t * t : (t - 1.f) * (2.f * t - 2.f) * (2.f * t - 2.f) + 1.f;
    case Ease::InQuart: return t * t * t * t;
    case Ease::OutQuart: { float u = t - 1.f; return 1.f - u * u * u * u; }
    case Ease::InOutQuart: { if (t < 0.5f) return 8.f * t * t * t * t; float u = t - 1.f; return 1.f - 8.f * u * u * u * u; }
    case Ease::InQuint: return t * t * t * t * t;
    case Ease::OutQuint: { float u = t - 1.f; return u * u * u * u * u + 1.f; }
    case Ease::InOutQuint: { if (t < 0.5f) return 16.f * t * t * t * t * t; float u = t - 1.f; return 1.f + 16.f * u * u * u * u * u; }
    case Ease::InExpo: return std::pow(2.f, 10.f * (t - 1.f));
    case Ease::OutExpo: return 1.f - std::pow(2.f, -10.f * t);
    // Both halves give 0.5 at t = 0.5, where the exponent is 0.
    case Ease::InOutExpo: return t < 0.5f ? 0.5f * std::pow(2.f, 20.f * t - 10.f) : 1.f - 0.5f * std::pow(2.f, -20.f * t + 10.f);
    case Ease::InCirc: return 1.f - std::sqrt(1.f - t * t);
    case Ease::OutCirc: { float u = t - 1.f; return std::sqrt(1.f - u * u); }
    case Ease::InOutCirc: return t < 0.5f ? 0.5f * (1.f - std::sqrt(1.f - 4.f * t * t)) : 0.5f * (std::sqrt(1.f - (2.f * t - 2.f) * (2.f * t - 2.f)) + 1.f);
    // The curve first pulls back below zero: with s = 1.70158, t = 0.5 gives about -0.088. A
    // larger s pulls further.
    case Ease::InBack: return t * t * ((s + 1.f) * t - s);
    case Ease::OutBack: { float u = t - 1.f; return u * u * ((s + 1.f) * u + s) + 1.f; }
    case Ease::InOutBack: {
      float s2 = s * 1.525f;
      // u runs from 0 to 2, and the second half shifts it to -1 to 0. At the seam both formulas
      // give 0.5.
      float u = t * 2.f;
      if (u < 1.f) return 0.5f * (u * u * ((s2 + 1.f) * u - s2));
      u -= 2.f;
      return 0.5f * (u * u * ((s2 + 1.f) * u + s2) + 2.f);
    }
    // A sine of period 0.3 under an exponential. The extra 0.075 is a quarter period, which puts
    // the sine at -1 when t = 1, so the curve ends on 1.
    case Ease::InElastic: return -std::pow(2.f, 10.f * (t - 1.f)) * std::sin((t - 1.075f) * (2.f * kPi) / 0.3f);
    case Ease::OutElastic: return std::pow(2.f, -10.f * t) * std::sin((t - 0.075f) * (2.f * kPi) / 0.3f) + 1.f;
    case Ease::InOutElastic: {
      // The same idea with period 0.45 and a shift of 0.1125, again a quarter period, so the
      // halves meet at 0.5 when u = 0.
      float u = t * 2.f - 1.f;
      if (u < 0.f) return -0.5f * std::pow(2.f, 10.f * u) * std::sin((u - 0.1125f) * (2.f * kPi) / 0.45f);
      return std::pow(2.f, -10.f * u) * std::sin((u - 0.1125f) * (2.f * kPi) / 0.45f) * 0.5f + 1.f;
    }
    // The in form is the out form turned round in both time and value; the in-out form uses each
    // at half size.
    case Ease::InBounce: return 1.f - BounceOut(1.f - t);
    case Ease::OutBounce: return BounceOut(t);
    case Ease::InOutBounce: return t < 0.5f ? (1.f - BounceOut(1.f - 2.f * t)) * 0.5f : BounceOut(2.f * t - 1.f) * 0.5f + 0.5f;
  }
  // Reached only by an enum value without a case, which then runs linearly.
  return t;
}

Ease EaseFromName(std::string_view name) {
  static const std::pair<std::string_view, Ease> kNames[] = {
      {"Linear", Ease::Linear}, {"InSine", Ease::InSine}, {"OutSine", Ease::OutSine}, {"InOutSine", Ease::InOutSine},
      {"InQuad", Ease::InQuad}, {"OutQuad", Ease::OutQuad}, {"InOutQuad", Ease::InOutQuad},
      {"InCubic", Ease::InCubic}, {"OutCubic", Ease::OutCubic}, {"InOutCubic", Ease::InOutCubic},
      {"InQuart", Ease::InQuart}, {"OutQuart", Ease::OutQuart}, {"InOutQuart", Ease::InOutQuart},
      {"InQuint", Ease::InQuint}, {"OutQuint", Ease::OutQuint}, {"InOutQuint", Ease::InOutQuint},
      {"InExpo", Ease::InExpo}, {"OutExpo", Ease::OutExpo}, {"InOutExpo", Ease::InOutExpo},
      {"InCirc", Ease::InCirc}, {"OutCirc", Ease::OutCirc}, {"InOutCirc", Ease::InOutCirc},
      {"InBack", Ease::InBack}, {"OutBack", Ease::OutBack}, {"InOutBack", Ease::InOutBack},
      {"InElastic", Ease::InElastic}, {"OutElastic", Ease::OutElastic}, {"InOutElastic", Ease::InOutElastic},
      {"InBounce", Ease::InBounce}, {"OutBounce", Ease::OutBounce}, {"InOutBounce", Ease::InOutBounce},
  };
  // Names must match exactly, including case. A misspelt name gives Unset, which evaluates as
  // OutQuad rather than failing.
  for (const auto& [n, e] : kNames)
    if (n == name) return e;
  return Ease::Unset;
}

}  // namespace engine
