/*
 * Checks the path from tagged text to placed glyphs in three stages: parsing into spans, laying
 * spans out in a box, and reserving room for glyphs in atlas pages. Escaping is tested by sending
 * its output back through the parser, so the two must agree on what counts as a tag. Functions
 * that write into a kept list or buffer are held to the result of their fresh counterparts. Layout
 * tests mostly check bounds rather than exact positions, because glyph sizes depend on the font
 * faces found.
 */
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <vector>

#include "engine/text/EscapeText.h"
#include "engine/text/Font.h"
#include "engine/text/RichText.h"
#include "engine/text/TextLayout.h"

using namespace engine;

TEST(RichText, ParsesColourSizeFontAndSpriteTags) {
  auto spans = ParseRichText("a<color=#FF0000>b<size=20>c</size></color><font=\"font_en SDF\" material=\"Gold\">d</font>"
                             "<sprite=\"Coin\" index=0>e");
  // Closing tags make no span of their own: the six are a, b, c, d, the sprite and e.
  ASSERT_EQ(spans.size(), 6u);
  EXPECT_EQ(spans[0].text, "a");
  EXPECT_FALSE(spans[0].color.has_value());
  EXPECT_EQ(spans[1].text, "b");
  ASSERT_TRUE(spans[1].color.has_value());
  EXPECT_FLOAT_EQ(spans[1].color->r, 1.f);
  EXPECT_FLOAT_EQ(spans[1].color->g, 0.f);
  EXPECT_EQ(spans[2].text, "c");
  EXPECT_FLOAT_EQ(spans[2].size, 20.f);
  // The size tag sits inside the colour tag, so "c" carries both.
  EXPECT_TRUE(spans[2].color.has_value());
  EXPECT_EQ(spans[3].text, "d");
  EXPECT_EQ(spans[3].font, "font_en SDF");
  EXPECT_EQ(spans[3].material, "Gold");
  EXPECT_FALSE(spans[3].color.has_value());
  EXPECT_EQ(spans[4].kind, RichSpan::Kind::Sprite);
  EXPECT_EQ(spans[4].spriteAsset, "Coin");
  EXPECT_EQ(spans[4].spriteIndex, 0);
  EXPECT_EQ(spans[5].text, "e");
  EXPECT_TRUE(spans[5].font.empty());
}

TEST(RichText, MalformedAndUnknownTagsShowAsTyped) {
  // A rejected opening tag stays visible, but a known closing tag is dropped even with nothing to
  // close, so "<color=nope>x</color>" shows "<color=nope>x". In "<<color=red>x" only the first
  // bracket is plain text, and the tag after it still works.
  struct Case { const char* in; const char* shown; } cases[] = {
      {"a<b", "a<b"},
      {"<unknown>x", "<unknown>x"},
      {"<color=nope>x</color>", "<color=nope>x"},
      {"1 < 2 > 0", "1 < 2 > 0"},
      {"<size=abc>x", "<size=abc>x"},
      {"<noparse><color=red>x</noparse>", "<color=red>x"},
      {"&lt;b&gt; &amp; &foo;", "<b> & &foo;"},
      {"<<color=red>x", "<x"},
  };
  for (auto& c : cases) EXPECT_EQ(StripRichText(c.in), c.shown) << c.in;
}

TEST(RichText, EscapedOutsideTextShowsExactlyAsTypedAndInjectsNothing) {
  const char* typed[] = {"<color=red>Boss</color>", "</noparse><sprite=\"Coin\">", "a&lt;b", "<size=300>x", "plain", "&amp;<br>"};
  for (const char* t : typed) {
    std::string wrapped = "<color=#00FF00>" + EscapeRichText(t) + "</color>";
    auto spans = ParseRichText(wrapped);
    // A single span means no tag or entity in the typed text was acted on; a live sprite or size
    // tag would have split it or changed its fields.
    ASSERT_EQ(spans.size(), 1u) << t;
    EXPECT_EQ(spans[0].kind, RichSpan::Kind::Text);
    EXPECT_EQ(spans[0].text, t);
    ASSERT_TRUE(spans[0].color.has_value());
    EXPECT_FLOAT_EQ(spans[0].color->g, 1.f);
    // -1 marks a span with no size of its own, so "<size=300>x" must not leave 300 here.
    EXPECT_FLOAT_EQ(spans[0].size, -1.f);
  }
}

