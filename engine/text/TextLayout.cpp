/*
 * Text becomes quads in stages: ParseRichText fills the spans, Builder shapes them into one flat
 * list of items, BreakLines cuts that list into index ranges, and LayoutText aligns the ranges and
 * writes the quads. Measure joins the shaping and breaking stages and rebuilds the items on each
 * call, so a line's indices fit only items built at the same size. The working lists live in a
 * per-thread Scratch held through ScratchLease. Positions are y up, with the origin at the box's
 * bottom-left.
 */
#include "engine/text/TextLayout.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <memory>

#include "engine/text/Utf8.h"

namespace engine {
namespace {

// The unit of line breaking: one shaped glyph, inline sprite or newline. Metrics are copied in
// from the span's primary face, so lines can be measured without going back to the fonts.
struct Item {
  enum class Kind : uint8_t { Glyph, Sprite, Newline };
  Kind kind = Kind::Glyph;
  bool clusterStart = true;  // first glyph of its character cluster
  bool space = false;        // white space: may hang at a line end
  bool breakBefore = false;  // a line may start at this item
  FontFace* face = nullptr;
  uint32_t glyph = 0;
  int px = 0;
  float advance = 0, xoff = 0, yoff = 0;
  float ascent = 0, descent = 0, lineHeight = 0;
  glm::vec4 color{1};
  bool baseRgb = true;
  // Borrowed from the settings or from a span, so an item must not outlive either; the quad gets
  // its own copy.
  const std::string* material = nullptr;
  int span = -1;  // sprite: index into spans
};

// 0x3000 is the full-width space of CJK text.
bool IsSpace(char32_t c) { return c == ' ' || c == '\t' || c == 0x3000 || c == 0xA0; }
bool NoBreakBefore(char32_t c) {
  // Closing punctuation stays on the line of the character before it.
  switch (c) {
    case 0x3001: case 0x3002: case 0xFF0C: case 0xFF0E: case 0xFF01: case 0xFF1F: case 0xFF1A: case 0xFF1B:
    case 0x300D: case 0x300F: case 0x3011: case 0xFF09: case ',': case '.': case '!': case '?': case ')':
      return true;
    default:
      return false;
  }
}

// A range of items rather than a copy of them. Descent is zero or negative, as it lies below the
// baseline.
struct Line {
  size_t begin = 0, end = 0;  // items [begin, end)
  float width = 0;            // without trailing spaces
  float ascent = 0, descent = 0, lineHeight = 0;
};

struct Measured {
  std::vector<Line> lines;
  float width = 0, height = 0;
};

// The working lists of a layout, kept between layouts.
struct Scratch {
  std::vector<RichSpan> spans;
  std::vector<Item> items;
  std::u32string cps;
  Measured unwrapped, wrapped;
  // One HarfBuzz buffer serves all runs. The struct owns it, and copying is off because two owners
  // would destroy it twice.
  hb_buffer_t* buf = hb_buffer_create();
  Scratch() = default;
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  ~Scratch() { hb_buffer_destroy(buf); }
};

// The thread's kept scratch, or a fresh one while the kept one is in use (a layout inside a layout).
class ScratchLease {
 public:
  ScratchLease() {
    static thread_local Scratch kept;
    static thread_local bool busy = false;
    // A nested layout can come from a sprite resolver that measures text itself. It must not clear
    // the lists the outer layout is still reading, so it gets its own set, freed with the lease.
    if (busy) {
      own_ = std::make_unique<Scratch>();
      s_ = own_.get();
    } else {
      busy = true;
      busy_ = &busy;
      s_ = &kept;
    }
  }
  ~ScratchLease() {
    // busy_ stays null in a nested lease, so ending that one does not release the outer lease's
    // scratch.
    if (busy_) *busy_ = false;
  }
  ScratchLease(const ScratchLease&) = delete;
  ScratchLease& operator=(const ScratchLease&) = delete;
  Scratch& operator*() const { return *s_; }

 private:
  Scratch* s_ = nullptr;
  std::unique_ptr<Scratch> own_;
  bool* busy_ = nullptr;
};

// Holds references into the settings and the scratch, so it must not outlive either.
struct Builder {
  const TextSettings& st;
  const std::vector<RichSpan>& spans;
  std::shared_ptr<Font> baseFont;
  std::vector<Item>& items;
  std::u32string& cps;
  // Items keep raw FontFace pointers; these references hold fonts named by tags until the quads
  // are made.
  std::vector<std::shared_ptr<Font>> keepFonts;
  hb_buffer_t* buf = nullptr;

