/*
 * Parses rich-text markup into a flat list of styled spans, and escapes or strips such markup.
 * ParseRichText scans once, gathering plain characters in a pending buffer under the current
 * style; a recognised tag first flushes that buffer as a span, then changes the style. Value tags
 * save the old style on a stack per tag kind, while bold, italic, underline and strike are nesting
 * counters. What is not recognised stays in the text as typed. The escape functions produce the
 * entities that the parser turns back into characters.
 */
#include "engine/text/RichText.h"

#include "engine/text/EscapeText.h"

#include <cctype>
#include <charconv>
#include <cstdlib>

#include "engine/core/Strings.h"

namespace engine {
namespace {

// Returns -1 for a non-hex character; callers test for that before using the digit.
int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// One tag: its name and its attributes. `<sprite="Coin" index=0>` gives name "sprite", value "Coin",
// attrs {index: 0}.
struct Tag {
  bool closing = false;
  std::string name;
  std::string value;
  bool hasValue = false;
  std::vector<std::pair<std::string, std::string>> attrs;
  const std::string* Attr(std::string_view key) const {
    for (auto& [k, v] : attrs)
      if (k == key) return &v;
    return nullptr;
  }
};

// Reads what stands between '<' and '>': an optional slash, a name, an optional =value, then
// attributes. The name must follow at once, so the body " 5 " from "3 < 5 > 2" is refused and
// shows as typed. Names and keys are lowercased, values keep their case.
bool ParseTag(std::string_view body, Tag& tag) {
  size_t i = 0;
  auto skipWs = [&] { while (i < body.size() && (body[i] == ' ' || body[i] == '\t')) ++i; };
  if (i < body.size() && body[i] == '/') { tag.closing = true; ++i; }
  size_t start = i;
  while (i < body.size() && (std::isalnum(static_cast<unsigned char>(body[i])) || body[i] == '-' || body[i] == '_')) ++i;
  if (i == start) return false;
  tag.name = strings::ToLowerAscii(body.substr(start, i - start));
  auto readValue = [&](std::string& out) -> bool {
    skipWs();
    if (i < body.size() && (body[i] == '"' || body[i] == '\'')) {
      char q = body[i++];
      size_t s = i;
      while (i < body.size() && body[i] != q) ++i;
      // A quote left open refuses the whole tag. As the caller ends a tag at the first '>', a
      // quoted value cannot contain that character.
      if (i >= body.size()) return false;
      out = std::string(body.substr(s, i - s));
      ++i;
      return true;
    }
    size_t s = i;
    while (i < body.size() && body[i] != ' ' && body[i] != '\t') ++i;
    out = std::string(body.substr(s, i - s));
    return true;
  };
  skipWs();
  if (i < body.size() && body[i] == '=') {
    ++i;
    if (!readValue(tag.value)) return false;
    tag.hasValue = true;
  }
  for (;;) {
    skipWs();
    if (i >= body.size()) break;
    size_t ks = i;
    while (i < body.size() && body[i] != '=' && body[i] != ' ' && body[i] != '\t') ++i;
    std::string key = strings::ToLowerAscii(body.substr(ks, i - ks));
    if (key.empty()) return false;
    std::string val;
    skipWs();
    if (i < body.size() && body[i] == '=') {
      ++i;
      if (!readValue(val)) return false;
    }
    // A key without '=' is kept with an empty value. In <br/> the slash becomes such a key, and
    // since br allows no attributes the tag shows as typed.
    tag.attrs.emplace_back(std::move(key), std::move(val));
  }
  if (tag.closing && (tag.hasValue || !tag.attrs.empty())) return false;
  return true;
}

// Succeeds only if the number uses up the whole text, so "40px" fails. The copy supplies the
// terminating zero strtof needs.
bool ParseFloat(std::string_view s, float& out) {
  std::string t(s);
  if (t.empty()) return false;
  char* end = nullptr;
  out = std::strtof(t.c_str(), &end);
  return end && *end == '\0';
}

// Appends an entity at text[i] ('&') to out; false when it is not one we resolve.
bool ReadEntity(std::string_view text, size_t& i, std::string& out) {
  static const std::pair<std::string_view, char> kEntities[] = {{"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}};
  for (auto& [e, c] : kEntities)
    if (text.substr(i, e.size()) == e) {
      out += c;
      i += e.size();
      return true;
    }
  return false;
}

// The style in force at the current point of the scan. Size -1 means no absolute size is set; the
// four counters are on while above zero, so in <b><b>x</b>y</b> the y is still bold.
struct Style {
  std::optional<glm::vec4> color;
  std::optional<float> alpha;
  float size = -1.f, sizeScale = 1.f;
  std::string font, material;
  int bold = 0, italic = 0, underline = 0, strike = 0;
};

}  // namespace

// On failure `out` is left as it was. Hex digits and names match in either case, and alpha is 1
// unless given.
bool ParseColor(std::string_view v, glm::vec4& out) {
  if (v.empty()) return false;
  if (v[0] == '#') {
    std::string_view h = v.substr(1);
    for (char c : h)
      if (Hex(c) < 0) return false;
    if (h.size() == 3 || h.size() == 4) {
      float ch[4] = {1, 1, 1, 1};
      // Times 17 doubles the digit: in #F80 the 8 becomes 136, the same as 88 in hex.
      for (size_t k = 0; k < h.size(); ++k) ch[k] = Hex(h[k]) * 17 / 255.f;
      out = {ch[0], ch[1], ch[2], ch[3]};
      return true;
    }
    if (h.size() == 6 || h.size() == 8) {
      float ch[4] = {1, 1, 1, 1};
      for (size_t k = 0; k < h.size() / 2; ++k) ch[k] = (Hex(h[2 * k]) * 16 + Hex(h[2 * k + 1])) / 255.f;
      out = {ch[0], ch[1], ch[2], ch[3]};
      return true;
    }
    return false;
  }
  static const std::pair<std::string_view, glm::vec4> kNames[] = {
      {"red", {1, 0, 0, 1}},       {"green", {0, 1, 0, 1}},    {"blue", {0, 0, 1, 1}},
      {"yellow", {1, 1, 0, 1}},    {"white", {1, 1, 1, 1}},    {"black", {0, 0, 0, 1}},
      {"orange", {1, 0.5f, 0, 1}}, {"purple", {0.63f, 0.13f, 0.94f, 1}},
      {"grey", {0.5f, 0.5f, 0.5f, 1}}, {"gray", {0.5f, 0.5f, 0.5f, 1}}};
  std::string l = strings::ToLowerAscii(v);
  for (auto& [n, c] : kNames)
    if (l == n) { out = c; return true; }
  return false;
}

std::vector<RichSpan> ParseRichText(std::string_view text, bool richText) {
  std::vector<RichSpan> spans;
  ParseRichText(text, richText, spans);
  return spans;
}

// Here `text` must not point into a string held by `spans`, since those are cleared and rewritten
// during the scan. Empty text gives no spans.
void ParseRichText(std::string_view text, bool richText, std::vector<RichSpan>& spans) {
  // The spans already in `spans` are written over (their strings keep their storage), so a label
  // parsed again, or a kept scratch list, allocates nothing for text it has held before.
  size_t used = 0;
  // Hands out the next slot, reset to defaults because it may hold a span from an earlier parse.
  // The reference lasts until the next call, which may grow the vector.
  auto next = [&]() -> RichSpan& {
    if (used == spans.size()) spans.emplace_back();
    RichSpan& s = spans[used++];
    s.kind = RichSpan::Kind::Text;
    s.text.clear();
    s.color.reset();
    s.alpha.reset();
    s.size = -1.f;
    s.sizeScale = 1.f;
    s.font.clear();
    s.material.clear();
    s.bold = s.italic = s.underline = s.strike = false;
    s.spriteAsset.clear();
    s.spriteName.clear();
    s.spriteIndex = -1;
    s.spriteTint = false;
    return s;
  };
  std::vector<std::optional<glm::vec4>> colors;
  std::vector<std::optional<float>> alphas;
  std::vector<std::pair<float, float>> sizes;
  std::vector<std::pair<std::string, std::string>> fonts;
  static thread_local std::string pending;  // not re-entered: nothing here calls out
  pending.clear();
  Style cur;

  // Must run before a style change, so that the characters gathered so far go out with the style
  // they were read under. With nothing pending it adds no span.
  auto flush = [&] {
    if (pending.empty()) return;
    RichSpan& s = next();
    s.text.assign(pending);
    pending.clear();
    s.color = cur.color;
    s.alpha = cur.alpha;
    s.size = cur.size;
    s.sizeScale = cur.sizeScale;
    s.font = cur.font;
    s.material = cur.material;
    s.bold = cur.bold > 0;
    s.italic = cur.italic > 0;
    s.underline = cur.underline > 0;
    s.strike = cur.strike > 0;
  };
  auto lineBreak = [&] {
    flush();
    // The break carries the size and font in force where it falls, but no colour, alpha or bold.
    RichSpan& s = next();
    s.kind = RichSpan::Kind::LineBreak;
    s.size = cur.size;
    s.sizeScale = cur.sizeScale;
    s.font = cur.font;
  };

  bool noparse = false;
  size_t i = 0;
  while (i < text.size()) {
    char c = text[i];
    if (c == '\n') { lineBreak(); ++i; continue; }
    // Dropped in both modes, so "\r\n" gives a single line break.
    if (c == '\r') { ++i; continue; }
    if (!richText) { pending += c; ++i; continue; }
    // Comes before the noparse check, so entities resolve inside <noparse> as well. The result is
    // not scanned again: "&amp;lt;" comes out as "&lt;", not as '<'.
    if (c == '&' && ReadEntity(text, i, pending)) continue;
    if (c != '<') { pending += c; ++i; continue; }
    size_t close = text.find('>', i + 1);
    size_t nextOpen = text.find('<', i + 1);
    // With no '>' ahead, or another '<' before it, this '<' is plain text. In "a < b <i>" the
    // first is kept and the second still opens a tag.
    if (close == std::string_view::npos || (nextOpen != std::string_view::npos && nextOpen < close)) {
      pending += c;
      ++i;
      continue;
    }
    std::string_view body = text.substr(i + 1, close - i - 1);
    Tag tag;
    bool ok = ParseTag(body, tag);
    // Between the noparse tags only </noparse> acts; another tag, even a second <noparse>, stays
    // as text. Without a closing tag this lasts to the end.
    if (noparse) {
      if (ok && tag.closing && tag.name == "noparse") { noparse = false; i = close + 1; continue; }
      pending += c;
      ++i;
      continue;
    }
    bool handled = false;
    if (ok) {
      const std::string& n = tag.name;
      if (!tag.closing) {
        if (n == "color" && tag.hasValue) {
          glm::vec4 col;
          if (ParseColor(tag.value, col)) {
            flush();
            colors.push_back(cur.color);
            cur.color = col;
            handled = true;
          }
        } else if (n == "alpha" && tag.hasValue) {
          std::string v = tag.value;
          if (v.size() == 3 && v[0] == '#' && Hex(v[1]) >= 0 && Hex(v[2]) >= 0) {
            flush();
            alphas.push_back(cur.alpha);
            // Two hex digits scaled to 0..1: #80 is 128/255, about 0.5.
            cur.alpha = (Hex(v[1]) * 16 + Hex(v[2])) / 255.f;
            handled = true;
          }
        } else if (n == "size" && tag.hasValue) {
          float f = 0;
          std::string v = tag.value;
          bool pct = !v.empty() && v.back() == '%';
          if (pct) v.pop_back();
          if (ParseFloat(v, f) && f > 0) {
            flush();
            sizes.emplace_back(cur.size, cur.sizeScale);
            // Percentages multiply, so <size=50%> inside <size=50%> gives 0.25. An absolute size
            // sets the scale back to 1, and a percentage inside it then applies to that size.
            if (pct) cur.sizeScale *= f / 100.f;
            else { cur.size = f; cur.sizeScale = 1.f; }
            handled = true;
          }
        } else if (n == "font" && tag.hasValue) {
          flush();
          fonts.emplace_back(cur.font, cur.material);
          cur.font = tag.value;
          // Without a material attribute the outer material stays in force; the closing tag
          // restores font and material together.
          if (const std::string* m = tag.Attr("material")) cur.material = *m;
          handled = true;
        } else if (n == "sprite") {
          // Built apart from the list, because whether the tag counts is known only once its
          // attributes are read; taking a slot earlier would leave an empty span behind.
          RichSpan s;
          s.kind = RichSpan::Kind::Sprite;
          s.spriteAsset = tag.hasValue ? tag.value : std::string();
          if (const std::string* nm = tag.Attr("name")) s.spriteName = *nm;
          if (const std::string* ix = tag.Attr("index")) {
            int v = -1;
            auto r = std::from_chars(ix->data(), ix->data() + ix->size(), v);
            if (r.ec == std::errc() && v >= 0) s.spriteIndex = v;
          }
          if (const std::string* t = tag.Attr("tint")) s.spriteTint = *t == "1" || *t == "true";
          // A sprite needs an asset, a name or an index of 0 or more; a bare <sprite> shows as
          // typed.
          if (!s.spriteAsset.empty() || !s.spriteName.empty() || s.spriteIndex >= 0) {
            flush();
            s.color = cur.color;
            s.alpha = cur.alpha;
            s.size = cur.size;
            s.sizeScale = cur.sizeScale;
            next() = std::move(s);
            handled = true;
          }
        } else if ((n == "b" || n == "i" || n == "u" || n == "s") && !tag.hasValue && tag.attrs.empty()) {
          flush();
          (n == "b" ? cur.bold : n == "i" ? cur.italic : n == "u" ? cur.underline : cur.strike)++;
          handled = true;
        } else if (n == "br" && !tag.hasValue && tag.attrs.empty()) {
          lineBreak();
          handled = true;
        } else if (n == "noparse" && !tag.hasValue && tag.attrs.empty()) {
          noparse = true;
          handled = true;
        }
      } else {
        // A closing tag undoes the latest change of its own kind only, so in
        // <color=red><b>x</color>y</b> the y loses the colour but stays bold. With nothing open it
        // is removed from the text and changes nothing.
        flush();
        handled = true;
        if (n == "color") {
          if (!colors.empty()) { cur.color = colors.back(); colors.pop_back(); }
        } else if (n == "alpha") {
          if (!alphas.empty()) { cur.alpha = alphas.back(); alphas.pop_back(); }
        } else if (n == "size") {
          if (!sizes.empty()) { cur.size = sizes.back().first; cur.sizeScale = sizes.back().second; sizes.pop_back(); }
        } else if (n == "font") {
          if (!fonts.empty()) { cur.font = fonts.back().first; cur.material = fonts.back().second; fonts.pop_back(); }
        } else if (n == "b") { if (cur.bold > 0) cur.bold--; }
        else if (n == "i") { if (cur.italic > 0) cur.italic--; }
        else if (n == "u") { if (cur.underline > 0) cur.underline--; }
        else if (n == "s") { if (cur.strike > 0) cur.strike--; }
        else handled = false;
      }
    }
    // For an unhandled tag just the '<' is kept and the scan goes on right after it, so the rest
    // of the tag passes through as ordinary text.
    if (handled) i = close + 1;
    else { pending += c; ++i; }
  }
  flush();
  // Cuts off spans left from a longer earlier parse.
  spans.resize(used);
}

// Measures first, then writes, so the buffer grows at most once. "a<b&c" is 5 characters plus 3
// for '<' and 4 for '&', giving the 12 of "a&lt;b&amp;c". `text` must not view `out`, which is
// cleared before it is read. Escaping twice makes the entities themselves visible.
void EscapeRichTextInto(std::string_view text, std::string& out) {
  size_t size = text.size();
  for (char c : text) size += c == '<' || c == '>' ? 3 : c == '&' ? 4 : 0;
  out.clear();
  if (size == text.size()) {
    out.assign(text);
    return;
  }
  out.reserve(size);
  for (char c : text) {
    if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else if (c == '&') out += "&amp;";
    else out += c;
  }
}

// One buffer per thread: a second call overwrites the first result, so two results cannot be used
// in one expression, and a result must not be passed back in.
const std::string& EscapeRichTextScratch(std::string_view text) {
  static thread_local std::string kept;
  EscapeRichTextInto(text, kept);
  return kept;
}

std::string EscapeRichText(std::string_view text) {
  // Sized exactly: a short name stays in the string's own storage.
  std::string out;
  EscapeRichTextInto(text, out);
  return out;
}

// Runs the full parser, so it removes just what ParseRichText recognises; unknown tags remain, and
// <br> becomes a newline.
std::string StripRichText(std::string_view text) {
  std::string out;
  for (const RichSpan& s : ParseRichText(text, true)) {
    if (s.kind == RichSpan::Kind::Text) out += s.text;
    else if (s.kind == RichSpan::Kind::LineBreak) out += '\n';
  }
  return out;
}

}  // namespace engine
