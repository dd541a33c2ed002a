#pragma once
// A text drawn in the 3D pass: the glyphs of a line laid out by engine/text, as quads in the
// object's local x/y plane, centred on its origin, characterSize world units per font size. The
// quads sort with the other sprites and quads by sorting layer and order.
//
//   auto* t = go->AddComponent<engine::TextMesh>();
//   t->SetText("Last:3");
//   t->characterSize = 0.2f;
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Color.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/text/TextLayout.h"

namespace engine {

class TextMesh : public Renderer {
 public:
  TextMesh();
  const std::string& text() const { return text_; }
  void SetText(std::string value);
  // World height of the font size.
  float characterSize = 0.2f;
  Color color = Color::white();

  // The laid-out glyphs (in layout pixels), for tests and measurements.
  const TextLayoutResult& layout();
  Bounds bounds() const override;
  void Emit(RenderCommandList& out, const Camera& camera) override;

  // Layout size of the glyphs in pixels; characterSize maps it to world units.
  static constexpr float kLayoutPixels = 64.f;

 private:
  std::string text_;
  TextLayoutResult layout_;
  bool dirty_ = true;
  glm::vec2 centre_{0.f};
};

// The glyph atlas pages as RGBA textures (white, alpha = coverage) for the 3D pass, made and
// refreshed when the atlas grew (Engine::Service<WorldTextAtlas>()).
class WorldTextAtlas {
 public:
  Texture* Page(int page);

 private:
  std::vector<std::shared_ptr<Texture2D>> pages_;
  std::vector<uint64_t> versions_;
};

}  // namespace engine
