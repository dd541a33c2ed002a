// The end of a level booked into the real player store and saved through the real online-services
// layer to a local backend: the next level, stars, the life refund, fail counters, the streak and
// crown resets, what a quit books and what it does not, a challenge win, a graduate round's group
// save; and the level payloads as the analytics stand-in recorded them, keys in order.
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/storage/KeyValueStore.h"
#include "local_backend/LocalBackend.h"
#include "platform/AnalyticsLog.h"
#include "platform/PlatformServices.h"
#include "platform/SDKInterface.h"
#include "src/backend/services/VelmoraHelper.h"
#include "src/core/gameutil/Calendar.h"
#include "src/player/config/GlobalConfigMgr.h"
#include "tests/src/backend/services/ServicesFixture.h"
#include "tests/src/board/level/LevelTestSupport.h"
#include "tests/support/LocalBackendSession.h"

namespace {

using json = nlohmann::json;

// Plays or cuts short a level through the game controller, then checks what its end wrote to the
// player store, sent to a local backend and logged as analytics. The fixture logs a recording
// service layer in to that backend and installs it as the player's backend, so saves take the path
// from store to layer to server. Tests seed the store, start a level through EnterLevel or Start,
// put the controller in play and end it. Saves arrive later than the booking, so Flush has to run
// before the server's requests are read. Requests pile up until cleared, and a check for one end
// needs the earlier ones gone.
class LevelEndTest : public LevelTest {
 protected:
  void SetUp() override {
    LevelTest::SetUp();
    PlatformServices::InstallLocal();
    GlobalConfigMgr::Instance().LoadPackagedSections();
    ASSERT_TRUE(backend.Start(*harness));
    server = &backend.server();
    PDS::SetInt(K::VelmoraInitDataIndex, 2);
    layer = std::make_unique<services_test::Recorder>();
    layer->Init();
    // The port gets a bare pointer and the fixture keeps ownership, so the layer has to stay alive
    // until TearDown has emptied the port.
    Port<PlayerBackend>::Install(layer.get());
    layer->deviceId = [] { return std::string("level-end-device"); };
    ASSERT_TRUE(RunRoutine(layer->Login(VelmoraDefine::LoginType::Device, false)));
    // Drops the traffic of the login, so that SavedFields starts with what the test itself causes.
    server->ClearRequests();
  }
  void TearDown() override {
    // The order matters: the scene goes while its services still exist, the port is emptied before
    // the layer it points to is freed, and outstanding work is drained before the backend stops.
    gc->DestroyScene();
    Port<PlayerBackend>::Install(nullptr);
    layer.reset();
    testplay::LocalBackendSession::Drain();
    backend.Stop();
    PlatformServices::UninstallLocal();
    GameContext::Current().Destroy<GlobalConfigMgr>();
    LevelTest::TearDown();
  }

  bool RunUntil(const std::function<bool()>& pred, double seconds = 10.0) { return testplay::StepUntil(*harness, pred, seconds); }
  bool RunRoutine(engine::Routine r) { return testplay::Run(*harness, std::move(r)); }
  // Until the saves made so far reached the backend.
  void Flush() { testplay::Flush(*harness); }
  // Every field the backend received in player saves, in arrival order ("CurLevel=2").
  std::vector<std::string> SavedFields() const {
    std::vector<std::string> out;
    for (const auto& r : server->Requests())
      if (r.path == "v2/userSaveData") {
        // The third value of a save request is itself JSON text inside the request, so it needs a
        // parse of its own.
        const json doc = json::parse(r.values[2].get<std::string>());
        // dump gives JSON text: the number 2 becomes CurLevel=2, while a string value would keep
        // its quotes. A field saved twice is listed twice.
        for (const auto& [k, v] : doc["userData"].items()) out.push_back(k + "=" + v.dump());
      }
    return out;
  }
  // Compares the whole text, so CurLevel=2 is not found in CurLevel=21. It looks at all saves
  // since the last ClearRequests, not just the latest.
  bool Saved(const std::string& field) const {
    const auto all = SavedFields();
    return std::find(all.begin(), all.end(), field) != all.end();
  }

