// The level audit's cases: one a packaged level (so that CTest plays them in parallel), and a
// planted level with too little time that must fail it. Run with --table, the binary gathers the
// rows the cases wrote into the audit's table instead.
#include <cstdio>
#include <fstream>

#include "BuildPaths.h"
#include "engine/core/Random.h"
#include "tests/src/board/audit/LevelAudit.h"
#include "tests/src/board/controller/ControllerFixture.h"
#include "tests/support/ScriptedPlayer.h"

using namespace controller_test;
using level_audit::LevelRef;
using level_audit::Row;

namespace {

// The fill seeds a level is played with, until one wins.
constexpr unsigned kSeeds[] = {1, 2, 3, 4, 5, 6, 7, 8};

class LevelAuditTest : public ControllerTest {
 protected:
  // Plays the level as the HUD starts it, once per seed until a play wins.
  Row Audit(const levels::LevelData& level, LevelRef ref) {
    Row row;
    row.level = ref;
    row.timeLimit = level.TimeLimit;
    for (unsigned seed : kSeeds) {
      PDS::SetInt(K::CurLevel, level.Id);
      FillRandom::Seed(seed);
      engine::Random::Seed(seed);
      Start(level);
      testplay::ScriptedPlayer player(*harness, *gc);
      const testplay::PlayResult r = player.PlayLevel();
      row.plays.push_back(level_audit::Play{seed, r.won && gc->State != GameState::Lose, r.moves, gc->TimeUsed, r.stop});
      if (!row.plays.back().won) std::printf("level %s seed %u: %s\n%s", ref.Name().c_str(), seed, r.stop.c_str(),
                                             player.DescribeBoard().c_str());
      gc->DestroyScene();
      if (row.plays.back().won) break;
    }
    level_audit::Judge(row);
    return row;
  }
};

class PackagedLevel : public LevelAuditTest, public testing::WithParamInterface<LevelRef> {};

TEST_P(PackagedLevel, IsWonByTheScriptedPlayer) {
  const LevelRef ref = GetParam();
  const std::optional<levels::LevelData> level = levels::LevelRepository::LoadLevel(ref.id, ref.variant);
  ASSERT_TRUE(level) << "level " << ref.Name() << " does not load";
  const Row row = Audit(*level, ref);
  level_audit::WriteRow(row);
  std::printf("%s\n", row.message.c_str());
  EXPECT_TRUE(row.won) << row.message;
}

INSTANTIATE_TEST_SUITE_P(Levels, PackagedLevel, testing::ValuesIn(level_audit::PackagedLevels()),
                         [](const testing::TestParamInfo<LevelRef>& info) { return "L" + info.param.Name(); });

TEST_F(LevelAuditTest, APlantedLevelWithTooLittleTimeFailsWithAClearMessage) {
  levels::LevelData level = Level(2);
  level.TimeLimit = 5;
  const Row row = Audit(level, LevelRef{2, 0});
  EXPECT_FALSE(row.won);
  EXPECT_EQ(row.plays.size(), std::size(kSeeds)) << "every seed is tried before the level fails";
  EXPECT_EQ(row.fault, "level");
  EXPECT_NE(row.message.find("too little time"), std::string::npos) << row.message;
  EXPECT_NE(row.message.find("level 2 lost in every seed (1, 2, 3, 4, 5, 6, 7, 8)"), std::string::npos) << row.message;
}

// The judgement and the table, on rows made by hand.
TEST(LevelAuditTable, JudgesWhoIsAtFaultAndListsTheTightestLevels) {
  auto row = [](int id, int limit, std::vector<level_audit::Play> plays) {
    Row r;
    r.level = LevelRef{id, 0};
    r.timeLimit = limit;
    r.plays = std::move(plays);
    level_audit::Judge(r);
    return r;
  };
  const Row won = row(3, 100, {{1, false, 40, 100.f, "lost: time up"}, {2, true, 30, 90.f, "won"}});
  EXPECT_TRUE(won.won);
  EXPECT_EQ(won.SeedsTried(), "1, 2");
  EXPECT_FLOAT_EQ(won.Tightness(), 0.9f);
  const Row stuck = row(4, 100, {{1, false, 20, 30.f, "lost: no move"}, {2, false, 25, 100.f, "lost: time up"}});
  EXPECT_EQ(stuck.fault, "level");
  const Row player = row(5, 100, {{1, false, 20, 30.f, "no triple in 40 moves"}, {2, false, 9, 9.f, "lost: no move"}});
  EXPECT_EQ(player.fault, "player");
  EXPECT_NE(player.message.find("seed 1: no triple in 40 moves"), std::string::npos) << player.message;

  std::vector<Row> rows{won, stuck, player};
  for (int id = 10; id < 16; ++id) rows.push_back(row(id, 100, {{1, true, 10, float(id), "won"}}));
  const std::string table = level_audit::Table(rows);
  EXPECT_NE(table.find("7 of 9 levels won"), std::string::npos) << table;
  EXPECT_NE(table.find("| 4 | NOT WON (level) | - | - of 100 s | 1, 2 |"), std::string::npos) << table;
  EXPECT_NE(table.find("| 3 | won (seed 2) | 30 | 90.0 s of 100 s (90%) | 1, 2 |"), std::string::npos) << table;
  const std::string tightest = table.substr(table.find("## Tightest"));
  EXPECT_LT(tightest.find("\n| 3 |"), tightest.find("\n| 15 |")) << tightest;
  EXPECT_NE(tightest.find("\n| 12 |"), std::string::npos) << tightest;
  EXPECT_EQ(tightest.find("\n| 11 |"), std::string::npos) << "five levels only\n" << tightest;
}

// Gathers the rows into the table; fails when a level was not won. A run that played no level (a
// filter left them out) writes an empty table: an empty level list fails as the framework's own
// check of a parameterised suite without values.
int WriteTable() {
  const std::vector<Row> rows = level_audit::ReadRows();
  const std::string table = level_audit::Table(rows);
  const std::string path = std::string(GAME_BINARY_DIR) + "/test-artifacts/level_audit.md";
  std::ofstream(path, std::ios::trunc) << table;
  int failed = 0;
  for (const Row& r : rows)
    if (!r.won) {
      ++failed;
      std::printf("%s\n", r.message.c_str());
    }
  std::printf("level audit: %zu levels, %zu won; the table is %s\n", rows.size(), rows.size() - size_t(failed),
              path.c_str());
  if (rows.empty()) std::printf("level audit: no level was played in this run\n");
  return failed == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::string(argv[i]) == "--table") return WriteTable();
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
