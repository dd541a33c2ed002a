// Level and map records: equality, layer-parameter lookup and the stored Protocol Buffers form.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>

#include "LevelTestSupport.h"
#include "src/levels/LevelBounds.h"
#include "src/levels/LevelFiles.h"
#include "src/levels/RecordCodec.h"

namespace levels::test {
namespace {

// Follows the level and map records from memory to bytes to files and back, then checks whole
// levels against the limits of a board. FullLevel feeds both the round-trip and the equality
// tests, so a new LevelData field needs a value here that differs from its default, or its loss
// would go unnoticed. The fixture tests save into the working folder and then move the file into
// the packaged resources, which is where they load from.
LevelData FullLevel() {
  LevelData l;
  l.Id = 12;
  l.TimeLimit = 180;
  l.MapId = 7;
  l.LayerEmptySpecs = {{0, 2}, {3, 1}};
  l.EmptyRate = -2;
  l.SwapSpans = {{0, 2}};
  l.DefaultSwapSpan = 1;
  l.SwapRates = {{1, -30}};
  l.DefaultSwapRate = 25;
  l.Assist = 4;
  l.Ease = 3;
  l.GoodsEntries = {{"apple", 2}, {"?", 1}, {"!toy", 3}};
  l.BoxParamOverrides = {{3, {2, -1, 7}}};
  l.HiddenCount = 1;
  l.GiftCount = 2;
  l.LadyBugCount = 3;
  l.LockChainCount = 4;
  l.BlindBoxCount = 5;
  l.Difficulty = 2;
  l.LevelVersion = "v2_测试";
  l.LockBoxCount = 2;
  l.LockBoxParam = 6;
  l.SingleSwapCount = 1;
  GoodsLayerParam p;
  // Layer -1 marks the row that serves layers without a row of their own.
  p.Layer = -1;
  p.Rate3A = -2;
  p.Rate2A = 50;
  p.T3A = 10;
  p.T2A = 20;
  p.Cross1A = {3, 2, 1};
  p.Drift2A = 1;
  p.Drift2ASplit = 2;
  p.Cross2A = {1};
  p.Cross2ASplit = {0, 1};
  l.LayerParams = {p};
  l.SingleForwardFill = {1, 0, 2};
  l.DropLayerWeights = {{0, 3}, {1, 2}};
  // The default is 1, so 0 carries information here: a writer that skipped zeros would make this
  // field read back as 1.
  l.DropLayerDefault = 0;
  return l;
}

// Takes ints so that values above 0x7F need no cast at the call, and appends them one by one so
// that a zero byte does not end the string.
std::string Bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s.push_back(static_cast<char>(v));
  return s;
}

TEST(LevelRecords, SerializedLevelReadsBackWithEveryField) {
  const LevelData level = FullLevel();
  std::optional<LevelData> back = ParseRecord<LevelData>(SerializeRecord(level));
  // Stops the test when parsing fails, since the lines below dereference the optional.
  ASSERT_TRUE(back);
  EXPECT_TRUE(back->Equals(level));
  // The fields that Equals ignores are stored too.
  EXPECT_EQ(back->SwapSpans, level.SwapSpans);
  EXPECT_EQ(back->DefaultSwapSpan, 1);
  EXPECT_EQ(back->SwapRates, level.SwapRates);
  EXPECT_EQ(back->DefaultSwapRate, 25);
  EXPECT_EQ(back->EmptyRate, -2);
  EXPECT_EQ(back->LayerParams.at(0).Layer, -1);
  EXPECT_EQ(back->DropLayerDefault, 0);  // written even when 0
  EXPECT_EQ(back->LevelVersion, "v2_测试");
}

// The key 0x08 is field 1 with wire type 0 (1 << 3 | 0), and 0x05 is its value. Fields that the
// bytes don't mention keep the values a new LevelData starts with, which is why DropLayerDefault
// comes out as 1 and not 0.
TEST(LevelRecords, AbsentFieldsKeepTheirDefaults) {
  // Only field 1 (Id = 5): no field 20, no field 27.
  std::optional<LevelData> level = ParseRecord<LevelData>(Bytes({0x08, 0x05}));
  ASSERT_TRUE(level);
  EXPECT_EQ(level->Id, 5);
  EXPECT_EQ(level->DropLayerDefault, 1);
  EXPECT_EQ(level->LevelVersion, "");
  EXPECT_TRUE(level->GoodsEntries.empty());
  // Zero bytes are a valid message without fields, so the result is a default record and not a
  // failure.
  EXPECT_TRUE(LevelData{}.Equals(*ParseRecord<LevelData>("")));
}

// The key is field number << 3 | wire type, itself a varint. Field 25 unpacked gives 200, written
// as 0xC8 0x01; packed gives 202, written as 0xCA 0x01. Files in either form have to load, while
// the writer keeps to the unpacked one.
TEST(LevelRecords, RepeatedIntsAreWrittenUnpackedAndReadInBothForms) {
  LevelData level;
  level.SingleForwardFill = {1, 2};
  const std::string bytes = SerializeRecord(level);
  // Field 25, wire type 0: key 0xC8 0x01, once per value.
  EXPECT_NE(bytes.find(Bytes({0xC8, 0x01, 0x01, 0xC8, 0x01, 0x02})), std::string::npos);

  // Packed: field 25, wire type 2 (key 0xCA 0x01), length 3, values 4, 5, 6.
  std::optional<LevelData> packed = ParseRecord<LevelData>(Bytes({0xCA, 0x01, 0x03, 0x04, 0x05, 0x06}));
  ASSERT_TRUE(packed);
  EXPECT_EQ(packed->SingleForwardFill, (std::vector<int32_t>{4, 5, 6}));
}

TEST(LevelRecords, NegativeIntIsTenByteVarint) {
  LevelData level;
  level.EmptyRate = -1;
  const std::string bytes = SerializeRecord(level);
  // The key 0x28 is field 5 as a varint. A negative int32 is widened to 64 bits before encoding:
  // nine bytes of seven bits carry 63 of them, and the last bit takes a tenth byte, 0x01.
  EXPECT_NE(bytes.find(Bytes({0x28, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01})), std::string::npos);
}

TEST(LevelRecords, MalformedBytesGiveNoRecord) {
  std::string error;
  EXPECT_FALSE(ParseRecord<LevelData>(Bytes({0x08}), &error));  // truncated varint
  EXPECT_FALSE(error.empty());
  // The key 0x1A is field 3 with a length, and 0x40 promises 64 bytes where only one follows.
  EXPECT_FALSE(ParseRecord<MapData>(Bytes({0x1A, 0x40, 0x08})));  // length beyond the end
}

TEST(LevelRecords, EqualityIgnoresOnlyTheSwapTables) {
  const LevelData base = FullLevel();
  struct Case {
    const char* change;
    // A plain function pointer is enough because the lambdas below capture nothing.
    void (*apply)(LevelData&);
    bool equal;
  };
  const Case cases[] = {
      {"DefaultSwapRate", [](LevelData& l) { l.DefaultSwapRate = 99; }, true},
      {"DefaultSwapSpan", [](LevelData& l) { l.DefaultSwapSpan = 9; }, true},
      {"SwapSpans", [](LevelData& l) { l.SwapSpans.clear(); }, true},
      {"SwapRates", [](LevelData& l) { l.SwapRates.push_back({2, 2}); }, true},
      {"LevelVersion", [](LevelData& l) { l.LevelVersion = "v3"; }, false},
      {"DropLayerDefault", [](LevelData& l) { l.DropLayerDefault = 1; }, false},
      {"goods entry", [](LevelData& l) { l.GoodsEntries[1].Triples = 2; }, false},
      {"layer param list", [](LevelData& l) { l.LayerParams[0].Cross2ASplit.push_back(1); }, false},
      {"override params", [](LevelData& l) { l.BoxParamOverrides[0].Params[1] = 0; }, false},
      {"drop weight", [](LevelData& l) { l.DropLayerWeights[1].Weight = 9; }, false},
  };
  for (const Case& c : cases) {
    // A fresh copy for each case keeps the changes from adding up, so a result depends on one
    // field alone.
    LevelData other = base;
    c.apply(other);
    EXPECT_EQ(base.Equals(other), c.equal) << c.change;
  }
  EXPECT_FALSE(base.Equals(nullptr));
}

// The lookup has three outcomes: the row whose Layer matches, else the last row with Layer -1,
// else null.
TEST(LevelRecords, GetLayerParamPrefersExactRowThenLastDefault) {
  LevelData level;
  EXPECT_EQ(level.GetLayerParam(0), nullptr);
  GoodsLayerParam exact, a, b;
  exact.Layer = 2;
  a.Layer = -1;
  a.Rate3A = 1;
  b.Layer = -1;
  b.Rate3A = 2;
  level.LayerParams = {exact, a, b};
  // Addresses are compared, not values: the result points into LayerParams itself, so replacing
  // that list, as done below, leaves earlier results dangling.
  EXPECT_EQ(level.GetLayerParam(2), &level.LayerParams[0]);
  // No row has Layer 0, and both a and b are defaults; b comes later in the list and wins.
  EXPECT_EQ(level.GetLayerParam(0), &level.LayerParams[2]);
  level.LayerParams = {exact};
  EXPECT_EQ(level.GetLayerParam(0), nullptr);
}

TEST(LevelRecords, MapCloneAndPlacementReset) {
  MapData map{7, 3, {{1, 0, 0, 0, {2}}, {2, 6, 4, 9, {0, 1}}}};
  MapData copy = map.Clone();
  EXPECT_EQ(copy, map);
  copy.Placements[1].Reset();
  EXPECT_EQ(copy.Placements[1], BoxPlacement{});
  // The clone owns its own Params list, so resetting the copy's placement leaves the original
  // untouched.
  EXPECT_EQ(map.Placements[1].Params, (std::vector<int32_t>{0, 1}));
  std::optional<MapData> back = ParseRecord<MapData>(SerializeRecord(map));
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, map);
}

