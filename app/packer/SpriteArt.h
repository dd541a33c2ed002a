#pragma once
// Drawing the sprite art at pack time: SVG sources rasterised with librsvg and cairo, word sprites
// set in the game's font with an outline and a fill gradient, and the contact sheet of every sprite.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/packer/Placeholders.h"

namespace packer {

// Nine-slice borders in pixels: left, bottom, right, top (the engine's order).
using Border = std::array<float, 4>;

// Rasterises an SVG document at its own size (width and height in pixels). The root element may
// carry data-border="all" or "left bottom right top" for nine-slice sprites. Nothing, with a
// reason, when the document does not parse or has no size.
std::optional<Pixels> RasterSvg(std::string_view svg, std::string* error);
// The root's data-border attribute (zeros when there is none or it does not read).
Border SvgBorder(std::string_view svg);

// A word sprite: a line of text in the game's bold face, filled with a vertical gradient and
// outlined, on a transparent picture fitted around it.
//   {"text": "Great!", "size": 96, "fill": ["#fff3a0", "#ff9d00"], "outline": "#7a2f00",
//    "outlineWidth": 10, "shadow": true, "tracking": 0}
// Missing fields take those defaults; `size` is the font's pixel size. `"font": "icons"` sets the text
// in the Material Icons font instead, whose ligatures turn an icon's name ("settings", "music_note")
// into its glyph: the interface's icons where the SVG set has none, in the same outline and gradient.
struct WordStyle {
  std::string text;
  std::string font;  // "" (the bold face) or "icons"
  int size = 96;
  std::string fillTop = "#fff3a0", fillBottom = "#ff9d00", outline = "#7a2f00";
  float outlineWidth = 10.f;
  bool shadow = true;
  float tracking = 0.f;
  static std::optional<WordStyle> FromJson(const nlohmann::json& j, std::string* error);
};
// The font file word sprites are set in (found through the engine's font lookup).
std::string WordFontFile();
// The Material Icons font file (fonts-material-design-icons-iconfont); empty when not installed.
std::string IconFontFile();
std::optional<Pixels> RenderWord(const WordStyle& style, const std::string& fontFile, std::string* error);

// One cell of the contact sheet.
struct SheetCell {
  std::string name;
  Pixels pixels;
  bool placeholder = false;
};
// Every sprite at its own size on a neutral grey, in rows, each with its name below it; placeholders
// get a red frame.
Pixels DrawContactSheet(const std::vector<SheetCell>& cells, int width = 2048);

// PNG decoding of packed art (for the contact sheet of cached entries).
std::optional<Pixels> DecodePng(const std::vector<std::uint8_t>& png);

}  // namespace packer
