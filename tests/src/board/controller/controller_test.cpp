// The game controller: the entries and what they cost, the level start and restart, the board built
// and filled from every starter level and framed by the camera on phone and desktop screens, and
// the faults it mends (a zero viewport, add-time routines outliving their level, challenge ids).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>

#include "tests/src/board/controller/ControllerFixture.h"

using namespace controller_test;

TEST_F(ControllerTest, AnEntryTakesALifeExceptUnderInfiniteLifeAndNeedsOne) {
  struct Case {
    const char* what;
    int lives;
    bool infinite;
    bool entered;
    int livesAfter;
    bool lifeTaken;
  } cases[] = {
      {"a life", 5, false, true, 4, true},
      {"the last life", 1, false, true, 0, true},
      {"infinite life", 3, true, true, 3, false},
      {"infinite life, no lives", 0, true, true, 0, false},
      {"no life", 0, false, false, 0, false},
  };
  for (const Case& c : cases) {
    PDS::SetInt(K::Life, c.lives);
    PDS::SetFloat(InfiniteItemTimer::ItemKey(ItemId::InfinityLife), c.infinite ? 600.f : 0.f);
    // An empty session has LevelId 0, which is what a refused entry must leave behind. Without
    // this reset the level of the previous case would still be there.
    gc->SetSession(LevelSession{});
    lines.clear();
    // Level -1 stands for the player's current level, which the fixture sets to 1, hence the
    // LevelId of 1 after a successful entry.
    EXPECT_EQ(gc->EnterLevel(true, -1, nullptr, nullptr, ItemId::None), c.entered) << c.what;
    EXPECT_EQ(UserDataMgr::GetItemCount(ItemId::Life), c.livesAfter) << c.what;
    EXPECT_EQ(gc->Session().LifeTaken, c.lifeTaken) << c.what;
    EXPECT_EQ(gc->Session().LevelId, c.entered ? 1 : 0) << c.what;
    // LivesAtEntry holds the count before the life is taken: with 5 lives it is 5 although 4
    // remain.
    if (c.entered) EXPECT_EQ(gc->Session().LivesAtEntry, c.lives) << c.what;
    // The refusal is logged exactly when the entry fails. The log is cleared for each case so that
    // an earlier line cannot satisfy this.
    EXPECT_EQ(Logged("不能进关卡"), !c.entered) << c.what;
  }
  PDS::SetFloat(InfiniteItemTimer::ItemKey(ItemId::InfinityLife), 0.f);
  EXPECT_FALSE(gc->CanEnterLevel(100000)) << "a level that does not exist";
}

TEST_F(ControllerTest, PrePropsAreChargedUnlessExemptOrInfiniteAndRecordedEitherWay) {
  PDS::SetFloat(InfiniteItemTimer::ItemKey(ItemId::PreProp3), 600.f);
  const std::vector<ItemId> chosen{ItemId::PreProp1, ItemId::PreProp2, ItemId::PreProp3};
  const std::vector<ItemId> video{ItemId::PreProp1};
  // The fixture grants 3 of each item. The last argument names the one item that is not charged,
  // so of the three chosen just PreProp1 drops, from 3 to 2.
  ASSERT_TRUE(gc->EnterLevel(true, 1, &chosen, &video, ItemId::PreProp2));
  EXPECT_EQ(UserDataMgr::GetItemCount(ItemId::PreProp1), 2) << "charged";
  EXPECT_EQ(UserDataMgr::GetItemCount(ItemId::PreProp2), 3) << "exempt: paid by the caller";
  EXPECT_EQ(UserDataMgr::GetItemCount(ItemId::PreProp3), 3) << "under its infinite timer";
  EXPECT_EQ(gc->Session().VideoPreProps, video);
  std::vector<std::pair<ItemId, bool>> records;
  for (const PropRecord& r : gc->Session().StartProps) records.push_back({r.Item, r.Granted});
  // Chosen items come first in their order, then the video ones marked as granted. PreProp1 is in
  // both lists, so it has two records but is charged once.
  EXPECT_EQ(records, (std::vector<std::pair<ItemId, bool>>{
                         {ItemId::PreProp1, false}, {ItemId::PreProp2, false}, {ItemId::PreProp3, false}, {ItemId::PreProp1, true}}));

  // Without a life nothing is spent and the session stays as it was.
  PDS::SetInt(K::Life, 0);
  ASSERT_FALSE(gc->EnterLevel(true, 1, &chosen, nullptr, ItemId::None));
  EXPECT_EQ(UserDataMgr::GetItemCount(ItemId::PreProp1), 2);
  EXPECT_EQ(gc->Session().StartProps.size(), 4u);

  // A win-streak level with a crown adds its seconds; the start then owes them with the chosen clock.
  PDS::SetInt(K::Life, 5);
  PDS::SetInt(K::CrownLv, 3);
  const std::vector<ItemId> clock{ItemId::PreProp2};
  ASSERT_TRUE(gc->EnterLevel(true, 1, &clock, nullptr, ItemId::None));
  // The crown's seconds depend on whether normal levels count for the win streak, so these
  // expectations run just in that case.
  if (GameUtil::IsWinStreakLevel(LevelKind::Normal)) {
    ASSERT_EQ(gc->Session().StartProps.size(), 2u);
    EXPECT_EQ(gc->Session().StartProps.at(1).Count, 30);
    // The entry started the session's level (no HUD drives it here).
    EXPECT_FLOAT_EQ(gc->ExtraTime, 90.f);
    EXPECT_TRUE(gc->PrePropUsed2);
    EXPECT_FALSE(gc->PrePropUsed1);
  }
}

