#pragma once
// Standard easing functions, by their usual names. Input and output are normalised progress.
#include <string_view>

namespace engine {

enum class Ease {
  Unset,  // the tween takes the default ease (OutQuad)
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InBack, OutBack, InOutBack,
  InElastic, OutElastic, InOutElastic,
  InBounce, OutBounce, InOutBounce,
};

constexpr Ease kDefaultEase = Ease::OutQuad;
constexpr float kDefaultOvershoot = 1.70158f;

// Eased progress for t in [0,1] (t is clamped). Back eases use `overshoot`.
float EaseEvaluate(Ease ease, float t, float overshoot = kDefaultOvershoot);

// Parses "OutBack", "Linear", ... ; unknown names give Ease::Unset.
Ease EaseFromName(std::string_view name);

}  // namespace engine