using LevelStoredRecords = LevelDataTest;

TEST_F(LevelStoredRecords, SavedLevelLoadsBackAndLandsInWorkingFolder) {
  const LevelData level = FullLevel();
  StoreLevel(level);
  std::optional<LevelData> back = LevelRepository::LoadLevel(12, 0);
  ASSERT_TRUE(back);
  EXPECT_TRUE(back->Equals(level));
  // Compared on its own because Equals skips the swap tables and would not notice a lost value.
  EXPECT_EQ(back->DefaultSwapRate, level.DefaultSwapRate);

  // The second argument is the variant, which becomes the file name suffix "_2". This save is not
  // packaged, so the file stays in the working folder.
  LevelRepository::SaveLevel(&level, 2);
  EXPECT_TRUE(std::filesystem::exists(Work() / "Levels" / "12_2.bytes"));
  LevelRepository::SaveLevel(nullptr, 0);  // nothing to save
}

TEST_F(LevelStoredRecords, FileStoredUnderOneNameDoesNotDecodeUnderAnother) {
  StoreLevel(FullLevel());
  // The bytes are a valid stored level, but the file name takes part in the encoding, so renaming
  // or copying a stored file by hand makes it unreadable.
  std::filesystem::copy_file(Resources() / "Levels" / "12.bytes", Resources() / "Levels" / "13.bytes");
  // Cleared so that the message found below can only come from the load of level 13.
  logs_->Clear();
  EXPECT_FALSE(LevelRepository::LoadLevel(13, 0));
  EXPECT_TRUE(Logged("加载proto失败"));
  EXPECT_TRUE(LevelRepository::LoadLevel(12, 0));
}

