/*
 * Finds blacklisted words in a text and, on request, masks them. Check loads the word list on
 * first use, decodes the text to code points so that gaps and masks count characters rather than
 * bytes, and then tries the words one after another. Masking changes the working text, so later
 * words see what earlier ones left.
 */
#include "src/core/ui/NameFilter.h"

#include <memory>

#include "engine/text/Utf8.h"
#include "src/core/Log.h"
#include "src/core/data/PackagedResources.h"

namespace {

// Case folding for the ordinal, case-blind comparison: ASCII, Latin-1 and basic Cyrillic letters.
char32_t Fold(char32_t c) {
  // Each fold maps one code point to one code point, so an index found by comparing folded letters
  // is also valid in the unfolded text.
  if (c >= 'A' && c <= 'Z') return c + 32;
  // 0xD7 is the multiplication sign, which sits among the Latin-1 capitals but has no lower case.
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
  if (c >= 0x410 && c <= 0x42F) return c + 32;
  if (c >= 0x400 && c <= 0x40F) return c + 80;
  return c;
}

bool IsWhite(char32_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f' || c == 0xA0 || c == 0x3000; }

}  // namespace

std::vector<std::string> NameFilter::SplitWords(std::string_view text) {
  std::vector<std::string> out;
  std::string cur;
  auto push = [&] {
    if (!cur.empty()) out.push_back(cur);
    cur.clear();
  };
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\n' || c == ',') { push(); continue; }
    // Only a pair of CR and LF ends an entry here; a CR on its own stays part of the word.
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') { push(); ++i; continue; }
    cur += c;
  }
  push();
  return out;
}

void NameFilter::Load() {
  loaded_ = true;  // tried once, even when the file is missing
  const TextSource& source = textSource();
  std::optional<std::string> text = source ? source("BlackListSym") : PackagedResources::LoadText("BlackListSym");
  if (!text) {
    Log::Error(std::string("文件不存在：") + "BlackListSym");
    return;
  }
  words_ = SplitWords(*text);
  Log::Info("黑名单，数量：" + std::to_string(words_->size()));
}

bool NameFilter::Check(const std::string& input, std::string& result, int maxGap, bool stopAtFirst, bool trim,
                       const std::string& mask) {
  if (!loaded_) Load();
  std::u32string text = engine::utf8::Decode(input);
  if (trim) {
    size_t b = 0, e = text.size();
    while (b < e && IsWhite(text[b])) ++b;
    while (e > b && IsWhite(text[e - 1])) --e;
    text = text.substr(b, e - b);
  }
  result = engine::utf8::Encode(text);
  // Without a list nothing matches, but `result` already holds the text, trimmed if asked.
  if (!words_) return false;
  const std::u32string maskCps = engine::utf8::Decode(mask);
  const char32_t maskChar = maskCps.empty() ? U'*' : maskCps.front();
  bool hit = false;
  for (const std::string& word : *words_) {
    std::u32string pattern;
    // Mask characters inside a blacklist word are dropped, so with mask "*" the entry "a*b" is
    // searched as "ab". An empty mask drops nothing and masks with '*'.
    for (char32_t c : engine::utf8::Decode(word))
      if (maskCps.empty() || c != maskChar) pattern += Fold(c);
    // A word made up of mask characters alone would otherwise match without consuming any text.
    if (pattern.empty()) continue;
    // After a match is masked the word is searched again after the masked span: the mask itself may
    // match the word without regard to case ("A" masking "a"), which would be found for ever.
    size_t from = 0;
    for (;;) {
      size_t first = 0, prev = 0;
      bool matched = true;
      for (size_t k = 0; k < pattern.size(); ++k) {
        size_t start = k == 0 ? from : prev + 1;
        if (start >= text.size()) { matched = false; break; }
        size_t at = std::u32string::npos;
        for (size_t i = start; i < text.size(); ++i)
          if (Fold(text[i]) == pattern[k]) { at = i; break; }
        if (at == std::u32string::npos) { matched = false; break; }
        // The gap counts the characters strictly between two matched letters. With maxGap 1, "a-b"
        // matches "ab" (2 - 0 - 1 = 1) and "a--b" does not (3 - 0 - 1 = 2). A negative maxGap
        // counts as 0.
        if (k > 0 && at - prev - 1 > static_cast<size_t>(maxGap < 0 ? 0 : maxGap)) { matched = false; break; }
        if (k == 0) first = at;
        prev = at;
      }
      if (!matched) break;
      // `result` is still the unmasked text at this point.
      if (stopAtFirst) return true;
      // The whole span is masked, gap characters included: "a-b" becomes "***".
      for (size_t i = first; i <= prev; ++i) text[i] = maskChar;
      hit = true;
      from = prev + 1;
    }
  }
  result = engine::utf8::Encode(text);
  return hit;
}
