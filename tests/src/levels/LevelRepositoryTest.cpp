// Level repository: level range, repeat table, variant walk, difficulty, custom layouts, hide adjustments.
#include <gtest/gtest.h>

#include "LevelTestSupport.h"
#include "engine/storage/KeyValueStore.h"
#include "src/player/PlayerDataStore.h"

namespace levels::test {
namespace {

// Checks how a level number, a level kind and the failure counters lead to one stored level file.
// The tests write small files into temporary folders and then ask LevelRepository for the answer.
// Its state is static, so the order of writes and reads matters: outside desktop mode the level
// configuration stays as first read. In the variant tests the Ease value doubles as the mark that
// tells which file was loaded.
LevelData Level(int id, int ease, std::vector<LevelGoodsEntry> goods = {{"apple", 1}}, int difficulty = 0) {
  LevelData l;
  l.Id = id;
  l.Ease = ease;
  l.GoodsEntries = std::move(goods);
  l.Difficulty = difficulty;
  return l;
}

class LevelRepositoryTest : public LevelDataTest {
 protected:
  // The base set-up has to run first, because it installs a progress store of its own that this
  // one replaces. The kept pointer lets a test set and read the counters directly. Restart()
  // installs another store again, after which store_ is no longer the one in use.
  void SetUp() override {
    LevelDataTest::SetUp();
    store_ = std::make_shared<KeyedLevelProgressStore>();
    LevelRepository::SetProgressStore(store_);
  }
  std::shared_ptr<KeyedLevelProgressStore> store_;
};

TEST(LevelRepeatTable, LinesParseAsDocumented) {
  struct Case {
    const char* text;
    std::vector<RepeatLevelEntry> expected;
  };
  // A second column of 1 means Hard and 2 ExtremeHard; other or missing values give Normal. A line
  // is dropped when its level is not a whole int32: "99999999999" is too large and "5a" has a
  // trailing letter, while "-3" is kept.
  const Case cases[] = {
      {"57,2", {{57, LevelDifficulty::ExtremeHard}}},
      {"57,1", {{57, LevelDifficulty::Hard}}},
      {"57,3", {{57, LevelDifficulty::Normal}}},
      {"57,x", {{57, LevelDifficulty::Normal}}},
      {"57", {{57, LevelDifficulty::Normal}}},
      {"", {}},
      {"x,1\n\n12,1", {{12, LevelDifficulty::Hard}}},
      {"3,1\r\n4,2\r\n", {{3, LevelDifficulty::Hard}, {4, LevelDifficulty::ExtremeHard}}},
      {"99999999999,1\n5a,1\n-3,0", {{-3, LevelDifficulty::Normal}}},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseRepeatLevels(c.text), c.expected) << c.text;
}

TEST_F(LevelRepositoryTest, RepeatEntriesFollowTheLevelRange) {
  WriteText(Resources() / "level_config.json", R"({"level_repeat": 100, "level_max": 200})");
  // Line n of the table serves level level_repeat + n, so these three lines cover levels 101 to
  // 103.
  WriteText(Resources() / "repeat_level.txt", "57,2\n58\n59,1\n");
  EXPECT_EQ(LevelRepository::GetMaxLevel(), 200);
  struct Case {
    int level;
    std::optional<RepeatLevelEntry> entry;
  };
  // Level 100 is the last with a file of its own, and 104 would need a fourth line. INT32_MIN
  // probes the offset calculation, since INT32_MIN - 100 does not fit in int32.
  const Case cases[] = {
      {1, std::nullopt},
      {100, std::nullopt},
      {101, RepeatLevelEntry{57, LevelDifficulty::ExtremeHard}},
      {102, RepeatLevelEntry{58, LevelDifficulty::Normal}},
      {103, RepeatLevelEntry{59, LevelDifficulty::Hard}},
      {104, std::nullopt},
      {INT32_MIN, std::nullopt},
      {INT32_MAX, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(LevelRepository::GetRepeatEntry(c.level), c.entry) << c.level;

  // Normal levels are mapped, other kinds are not; the repeat line's difficulty wins.
  StoreLevel(Level(57, 0, {{"pear", 1}}, 0));
  StoreLevel(Level(101, 0, {{"kiwi", 1}}, 1));
  EXPECT_EQ(LevelRepository::GetLevel(LevelKind::Normal, 101)->Id, 57);
  EXPECT_EQ(LevelRepository::GetLevel(LevelKind::Challenge, 101)->Id, 101);
  // Level 57 stores difficulty 0 and level 101 stores 1, so ExtremeHard can only come from the
  // line "57,2".
  EXPECT_EQ(LevelRepository::GetDifficulty(101), LevelDifficulty::ExtremeHard);
  EXPECT_EQ(LevelRepository::GetDifficulty(57), LevelDifficulty::Normal);
  EXPECT_EQ(LevelRepository::GetDifficulty(104), LevelDifficulty::Normal);  // no entry, no file
}

TEST_F(LevelRepositoryTest, WithoutConfigThereIsNoRangeAndNoRepeat) {
  WriteText(Resources() / "repeat_level.txt", "57,2\n");
  EXPECT_FALSE(LevelRepository::GetLevelConfig());
  EXPECT_EQ(LevelRepository::GetMaxLevel(), 0);
  // The table exists, but without level_repeat there is no level from which it starts.
  EXPECT_FALSE(LevelRepository::GetRepeatEntry(5));
  // Written after the first failed read: the logged error shows that a missing configuration is
  // not remembered and the file is looked up again.
  WriteText(Resources() / "level_config.json", "{not json");
  EXPECT_FALSE(LevelRepository::GetLevelConfig());
  EXPECT_TRUE(Logged("加载json失败"));
}

TEST_F(LevelRepositoryTest, DesktopReadsWorkingFolderOverridesOnEveryCall) {
  WriteText(Resources() / "level_config.json", R"({"level_repeat": 10, "level_max": 20})");
  WriteText(Resources() / "repeat_level.txt", "1\n");
  LevelRepository::SetDesktop(true);
  // The working folder has no configuration yet, so the packaged one answers even in desktop mode.
  EXPECT_EQ(LevelRepository::GetMaxLevel(), 20);
  WriteText(Work() / "level_config.json", R"({"level_repeat": 10, "level_max": 30})");
  WriteText(Work() / "repeat_level.txt", "7,1\n8,2\n");
  EXPECT_EQ(LevelRepository::GetMaxLevel(), 30);
  // Level 12 is 2 past level_repeat 10, so the second line of the override, "8,2", applies.
  EXPECT_EQ(LevelRepository::GetRepeatEntry(12), (RepeatLevelEntry{8, LevelDifficulty::ExtremeHard}));
  // A device build keeps what it read first.
  LevelRepository::SetDesktop(false);
  WriteText(Work() / "level_config.json", R"({"level_repeat": 10, "level_max": 40})");
  // The 30 was read in desktop mode, so those reads also fill the value that a device build keeps.
  EXPECT_EQ(LevelRepository::GetMaxLevel(), 30);
}

// Variants 0, 1, 2 of level 5 with Ease 3, 2, 5.
class LevelVariantWalk : public LevelRepositoryTest {
 protected:
  void SetUp() override {
    LevelRepositoryTest::SetUp();
    StoreLevel(Level(5, 3));
    StoreLevel(Level(5, 2), 1);
    // Variant 2 is the last file, so the walk cannot move beyond it.
    StoreLevel(Level(5, 5), 2);
  }
  struct Walk {
    std::optional<LevelData> level;
    bool exhausted;
  };
  Walk Run(LevelKind kind) {
    bool exhausted = false;
    std::optional<LevelData> level = LevelRepository::LoadLevelVariant(kind, 5, exhausted);
    return {level, exhausted};
  }
};

// A variant is left once the failures exceed base + Ease, and that sum becomes the next base. With
// 4 failures, 4 > 0 + 3 moves to variant 1 with base 3, and 4 <= 3 + 2 stays there. With 6, 6 > 5
// moves on to variant 2 with base 5, which lasts up to 10. At 20 there is no further variant, so
// the last one is kept and exhausted is set.
TEST_F(LevelVariantWalk, EachVariantLastsItsOwnEase) {
  struct Case {
    int failures;
    int variant;  // identified by its Ease
    int ease;
    int base;
    bool exhausted;
  };
  const Case cases[] = {
      {0, 0, 3, 0, false}, {3, 0, 3, 0, false}, {4, 1, 2, 3, false},
      {5, 1, 2, 3, false}, {6, 2, 5, 5, false}, {10, 2, 5, 5, false}, {20, 2, 5, 5, true},
  };
  for (const Case& c : cases) {
    // The walk stores its position, so both counters go back to 0 or a case would start where the
    // previous one ended. The keys are matched by their exact spelling.
    store_->SetInt("LevelVarientNormal", 0);
    store_->SetInt("LevelVarientSumNormal", 0);
    store_->SetInt("LevelFailTImesNormal", c.failures);
    Walk w = Run(LevelKind::Normal);
    ASSERT_TRUE(w.level) << c.failures;
    EXPECT_EQ(w.level->Ease, c.ease) << c.failures;
    EXPECT_EQ(store_->GetInt("LevelVarientNormal"), c.variant) << c.failures;
    EXPECT_EQ(store_->GetInt("LevelVarientSumNormal"), c.base) << c.failures;
    EXPECT_EQ(w.exhausted, c.exhausted) << c.failures;
  }
}

TEST_F(LevelVariantWalk, MissingStoredVariantRestartsFromTheBase) {
  // No file exists for variant 4, so the stored variant and its base of 9 are both discarded and
  // the walk begins again at variant 0.
  store_->SetInt("LevelVarientNormal", 4);
  store_->SetInt("LevelVarientSumNormal", 9);
  store_->SetInt("LevelFailTImesNormal", 4);
  Walk w = Run(LevelKind::Normal);
  ASSERT_TRUE(w.level);
  EXPECT_EQ(w.level->Ease, 2);  // walked from variant 0 to 1 with base 3
  EXPECT_EQ(store_->GetInt("LevelVarientNormal"), 1);
  EXPECT_EQ(store_->GetInt("LevelVarientSumNormal"), 3);

  // Starts as true to show that the call sets the flag even when it finds no level.
  bool exhausted = true;
  EXPECT_FALSE(LevelRepository::LoadLevelVariant(LevelKind::Normal, 6, exhausted));  // no base file
  EXPECT_FALSE(exhausted);
}

// The Try kind reads the Normal failure counter but keeps its own variant, and its sum stays 0.
// The same 4 failures would leave a Normal level at variant 1, because there the base of 3 is
// added.
TEST_F(LevelVariantWalk, TryUsesNormalFailuresAndNoBase) {
  store_->SetInt("LevelFailTImesNormal", 4);
  Walk w = Run(LevelKind::Try);
  ASSERT_TRUE(w.level);
  EXPECT_EQ(store_->GetInt("LevelVarientTry"), 2);  // base stays 0: 4 > 3, then 4 > 2
  EXPECT_EQ(w.level->Ease, 5);
  EXPECT_EQ(store_->GetLevelVariantSum(LevelKind::Try), 0);
  EXPECT_EQ(store_->GetInt("LevelVarientNormal"), 0);

  // Challenge levels count under keys ending in "Copy". One failure is within the first Ease of 3,
  // so variant 0 stays.
  store_->SetInt("LevelFailTImesCopy", 1);
  EXPECT_EQ(Run(LevelKind::Challenge).level->Ease, 3);
}

TEST_F(LevelVariantWalk, DefaultCountersLiveInThePlayerData) {
  std::unique_ptr<engine::KeyValueStore> kv = engine::KeyValueStore::OpenInMemory();
  PlayerDataStore::UseStore(kv.get());
  // A null store selects the default counters, which are kept in PlayerDataStore.
  LevelRepository::SetProgressStore(nullptr);
  PlayerDataStore::SetInt(PlayerDataKey::LevelFailTImesCopy, 4);
  EXPECT_EQ(Run(LevelKind::Challenge).level->Ease, 2);
  EXPECT_EQ(PlayerDataStore::GetInt(PlayerDataKey::LevelVarientCopy), 1);
  EXPECT_EQ(PlayerDataStore::GetInt(PlayerDataKey::LevelVarientSumCopy), 3);
  EXPECT_EQ(PlayerDataStore::GetInt(PlayerDataKey::LevelVarientNormal), 0);
  // Detached before the test ends, because kv owns the store and destroys it on leaving the
  // function.
  PlayerDataStore::UseStore(nullptr);

  // Without any store (no engine) the walk still answers, from variant 0.
  logs_->Clear();
  EXPECT_EQ(Run(LevelKind::Normal).level->Ease, 3);
  EXPECT_TRUE(Logged("LevelRepository: reading"));
}

TEST_F(LevelRepositoryTest, GoodsNamesStopAtTheFirstMissingLevel) {
  StoreLevel(Level(3, 0, {{"apple", 1}, {"?", 2}, {"", 1}}));
  StoreLevel(Level(4, 0, {{"!toy", 1}, {"apple", 3}, {"pear", 1}}));
  StoreLevel(Level(6, 0, {{"kiwi", 1}}));
  // Names keep the order in which they are first met, "apple" appears once and the empty name is
  // skipped. Level 5 has no file, so "kiwi" from level 6 is not reached.
  EXPECT_EQ(LevelRepository::GetGoodsNamesFrom(3), (std::vector<std::string>{"apple", "?", "!toy", "pear"}));
  EXPECT_TRUE(LevelRepository::LevelExists(4));
  EXPECT_FALSE(LevelRepository::LevelExists(5));
  EXPECT_TRUE(LevelRepository::GetGoodsNamesFrom(5).empty());
}

TEST_F(LevelRepositoryTest, CustomPositions) {
  WriteText(Resources() / "CustomLevels" / "1.json",
            R"({"Data":[{"Pos":[{"Entity":0,"Box":1,"Layer":0,"Pos":2}]},{"Pos":[]}]})");
  std::optional<GoodsCustomPosData> data = LevelRepository::LoadCustomPositions(1);
  ASSERT_TRUE(data);
  ASSERT_EQ(data->Data.size(), 2u);
  EXPECT_EQ(data->Data[0].Pos.at(0), (GoodsCustomPos{0, 1, 0, 2}));
  EXPECT_FALSE(LevelRepository::LoadCustomPositions(2));

  // One member of the wrong type rejects the whole layout, not just the position it belongs to.
  WriteText(Resources() / "CustomLevels" / "3.json", R"({"Data":[{"Pos":[{"Box":"one"}]}]})");
  EXPECT_FALSE(LevelRepository::LoadCustomPositions(3));
  EXPECT_TRUE(Logged("加载json失败"));
}

TEST_F(LevelRepositoryTest, HideAdjustments) {
  HideAdjustConfig config;
  // Two rows share a name to show which one counts: the lookup below finds the first, with offset
  // 0.1.
  config.Entries = {{"cherry", 0.1f, 0.2f, 0.8f}, {"cherry", 9.f, 9.f, 9.f}};
  config.ExcludedNames = {"dice"};
  // The getter returns a reference to the repository's own configuration, so this assignment
  // changes what the next save writes.
  LevelRepository::GetHideAdjustConfig() = config;
  LevelRepository::SaveHideAdjustConfig();
  Package("Configs/AdjustHide.bytes");
  // Drops the configuration held in memory, so the values checked below must come from the file.
  Restart();

  ASSERT_NE(LevelRepository::GetHideAdjust("cherry"), nullptr);
  EXPECT_FLOAT_EQ(LevelRepository::GetHideAdjust("cherry")->OffsetX, 0.1f);
  EXPECT_EQ(LevelRepository::GetHideAdjust("apple"), nullptr);
  EXPECT_TRUE(LevelRepository::IsHideExcluded("dice"));
  LevelRepository::SetHideExcluded("apple", true);
  // Repeating the call is deliberate: a name already on the list is not added twice.
  LevelRepository::SetHideExcluded("apple", true);
  LevelRepository::SetHideExcluded("dice", false);
  EXPECT_EQ(LevelRepository::GetHideAdjustConfig().ExcludedNames, (std::vector<std::string>{"apple"}));
}

}  // namespace
}  // namespace levels::test