  Builder(const TextSettings& s, Scratch& sc) : st(s), spans(sc.spans), items(sc.items), cps(sc.cps), buf(sc.buf) {
    baseFont = st.font ? st.font : TextEngine::Shared().DefaultFont();
  }

  Font* FontOf(const RichSpan& s) {
    if (s.font.empty()) return baseFont.get();
    auto f = TextEngine::Shared().GetFont(s.font);
    keepFonts.push_back(f);
    return f.get();
  }

  // The label's alpha multiplies in whichever tag applies, and an alpha tag replaces the alpha of
  // a colour tag. With label alpha 0.8, a colour tag of alpha 0.5 gives 0.4; adding an alpha tag
  // of 0.25 gives 0.2.
  glm::vec4 ColorOf(const RichSpan& s) const {
    glm::vec4 c = st.color;
    if (s.color) c = glm::vec4(s.color->r, s.color->g, s.color->b, s.color->a * st.color.a);
    if (s.alpha) c.a = *s.alpha * st.color.a;
    return c;
  }

  void Build(float baseSize) {
    items.clear();
    // These flags carry over from span to span, so a tag in the middle of a word does not create a
    // place to break.
    bool prevSpace = false, prevCjk = false, first = true;
    for (size_t si = 0; si < spans.size(); ++si) {
      const RichSpan& s = spans[si];
      // A span with its own size ignores baseSize, so auto-size changes only the spans without
      // one.
      float size = (s.size > 0 ? s.size : baseSize) * s.sizeScale;
      int px = GlyphPixelSize(size);
      Font* font = FontOf(s);
      FontFace* prim = font ? font->primary() : nullptr;
      float asc = px * 0.8f, desc = -px * 0.2f, lh = px * 1.15f;
      if (prim) {
        prim->SetPixelSize(px);
        asc = prim->ascender();
        desc = prim->descender();
        lh = prim->lineHeight();
      }
      // The newline carries metrics of its own, which give an otherwise empty line its height.
      if (s.kind == RichSpan::Kind::LineBreak) {
        Item it;
        it.kind = Item::Kind::Newline;
        it.px = px;
        it.ascent = asc;
        it.descent = desc;
        it.lineHeight = lh;
        items.push_back(it);
        prevSpace = false;
        prevCjk = false;
        first = true;
        continue;
      }
      if (s.kind == RichSpan::Kind::Sprite) {
        InlineSpriteInfo info;
        if (st.spriteResolver) info = st.spriteResolver(s);
        Item it;
        it.kind = Item::Kind::Sprite;
        it.px = px;
        // Width follows the aspect: size 30 with aspect 2 takes 60. An aspect of zero or less
        // counts as square.
        it.advance = size * (info.aspect > 0 ? info.aspect : 1.f);
        it.ascent = asc;
        it.descent = desc;
        it.lineHeight = lh;
        it.color = ColorOf(s);
        it.baseRgb = !s.color;
        it.span = static_cast<int>(si);
        it.breakBefore = !first;
        items.push_back(it);
        prevSpace = false;
        prevCjk = true;  // a line may break after an inline sprite
        first = false;
        continue;
      }
      if (!font || !prim) continue;
      cps.clear();
      for (size_t at = 0; at < s.text.size();) cps += utf8::Next(s.text, at);
      const glm::vec4 color = ColorOf(s);
      const std::string* material = s.material.empty() ? &st.material : &s.material;
      size_t runStart = 0;
      while (runStart < cps.size()) {
        // Shaping works with one face at a time, so the text is cut into runs that share a face. A
        // combining mark has to be shaped together with its base, which is why marks do not end a
        // run.
        FontFace* face = font->FaceFor(cps[runStart]);
        size_t runEnd = runStart + 1;
        while (runEnd < cps.size()) {
          char32_t c = cps[runEnd];
          // Spaces and marks stay in the current run.
          if (!(IsSpace(c) || (c >= 0x300 && c <= 0x36F)) && font->FaceFor(c) != face) break;
          ++runEnd;
        }
        if (!face) { runStart = runEnd; continue; }
        face->SetPixelSize(px);
        hb_buffer_clear_contents(buf);
        // The whole text is passed with the run's offset and length, so HarfBuzz sees the
        // neighbouring characters and its cluster values index cps, not the run. The lookup
        // cps[cl] below relies on that.
        hb_buffer_add_utf32(buf, reinterpret_cast<const uint32_t*>(cps.data()), static_cast<int>(cps.size()),
                            static_cast<unsigned>(runStart), static_cast<int>(runEnd - runStart));
        // Clearing the buffer also drops its direction, script and language, and hb_shape needs
        // them, so they are guessed anew for each run.
        hb_buffer_guess_segment_properties(buf);
        hb_shape(face->hb(), buf, nullptr, 0);
        unsigned n = 0;
        hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &n);
        hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &n);
        uint32_t lastCluster = UINT32_MAX;
        for (unsigned g = 0; g < n; ++g) {
          Item it;
          it.face = face;
          // After shaping, codepoint holds the face's glyph index, no longer a character.
          it.glyph = info[g].codepoint;
          it.px = px;
          // Positions come in 64ths of a pixel: 640 is an advance of 10.
          it.advance = pos[g].x_advance / 64.f;
          it.xoff = pos[g].x_offset / 64.f;
          it.yoff = pos[g].y_offset / 64.f;
          it.ascent = asc;
          it.descent = desc;
          it.lineHeight = lh;
          it.color = color;
          it.baseRgb = !s.color;
          it.material = material;
          uint32_t cl = info[g].cluster;
          // Glyphs of one character cluster share a value: clusters 0, 0, 2 give true, false,
          // true. The later glyphs keep space and breakBefore false, so no break is offered inside
          // a cluster.
          it.clusterStart = cl != lastCluster;
          if (it.clusterStart && cl < cps.size()) {
            char32_t c = cps[cl];
            bool cjk = utf8::IsCjk(c);
            it.space = IsSpace(c);
            // A break is allowed after a space, or where either neighbour is CJK unless this
            // character is closing punctuation. In "a b" the b may start a line; a full-width
            // comma after an ideograph may not.
            it.breakBefore = !first && !it.space && (prevSpace || ((cjk || prevCjk) && !NoBreakBefore(c)));
            prevSpace = it.space;
            prevCjk = cjk;
            first = false;
          }
          lastCluster = cl;
          items.push_back(it);
        }
        runStart = runEnd;
      }
    }
  }
};