TEST_F(ControllerTest, RoundEntriesNumberTheirLevelsFrom200001AndStarEventsGoToTheirLevels) {
  EXPECT_FALSE(gc->EnterRoundLevel(true, 4, nullptr, nullptr)) << "no graduate rounds without the races";
  TwoRounds rounds;
  rounds.Install();
  // Indices start at 0, so index 4 becomes level 200001 + 4 = 200005. The refused entry above took
  // no life, which is why 4 of 5 remain below.
  ASSERT_TRUE(gc->EnterRoundLevel(true, 4, nullptr, nullptr));
  EXPECT_EQ(gc->Session().LevelId, 200005);
  EXPECT_EQ(gc->Session().RoundIndex, 4);
  EXPECT_EQ(gc->Session().Kind, LevelKind::Round);
  EXPECT_EQ(gc->Session().Difficulty, levels::LevelDifficulty::ExtremeHard);
  EXPECT_TRUE(gc->Session().VariantExhausted);
  EXPECT_EQ(UserDataMgr::GetItemCount(ItemId::Life), 4);
  PDS::SetInt(K::RoundCompCnt, 2);
  ASSERT_TRUE(gc->EnterRoundLevel(true, -1, nullptr, nullptr));
  EXPECT_EQ(gc->Session().LevelId, 200003);
  EXPECT_FALSE(gc->EnterRoundLevel(true, 6, nullptr, nullptr));

  const std::vector<int>& stars = GameController::GetStarEventLevels();
  // The samples fit this make-up: levels 1 to 50, then steps of five to 100, then steps of ten to
  // 150, which is 50 + 10 + 5 = 65. So 55 is in while 51 and 105 are not.
  EXPECT_EQ(stars.size(), 65u);
  for (int level : {1, 50, 55, 100, 110, 150})
    EXPECT_NE(std::find(stars.begin(), stars.end(), level), stars.end()) << level;
  for (int level : {0, 51, 105, 151, 160})
    EXPECT_EQ(std::find(stars.begin(), stars.end(), level), stars.end()) << level;
}

