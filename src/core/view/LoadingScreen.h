#pragma once
// The loading screen the view root shows while the game boots: a backdrop that covers the whole
// window whatever its shape, the game's title, a row of goods, a framed progress bar and its
// percentage. The title and the bar stay inside the design rectangle; the backdrop lives on a
// canvas of its own that always covers the screen.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

// Keeps its rect covering the parent's rect at a fixed aspect (width / height), centred: a backdrop
// that is cut, never stretched or letterboxed.
class CoverParent : public engine::Component {
 public:
  float aspect = 9.f / 16.f;
  void LateUpdate() override;
  void Apply();
};

struct LoadingScreenParts {
  engine::GameObject* loading = nullptr;   // shown and hidden as one ("Loading")
  engine::GameObject* backdrop = nullptr;  // the full-window backdrop's own canvas
  engine::RectTransform* picture = nullptr;
  engine::RectTransform* logo = nullptr;
  engine::UIImage* bar = nullptr;
  engine::TextGraphic* label = nullptr;
};

// Screen-building helpers shared by the start-up screens. An image child (no raycast) anchored at
// `anchor`, placed at `position`, at its sprite's size scaled to `height` (0: its own size), or
// `size` when given; a label child (centred text, no raycast).
engine::UIImage* ScreenImage(const std::string& name, engine::GameObject* parent, std::shared_ptr<engine::Sprite> sprite,
                             glm::vec2 anchor, glm::vec2 position, float height = 0.f, glm::vec2 size = glm::vec2(0.f));
engine::Text* ScreenLabel(const std::string& name, engine::GameObject* parent, glm::vec2 anchor, glm::vec2 position,
                          glm::vec2 size, float fontSize, engine::Color colour, const std::string& text);

// Builds the loading screen under the view root's object; sprites come from the catalogue when it
// is loaded, else the parts are plain colours.
LoadingScreenParts BuildLoadingScreen(engine::GameObject* rootGo);
// The label's text for a fill amount: "0%" .. "100%".
std::string LoadingPercentText(float fill);