// Trailing spaces and the newline are left out, so centred and right-aligned lines are placed by
// their visible part: advances 10, 10 and a space of 5 give 20.
float WidthOf(const std::vector<Item>& items, size_t b, size_t e) {
  while (e > b && (items[e - 1].space || items[e - 1].kind == Item::Kind::Newline)) --e;
  float w = 0;
  for (size_t k = b; k < e; ++k) w += items[k].advance;
  return w;
}

// Greedy breaking: items are added until one does not fit, then the line closes at the last
// allowed break. A maxWidth of zero or less turns wrapping off, leaving only newlines to split the
// text.
void BreakLines(const std::vector<Item>& items, float maxWidth, float baseAsc, float baseDesc, float baseLh,
                std::vector<Line>& lines) {
  lines.clear();
  size_t start = 0;
  auto close = [&](size_t b, size_t e) {
    Line ln;
    ln.begin = b;
    ln.end = e;
    ln.width = WidthOf(items, b, e);
    for (size_t k = b; k < e; ++k) {
      ln.ascent = std::max(ln.ascent, items[k].ascent);
      ln.descent = std::min(ln.descent, items[k].descent);
      ln.lineHeight = std::max(ln.lineHeight, items[k].lineHeight);
    }
    // Reached by a line without items, such as empty text or the line after a final newline.
    if (ln.lineHeight <= 0) {
      ln.ascent = baseAsc;
      ln.descent = baseDesc;
      ln.lineHeight = baseLh;
    }
    lines.push_back(ln);
  };
  float x = 0;
  size_t lastBreak = SIZE_MAX;
  size_t k = 0;
  while (k < items.size()) {
    const Item& it = items[k];
    if (it.kind == Item::Kind::Newline) {
      // The newline belongs to the line it ends, so its metrics count there.
      close(start, k + 1);
      start = k + 1;
      x = 0;
      lastBreak = SIZE_MAX;
      ++k;
      continue;
    }
    // A break at the line's first item would close an empty line and make no progress.
    if (it.breakBefore && k > start) lastBreak = k;
    // Spaces may hang past the edge, and the first item is accepted however wide it is. With a
    // limit of 25, letters of 10 and a space of 5, "aa bb" reaches 25 after the space; the first b
    // would need 35, so the line closes before it with width 20.
    if (maxWidth > 0 && !it.space && k > start && x + it.advance > maxWidth + 0.01f) {
      // With no break point in the line, it splits before k, even inside a word. The split stays
      // above start, so each pass uses up at least one item.
      size_t at = (lastBreak != SIZE_MAX && lastBreak > start) ? lastBreak : k;
      // Never split inside a cluster.
      while (at > start + 1 && !items[at].clusterStart) --at;
      close(start, at);
      start = at;
      while (start < items.size() && items[start].space) ++start;  // the break eats the spaces
      x = 0;
      lastBreak = SIZE_MAX;
      // Items after the break are measured again as part of the new line.
      k = start;
      continue;
    }
    x += it.advance;
    ++k;
  }
  // Empty text still gives one line, and "a" followed by a newline gives two. The lines.empty()
  // test must come before items.back(), which needs a non-empty list.
  if (start < items.size() || lines.empty() || items.back().kind == Item::Kind::Newline) close(start, items.size());
}

