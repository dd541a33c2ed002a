/*
 * Exercises the static UserDataMgr calls that keep per-player records, and compares their answers
 * with the raw values stored in PDS. Most tests write through one side and read through the other,
 * so both the behaviour and the exact stored text are pinned. Several records also live in memory
 * as caches or shown values. Tests that change PDS directly therefore drop the cache or call Init
 * before they read again. Outside data such as level lookup and portraits comes in through Port
 * objects installed by the test.
 */
#include "src/player/records/PlayerNameGenerator.h"
#include "src/player/items/UserDataCache.h"
#include "tests/src/items/PlayerTestSupport.h"
#include "tests/src/records/FeatureRecords.h"

using namespace playertest;

namespace {

// Fixture for the tests below. The feature records are installed after the base set-up has run, so
// they are added on top of the environment PlayerTest prepares.
class RecordsTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    InstallFeatureRecords();
  }
};

TEST_F(RecordsTest, LevelChestThresholdsAndStarBox) {
  // The next chest is the first multiple of ten strictly above the claimed level: 9 gives 10, but
  // 10 already gives 20. A claim that is not itself a multiple, such as 35, still lands on 40.
  struct {
    int claim, next;
  } cases[] = {{0, 10}, {9, 10}, {10, 20}, {19, 20}, {20, 30}, {29, 30}, {35, 40}};
  for (const auto& c : cases) {
    PDS::SetInt(K::LvChestClaimLv, c.claim);
    EXPECT_EQ(UserDataMgr::GetNextLevelChestLevel(), c.next) << c.claim;
  }
  // With 10 claimed the next chest is at 20, so the target is the span 20 - 10 = 10 and the
  // progress is 14 - 10 = 4. The stored level of 99 is set far away so that using it by mistake
  // would show.
  PDS::SetInt(K::LvChestClaimLv, 10);
  PDS::SetInt(K::CurLevel, 99);
  UserDataMgr::shownLevel() = 14;  // progress follows the shown level, not the stored one
  int progress = 0, target = 0;
  UserDataMgr::GetLevelChestProgress(progress, target);
  EXPECT_EQ(progress, 4);
  EXPECT_EQ(target, 10);

  // Without claims the target is 2000, and one claim raises it to 3000.
  EXPECT_EQ(UserDataMgr::GetStarBoxTarget(), 2000);
  UserDataMgr::AddStarBoxClaim();
  EXPECT_EQ(UserDataMgr::GetStarBoxTarget(), 3000);
}

TEST_F(RecordsTest, PerKindLevelRecords) {
  // Try has no fail counter of its own: it counts under the Normal key, while Challenge counts
  // under the Copy key.
  UserDataMgr::AddLevelFailTimes(LevelKind::Try);
  EXPECT_EQ(PDS::GetInt(K::LevelFailTImesNormal), 1);
  UserDataMgr::AddLevelFailTimes(LevelKind::Challenge);
  EXPECT_EQ(PDS::GetInt(K::LevelFailTImesCopy), 1);
  // Variants, unlike fail counts, are kept apart for Try and Normal, so setting one leaves the
  // other at 0.
  UserDataMgr::SetLevelVariant(LevelKind::Try, 3);
  EXPECT_EQ(PDS::GetInt(K::LevelVarientTry), 3);
  EXPECT_EQ(UserDataMgr::GetLevelVariant(LevelKind::Normal), 0);
  // A variant sum for Try is dropped without an error and reads back as 0, whereas Round has a key
  // and stores its 9.
  UserDataMgr::SetLevelVariantSum(LevelKind::Try, 9);
  EXPECT_EQ(UserDataMgr::GetLevelVariantSum(LevelKind::Try), 0);
  UserDataMgr::SetLevelVariantSum(LevelKind::Round, 9);
  EXPECT_EQ(PDS::GetInt(K::LevelVarientSumRound), 9);
  // A kind outside the known values maps to K::None. Adding to it must then change nothing, and
  // reading it gives 0.
  EXPECT_EQ(UserDataMgr::GetLevelFailKey(static_cast<LevelKind>(7)), K::None);
  UserDataMgr::AddLevelFailTimes(static_cast<LevelKind>(7));
  EXPECT_EQ(UserDataMgr::GetLevelFailTimes(static_cast<LevelKind>(7)), 0);
  // Resetting Normal also clears Try, because both read the same stored counter.
  UserDataMgr::ResetLevelFailTimes(LevelKind::Normal);
  EXPECT_EQ(UserDataMgr::GetLevelFailTimes(LevelKind::Try), 0);

  // Global results are shared between Normal and Try as well: three Normal losses read as 3
  // through Try. The Try win then sets the losses back to 0 and counts as one win for Normal,
  // while Round keeps its own count.
  for (int i = 0; i < 3; ++i) UserDataMgr::AddGlobalLevelResult(LevelKind::Normal, false);
  EXPECT_EQ(UserDataMgr::GetGlobalLevelFailTimes(LevelKind::Try), 3);
  UserDataMgr::AddGlobalLevelResult(LevelKind::Try, true);
  EXPECT_EQ(UserDataMgr::GetGlobalLevelFailTimes(LevelKind::Normal), 0);
  EXPECT_EQ(UserDataMgr::GetGlobalLevelWinTimes(LevelKind::Normal), 1);
  EXPECT_EQ(UserDataMgr::GetGlobalLevelWinTimes(LevelKind::Round), 0);
}