  // Plays the level out with the magnifier's groups until the board is empty and the level ends.
  void WinWithProps() {
    // The limit of 200 rounds turns a level that never ends into a failed assertion below instead
    // of an endless loop.
    for (int guard = 0; guard < 200 && gc->State != GameState::End; ++guard) {
      std::vector<SameGoodsGroup*> groups = gc->TakeFullGroups(1);
      ASSERT_FALSE(groups.empty()) << "a full group while the level runs";
      for (const SameGoodsGroup::Entry& e : groups[0]->Entries) {
        // The goods leaves its layer before it returns to the pool; the other way round, the box
        // would for a moment hold an object that the pool may hand out again.
        gc->RemoveGoodsFromLayer(e);
        Pool<Goods>::Release(e.goods);
      }
      // The groups are given back only after their entries have been walked, as the loop above
      // reads them in place.
      GameController::ReleaseGroups(groups);
      gc->FinishPropRemoval();
      // Waits for the boxes to come to rest, so the next group is taken from a board that is no
      // longer moving.
      SettleBoard();
    }
    // A failed ASSERT leaves only this helper, not the test that called it, so the caller's own
    // checks still run afterwards.
    ASSERT_EQ(gc->State, GameState::End);
  }

  // Declared before the layer, so that the layer is destroyed first and never outlives the backend
  // session it talks to.
  testplay::LocalBackendSession backend;
  local_backend::LocalBackend* server = nullptr;  // the session's
  std::unique_ptr<services_test::Recorder> layer;
};

}  // namespace

TEST_F(LevelEndTest, AWinPlayedOutWithPropsBooksTheNextLevelAndTheLifeOnceAndSavesTheLevel) {
  // Values other than zero make both effects of a win visible: the fail count drops from 2 to 0
  // and the streak rises from 4 to 5.
  PDS::SetInt(K::CurLevelFailCount, 2);
  PDS::SetInt(K::ContinuosWinningTimes, 4);
  ASSERT_TRUE(gc->EnterLevel(true, -1, nullptr, nullptr, ItemId::None));
  ASSERT_TRUE(gc->HasSession());
  SettleBoard();
  EXPECT_EQ(UserDataMgr::GetItemCount(ItemId::Life), 4) << "the entry took a life";
  // The last result is 0 once a level has been entered, 1 after a win and 2 after a loss or a
  // quit.
  EXPECT_EQ(UserDataMgr::LastLevelResult(), 0);
  gc->State = GameState::Play;
  WinWithProps();
  EXPECT_EQ(gc->GoodsLeft, 0);
  EXPECT_EQ(PDS::GetInt(K::CurLevel), 2);
  EXPECT_EQ(PDS::GetInt(K::WinCount), 1);
  EXPECT_EQ(PDS::GetInt(K::WinCountDaily), 1);
  EXPECT_EQ(PDS::GetInt(K::CurLevelFailCount), 0);
  EXPECT_EQ(PDS::GetInt(K::ContinuosWinningTimes), 5);
  EXPECT_EQ(PDS::GetInt(K::GlobalLevelWinTimesNormal), 1);
  EXPECT_EQ(UserDataMgr::GetItemCount(ItemId::Life), 5) << "the life comes back";
  EXPECT_EQ(UserDataMgr::LastLevelResult(), 1);
  EXPECT_FALSE(PDS::GetBool(K::IsInGame));
  // Booked once: a second end changes nothing.
  gc->EndLevel(true);
  gc->EndLevel(false);
  EXPECT_EQ(PDS::GetInt(K::WinCount), 1);
  EXPECT_EQ(PDS::GetInt(K::FailCount), 0);
  Flush();
  EXPECT_TRUE(Saved("CurLevel=2"));
  EXPECT_FALSE(Saved("BoxStar=0")) << "no star box below its unlock level";
  // Reads the server's stored player data rather than the request log, so the save was not only
  // received but also kept.
  EXPECT_EQ(json::parse(*server->UserData(layer->UserId()))["userData"]["CurLevel"], 2) << "the backend keeps it";
}