// A level that cannot be built is refused at its entry: no life is taken, no timer runs, the
// error is logged; a level of two thousand million triples is refused at once, not filled.
TEST_F(ControllerTest, AnUnbuildableLevelIsRefusedBeforeALifeIsTakenOrTheTimerRuns) {
  // Hands out whatever record the test put into level, or none at all, so that each case can
  // supply its own broken one.
  struct BadRounds : GraduateRoundLevels {
    std::optional<levels::LevelData> level;
    std::optional<levels::LevelData> GetRoundLevelWithFlag(int, bool& exhausted) const override {
      exhausted = false;
      return level;
    }
    bool HasRoundLevel(int index) const override { return TwoRounds::Has(index); }
  } bad;
  TwoRounds rounds;
  // The order matters: Install sets both ports, and the next line replaces just the level source.
  // The other way round, the good levels would take its place again.
  rounds.Install();
  Port<GraduateRoundLevels>::Install(&bad);
  const levels::LevelData good = *levels::LevelRepository::LoadLevel(1);
  struct Case {
    const char* what;
    std::function<void(levels::LevelData&)> change;
  };
  const Case cases[] = {
      {"a missing map", [](levels::LevelData& l) { l.MapId = 99999; }},
      {"two thousand million triples", [](levels::LevelData& l) { l.GoodsEntries.at(0).Triples = 2000000000; }},
      {"no goods", [](levels::LevelData& l) { l.GoodsEntries.clear(); }},
      {"lock boxes beyond the board", [](levels::LevelData& l) { l.LockBoxCount = 2000000000; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Starting again from the good record leaves one defect per case, so a refusal can be put down
    // to that defect alone.
    bad.level = good;
    c.change(*bad.level);
    gc->State = GameState::End;  // what the last level left
    // The end state and a time of -1 are values that starting a level would overwrite, so finding
    // them unchanged below proves that nothing was started.
    gc->TimeLeft = -1.f;
    lines.clear();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(gc->EnterRoundLevel(true, 0, nullptr, nullptr));
    // A few frames give a routine that was started by mistake the chance to show itself. They fall
    // inside the two second limit, which an attempt to fill the huge triple count would overrun.
    Step(3);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_EQ(UserDataMgr::GetItemCount(ItemId::Life), 5);
    // This holds because no entry has succeeded yet in this test. The good level must therefore
    // stay after the loop.
    EXPECT_FALSE(gc->HasSession()) << "no session made";
    EXPECT_EQ(gc->State, GameState::End) << "no level started";
    EXPECT_EQ(gc->TimeLeft, -1.f) << "no timer set";
    EXPECT_TRUE(Logged("cannot be built")) << c.what;
  }
  bad.level.reset();
  EXPECT_FALSE(gc->EnterRoundLevel(true, 0, nullptr, nullptr)) << "no record at all";
  EXPECT_EQ(UserDataMgr::GetItemCount(ItemId::Life), 5);
  // The sound level still enters.
  bad.level = good;
  EXPECT_TRUE(gc->EnterRoundLevel(true, 0, nullptr, nullptr));
  EXPECT_EQ(UserDataMgr::GetItemCount(ItemId::Life), 4);
}

// A trial level's retry replays the last session's record with the stored variant and its assist
// flag; a refused entry leaves the session as it was.
TEST_F(ControllerTest, ATrialRetryReplaysTheLastSessionAndARefusedEntryKeepsIt) {
  EXPECT_FALSE(gc->Enter(LevelStart::TryAgain(), true)) << "no session to replay";
  const levels::LevelData trial = Level(2);
  gc->EnterTryLevel(trial, 3, true);
  ASSERT_TRUE(gc->HasSession());
  EXPECT_EQ(gc->Session().Kind, LevelKind::Try);
  EXPECT_EQ(gc->Session().Variant, 3);
  EXPECT_FALSE(gc->Session().LifeTaken) << "a trial costs nothing";
  EXPECT_EQ(UserDataMgr::GetItemCount(ItemId::Life), 5);
  // The stored variant is set to 1 while the session holds 3, so the retry shows which it reads:
  // the variant comes from the store, the level record and the assist flag from the session.
  UserDataMgr::SetLevelVariant(LevelKind::Try, 1);
  ASSERT_TRUE(gc->Enter(LevelStart::TryAgain(), true));
  EXPECT_EQ(gc->Session().Level.Id, trial.Id);
  EXPECT_EQ(gc->Session().Variant, 1);
  EXPECT_TRUE(gc->Session().Assist);

  lines.clear();
  // The level does not exist. The checks below show that the trial session survives the refusal,
  // its kind and its record included.
  EXPECT_FALSE(gc->Enter(LevelStart::Normal(100000), true));
  EXPECT_TRUE(Logged("不能进关卡"));
  EXPECT_EQ(gc->Session().Kind, LevelKind::Try);
  EXPECT_EQ(gc->Session().Level.Id, trial.Id);
  EXPECT_EQ(UserDataMgr::GetItemCount(ItemId::Life), 5);
}

TEST_F(ControllerTest, ChallengeNumbersThatExistKeepTheirIdAndMissingOnesWrap) {
  PDS::SetInt(K::ChallengeLevel, 3);
  ASSERT_TRUE(gc->EnterChallengeLevel(true, 2026, 12, 30, nullptr, nullptr));
  EXPECT_EQ(gc->Session().LevelId, 3);
  EXPECT_EQ(gc->Session().Kind, LevelKind::Challenge);
  EXPECT_EQ(gc->Session().ChallengeKey1, 2026);
  EXPECT_EQ(gc->Session().ChallengeKey3, 30);
  // Entering binds the number to the date and moves the counter on from 3 to 4. The second entry
  // on the same date still gets 3, from the binding and not from the counter.
  EXPECT_EQ(PDS::GetInt(K::ChallengeLevel), 4);
  ASSERT_TRUE(gc->EnterChallengeLevel(true, 2026, 12, 30, nullptr, nullptr)) << "the date keeps its level";
  EXPECT_EQ(gc->Session().LevelId, 3);
  PDS::SetInt(K::ChallengeLevel, 99999);
  // A different date is needed here, since the earlier one is already bound. Number 99999 has no
  // level, so it wraps round to 100001.
  EXPECT_EQ(UserDataMgr::GetChallengeBindingLevel(2026, 12, 31), 100001);
}

TEST_F(ControllerTest, EveryStarterLevelBuildsFillsAndFitsTheScreensTheHudLeaves) {
  // The HUD's free band on a phone (top and bottom panels) and on the desktop window.
  struct ScreenCase {
    glm::ivec2 size;
    engine::Rect viewport;
  } screens[] = {
      {{1080, 1920}, {0.f, 0.16f, 1.f, 0.68f}},
      {{720, 1280}, {0.f, 0.16f, 1.f, 0.68f}},
      {{1280, 720}, {0.f, 0.12f, 1.f, 0.76f}},
  };
  for (const ScreenCase& s : screens) {
    // The engine is rebuilt once per screen size, before any level starts on it. In total 3
    // screens, 50 levels and 2 seeds give 300 boards.
    Screen(s.size.x, s.size.y);
    for (int id = 1; id <= 50; ++id) {
      std::optional<levels::LevelData> level = levels::LevelRepository::LoadLevel(id);
      ASSERT_TRUE(level) << id;
      for (uint32_t seed : {1u, 2u}) {
        // The seed depends on both numbers, such as 98 for level 1 with seed 1, and no two levels
        // share one. The text in where is enough to repeat a failing board.
        FillRandom::Seed(seed * 97 + id);
        Start(*level, s.viewport);
        ASSERT_FALSE(gc->Boxes.empty()) << id;
        const std::string where = "level " + std::to_string(id) + " seed " + std::to_string(seed) + " at " +
                                  std::to_string(s.size.x) + "x" + std::to_string(s.size.y);
        EXPECT_EQ(fill_test::CheckFillInvariants(gc->Boxes, fill_test::FillExpect::Of(*level)), "") << where;
        EXPECT_EQ(gc->GoodsTotal, gc->CountGoods()) << where;
        // Rules out an empty board, for which the two equal counts above would be 0 and still
        // match.
        EXPECT_GT(gc->GoodsTotal, 0) << where;
        EXPECT_EQ(FramingFaults(s.viewport, s.size), "") << where;
      }
    }
  }
}

TEST_F(ControllerTest, DropBoxBoardsAreFramedAsThreeBySixAtTheViewportsBottom) {
  Screen(1080, 1920);
  gc->CreateScene();
  const engine::Rect viewport{0.f, 0.2f, 1.f, 0.6f};
  gc->SetBoardViewport(viewport);
  engine::Rect bounds;
  ASSERT_TRUE(gc->GetBoardBounds(glm::ivec2(3, 6), bounds));
  // Three boxes across make 18 cells and six up make 24 rows, so the size is counted in boxes of 6
  // by 4. No box is on the board yet; the bounds follow from the size passed in.
  EXPECT_NEAR(bounds.width, 18 * GameController::CellWidth, 1e-5);
  EXPECT_NEAR(bounds.height, 24 * GameController::RowHeight, 1e-5);
  struct Case {
    bool bottomAligned;
    float expectedBottom;  // fraction of the screen where the board's bottom edge lands
  } cases[] = {{true, 0.2f}, {false, -1.f}};
  for (const Case& c : cases) {
    gc->FitCamera(10.f, 10.f, {0.f, 0.f, 1.f, 0.5f}, c.bottomAligned);
    // The x of 0.5 is the middle of the fitted width of 1, so s is the screen position of the
    // board's bottom edge.
    const glm::vec3 s = gc->GetCamera()->WorldToScreenPoint(gc->GetGameRoot()->TransformPoint({0.5f, 0.f, 0.f}));
    const glm::vec3 t = gc->GetCamera()->WorldToScreenPoint(gc->GetGameRoot()->TransformPoint({0.5f, 0.5f + 0.306f, 0.f}));
    if (c.bottomAligned) {
      // Aligned to the bottom, the edge lands where the viewport starts, at 0.2 of the height. The
      // other case never reads its expected value of -1: it checks for the middle of the band from
      // 0.2 to 0.8, which is 0.5.
      EXPECT_NEAR(s.y / 1920.f, c.expectedBottom, 0.01);
    } else {
      // A small board sits in the middle of the band.
      EXPECT_NEAR((s.y + t.y) * 0.5f / 1920.f, 0.5f, 0.01);
    }
  }
}

TEST_F(ControllerTest, AZeroViewportKeepsTheLastFit) {
  Screen(1080, 1920);
  Start(Level(1));
  const glm::vec3 fitted = gc->CameraTransform.GetAlive()->localPosition();
  // Makes sure there is a usable fit to keep; otherwise the comparisons below could pass on a
  // camera that was never placed.
  ASSERT_TRUE(std::isfinite(fitted.z));
  ASSERT_LT(fitted.z, 0.f);
  // Either side being 0 is enough to skip the fit, so both single cases are tried along with the
  // double one.
  for (glm::ivec2 size : {glm::ivec2(0, 0), glm::ivec2(1080, 0), glm::ivec2(0, 1920)}) {
    GameController::screenSizeOverride() = size;
    gc->StartLevel();
    EXPECT_EQ(gc->CameraTransform.GetAlive()->localPosition(), fitted) << size.x << "x" << size.y;
  }
  // The real screen size comes back first, so the empty viewport alone is what the next start has
  // to cope with.
  GameController::screenSizeOverride() = glm::ivec2(1080, 1920);
  gc->SetBoardViewport({0.f, 0.f, 0.f, 0.f});
  gc->StartLevel();
  EXPECT_EQ(gc->CameraTransform.GetAlive()->localPosition(), fitted);
  EXPECT_TRUE(Logged("no viewport area"));
}

TEST_F(ControllerTest, ARestartRebuildsTheBoardAndResetsTheCountersOfThePlay) {
  Start(Level(2));
  const size_t boxes = gc->Boxes.size();
  Step(2);
  EXPECT_EQ(gc->State, GameState::Play);
  // Each counter gets a value other than 0, so one that the restart forgets stands out in the loop
  // below. A new counter of the play belongs in both places.
  gc->Stars = 7, gc->Combo = 3, gc->MaxCombo = 4, gc->ComboSteps = 9, gc->ComboRuns = 2, gc->Moves = 12;
  gc->PropUses1 = gc->PropUses4 = 1, gc->Revives = 2, gc->VideoRevives = 1, gc->CoinRevives = 1, gc->TimeRevives = 1;
  gc->ReviveOffers = 3, gc->CollectItems = 5, gc->DoubleStar = true;
  gc->LoseLevel();
  EXPECT_EQ(gc->State, GameState::Lose);
  gc->Revive();
  EXPECT_EQ(gc->State, GameState::Play);
  // This count is kept with the player's data, whereas gc->Revives belongs to the play and goes
  // back to 0 on the restart.
  EXPECT_EQ(PDS::GetInt(K::ReviveCount), 1);

  gc->StartLevel();
  // Nothing to present: the start routine's first step sets the play going at once.
  EXPECT_EQ(gc->State, GameState::Play);
  EXPECT_EQ(gc->Boxes.size(), boxes);
  for (int v : {gc->Stars, gc->Combo, gc->MaxCombo, gc->ComboSteps, gc->ComboRuns, gc->Moves, gc->PropUses1, gc->PropUses4,
                gc->Revives, gc->VideoRevives, gc->CoinRevives, gc->TimeRevives, gc->ReviveOffers, gc->CollectItems})
    EXPECT_EQ(v, 0);
  EXPECT_FALSE(gc->DoubleStar);
  EXPECT_EQ(gc->TimeLeft, float(gc->Session().Level.TimeLimit));
  // The two StartLevel calls are counted and the revive between them is not.
  EXPECT_EQ(PDS::GetInt(K::EnterLevelCount), 2);
}

TEST_F(ControllerTest, AddedTimeStopsWithItsLevel) {
  Start(Level(1));
  const float limit = float(gc->Session().Level.TimeLimit);
  gc->StartBoardRoutine(gc->AddTimeRoutine(30));
  // Half a second is enough for some of the 30 seconds to arrive but leaves the routine running,
  // which the restart below needs in order to cut it off midway.
  Step(30);
  EXPECT_GT(gc->TimeLeft, limit);
  gc->StartLevel();
  Step(90);
  // Playing moves time from TimeLeft to TimeUsed, so their sum stays at the limit. Seconds added
  // by a surviving routine would push it above.
  EXPECT_FLOAT_EQ(gc->TimeLeft + gc->TimeUsed, limit) << "a fast retry gets none of the last level's seconds";
  gc->StartBoardRoutine(gc->AddTimeRoutine(30));
  Step(10);
  gc->DestroyScene();
  const float left = gc->TimeLeft;
  // Neither the routine nor the level's clock may touch the time once the scene is gone, so the
  // value is compared exactly.
  Step(90);
  EXPECT_EQ(gc->TimeLeft, left);
}

TEST_F(ControllerTest, AStartWithoutALevelChangesNothing) {
  gc->CreateScene();
  ASSERT_FALSE(gc->HasSession());
  gc->StartLevel();
  EXPECT_TRUE(Logged("获取关卡数据失败"));
  EXPECT_TRUE(gc->Boxes.empty());
  // The start gives up before the entry is counted, so a failed start does not change the player's
  // data.
  EXPECT_EQ(PDS::GetInt(K::EnterLevelCount), 0);
}

// ---- the drag through the real input path ----

namespace {

// The screen point of a front slot: its collider's centre through the board camera.
glm::vec2 SlotScreenPoint(const GameController& gc, GoodsBox* box, int slot) {
  // Goes through the same colliders that a press has to hit, taking the collider's centre from its
  // own space to the world and then to the screen. If the slot has none, the test is marked as
  // failed and goes on with the screen's origin.
  for (GoodsSlotCollider* c : box->GetRoot()->gameObject()->GetComponentsInChildren<GoodsSlotCollider>())
    if (c->Index == slot) {
      const glm::vec3 centre = c->transform().TransformPoint(c->GetComponent<engine::BoxCollider>()->center);
      return glm::vec2(gc.WorldToScreenPoint(centre));
    }
  ADD_FAILURE() << "box " << box->Placement.Serial << " has no collider for slot " << slot;
  return glm::vec2(0.f);
}

// In play, every box past its entrance (a box is locked while its goods come in).
bool BoardReady(const GameController& gc) {
  // Both conditions are needed: the play state can begin while boxes are still locked by their
  // entrance, and a press would then be refused.
  if (gc.State != GameState::Play) return false;
  return std::none_of(gc.Boxes.begin(), gc.Boxes.end(), [](const GoodsBox* b) { return b->IsLocked(); });
}

// Counts the goods of one name in the front layer, skipping empty slots. Layers further back do
// not count towards a triple.
int CountFront(const GoodsBox* box, const std::string& name) {
  int n = 0;
  for (int s = 0; s < box->GetSlotCount(); ++s)
    if (Goods* g = box->GetGoods(0, s); g && g->EntityName == name) ++n;
  return n;
}

}  // namespace

TEST_F(ControllerTest, AMouseDragMovesLevelOnesGoodsToAnotherBoxAndATripleClears) {
  Start(Level(1));
  ASSERT_TRUE(harness->StepUntil([&] { return BoardReady(*gc); }, 600));
  // The input must drive this controller's own drag, or the injected mouse events would not reach
  // this board.
  ASSERT_EQ(BoardTouchInput::Instance().GetDrag(), &gc->Drag);

  // A goods on a box's front and a free front slot of another box; best where it makes a triple.
  struct Move {
    GoodsBox *from = nullptr, *to = nullptr;
    int fromSlot = 0, toSlot = 0;
    bool triple = false;
  } move;
  for (GoodsBox* from : gc->Boxes)
    for (int s = 0; s < from->GetSlotCount(); ++s) {
      Goods* g = from->GetGoods(0, s);
      if (!g || g->IsCovered()) continue;
      for (GoodsBox* to : gc->Boxes) {
        if (to == from) continue;
        for (int t = 0; t < to->GetSlotCount(); ++t) {
          if (to->GetGoods(0, t)) continue;
          // The target already has a free slot, so a triple needs the same name in its other
          // slots: two out of three.
          const bool triple = CountFront(to, g->EntityName) == to->GetSlotCount() - 1;
          // The first legal move is kept as a fallback and is replaced once, by the first that
          // makes a triple. Later triples do not displace it.
          if (!move.from || (triple && !move.triple)) move = {from, to, s, t, triple};
        }
      }
    }
  ASSERT_NE(move.from, nullptr) << "level 1 has no free front slot";
  ASSERT_TRUE(move.triple) << "level 1 filled with seed 11 offers a triple on a front";
  Goods* goods = move.from->GetGoods(0, move.fromSlot);
  const std::string name = goods->EntityName;
  const std::string toBefore = Names(move.to, 0);

  const glm::vec2 a = SlotScreenPoint(*gc, move.from, move.fromSlot);
  const glm::vec2 b = SlotScreenPoint(*gc, move.to, move.toSlot);
  engine::Input& in = engine::Input::Current();
  in.InjectMouseMove(a);
  // Press, halfway point, target and release each get a frame of their own, so the input sees them
  // as separate steps of one drag.
  in.InjectMouseButton(0, true);
  Step();
  EXPECT_TRUE(gc->IsDragging()) << "the press at " << a.x << "," << a.y << " picked nothing up";
  in.InjectMouseMove((a + b) * 0.5f);
  Step();
  in.InjectMouseMove(b);
  Step();
  in.InjectMouseButton(0, false);
  Step();

  EXPECT_FALSE(gc->IsDragging());
  EXPECT_EQ(gc->Moves, 1);
  EXPECT_EQ(gc->Motion.LadyBugMovesPending, 1);
  // Compares the addresses alone. The goods may already be gone with its triple, so it must not be
  // dereferenced from here on.
  EXPECT_NE(move.from->GetGoods(0, move.fromSlot), goods) << "the goods stayed in its box";
  EXPECT_TRUE(harness->StepUntil([&] { return gc->AreAllBoxesIdle(); }, 600));
  Step(60);
  EXPECT_EQ(CountFront(move.to, name), 0) << "the triple " << name << " of " << toBefore << " did not clear";
  // GoodsTotal keeps the count from the start of the level, so the cleared triple shows as a
  // difference of 3.
  EXPECT_EQ(gc->CountGoods(), gc->GoodsTotal - 3);
}

// A press on goods whose box still animates (held busy, as a clear or a layer coming forward holds
// it) waits while the button is held: that goods lifts once the box settles. A press that moved on
// to other goods meanwhile lifts nothing, and a press on a box a chain blocks never lifts.
TEST_F(ControllerTest, APressOnAnAnimatingBoxLiftsItsGoodsOnceTheBoxSettlesAndNoOtherGoods) {
  Start(Level(1));
  ASSERT_TRUE(harness->StepUntil([&] { return BoardReady(*gc); }, 600));
  GoodsBox* box = nullptr;
  for (GoodsBox* b : gc->Boxes) {
    int n = 0;
    for (int s = 0; s < b->GetSlotCount(); ++s)
      if (Goods* g = b->GetGoods(0, s); g && !g->IsCovered()) ++n;
    // Keeps the first box with two uncovered goods on its front: one to press and a neighbour for
    // the pointer to move on to.
    if (!box && n >= 2) box = b;
  }
  ASSERT_NE(box, nullptr) << "level 1 has a box with two goods on its front";
  std::vector<int> filled;
  for (int s = 0; s < box->GetSlotCount(); ++s)
    if (Goods* g = box->GetGoods(0, s); g && !g->IsCovered()) filled.push_back(s);
  const int first = filled[0], second = filled[1];
  Goods* pressed = box->GetGoods(0, first);
  engine::Input& in = engine::Input::Current();
  struct Case {
    const char* what;
    bool blocking;       // a chain's block instead of an animation
    bool moveToSecond;   // the pointer moves on to the neighbouring goods while the box animates
    bool lifts;
  } cases[] = {
      {"held on the goods", false, false, true},
      {"moved on to the neighbour", false, true, false},
      {"a blocked box", true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The flag picks the kind of lock: false holds the box busy as an animation does, true blocks
    // it as a chain does. RemoveLock below has to be given the same flag to undo it.
    box->AddLock(c.blocking);
    in.InjectMouseMove(SlotScreenPoint(*gc, box, first));
    in.InjectMouseButton(0, true);
    Step();
    EXPECT_FALSE(gc->IsDragging()) << "refused while the box animates";
    if (c.moveToSecond) in.InjectMouseMove(SlotScreenPoint(*gc, box, second));
    // Holding the button for twenty frames shows that the waiting press does not lift anything
    // while the lock is still there.
    Step(20);
    EXPECT_FALSE(gc->IsDragging());
    box->RemoveLock(c.blocking);
    // The button is still down, so the waiting press can take effect without a new one. This
    // happens just in the case where the pointer stayed on the goods and the box was merely busy.
    Step(2);
    EXPECT_EQ(gc->IsDragging(), c.lifts);
    if (c.lifts) {
      EXPECT_EQ(gc->Drag.DragGoods, pressed) << "the goods under the pointer, no other";
    }
    // Let go off the board: the goods glides back.
    in.InjectMouseMove(glm::vec2(2.f, 2.f));
    Step();
    in.InjectMouseButton(0, false);
    Step();
    EXPECT_FALSE(gc->IsDragging());
    ASSERT_TRUE(harness->StepUntil([&] { return gc->AreAllBoxesIdle(); }, 600));
    // The goods is back in its own slot, which the next case relies on, since it presses the same
    // slot again.
    EXPECT_EQ(box->GetGoods(0, first), pressed);
    // A new press on the settled box lifts at once.
    in.InjectMouseMove(SlotScreenPoint(*gc, box, first));
    in.InjectMouseButton(0, true);
    Step();
    EXPECT_TRUE(gc->IsDragging());
    in.InjectMouseMove(glm::vec2(2.f, 2.f));
    Step();
    in.InjectMouseButton(0, false);
    Step();
    ASSERT_TRUE(harness->StepUntil([&] { return gc->AreAllBoxesIdle(); }, 600));
  }
  // Goods let go off the board return without counting as a move, through all the releases of the
  // three cases.
  EXPECT_EQ(gc->Moves, 0);
}

TEST_F(ControllerTest, ALostLevelSendsTheDraggedGoodsBackAndTheSceneStopsTheInput) {
  Start(Level(1));
  ASSERT_TRUE(harness->StepUntil([&] { return BoardReady(*gc); }, 600));
  GoodsBox* box = nullptr;
  int slot = 0;
  for (GoodsBox* b : gc->Boxes)
    for (int s = 0; s < b->GetSlotCount() && !box; ++s)
      if (Goods* g = b->GetGoods(0, s); g && !g->IsCovered()) box = b, slot = s;
  ASSERT_NE(box, nullptr);
  Goods* goods = box->GetGoods(0, slot);
  engine::Input& in = engine::Input::Current();
  in.InjectMouseMove(SlotScreenPoint(*gc, box, slot));
  in.InjectMouseButton(0, true);
  Step();
  ASSERT_TRUE(gc->IsDragging());
  // The level is lost while the button is still down, so the drag has to be ended by the
  // controller and not by a release.
  gc->LoseLevel();
  EXPECT_FALSE(gc->IsDragging());
  EXPECT_EQ(gc->CancelDragRequests, 1);
  // The late release finds no drag to finish: the goods must still be in its slot, with no move
  // counted.
  in.InjectMouseButton(0, false);
  Step();
  EXPECT_EQ(box->GetGoods(0, slot), goods);
  EXPECT_EQ(gc->Moves, 0);

  gc->DestroyScene();
  // The drag belongs to the controller while the input is a shared instance, so destroying the
  // scene has to clear both the registration and the pointer to the drag.
  EXPECT_FALSE(BoardTouchInput::Instance().IsRegistered());
  EXPECT_EQ(BoardTouchInput::Instance().GetDrag(), nullptr);
}