TEST_F(RecordsTest, EventListsAndFakeNames) {
  // Marking the same event twice keeps one entry, so the stored list does not grow with repeats.
  UserDataMgr::MarkOnceEventSent("e1");
  UserDataMgr::MarkOnceEventSent("e1");
  EXPECT_EQ(PDS::GetString(K::AdjustEventSingle), "e1");
  // The daily list is emptied even when it was never read in this run.
  PDS::SetString(K::AdjustEventDaily, "d1,d2");
  // The clear has to reach the stored text and not just a list in memory, since nothing has loaded
  // the daily list at this point.
  UserDataMgr::ClearDailyEvents();
  EXPECT_EQ(PDS::GetString(K::AdjustEventDaily), "");
  EXPECT_FALSE(UserDataMgr::IsDailyEventSent("d1"));

  // The first name given to an id stays; the later Bob is ignored, so a rank entry does not change
  // its name.
  UserDataMgr::AddRankFakeName("id0", "Alice");
  UserDataMgr::AddRankFakeName("id0", "Bob");
  EXPECT_EQ(UserDataMgr::GetRankFakeName("id0"), "Alice");
  // A pair holding the separator would split into extra pieces: refused, the list stays aligned.
  UserDataMgr::AddRankFakeName("id1", "Smith, John");
  // The id is checked for the comma as well as the name.
  UserDataMgr::AddRankFakeName("id,2", "X");
  EXPECT_EQ(UserDataMgr::GetRankFakeName("id1"), "");
  UserDataMgr::AddRankFakeName("id3", "Carol");
  // Ids and names alternate in one flat list, so a reader depends on an even count and on each
  // name directly following its id.
  EXPECT_EQ(PDS::GetString(K::RankFakeName), "id0,Alice,id3,Carol");
  // Cap: 100 texts (50 pairs); later pairs are not stored.
  for (int i = 0; i < 60; ++i) UserDataMgr::AddRankFakeName("p" + std::to_string(i), "N" + std::to_string(i));
  // Two pairs (id0 and id3) are already stored, so 48 more fit: p0 to p47. That makes p48 the
  // first pair refused.
  EXPECT_EQ(PDS::GetStringList(K::RankFakeName).size(), 100u);
  EXPECT_EQ(UserDataMgr::GetRankFakeName("p47"), "N47");
  EXPECT_EQ(UserDataMgr::GetRankFakeName("p48"), "");
  // Trying again does not help once the list is full, because old pairs are not pushed out to make
  // room.
  UserDataMgr::AddRankFakeName("p48", "N48");
  EXPECT_EQ(UserDataMgr::GetRankFakeName("p48"), "");
}