// The entry resolves the stored current level once: a start of the same session again and its end
// read the session, not the store (which something else may have moved meanwhile).
TEST_F(LevelEndTest, ALevelIsPlayedAndBookedAsItsSessionEnteredIt) {
  PDS::SetInt(K::CurLevel, 1);
  ASSERT_TRUE(gc->EnterLevel(true, -1, nullptr, nullptr, ItemId::None));
  SettleBoard();
  ASSERT_EQ(gc->Session().LevelId, 1);
  const int goods = gc->GoodsTotal;
  // Moves the store under the running level. An end that read the store would book level 6; one
  // that reads the session books 2.
  PDS::SetInt(K::CurLevel, 5);
  gc->StartLevel();
  SettleBoard();
  EXPECT_EQ(gc->Session().LevelId, 1);
  EXPECT_EQ(gc->GoodsTotal, goods) << "level 1 is built again";
  gc->State = GameState::Play;
  gc->EndLevel(true);
  EXPECT_EQ(PDS::GetInt(K::CurLevel), 2) << "the level after the session's";
}

TEST_F(LevelEndTest, StarsGoToTheStarBoxUntilItIsFullAndToTheTotalAlways) {
  struct Case {
    int curStar, stars, curStarAfter, totalAfter;
    bool boxSaved;
  } cases[] = {{10, 7, 17, 107, true}, {2000, 7, 2000, 107, false}};
  // The first case has room in the box: 10 + 7 = 17, and the total goes from 100 to 107. In the
  // second the box stands at 2000 and takes nothing, but the total still gains 7.
  for (const Case& c : cases) {
    PDS::SetInt(K::CurLevel, 20);  // the star box runs from level 6
    PDS::SetInt(K::CurStar, c.curStar);
    PDS::SetInt(K::TotalStar, 100);
    PDS::SetInt(K::CrownLv, 0);
    Start(Level(20));
    ASSERT_EQ(gc->Session().LevelId, 20);
    gc->State = GameState::Play;
    gc->Stars = c.stars;
    // Needed between the cases: both expect Star=107 and CurLevel=21, so the first case's saves
    // would otherwise satisfy the second.
    server->ClearRequests();
    gc->EndLevel(true);
    EXPECT_EQ(PDS::GetInt(K::CurStar), c.curStarAfter) << c.curStar;
    EXPECT_EQ(PDS::GetInt(K::TotalStar), c.totalAfter) << c.curStar;
    EXPECT_EQ(PDS::GetInt(K::CrownLv), 1) << "a win-streak level adds a crown";
    Flush();
    // Checks absence as well as presence: a full box must not send its unchanged 2000 again.
    EXPECT_EQ(Saved("BoxStar=" + std::to_string(c.curStarAfter)), c.boxSaved) << c.curStar;
    EXPECT_TRUE(Saved("Star=" + std::to_string(c.totalAfter))) << c.curStar;
    EXPECT_TRUE(Saved("CurLevel=21")) << c.curStar;
  }
}