void Measure(Builder& b, float size, float maxWidth, Measured& m) {
  b.Build(size);
  FontFace* prim = b.baseFont ? b.baseFont->primary() : nullptr;
  int px = GlyphPixelSize(size);
  float asc = px * 0.8f, desc = -px * 0.2f, lh = px * 1.15f;
  if (prim) {
    // Build may have left this face at another span's size, so the size is set again before its
    // metrics are read.
    prim->SetPixelSize(px);
    asc = prim->ascender();
    desc = prim->descender();
    lh = prim->lineHeight();
  }
  m.width = m.height = 0;
  BreakLines(b.items, maxWidth, asc, desc, lh, m.lines);
  for (size_t i = 0; i < m.lines.size(); ++i) {
    m.width = std::max(m.width, m.lines[i].width);
    // The first line counts from ascent to descent, later ones by their spaced line height. With
    // ascent 16, descent -4 and line height 23, three lines give 20 + 23 + 23 = 66.
    if (i == 0) m.height = m.lines[i].ascent - m.lines[i].descent;
    else m.height += m.lines[i].lineHeight * b.st.lineSpacing;
  }
  // Trailing empty line from a final newline counts only through its line height (already added).
}

}  // namespace

// Uses fontSize as it is; the auto-size, wrap and box settings play no part, and only wrapWidth
// decides on wrapping.
glm::vec2 MeasureText(std::string_view text, const TextSettings& settings, float wrapWidth) {
  ScratchLease lease;
  Scratch& sc = *lease;
  ParseRichText(text, settings.richText, sc.spans);
  Builder b(settings, sc);
  Measure(b, settings.fontSize, wrapWidth, sc.unwrapped);
  return {sc.unwrapped.width, sc.unwrapped.height};
}

TextLayoutResult LayoutText(std::string_view text, const TextSettings& st) {
  TextLayoutResult r;
  LayoutText(text, st, r);
  return r;
}