TEST_F(RecordsTest, OnlineParamOverrides) {
  EXPECT_EQ(UserDataMgr::GetOnlineParamTestValue("AdStrategy"), "");
  UserDataMgr::SetOnlineParamTestValue("AdStrategy", "a");
  UserDataMgr::SetOnlineParamTestValue("version", "v");
  // Setting a known key replaces its value in place. Keys and Contents are parallel arrays matched
  // by index, so "b" has to stay at position 0 beside AdStrategy.
  UserDataMgr::SetOnlineParamTestValue("AdStrategy", "b");
  EXPECT_EQ(PDS::GetString(K::OnlineParamTestData), R"({"Keys":["AdStrategy","version"],"Contents":["b","v"]})");
  GameContext::Current().Destroy<UserDataCache>();  // a restart reads the stored overrides again
  EXPECT_EQ(UserDataMgr::GetOnlineParamTestValue("AdStrategy"), "b");
  // Text that is not JSON: logged, overrides start empty, stored data is kept until the next change.
  PDS::SetString(K::OnlineParamTestData, "{broken");
  // Without dropping the cache the next read would still answer "b" from memory and the broken
  // text would not be parsed.
  GameContext::Current().Destroy<UserDataCache>();
  EXPECT_EQ(UserDataMgr::GetOnlineParamTestValue("AdStrategy"), "");
  EXPECT_TRUE(LoggedContaining("OnlineParamTestData is not JSON"));
  EXPECT_EQ(PDS::GetString(K::OnlineParamTestData), "{broken");
}

TEST_F(RecordsTest, ChallengeAndSeasonAndTeamTreasure) {
  // Stands in for the level data: levels 1 to 500 exist and others do not.
  struct FiveHundredLevels : LevelLookup {
    bool LevelExists(int n) override { return n >= 1 && n <= 500; }
  } levels;
  Port<LevelLookup>::Install(&levels);
  // The first request for a date takes the level at the counter and moves the counter on from
  // 100001 to 100002. Asking for the same date again returns the bound level and leaves the
  // counter alone, so a day's challenge stays the same.
  EXPECT_EQ(UserDataMgr::GetChallengeBindingLevel(2026, 3, 10), 100001);
  EXPECT_EQ(PDS::GetInt(K::ChallengeLevel), 100002);
  EXPECT_EQ(UserDataMgr::GetChallengeBindingLevel(2026, 3, 10), 100001);
  EXPECT_EQ(PDS::GetInt(K::ChallengeLevel), 100002);
  // The counter is moved by hand to show that a new date binds whatever level it holds now, here
  // 7.
  PDS::SetInt(K::ChallengeLevel, 7);
  EXPECT_EQ(UserDataMgr::GetChallengeBindingLevel(2026, 3, 11), 7);
  // Bindings are stored as groups of four: year, month, day, level. The two dates give eight
  // numbers.
  EXPECT_EQ(PDS::GetString(K::ChallengeBindingLevel), "2026,3,10,100001,2026,3,11,7");
  UserDataMgr::AddChallengeRecord(2026, 3, 10);
  // Recording a date twice stores it once. The 11th has a bound level but no record, which shows
  // that binding a level does not count as a record.
  UserDataMgr::AddChallengeRecord(2026, 3, 10);
  EXPECT_TRUE(UserDataMgr::HasChallengeRecord(2026, 3, 10));
  EXPECT_FALSE(UserDataMgr::HasChallengeRecord(2026, 3, 11));
  EXPECT_EQ(PDS::GetString(K::ChallengeRecords), "2026,3,10");

  // Each position holds one number per reward index. Index 5 lies past the three stored entries
  // and reads as unclaimed, while the 3 at index 2 counts as claimed for the false side.
  PDS::SetString(K::SeasonClaimState, "1,2,3");
  EXPECT_FALSE(UserDataMgr::IsSeasonRewardClaimed(5, true));
  EXPECT_TRUE(UserDataMgr::IsSeasonRewardClaimed(2, false));
  // Writing past the end fills the gap with zeros: indexes 3 and 4 become 0 and index 5 becomes 2,
  // the value for a claim on the false side alone.
  UserDataMgr::SetSeasonRewardClaimed(5, false);
  EXPECT_EQ(PDS::GetString(K::SeasonClaimState), "1,2,3,0,0,2");
  UserDataMgr::ResetSeasonClaims();
  EXPECT_EQ(PDS::GetString(K::SeasonClaimState), "");

  EXPECT_FALSE(UserDataMgr::HasClaimedAnyTeamTreasure());
  // Claim states are padded the same way, so setting index 2 stores two zeros before it. Reading
  // past the end gives 0.
  UserDataMgr::SetTeamTreasureClaimState(2, 1);
  EXPECT_EQ(PDS::GetString(K::TeamTreasureClaimState), "0,0,1");
  EXPECT_TRUE(UserDataMgr::HasClaimedAnyTeamTreasure());
  EXPECT_EQ(UserDataMgr::GetTeamTreasureClaimState(9), 0);

  // Cup race dates are joined with dashes and without leading zeros, unlike the comma lists above.
  UserDataMgr::AddCupRaceRecord(2024, 3, 7);
  EXPECT_EQ(PDS::GetString(K::CupRaceTimeRecord), "2024-3-7");
  EXPECT_TRUE(UserDataMgr::HasCupRaceRecord(2024, 3, 7));
}