TEST_F(LevelEndTest, ALossCountsTheFailureUnlessThePlayerQuitAndEitherResetsStreakAndCrown) {
  // The result has three states: true is a win, false a loss, and an empty optional a quit.
  struct Case {
    const char* what;
    std::optional<bool> won;
    int failCount, curLevelFails, levelFails;
  } cases[] = {{"given up", false, 1, 3, 1}, {"quit", std::nullopt, 0, 2, 0}};
  // The seeds are written anew for each case because the store carries over; without that, the
  // quit would start from the counts the loss left behind.
  for (const Case& c : cases) {
    PDS::SetInt(K::CurLevel, 20);
    PDS::SetInt(K::FailCount, 0);
    PDS::SetInt(K::CurLevelFailCount, 2);
    PDS::SetInt(K::LevelFailTImesNormal, 0);
    PDS::SetInt(K::ContinuosWinningTimes, 3);
    PDS::SetInt(K::GlobalLevelWinTimesNormal, 2);
    PDS::SetInt(K::GlobalLevelFailTimesNormal, 0);
    PDS::SetInt(K::CrownLv, 2);
    PDS::SetInt(K::CurStar, 10);
    Start(Level(20));
    gc->State = GameState::Play;
    gc->Stars = 9;
    // Clears the journal after the start, so the count of level_fail below belongs to this end
    // alone.
    AnalyticsJournal::Clear();
    gc->EndLevel(c.won);
    EXPECT_EQ(PDS::GetInt(K::FailCount), c.failCount) << c.what;
    EXPECT_EQ(PDS::GetInt(K::CurLevelFailCount), c.curLevelFails) << c.what;
    EXPECT_EQ(PDS::GetInt(K::LevelFailTImesNormal), c.levelFails) << c.what;
    EXPECT_EQ(PDS::GetInt(K::ContinuosWinningTimes), 0) << c.what;
    EXPECT_EQ(PDS::GetInt(K::CrownLv), 0) << c.what << ": the crown goes on a win-streak level";
    EXPECT_EQ(PDS::GetInt(K::GlobalLevelWinTimesNormal), 0) << c.what;
    // Unlike the three fail counters above, this one rises on a quit too, and the matching win
    // count falls from 2 to 0 either way.
    EXPECT_EQ(PDS::GetInt(K::GlobalLevelFailTimesNormal), 1) << c.what;
    EXPECT_EQ(PDS::GetInt(K::CurLevel), 20) << c.what;
    EXPECT_EQ(PDS::GetInt(K::CurStar), 10) << c.what << ": the stars are dropped";
    EXPECT_EQ(UserDataMgr::LastLevelResult(), 2) << c.what;
    int fails = 0;
    for (const AnalyticsRecord& r : AnalyticsJournal::Records()) fails += r.name == "level_fail";
    // Giving up sends one level_fail; a quit sends none, although both store the same last result.
    EXPECT_EQ(fails, c.won.has_value() ? 1 : 0) << c.what;
  }
}

TEST_F(LevelEndTest, AChallengeWinBooksNoStarsButTheStreakAndTheChallengeDate) {
  PDS::SetInt(K::CurLevel, 20);
  PDS::SetInt(K::CurStar, 10);
  PDS::SetInt(K::TotalStar, 10);
  PDS::SetFloat(K::GroupTime, 1.f);
  LevelSession challenge = LevelSession::Of(Level(20), LevelKind::Challenge);
  challenge.ChallengeKey1 = 2026, challenge.ChallengeKey2 = 12, challenge.ChallengeKey3 = 30;
  Start(challenge);
  gc->State = GameState::Play;
  gc->Stars = 6;
  // Collected items are dropped like the stars: CollectEntityTmp stays 0 in spite of these 2.
  gc->CollectItems = 2;
  gc->TimeUsed = 30.f;
  gc->EndLevel(true);
  EXPECT_EQ(PDS::GetInt(K::CurStar), 10);
  EXPECT_EQ(PDS::GetInt(K::TotalStar), 10);
  EXPECT_EQ(PDS::GetInt(K::CollectEntityTmp), 0);
  EXPECT_EQ(PDS::GetInt(K::CurLevel), 20) << "a challenge is not the next level";
  EXPECT_EQ(PDS::GetInt(K::ContinuosWinningTimes), 1);
  // The 30 seconds played are added to the 1 already stored.
  EXPECT_FLOAT_EQ(PDS::GetFloat(K::GroupTime), 31.f) << "level 20 lies in the policy's 1..40";
  EXPECT_TRUE(UserDataMgr::HasChallengeRecord(2026, 12, 30));
  EXPECT_EQ(PDS::GetInt(K::CompleteChallengeMonth), 12);
  // Challenge wins have a counter of their own, apart from the one for normal levels.
  EXPECT_EQ(PDS::GetInt(K::GlobalLevelWinTimesCopy), 1);
}