// A kept span list is written over in place: whatever the last text left in it (tags, sprites,
// longer texts, more spans) never shows in the next parse.
TEST(RichText, ParsingIntoAKeptListGivesWhatAFreshParseGives) {
  const char* texts[] = {
      "<color=#FF0000>a long red text that is well past a short string</color><sprite=\"Coin\" index=2>"
      "<font=\"f\" material=\"Gold\"><b>bold</b></font>\nline two<size=150%>big</size>",
      "plain",
      "",
      "<sprite name=\"Star\" tint=1>x<alpha=#80>faded</alpha>",
      "one\ntwo\nthree",
  };
  // Compares field by field, so a field added to RichSpan has to be added here too, or a stale
  // value in it would pass unnoticed.
  auto same = [](const RichSpan& a, const RichSpan& b) {
    return a.kind == b.kind && a.text == b.text && a.color == b.color && a.alpha == b.alpha && a.size == b.size &&
           a.sizeScale == b.sizeScale && a.font == b.font && a.material == b.material && a.bold == b.bold &&
           a.italic == b.italic && a.underline == b.underline && a.strike == b.strike && a.spriteAsset == b.spriteAsset &&
           a.spriteName == b.spriteName && a.spriteIndex == b.spriteIndex && a.spriteTint == b.spriteTint;
  };
  std::vector<RichSpan> kept;
  // The second round parses the first text over what the last one left, an order the first round,
  // starting from an empty list, cannot cover.
  for (int round = 0; round < 2; ++round)
    for (const char* t : texts) {
      ParseRichText(t, true, kept);
      const std::vector<RichSpan> fresh = ParseRichText(t);
      ASSERT_EQ(kept.size(), fresh.size()) << t;
      for (size_t i = 0; i < fresh.size(); ++i) EXPECT_TRUE(same(kept[i], fresh[i])) << t << " span " << i;
    }
}

TEST(RichText, EscapingIntoAKeptBufferMatchesEscaping) {
  // Longer than each input, so a tail that was not cleared would show, most plainly for the empty
  // string.
  std::string kept = "left over from a much longer text than any of these";
  for (const char* t : {"<b>&</b>", "", "Crew 7", "a&lt;b", "<<>>&&"}) {
    EscapeRichTextInto(t, kept);
    EXPECT_EQ(kept, EscapeRichText(t)) << t;
    EXPECT_EQ(EscapeRichTextScratch(t), EscapeRichText(t)) << t;
  }
  // The loop only compares the escaping functions with each other; this fixed result pins what
  // they produce.
  EXPECT_EQ(EscapeRichText("<b>&"), "&lt;b&gt;&amp;");
}

TEST(TextLayout, WrapsAtSpacesWithinTheBoxAndKeepsShortTextOnOneLine) {
  TextSettings st;
  st.fontSize = 30;
  st.box = {200, 400};
  auto one = LayoutText("Hi", st);
  EXPECT_EQ(one.lineCount, 1);
  auto many = LayoutText("The quick brown fox jumps over the lazy dog", st);
  EXPECT_GT(many.lineCount, 1);
  for (float w : many.lineWidths) EXPECT_LE(w, 200.f + 0.5f);
  // The preferred width is that of the text before wrapping, so it exceeds the box although each
  // wrapped line fits.
  EXPECT_GT(many.preferredWidth, 200.f);
  st.wrap = false;
  EXPECT_EQ(LayoutText("The quick brown fox jumps over the lazy dog", st).lineCount, 1);
}

TEST(TextLayout, ChineseBreaksBetweenCharactersAndRenders) {
  TextSettings st;
  st.fontSize = 30;
  st.box = {100, 400};
  // Ten characters without a space: if each is about 30 wide, three fit in 100 and four lines
  // result, which needs breaks between characters.
  auto r = LayoutText("中文简体中文简体中文", st);
  EXPECT_GT(r.lineCount, 2);
  EXPECT_EQ(r.glyphs.size(), 10u);  // every character found a glyph in some face
  for (const char* s : {"русский", "日本語", "한국어", "English"}) {
    auto q = LayoutText(s, st);
    EXPECT_GT(q.glyphs.size(), 0u) << s;
  }
}

TEST(TextLayout, AutoSizeShrinksToFitAndHonoursTheMaximum) {
  TextSettings st;
  st.autoSize = true;
  st.minSize = 2;
  st.maxSize = 60;
  st.fontSize = 60;
  st.box = {300, 40};
  auto r = LayoutText("A rather long sentence that must shrink", st);
  EXPECT_LT(r.fontSize, 60.f);
  EXPECT_GE(r.fontSize, 2.f);
  EXPECT_LE(r.height, 40.5f);
  auto s = LayoutText("ok", st);
  EXPECT_LE(s.fontSize, 60.f);
}