TEST_F(RecordsTest, LavaShowData) {
  // Returns a fixed portrait so that the frame is the only value left to vary in the entries.
  struct PortraitFour : PortraitSource {
    int RandomPortraitId() override { return 4; }
  } portraits;
  Port<PortraitSource>::Install(&portraits);
  UserDataMgr::ResetLavaShowData();
  // Stops the test on a wrong count, since the lines below dereference entries by index.
  ASSERT_EQ(LavaRecords::Get().GetLavaShowDataCount(), 12);
  // Entry 0 carries -1 in both fields; the other eleven get a portrait from the port and a frame
  // from 1 to 6.
  EXPECT_EQ(UserDataMgr::GetLavaShowData(0)->PortraitId, -1);
  EXPECT_EQ(UserDataMgr::GetLavaShowData(0)->FrameId, -1);
  for (int i = 1; i < 12; ++i) {
    EXPECT_EQ(UserDataMgr::GetLavaShowData(i)->PortraitId, 4);
    EXPECT_GE(UserDataMgr::GetLavaShowData(i)->FrameId, 1);
    EXPECT_LE(UserDataMgr::GetLavaShowData(i)->FrameId, 6);
  }
  // Kept from before the removals below, because the fill check and the prefix check at the end
  // both need the full list. Filling to 10 must not touch a list that already holds 12.
  const std::string stored = PDS::GetString(K::LavaActivityShowData);
  UserDataMgr::FillLavaShowData(10);
  EXPECT_EQ(PDS::GetString(K::LavaActivityShowData), stored);
  auto third = UserDataMgr::GetLavaShowData(2);
  UserDataMgr::RemoveLavaShowData(third);
  EXPECT_EQ(LavaRecords::Get().GetLavaShowDataCount(), 11);
  // An object that is not in the list removes nothing, so the count stays at 11.
  UserDataMgr::RemoveLavaShowData(std::make_shared<LavaActivityShowData>());
  EXPECT_EQ(LavaRecords::Get().GetLavaShowDataCount(), 11);
  // With 11 entries left the last valid index is 10, and index 11 gives null rather than reading
  // past the end.
  EXPECT_EQ(UserDataMgr::GetLavaShowData(11), nullptr);
  // Searching backwards from position 0 can match only at the start, so this tests the prefix
  // without fixing the varying frames after it.
  EXPECT_EQ(stored.rfind(R"({"List":[{"PortraitId":-1,"FrameId":-1},)", 0), 0u) << stored;

  PDS::SetString(K::LavaActivityShowData, "not json");
  // Drops the parsed list so that the next read has to parse the text just stored. A failed parse
  // gives an empty list and a log line quoting the raw text.
  LavaRecords::Get().Forget();
  EXPECT_EQ(LavaRecords::Get().GetLavaShowDataCount(), 0);
  EXPECT_TRUE(Logged("Convert lava show data failed, raw json:not json"));
}