TEST_F(LevelEndTest, TheLifeComesBackOnlyWhenTakenAndUpToTheLargerOfTheEntryAndTheMaximum) {
  // The refund is one life, capped at the larger of the entry count and the maximum of 5. With 3
  // at entry and 5 now, the cap is 5 and nothing is added; with 7 at entry and 6 now, the cap is 7
  // and the life comes back.
  struct Case {
    const char* what;
    bool taken;
    int livesAtEntry, livesNow, after;
  } cases[] = {
      {"taken at entry", true, 5, 4, 5},
      {"not taken (infinite lives)", false, 5, 4, 4},
      {"already at the maximum", true, 3, 5, 5},
      {"more than the maximum at entry", true, 7, 6, 7},
  };
  for (const Case& c : cases) {
    // Start does not go through EnterLevel, so the session is told by hand whether a life was
    // taken and how many there were.
    LevelSession s = LevelSession::Of(Level(2));
    s.LifeTaken = c.taken;
    s.LivesAtEntry = c.livesAtEntry;
    Start(s);
    gc->State = GameState::Play;
    // Set after the start and right before the end, so the refund works from exactly this number.
    PDS::SetInt(K::Life, c.livesNow);
    gc->EndLevel(true);
    EXPECT_EQ(UserDataMgr::GetItemCount(ItemId::Life), c.after) << c.what;
  }
}

TEST_F(LevelEndTest, AGraduateRoundWinSavesItsCountToTheRoundGroupAndThePlayer) {
  const engine::DateTime start = GameUtil::MakeDate(2026, 12, 1), end = GameUtil::MakeDate(2027, 1, 8);
  server->SetServerTime(VelmoraBase::DateTimeToServerTime(engine::Time::UtcNow()));
  // Joins group 0 with the same count of 2 that the player store gets below, so both sides start
  // level and the win moves them to 3.
  ASSERT_TRUE(RunRoutine(layer->JoinGroup(0, start, end, false, 1, false, {VelmoraDefine::IntDataField{"RoundCompCnt", 2}})));
  // Without a group id there is no group to save to, and the count of group saves at the end would
  // fail for the wrong reason.
  ASSERT_FALSE(layer->GroupId[0].empty());
  PDS::SetInt(K::RoundCompCnt, 2);
  LevelSession round = LevelSession::Of(Level(2), LevelKind::Round);
  // Replaced after Of: the board is that of level 2, but the session carries the round's own id.
  round.LevelId = 200003;
  round.RoundIndex = 2;
  Start(round);
  gc->State = GameState::Play;
  // Leaves out the requests made by joining and starting, so the single group save counted below
  // comes from the end.
  server->ClearRequests();
  gc->EndLevel(true);
  EXPECT_EQ(PDS::GetInt(K::RoundCompCnt), 3);
  EXPECT_EQ(PDS::GetInt(K::TotalRoundCompCnt), 1);
  EXPECT_EQ(PDS::GetInt(K::CurLevel), 1) << "a round is not the next level";
  Flush();
  EXPECT_TRUE(Saved("RoundCompCnt=3"));
  int groupSaves = 0;
  for (const auto& r : server->Requests()) groupSaves += r.path == "v2/saveDataToGroup";
  EXPECT_EQ(groupSaves, 1);
}

