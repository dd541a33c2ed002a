#pragma once
// Lights. The renderer uses the first active directional light (Lambert + ambient); it shines along
// its transform's +z. Shadows are described here for the shadow pass that comes with the board.
#include "engine/core/Component.h"
#include "engine/render/Color.h"

namespace engine {

enum class LightType { Directional, Point, Spot };
enum class LightShadows { None, Hard, Soft };

class Light : public Component {
 public:
  Light() { SetReceivesUpdates(false); }
  LightType type = LightType::Directional;
  Color color = Color::white();
  float intensity = 1.f;
  LightShadows shadows = LightShadows::None;
  float shadowStrength = 1.f;
  int cullingMask = -1;
};

}  // namespace engine
