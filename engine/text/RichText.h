#pragma once
// Rich-text markup: <color=#RRGGBB[AA]>, <color="red">, <alpha=#80>, <size=40>, <size=150%>,
// <font="font_en SDF" material="Gold">, <sprite="Coin" index=0>, <sprite name="Coin">, <b>, <i>, <u>, <s>,
// <br>, <noparse>...</noparse> and the entities &lt; &gt; &amp;. An unknown or malformed tag shows as typed.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec4.hpp>

namespace engine {

struct RichSpan {
  enum class Kind { Text, Sprite, LineBreak };
  Kind kind = Kind::Text;
  std::string text;                  // Text: the characters, entities resolved
  std::optional<glm::vec4> color;    // colour override (alpha from <alpha> folded in)
  std::optional<float> alpha;        // alpha override alone
  float size = -1.f;                 // absolute font size, < 0: the label's size
  float sizeScale = 1.f;             // relative size (<size=150%>) applied on top of `size` or the label's
  std::string font;                  // font tag name, empty: the label's font
  std::string material;              // material name of the font tag, empty: the label's
  bool bold = false, italic = false, underline = false, strike = false;
  std::string spriteAsset;           // Sprite: <sprite="Asset" ...>
  std::string spriteName;            // Sprite: name="..."
  int spriteIndex = -1;              // Sprite: index=N
  bool spriteTint = false;           // Sprite: tint=1 multiplies by the current colour
};

// Splits marked-up text into styled spans. With richText false the whole text is one plain span
// (line breaks still split it).
std::vector<RichSpan> ParseRichText(std::string_view text, bool richText = true);
// The same into `out` (emptied first), reusing its storage.
void ParseRichText(std::string_view text, bool richText, std::vector<RichSpan>& out);

// Makes outside text (player names, chat, backend texts) safe to place inside rich text: it shows exactly
// as typed and cannot open, close or inject tags.
std::string EscapeRichText(std::string_view text);

// The text with every recognised tag removed and entities resolved (what a reader sees, sprites omitted).
std::string StripRichText(std::string_view text);

// Parses "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA" or a colour name (red, green, blue, yellow, white, black,
// orange, purple, grey/gray). False when unrecognised.
bool ParseColor(std::string_view value, glm::vec4& out);

}  // namespace engine
