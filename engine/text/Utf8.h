/*
 * Converts between UTF-8 bytes and code points and tells which characters count as CJK for line
 * breaking. Decoding does not fail: Next replaces what it cannot read and moves on, and Decode
 * just repeats it to the end.
 */
#pragma once
// Small UTF-8 helpers used by text layout and the rich-text parser.
#include <cstdint>
#include <string>
#include <string_view>

namespace engine::utf8 {

// Decodes one code point at `i` and advances `i`. Malformed bytes give U+FFFD and advance by one.
inline char32_t Next(std::string_view s, size_t& i) {
  // The caller must make sure that i is inside s.
  unsigned char c = static_cast<unsigned char>(s[i]);
  // Gives the six payload bits of a following byte, or -1 at the end of the text or on a byte that
  // is no continuation.
  auto cont = [&](size_t k) -> int {
    if (i + k >= s.size()) return -1;
    unsigned char b = static_cast<unsigned char>(s[i + k]);
    return (b & 0xC0) == 0x80 ? (b & 0x3F) : -1;
  };
  if (c < 0x80) { i += 1; return c; }
  if ((c & 0xE0) == 0xC0) {
    int b1 = cont(1);
    // The lower bound rejects overlong forms: C0 80 would decode to 0, so it falls through to
    // U+FFFD.
    if (b1 >= 0) { char32_t cp = ((c & 0x1F) << 6) | b1; if (cp >= 0x80) { i += 2; return cp; } }
  } else if ((c & 0xF0) == 0xE0) {
    int b1 = cont(1), b2 = b1 >= 0 ? cont(2) : -1;
    if (b2 >= 0) {
      char32_t cp = ((c & 0x0F) << 12) | (b1 << 6) | b2;
      // Surrogates are no characters in UTF-8 and are rejected too.
      if (cp >= 0x800 && (cp < 0xD800 || cp > 0xDFFF)) { i += 3; return cp; }
    }
  } else if ((c & 0xF8) == 0xF0) {
    int b1 = cont(1), b2 = b1 >= 0 ? cont(2) : -1, b3 = b2 >= 0 ? cont(3) : -1;
    if (b3 >= 0) {
      char32_t cp = ((c & 0x07) << 18) | (b1 << 12) | (b2 << 6) | b3;
      if (cp >= 0x10000 && cp <= 0x10FFFF) { i += 4; return cp; }
    }
  }
  // Only the bad byte is skipped, so a valid character right after it is still read.
  i += 1;
  return 0xFFFD;
}

// U+00E9 becomes C3 A9. The value is not checked, so range is the caller's concern.
inline void Append(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

inline std::u32string Decode(std::string_view s) {
  std::u32string out;
  size_t i = 0;
  while (i < s.size()) out += Next(s, i);
  return out;
}

inline std::string Encode(std::u32string_view s) {
  std::string out;
  for (char32_t c : s) Append(out, c);
  return out;
}

// Ideographic and kana / hangul text may break between any two characters.
inline bool IsCjk(char32_t c) {
  // The ranges include CJK punctuation and full-width forms, so line breaking needs its own rule
  // for closing marks.
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}

}  // namespace engine::utf8