TEST_F(LevelStoredRecords, MissingAndCorruptFilesGiveNoRecord) {
  logs_->Clear();
  EXPECT_FALSE(LevelRepository::LoadLevel(40, 0));
  EXPECT_FALSE(LevelRepository::LoadMap(40));
  EXPECT_FALSE(Logged("加载proto失败"));  // a missing file is not an error

  WriteText(Resources() / "Maps" / "41.bytes", "not a record at all");
  // The length is given because the text starts with a zero byte; without it the string would be
  // empty.
  WriteText(Resources() / "Levels" / "41.bytes", std::string("\x00\xff\x10", 3));
  EXPECT_FALSE(LevelRepository::LoadMap(41));
  EXPECT_FALSE(LevelRepository::LoadLevel(41, 0));
  EXPECT_TRUE(Logged("加载proto失败"));
}

TEST_F(LevelStoredRecords, MapBytesRoundTrip) {
  const MapData map{7, 3, {{1, 0, 0, 0, {2}}, {2, 6, 4, 9, {0, 1}}}};
  LevelRepository::SaveMap(&map);
  EXPECT_TRUE(std::filesystem::exists(Work() / "Maps" / "7.bytes"));
  Package("Maps/7.bytes");
  std::optional<std::string> bytes = LevelRepository::LoadMapBytes(7);
  ASSERT_TRUE(bytes);
  // LoadMapBytes returns the plain record bytes, already decoded from the stored form.
  EXPECT_EQ(*bytes, SerializeRecord(map));

  // Bytes exported from one map and stored under another id load as that id's file.
  LevelRepository::SaveMapBytes(8, &*bytes);
  Package("Maps/8.bytes");
  std::optional<MapData> copy = LevelRepository::LoadMap(8);
  ASSERT_TRUE(copy);
  // Only the file name changed: the record inside 8.bytes still carries Id 7. Going through
  // SaveMapBytes stores the bytes under the new name, which a plain file copy would not do.
  EXPECT_EQ(*copy, map);
  LevelRepository::SaveMapBytes(9, nullptr);
  EXPECT_FALSE(std::filesystem::exists(Work() / "Maps" / "9.bytes"));
}

