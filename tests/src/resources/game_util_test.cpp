// GameUtil: layer texts, character filter, list equality, digests, folding, type metadata, textures.
#include <gtest/gtest.h>

#include "test_value.pb.h"

#include "src/core/util/GameUtilData.h"
#include "src/core/util/GameUtilTextures.h"
#include "src/core/util/TypeMeta.h"
#include "tests/src/resources/TestSupport.h"

namespace {

using Rows = std::vector<std::pair<int, int>>;
// Reduces each row to (layer, count) so that one comparison covers a whole list, its order
// included. The layer is the stored one, counted from zero: the text "1:3" arrives here as {0, 3}.
Rows AsPairs(const std::vector<LayerEmptySpec>& rows) {
  Rows out;
  for (const auto& r : rows) out.emplace_back(r.layer(), r.count());
  return out;
}

// Layers count from 1 in the text and from 0 in the rows. A count that is absent or unreadable
// becomes 0 ("3" gives {2, 0}), while a layer that is unreadable, below 1 or too large for an
// int32 falls back to the first one, so "x:2" gives {0, 2}.
TEST(LayerText, ParseCases) {
  const std::pair<const char*, Rows> cases[] = {
      {"1:3,2:0,1:5", {{0, 3}, {1, 0}}},  // first piece of a layer wins
      {"0:4", {{0, 4}}},
      {"3", {{2, 0}}},
      {"x:2", {{0, 2}}},
      {",,,", {}},
      {"", {}},
      {" 2 : 7 ,3:y", {{1, 7}, {2, 0}}},
      {"99999999999:1", {{0, 1}}},
      {"-2147483648:1", {{0, 1}}},  // the lowest int32: no overflow on the way to the first layer
      {"2147483647:1", {{2147483646, 1}}},
  };
  for (const auto& [text, want] : cases) EXPECT_EQ(AsPairs(GameUtil::ParseLayerInfoList(text)), want) << text;
}

// Formatting adds the 1 back that parsing takes off, so "0:4", parsed to layer 0, returns as "1:4"
// and not as the text that went in.
TEST(LayerText, FormatAndRoundTrip) {
  std::vector<LayerEmptySpec> rows(2);
  rows[0].set_layer(0), rows[0].set_count(3);
  rows[1].set_layer(4), rows[1].set_count(1);
  EXPECT_EQ(GameUtil::FormatLayerInfoList(rows), "1:3,5:1");
  EXPECT_EQ(GameUtil::FormatLayerInfoList(GameUtil::ParseLayerInfoList("0:4")), "1:4");
  // The element type is spelled out because vectors of rows and vectors of row pointers are both
  // accepted, and a bare {} would fit neither in particular.
  EXPECT_EQ(GameUtil::FormatLayerInfoList(std::vector<LayerEmptySpec>{}), "");
  // A null row is skipped without leaving a stray comma, and the rows keep the vector's order
  // instead of being sorted by layer.
  std::vector<const LayerEmptySpec*> withNone = {&rows[1], nullptr, &rows[0]};
  EXPECT_EQ(GameUtil::FormatLayerInfoList(withNone), "5:1,1:3");
}

// Set A drops the hyphen, the middle dot, the quote and the backslash, which set B keeps.
// Characters outside the set vanish with all their UTF-8 bytes, and a malformed byte such as 0xFF
// goes alone, leaving the ASCII behind it.
TEST(CharacterFilter, Sets) {
  struct Case {
    const char* text;
    bool setB;
    const char* want;
    bool allowed;
  };
  const Case cases[] = {
      {"Ann-Marie 2", false, "AnnMarie 2", false},
      {"Ann-Marie 2", true, "Ann-Marie 2", true},
      {"a\u00B7b\"c\\d", true, "a\u00B7b\"c\\d", true},
      {"a\u00B7b", false, "ab", false},
      {"Jos\u00E9 \u738B\U0001F600!", true, "Jos !", false},
      {"bad\xFFutf8", false, "badutf8", false},
      {"", false, "", true},
  };
  for (const Case& c : cases) {
    // Starts at the opposite of the expected answer, so a call that never writes its out parameter
    // fails the check.
    bool allowed = !c.allowed;
    EXPECT_EQ(GameUtil::StripDisallowedChars(c.text, allowed, c.setB), c.want) << c.text;
    EXPECT_EQ(allowed, c.allowed) << c.text;
  }
  // The cases above touch only a few members; the sizes catch a character added to or lost from
  // either set.
  EXPECT_EQ(GameUtil::kAllowedSetA.size(), 63u);
  EXPECT_EQ(GameUtil::kAllowedSetB.size(), 91u);
}

TEST(ListEqualsTest, NoneListsAndElements) {
  std::vector<int> empty, a = {1, 2}, b = {1, 2}, c = {1, 3}, d = {1};
  EXPECT_TRUE(GameUtil::ListEquals(&empty, &empty));
  // The element type is given by hand because nullptr offers nothing to deduce it from. A missing
  // list differs from an empty one, yet two missing lists are equal.
  EXPECT_FALSE(GameUtil::ListEquals<int>(&empty, nullptr));
  EXPECT_TRUE(GameUtil::ListEquals<int>(nullptr, nullptr));
  EXPECT_TRUE(GameUtil::ListEquals(a, b));
  EXPECT_FALSE(GameUtil::ListEquals(a, c));
  EXPECT_FALSE(GameUtil::ListEquals(a, d));
  // Two separate objects with the same default content: comparing addresses would make x and y
  // differ.
  auto p = std::make_shared<LayerEmptySpec>(), q = std::make_shared<LayerEmptySpec>();
  std::vector<std::shared_ptr<LayerEmptySpec>> x = {p, nullptr}, y = {q, nullptr}, z = {q, q};
  EXPECT_TRUE(GameUtil::ListEquals(x, y));  // by value, none equal to none
  EXPECT_FALSE(GameUtil::ListEquals(x, z));
}

TEST(Digests, Md5AndFold) {
  EXPECT_EQ(GameUtil::Md5HexOfText("abc"), "900150983cd24fb0d6963f7d28e17f72");
  // Byte i lands at bit 8 * i, the first one lowest: 'a' 0x61, 'b' 0x62 and 'c' 0x63 give
  // 0x636261.
  EXPECT_EQ(GameUtil::FoldToInt64("abc"), 0x636261);
  EXPECT_EQ(GameUtil::FoldToInt64(""), 0);
  // Byte 8 folds onto byte 0.
  EXPECT_EQ(GameUtil::FoldToInt64("\x01" "2345678\x03") & 0xFF, 0x01 ^ 0x03);
  // High bytes must enter as unsigned values. Sign-extended, the eight XORed bytes would cancel in
  // every second position and give 0x00FF00FF00FF00FF.
  EXPECT_EQ(static_cast<uint64_t>(GameUtil::FoldToInt64("\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF")), ~0ull);
}

TEST(DeepCloneTest, IndependentCopies) {
  res_test::pb::StringValue v;
  v.set_value("x");
  auto c = GameUtil::DeepClone(v);
  c.set_value("y");
  EXPECT_EQ(v.value(), "x");
  std::vector<int> list = {1, 2};
  EXPECT_EQ(GameUtil::DeepClone(list), list);
}

struct BoxMeta {
  int kind;
};
// Attached to RoundBox ahead of its BoxMeta entries, so a lookup that ignored the metadata type
// would stumble over it.
struct OtherMeta {};
struct LockBox {};
struct RoundBox {};
struct HiddenBox {};

TEST(TypeMetaTest, LookupsAndSearch) {
  TypeMeta::Add<LockBox>(BoxMeta{1});
  TypeMeta::Add<RoundBox>(OtherMeta{});
  TypeMeta::Add<RoundBox>(BoxMeta{2});
  TypeMeta::Add<RoundBox>(BoxMeta{3});
  TypeMeta::Add<HiddenBox>(BoxMeta{4});
  const std::type_index round(typeid(RoundBox));
  // The first entry of the requested metadata type wins, in order of Add: OtherMeta is passed
  // over, and kind 2 comes before kind 3.
  EXPECT_EQ(GameUtil::GetFirstTypeMeta<BoxMeta>(round)->kind, 2);
  EXPECT_EQ((GameUtil::GetTypeMeta<BoxMeta>([](const BoxMeta& m) { return m.kind == 3; }, round)->kind), 3);
  EXPECT_EQ(GameUtil::GetFirstTypeMeta<BoxMeta>(std::nullopt), nullptr);
  EXPECT_EQ(GameUtil::GetFirstTypeMeta<BoxMeta>(std::type_index(typeid(int))), nullptr);

  std::optional<std::type_index> found;
  LogCapture logs;
  // Kind 3 is the second BoxMeta of RoundBox, so the search has to try all entries of a candidate
  // and not just its first.
  auto* m = GameUtil::FindTypeWithMeta<BoxMeta>([](const BoxMeta& b) { return b.kind == 3; }, found,
                                                {std::type_index(typeid(LockBox)), round});
  ASSERT_TRUE(m);
  EXPECT_EQ(*found, round);
  EXPECT_TRUE(logs.Empty());
  // Not among the candidates: logged, then found among all types.
  m = GameUtil::FindTypeWithMeta<BoxMeta>([](const BoxMeta& b) { return b.kind == 4; }, found,
                                          {std::type_index(typeid(LockBox))});
  ASSERT_TRUE(m);
  EXPECT_EQ(*found, std::type_index(typeid(HiddenBox)));
  EXPECT_TRUE(logs.Contains("未找到类型"));
  m = GameUtil::FindTypeWithMeta<BoxMeta>([](const BoxMeta& b) { return b.kind == 9; }, found, {});
  EXPECT_EQ(m, nullptr);
  // The search before left HiddenBox in here; a miss must clear it, or a caller would read a stale
  // type.
  EXPECT_FALSE(found.has_value());
}

TEST(TextureOps, CombineSideBySide) {
  auto a = engine::Texture2D::Create(4, 2, engine::Color32(255, 0, 0, 255));
  auto b = engine::Texture2D::Create(6, 3, engine::Color32(0, 0, 255, 255));
  // Widths add up and the tallest height counts: 4 + 6 = 10 by max(2, 3) = 3. The null takes no
  // columns, so b starts at x = 4.
  auto joined = GameUtil::CombineTexturesHorizontally({a, nullptr, b});
  ASSERT_TRUE(joined);
  EXPECT_EQ(joined->width(), 10);
  EXPECT_EQ(joined->height(), 3);
  EXPECT_EQ(joined->GetPixel32(0, 0).r, 255);
  EXPECT_EQ(joined->GetPixel32(3, 1).r, 255);
  EXPECT_EQ(joined->GetPixel32(3, 2).a, 0);  // above the shorter texture: initial content
  EXPECT_EQ(joined->GetPixel32(4, 2).b, 255);
  EXPECT_EQ(GameUtil::CombineTexturesHorizontally({nullptr, nullptr}), nullptr);
}

TEST(TextureOps, CropInFractions) {
  auto src = engine::Texture2D::Create(100, 50, engine::Color32(10, 20, 30, 255));
  src->SetPixel(50, 25, engine::Color32(1, 2, 3, 255));
  // The rectangle is in fractions of the source: it starts at (50, 25) and measures 60 by 30, but
  // only 50 columns and 25 rows remain from there. The size is kept and not clamped, and the
  // marked pixel becomes (0, 0).
  auto part = GameUtil::CropTexture(src, engine::Rect(0.5f, 0.5f, 0.6f, 0.6f));
  ASSERT_TRUE(part);
  EXPECT_EQ(part->width(), 60);
  EXPECT_EQ(part->height(), 30);
  EXPECT_EQ(part->GetPixel32(0, 0).r, 1);
  EXPECT_EQ(part->GetPixel32(49, 24).a, 255);
  EXPECT_EQ(part->GetPixel32(50, 0).a, 0);   // last 10 columns transparent
  EXPECT_EQ(part->GetPixel32(0, 25).a, 0);   // last 5 rows transparent
  EXPECT_THROW(GameUtil::CropTexture(nullptr, engine::Rect(0, 0, 1, 1)), std::invalid_argument);
  // The macro above proves the throw but does not hand out the exception, so the call is repeated
  // to read its text.
  try {
    GameUtil::CropTexture(nullptr, engine::Rect(0, 0, 1, 1));
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "no texture provide");
  }
}

TEST(TemplateFolderWalk, CallsBackPerFile) {
  res_test::TempDir root;
  root.Write("ModeA/templates/a.json", "{}");
  root.Write("ModeA/templates/sub/b.json", "{}");
  root.Write("ModeB/other.txt", "");
  std::vector<std::string> seen;
  LogCapture logs;
  GameUtil::ForEachTemplateFile(root.path, [&](const std::string& folder, const std::filesystem::path& f) {
    seen.push_back(folder + ":" + f.filename().string());
  });
  // Files in subfolders are reported under the mode folder's name, not under "sub", and ModeB,
  // which has no templates folder, yields no call.
  EXPECT_EQ(seen, (std::vector<std::string>{"ModeA:a.json", "ModeA:b.json"}));
  EXPECT_TRUE(logs.Contains("目录"));
}

}  // namespace
