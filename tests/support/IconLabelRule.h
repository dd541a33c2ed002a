#pragma once
// Whether a label's text is an icon drawn as text: one or two symbol characters (a note, a star, an
// envelope, an arrow, a cross), or "Aa", "i", "X", "?", "!" standing alone. Words, numbers and
// counts ("x2", "+5", "99+") are text.
#include <cctype>
#include <string>

#include "engine/text/Utf8.h"

namespace icon_labels {

inline bool IsLetterOrDigit(char32_t c) {
  if (c < 0x80) return std::isalnum(int(c)) != 0;
  // Everything from the Latin supplements up, except the symbol and punctuation blocks, is text.
  const bool symbolBlock = (c >= 0x2000 && c <= 0x2BFF) || (c >= 0x3000 && c <= 0x303F) || (c >= 0x1F000 && c <= 0x1FAFF) ||
                           (c >= 0xA0 && c <= 0xBF) || c == 0xD7 || c == 0xF7;
  return !symbolBlock;
}

inline bool StandsForAnIcon(const std::string& text) {
  std::u32string t = engine::utf8::Decode(text);
  while (!t.empty() && t.front() == U' ') t.erase(t.begin());
  while (!t.empty() && t.back() == U' ') t.pop_back();
  if (t.empty()) return false;
  if (t == U"Aa" || t == U"i" || t == U"X" || t == U"x" || t == U"?" || t == U"!") return true;
  if (t.size() > 2) return false;
  for (char32_t c : t)
    if (IsLetterOrDigit(c)) return false;
  return true;
}

}  // namespace icon_labels