TEST_F(RecordsTest, UserLevelPolicyNamesAndShownProgress) {
  // Without a loaded policy section there is no row to pick, which is reported as -1.
  EXPECT_EQ(UserDataMgr::GetUserLevelPolicy(), -1);
  GlobalConfigMgr::Instance().LoadSection(OnlineParamSection::user_level_policy,
                                          R"({"polocy":[{"time":2},{"time":5},{"time":-1}]})", true);
  // The row is the first whose time is greater than the group time, so a limit belongs to the next
  // row: 1.9 gives row 0 and 2.0 gives row 1. The row with time -1 has no upper limit and takes
  // everything from 5 up.
  struct {
    float groupTime;
    int row;
  } cases[] = {{0.f, 0}, {1.9f, 0}, {2.f, 1}, {4.9f, 1}, {5.f, 2}, {100.f, 2}};
  for (const auto& c : cases) {
    PDS::SetFloat(K::GroupTime, c.groupTime);
    EXPECT_EQ(UserDataMgr::GetUserLevelPolicy(), c.row) << c.groupTime;
  }

  // Names are random, so many are drawn. The length is the 7 characters of the prefix plus 4
  // lowercase letters or digits.
  for (int i = 0; i < 50; ++i) {
    const std::string name = PlayerNameGenerator::Generate();
    ASSERT_EQ(name.size(), 11u);
    EXPECT_EQ(name.rfind("Player_", 0), 0u);
    for (char ch : name.substr(7)) EXPECT_TRUE((ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'z')) << name;
  }

  PDS::SetInt(K::CurLevel, 12);
  PDS::SetInt(K::WinStreakStage, 3);
  PDS::SetInt(K::LavaActivityStage, 2);
  // Init copies the stored level and stages into the shown values; writing PDS alone would not
  // move them.
  UserDataMgr::Init();
  EXPECT_EQ(UserDataMgr::shownLevel(), 12);
  EXPECT_EQ(UserDataMgr::shownWinStreakStage(), 3);
  EXPECT_EQ(UserDataMgr::shownLavaStage(), 2);
}

TEST_F(RecordsTest, DeleteAllAlsoForgetsCachedRecords) {
  // Fills both the stored data and the lists held in memory, so that a delete reaching only one of
  // them would show up below.
  UserDataMgr::MarkOnceEventSent("e1");
  UserDataMgr::AddNewFrame(3);
  UserDataMgr::RecordVideoPlay("v");
  UserDataMgr::AddInterstitialAdAmount(1.f);
  UserDataMgr::AddDailyUsage(DailyUsageKind::Victory, 0, 2);
  UserDataMgr::SetOnlineParamTestValue("k", "v");
  UserDataMgr::DeleteAll();
  EXPECT_FALSE(UserDataMgr::IsOnceEventSent("e1"));
  EXPECT_EQ(UserDataMgr::GetNewFrameCount(), 0);
  EXPECT_EQ(UserDataMgr::GetVideoPlayCount("v"), 0);
  EXPECT_EQ(UserDataMgr::GetInterstitialAdAmount(0), 0.f);
  EXPECT_EQ(UserDataMgr::GetDailyUsage(DailyUsageKind::Victory, 0), 0);
  EXPECT_EQ(UserDataMgr::GetOnlineParamTestValue("k"), "");
  // Changes after the delete start from empty lists.
  UserDataMgr::AddNewFrame(5);
  // A list that survived in memory would write the old frame back and give "3,5" here.
  EXPECT_EQ(PDS::GetString(K::NewFrameRecord), "5");
}