void LayoutText(std::string_view text, const TextSettings& st, TextLayoutResult& r) {
  ScratchLease lease;
  Scratch& sc = *lease;
  ParseRichText(text, st.richText, sc.spans);
  const std::vector<RichSpan>& spans = sc.spans;
  Builder b(st, sc);
  const float wrapW = st.wrap ? st.box.x : -1.f;

  float size = st.fontSize;
  if (st.autoSize) {
    // Only whole sizes are tried, at least 1, and hi is kept from falling below lo.
    int lo = std::max(1, static_cast<int>(std::floor(st.minSize)));
    int hi = std::max(lo, static_cast<int>(std::floor(st.maxSize)));
    auto fits = [&](int s) {
      Measured& m = sc.wrapped;
      Measure(b, static_cast<float>(s), wrapW, m);
      return m.width <= st.box.x + 0.5f && m.height <= st.box.y + 0.5f;
    };
    if (fits(hi)) size = static_cast<float>(hi);
    else {
      // Binary search in which hi is known not to fit. If 13 is the largest that fits between 10
      // and 20, it tries 15, 12, 13 and 14, and ends with lo 13. The minimum itself is not tested,
      // so it is used even when nothing fits.
      while (hi - lo > 1) {
        int mid = (lo + hi) / 2;
        if (fits(mid)) lo = mid;
        else hi = mid;
      }
      size = static_cast<float>(lo);
    }
  }
  // Preferred width: no wrapping.
  Measure(b, size, -1.f, sc.unwrapped);
  r.preferredWidth = sc.unwrapped.width;
  // The size search may have left items of another size behind, so measuring is repeated at the
  // final one. Both passes build the same items, so the indices of either line list fit b.items.
  if (wrapW > 0) Measure(b, size, wrapW, sc.wrapped);
  const Measured& m = wrapW > 0 ? sc.wrapped : sc.unwrapped;
  r.preferredHeight = m.height;
  r.fontSize = size;
  r.width = m.width;
  r.height = m.height;
  r.lineCount = static_cast<int>(m.lines.size());
  r.overflow = m.height > st.box.y + 0.5f;

  // The enum runs row by row, three to a row: MiddleRight is 5, giving column 2 and row 1.
  const int col = static_cast<int>(st.alignment) % 3;
  const int row = static_cast<int>(st.alignment) / 3;
  // The y of the text's upper edge. In a box 100 high, text 40 high starts at 100, 70 or 40 for
  // the upper, middle and lower rows.
  float top = st.box.y;
  if (row == 1) top = st.box.y * 0.5f + m.height * 0.5f;
  else if (row == 2) top = m.height;

  TextEngine& te = TextEngine::Shared();
  const float inv = 1.f / AtlasPage::kSize;
  float baseline = top;
  r.lineWidths.clear();
  // Grown in large steps: a pooled label that shows one text after another stops allocating soon.
  if (r.glyphs.capacity() < b.items.size()) r.glyphs.reserve(std::bit_ceil(std::max<size_t>(b.items.size(), 16)));
  // Quads from the previous layout are overwritten in place to keep their string storage. Each
  // field must therefore be assigned below, or a reused quad shows an old value.
  size_t glyphCount = 0, spriteCount = 0;
  for (size_t li = 0; li < m.lines.size(); ++li) {
    const Line& ln = m.lines[li];
    if (li == 0) baseline = top - ln.ascent;
    else baseline -= ln.lineHeight * st.lineSpacing;
    r.lineWidths.push_back(ln.width);
    float x = 0;
    if (col == 1) x = (st.box.x - ln.width) * 0.5f;
    else if (col == 2) x = st.box.x - ln.width;
    for (size_t k = ln.begin; k < ln.end; ++k) {
      const Item& it = b.items[k];
      if (it.kind == Item::Kind::Newline) continue;
      if (it.kind == Item::Kind::Sprite) {
        SpriteQuad& q = spriteCount < r.sprites.size() ? r.sprites[spriteCount] : r.sprites.emplace_back();
        ++spriteCount;
        // Copied, because the spans belong to the scratch and the next layout overwrites them.
        q.span = spans[it.span];
        float h = static_cast<float>(it.px);
        // The sprite sits slightly below the baseline: with px 20 and descent -4 it spans from
        // -2.4 to 17.6.
        q.min = {x, baseline + it.descent * 0.6f};
        q.max = {x + it.advance, baseline + it.descent * 0.6f + h};
        q.color = q.span.spriteTint ? it.color : glm::vec4(1, 1, 1, it.color.a);
        q.baseRgb = q.span.spriteTint && it.baseRgb;
        x += it.advance;
        continue;
      }
      const AtlasGlyph& g = te.GetGlyph(it.face, it.glyph, it.px);
      // Glyphs without an image, such as spaces, give no quad but still move x on.
      if (g.page >= 0 && g.w > 0) {
        GlyphQuad& q = glyphCount < r.glyphs.size() ? r.glyphs[glyphCount] : r.glyphs.emplace_back();
        ++glyphCount;
        q.page = g.page;
        // Glyph origins snap to whole pixels while x stays unrounded, so the error does not add
        // up: advances of 10.4 put glyphs at 0, 10 and 21.
        float gx = std::round(x + it.xoff) + g.left;
        float gy = std::round(baseline + it.yoff) + g.top;
        q.min = {gx, gy - g.h};
        q.max = {gx + g.w, gy};
        q.uvMin = {g.x * inv, g.y * inv};
        q.uvMax = {(g.x + g.w) * inv, (g.y + g.h) * inv};
        q.color = it.color;
        q.baseRgb = it.baseRgb;
        if (it.material) q.material = *it.material;
        else q.material.clear();
      }
      x += it.advance;
    }
  }
  // Drops quads left over from a longer earlier text.
  r.glyphs.resize(glyphCount);
  r.sprites.resize(spriteCount);
}

}  // namespace engine
