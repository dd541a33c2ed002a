#pragma once
// Shaping (HarfBuzz) and layout of plain or rich text into positioned glyph and sprite quads: wrapping at
// spaces and between CJK characters, alignment, line spacing, preferred size and auto-size.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/text/Font.h"
#include "engine/text/RichText.h"

namespace engine {

enum class TextAlignment {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};

// An inline sprite as the layout needs it: its aspect (width / height); the renderer resolves the image.
struct InlineSpriteInfo {
  bool found = false;
  float aspect = 1.f;
};
using InlineSpriteResolver = std::function<InlineSpriteInfo(const RichSpan&)>;

struct TextSettings {
  std::shared_ptr<Font> font;      // null: the default font
  std::string material;            // the label's material name (carried into quads)
  float fontSize = 36.f;
  glm::vec4 color{1, 1, 1, 1};
  bool richText = true;
  TextAlignment alignment = TextAlignment::UpperLeft;
  bool wrap = true;
  float lineSpacing = 1.f;          // multiplier of the natural line height
  bool autoSize = false;            // pick the largest size in [minSize, maxSize] that fits the box
  float minSize = 2.f, maxSize = 72.f;
  glm::vec2 box{100, 100};          // the rect's size
  InlineSpriteResolver spriteResolver;
};

struct GlyphQuad {
  int page = 0;
  glm::vec2 min{}, max{};           // in the box, y up, origin at the box's bottom-left
  glm::vec2 uvMin{}, uvMax{};       // uv with v down the atlas page
  glm::vec4 color{1};
  bool baseRgb = true;              // the colour's rgb is the settings' colour (no colour tag)
  std::string material;             // the font tag's material, or the label's
};

struct SpriteQuad {
  RichSpan span;                    // the sprite tag (asset, name, index, tint)
  glm::vec2 min{}, max{};
  glm::vec4 color{1};
  bool baseRgb = true;              // as GlyphQuad::baseRgb (only a tinted sprite takes the colour)
};

// The colour a quad of a layout made with a white settings colour takes under the label colour
// `base`: the same value a layout made with `base` gives, so a label's colour can change without a
// new layout.
inline glm::vec4 TintLaidOutColor(const glm::vec4& laidOut, bool baseRgb, const glm::vec4& base) {
  return {baseRgb ? base.r * laidOut.r : laidOut.r, baseRgb ? base.g * laidOut.g : laidOut.g,
          baseRgb ? base.b * laidOut.b : laidOut.b, laidOut.a * base.a};
}

struct TextLayoutResult {
  std::vector<GlyphQuad> glyphs;
  std::vector<SpriteQuad> sprites;
  std::vector<float> lineWidths;
  int lineCount = 0;
  float fontSize = 0;               // the size used (after auto-size)
  float width = 0, height = 0;      // extent of the laid-out text
  float preferredWidth = 0;         // widest line without wrapping
  float preferredHeight = 0;        // height with wrapping at the box width
  bool overflow = false;            // taller than the box
};

// Lays out `text` in the box. Never throws; garbage text shows as typed.
TextLayoutResult LayoutText(std::string_view text, const TextSettings& settings);
// The same into `out`, reusing its storage and the layout's own working lists, so laying a warm
// label out again allocates next to nothing.
void LayoutText(std::string_view text, const TextSettings& settings, TextLayoutResult& out);

// Measure only (no quads): the preferred size of the text at the settings' size.
glm::vec2 MeasureText(std::string_view text, const TextSettings& settings, float wrapWidth = -1.f);

}  // namespace engine