TEST_F(RecordsTest, ProfileFieldsInOrder) {
  PDS::SetInt(K::PortraitId, 3);
  PDS::SetString(K::Name, "Player_ab12");
  PDS::SetInt(K::CurLevel, 40);
  PDS::SetInt(K::TotalStar, 900);
  PDS::SetInt(K::CurStar, 120);
  PDS::SetInt(K::Coin, 555);
  PDS::SetInt(K::PreProp3, 2);
  PDS::SetFloat(K::InfinityLife, 90.5f);
  PDS::SetInt(K::FrameId, 6);
  PDS::SetInt(K::RoundCompCnt, 8);
  // Star must still come out as the stored 900, although the shown value is 1.
  UserDataMgr::shownStar() = 1;  // the shown values are not what the profile sends
  const auto fields = UserDataMgr::BuildProfileFields();
  const std::vector<std::string> names = {
      "PortraitId", "Name",       "FbId",         "CurLevel",          "Star",           "BoxStar",      "Coin",
      "PreProp1",   "PreProp2",   "PreProp3",     "Prop1",             "Prop2",          "Prop3",        "Prop4",
      "InfinityLife", "LvChestClaim", "CollectActivityState", "CollectActivityIdx", "CollectStage", "CollectPro",
      "CollectEndTime", "CollectEntityTmp", "CrownLv", "GoldPortrait", "RoundCompCnt", "FrameId"};
  // Has to hold before the loop, which indexes the fields by the 26 names. The fixed positions
  // used further down depend on this order too.
  ASSERT_EQ(fields.size(), 26u);
  for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(VelmoraDefine::FieldName(fields[i]), names[i]) << i;
  // std::get throws when the variant holds another type, so these lines check the field type as
  // well as the value.
  EXPECT_EQ(std::get<VelmoraDefine::IntDataField>(fields[0]).value, 3);
  EXPECT_EQ(std::get<VelmoraDefine::StringDataField>(fields[1]).value, "Player_ab12");
  EXPECT_EQ(std::get<VelmoraDefine::StringDataField>(fields[2]).value, "");
  // Star comes from the stored TotalStar and BoxStar from CurStar, two keys that are easy to swap.
  EXPECT_EQ(std::get<VelmoraDefine::IntDataField>(fields[4]).value, 900);
  EXPECT_EQ(std::get<VelmoraDefine::IntDataField>(fields[5]).value, 120);
  EXPECT_EQ(std::get<VelmoraDefine::IntDataField>(fields[6]).value, 555);
  EXPECT_EQ(std::get<VelmoraDefine::IntDataField>(fields[9]).value, 2);
  EXPECT_FLOAT_EQ(std::get<VelmoraDefine::FloatDataField>(fields[14]).value, 90.5f);
  // Only the type matters here: CollectEndTime goes out as a string, while GoldPortrait at index
  // 23 uses the date-time field.
  EXPECT_TRUE(std::holds_alternative<VelmoraDefine::StringDataField>(fields[20]));
  EXPECT_TRUE(std::holds_alternative<VelmoraDefine::DataTimeDataField>(fields[23]));
  EXPECT_EQ(std::get<VelmoraDefine::IntDataField>(fields[25]).value, 6);

  EXPECT_EQ(UserDataMgr::BuildTeamBattleShowFields().size(), 2u);
  EXPECT_EQ(UserDataMgr::BuildRoundRankShowFields().size(), 6u);
  EXPECT_EQ(UserDataMgr::BuildCupRankShowFields().size(), 6u);
  EXPECT_EQ(UserDataMgr::BuildSpaceMissionShowFields().size(), 7u);
  // The team id is taken from the backend when the fields are built, so it is set before the call
  // and appears at index 7.
  backend().teamId = "t1";
  const auto sky = UserDataMgr::BuildSkyRaceShowFields();
  ASSERT_EQ(sky.size(), 9u);
  const std::vector<std::string> skyNames = {"PortraitId", "FrameId", "Name", "FbId", "GoldPortrait",
                                             "SkyRaceCnt", "SkyRaceTime", "TeamId", "TeamName"};
  for (size_t i = 0; i < skyNames.size(); ++i) EXPECT_EQ(VelmoraDefine::FieldName(sky[i]), skyNames[i]);
  EXPECT_EQ(std::get<VelmoraDefine::StringDataField>(sky[7]).value, "t1");
}

}  // namespace