TEST_F(LevelEndTest, TheLevelPayloadsReachTheAnalyticsStandInWithTheirKeysInOrder) {
  const std::vector<std::string> head{"level_id", "level_id_file", "level_id_index", "level_version", "level_type"};
  const std::vector<std::string> play{"level_mode", "level_seed", "front_prop1", "front_prop2", "front_prop3",
                                      "crown_grade", "play_video_type", "add_time", "add_items"};
  const std::vector<std::string> end{"game_prop1", "game_prop2", "game_prop3", "game_prop4", "level_time",
                                     "level_max_time", "user_time", "have_time", "have_item_count", "star_count",
                                     "extra_add_time", "video_revive", "gold_revive", "max_combo_count",
                                     "avg_combo_count", "combo_count", "move_numbers", "min_fps", "max_fps",
                                     "avg_fps", "combo_success_count", "fail_count"};
  auto join = [](std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
  };
  // The three payloads share their blocks: enter closes with two of the end keys, and success
  // differs from fail only by gold_count between head and play.
  const std::vector<std::string> enterKeys = join({head, play, {"combo_success_count", "fail_count"}});
  const std::vector<std::string> successKeys = join({head, {"gold_count"}, play, end});
  const std::vector<std::string> failKeys = join({head, play, end});

  // Level 1 won, then level 2 given up.
  ASSERT_TRUE(gc->EnterLevel(true, -1, nullptr, nullptr, ItemId::None));
  SettleBoard();
  gc->State = GameState::Play;
  gc->PropUses1 = 2;
  WinWithProps();
  // The same call as for the first level now enters level 2, because the win has moved the stored
  // current level on.
  ASSERT_TRUE(gc->EnterLevel(true, -1, nullptr, nullptr, ItemId::None));
  SettleBoard();
  gc->State = GameState::Play;
  // Fractions close to the next whole number tell truncation from rounding: 12.7 must arrive as 12
  // and 40.9 as 40.
  gc->TimeUsed = 12.7f;
  gc->TimeLeft = 40.9f;
  gc->EndLevel(false);

  // ordered_json keeps keys in the order they were read; plain json would sort them and make the
  // order checks below meaningless.
  std::vector<nlohmann::ordered_json> events;
  for (const auto& line : AnalyticsLog::ReadAll())
    if (line.value("source", "") == "device" && line.value("kind", "") == "event" &&
        line.value("name", "").rfind("level_", 0) == 0)
      events.push_back(line);
  std::string names;
  for (const auto& e : events) names += e["name"].get<std::string>() + " ";
  // Prints the collected names on a mismatch and stops, as the checks below index four events
  // directly.
  ASSERT_EQ(events.size(), 4u) << names;
  auto keys = [](const nlohmann::ordered_json& e) {
    std::vector<std::string> k;
    for (const auto& [name, value] : e["properties"].items()) k.push_back(name);
    return k;
  };
  EXPECT_EQ(events[0]["name"], "level_enter");
  EXPECT_EQ(keys(events[0]), enterKeys);
  EXPECT_EQ(events[1]["name"], "level_success");
  EXPECT_EQ(keys(events[1]), successKeys);
  EXPECT_EQ(events[2]["name"], "level_enter");
  EXPECT_EQ(events[3]["name"], "level_fail");
  EXPECT_EQ(keys(events[3]), failKeys);

  const auto& enter = events[0]["properties"];
  EXPECT_EQ(enter["level_id"], 1);
  EXPECT_EQ(enter["level_type"], "Normal");
  EXPECT_EQ(enter["play_video_type"], "") << "no video pre-props: the empty text";
  EXPECT_EQ(enter["front_prop1"], false);
  EXPECT_EQ(enter["combo_success_count"], 0) << "read before the level is played";
  const auto& success = events[1]["properties"];
  EXPECT_EQ(success["game_prop1"], 2);
  EXPECT_EQ(success["have_item_count"], 0);
  EXPECT_EQ(success["combo_success_count"], 1) << "the end payloads count this level";
  // The coins are read after level 2 has been entered and lost, so this also relies on neither
  // step changing them.
  EXPECT_EQ(success["gold_count"], UserDataMgr::GetItemCount(ItemId::Coin));
  // Checks the JSON type, not the value: a whole number of seconds must still be written as a
  // float.
  EXPECT_TRUE(success["level_max_time"].is_number_float());
  EXPECT_TRUE(success["avg_combo_count"].is_number_float());
  const auto& fail = events[3]["properties"];
  EXPECT_EQ(fail["level_id"], 2);
  EXPECT_EQ(fail["user_time"], 12) << "truncated";
  EXPECT_EQ(fail["have_time"], 40);
  EXPECT_EQ(fail["fail_count"], 1);
  // The win of level 1 had raised this to 1, so the 0 shows that the streak is reset before the
  // fail payload is put together.
  EXPECT_EQ(fail["combo_success_count"], 0);
  for (const char* zero : {"level_seed", "add_time", "add_items"}) EXPECT_EQ(fail[zero], 0) << zero;
}
