#pragma once
// Lights. The renderer uses the first active directional light (Lambert + ambient); it shines along
// its transform's +z. With `shadows` set, it casts shadows: a shadow map of the lit casters, sampled
// with hardware comparison. `Soft` filters over a 3x3 grid of bilinear comparisons (four lookups a
// pixel, an edge about three texels wide); `Hard` takes one bilinear comparison (an edge one texel
// wide), about a quarter of the soft filter's cost in a software rasteriser.
#include "engine/core/Component.h"
#include "engine/render/Color.h"

namespace engine {

enum class LightType { Directional, Point, Spot };
enum class LightShadows { None, Hard, Soft };

class Light : public Component {
 public:
  Light() {
    SetReceivesUpdates(false);
    SetTrackedKind(TrackedKind::Light);
  }
  LightType type = LightType::Directional;
  Color color = Color::white();
  float intensity = 1.f;
  LightShadows shadows = LightShadows::None;
  float shadowStrength = 1.f;
  // Depth bias of the shadow test in world units (scaled into the shadow map's depth range).
  float shadowBias = 0.1f;
  // The map's side on a screen of the interface's design size (see ShadowMapSize).
  int shadowResolution = 1024;
  int cullingMask = -1;
};

// The side of the shadow map drawn for a light of `resolution` on a screen `screenScale` times the
// interface's design size (the larger of its two scales): as many texels for a screen pixel as at the
// design size, never more than `resolution`, in steps of 64 texels; `resolution` itself when the
// scale is unknown (0).
int ShadowMapSize(int resolution, float screenScale);

}  // namespace engine