TEST(TextLayout, InlineSpriteTakesSpaceAndAlignmentMovesLines) {
  TextSettings st;
  st.fontSize = 40;
  st.box = {400, 100};
  auto r = LayoutText("x<sprite=\"Coin\" index=0>y", st);
  ASSERT_EQ(r.sprites.size(), 1u);
  EXPECT_EQ(r.sprites[0].span.spriteAsset, "Coin");
  // Sprites are listed apart from glyphs, so glyphs[0] is "x" and glyphs[1] is "y".
  ASSERT_EQ(r.glyphs.size(), 2u);
  EXPECT_GT(r.glyphs[1].min.x, r.sprites[0].max.x - 1);
  st.alignment = TextAlignment::MiddleRight;
  auto right = LayoutText("x", st);
  ASSERT_EQ(right.glyphs.size(), 1u);
  EXPECT_GT(right.glyphs[0].max.x, 380.f);
  // The box is 100 high, so its middle is 50; the wide tolerance allows for a small letter not
  // sitting at the centre of its line.
  EXPECT_NEAR((right.glyphs[0].min.y + right.glyphs[0].max.y) * 0.5f, 50.f, 15.f);
}

TEST(TextLayout, GarbageBytesDoNotCrash) {
  TextSettings st;
  // Bytes that are never valid UTF-8, a stray continuation byte, a lead byte without its partner,
  // a colour tag without digits, and a three-byte character cut off at the end.
  std::string garbage = "\xff\xfe<\x80\xc3<color=#>\xe4\xb8";
  auto r = LayoutText(garbage, st);
  EXPECT_GE(r.lineCount, 1);
}

// Glyph pages read zero where no glyph went, take no memory there, and keep their glyphs when the
// atlas grows a page.
TEST(GlyphAtlas, PagesAreZeroAndUnmappedWhereNothingWroteAndKeepTheirGlyphsWhenMoved) {
  GlyphAtlas atlas;
  int page = -1, x = 0, y = 0;
  ASSERT_TRUE(atlas.Allocate(10, 10, page, x, y));
  ASSERT_EQ(page, 0);
  // Pixels are stored row by row, one byte each.
  const size_t glyphAt = size_t(y) * AtlasPage::kSize + size_t(x);
  atlas.pages()[0].pixels[glyphAt] = 77;
  // Large glyphs until a second page starts (the pages' list grows and moves its pages).
  while (page == 0) ASSERT_TRUE(atlas.Allocate(400, 400, page, x, y));
  ASSERT_EQ(atlas.pages().size(), 2u);
  // Taken only now: growing the list moves the pages, and a reference from before the loop would
  // dangle.
  const AtlasPage& first = atlas.pages()[0];
  EXPECT_EQ(first.pixels[0], 255) << "the solid block";
  EXPECT_EQ(first.pixels[glyphAt], 77);
  EXPECT_EQ(first.pixels[glyphAt + 1], 0);
  EXPECT_EQ(first.pixels.size(), size_t(AtlasPage::kSize) * AtlasPage::kSize);

  const AtlasPage& fresh = atlas.pages()[1];
  const long pageBytes = sysconf(_SC_PAGESIZE);
  // mincore fills one byte per memory page, with the low bit set when that page is resident. It
  // needs a page-aligned start address, or the call fails.
  std::vector<unsigned char> resident(fresh.pixels.size() / size_t(pageBytes));
  ASSERT_EQ(mincore(const_cast<uint8_t*>(fresh.pixels.data()), fresh.pixels.size(), resident.data()), 0);
  size_t touched = 0;
  for (unsigned char r : resident) touched += r & 1;
  // Zero even though a 400 by 400 glyph has room here: Allocate reserves space without writing
  // pixels.
  EXPECT_EQ(touched, 0u) << "of " << resident.size() << " memory pages";
  size_t nonZero = 0;
  // Runs after the residency count, because reading pixels can itself bring their pages in. Every
  // 997th pixel is sampled.
  for (size_t i = 0; i < fresh.pixels.size(); i += 997) nonZero += fresh.pixels[i] != 0;
  EXPECT_EQ(nonZero, 0u);

  AtlasPage moved = std::move(atlas.pages()[0]);
  EXPECT_EQ(moved.pixels[glyphAt], 77);
}