// Every count and position of level data is held to what a board holds; a level outside it has a
// reason, a sound one none.
TEST(LevelBoundsTest, ALevelOutsideWhatABoardHoldsIsNamedWithItsReason) {
  LevelData base;
  base.Id = 9;
  base.MapId = 3;
  base.GoodsEntries = {{"apple", 2}, {"?", 1}};
  MapData map;
  map.Id = 3;
  map.Placements = {{1, 0, 0, 0, {}}, {2, 18, 12, 0, {}}};
  // The unchanged pair has to be accepted first; otherwise a case below could report a problem
  // that its own change did not cause.
  EXPECT_EQ(LevelBounds::Problem(base, &map), "");
  struct Case {
    const char* what;
    std::function<void(LevelData&, MapData&)> change;
    const char* reason;
  };
  // The base has 2 + 1 triples, which is 9 goods, so a HiddenCount of 10 is just one too many. The
  // value 2000000000 still fits in int32, but three times it does not, so these cases also probe
  // the arithmetic of the check.
  const Case cases[] = {
      {"two thousand million triples", [](LevelData& l, MapData&) { l.GoodsEntries[0].Triples = 2000000000; }, "triples"},
      {"entries that add up past the bound",
       [](LevelData& l, MapData&) { l.GoodsEntries = {{"a", LevelBounds::kMaxTriples}, {"b", 1}}; }, "triples"},
      {"a count below 0", [](LevelData& l, MapData&) { l.GoodsEntries[1].Triples = -1; }, "below 0"},
      {"no goods", [](LevelData& l, MapData&) { l.GoodsEntries.clear(); }, "no goods"},
      {"an empty placement list", [](LevelData&, MapData& m) { m.Placements.clear(); }, "no boxes"},
      {"a box at column 2e9", [](LevelData&, MapData& m) { m.Placements[1].Column = 2000000000; }, "outside the board"},
      {"a box at row -1", [](LevelData&, MapData& m) { m.Placements[0].Row = -1; }, "outside the board"},
      {"a box of no kind", [](LevelData&, MapData& m) { m.Placements[0].Type = 99; }, "no known kind"},
      {"more lock boxes than boxes", [](LevelData& l, MapData&) { l.LockBoxCount = 2000000000; }, "LockBoxCount"},
      {"more hidden goods than goods", [](LevelData& l, MapData&) { l.HiddenCount = 10; }, "HiddenCount"},
      {"a layer's empty slots past its goods", [](LevelData& l, MapData&) { l.LayerEmptySpecs = {{0, 1000000}}; }, "layer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both records are copied anew, so each case differs from the accepted pair by its own change
    // only.
    LevelData level = base;
    MapData changed = map;
    c.change(level, changed);
    EXPECT_NE(LevelBounds::Problem(level, &changed).find(c.reason), std::string::npos) << LevelBounds::Problem(level, &changed);
  }
  // Without a map the reason names the MapId taken from the level.
  EXPECT_NE(LevelBounds::Problem(base, nullptr).find("map 3 is missing"), std::string::npos);
}

}  // namespace
}  // namespace levels::test
