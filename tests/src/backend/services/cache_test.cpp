// The cache files: whole-file writes that survive a kill, group member lines, broken caches.
#include "ServicesFixture.h"

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace services_test {
namespace {

using VelmoraDefine::TeamMsg;
using VelmoraDefine::TeamMsgType;

TEST_F(Services, GroupCacheLinesPairUpAndAMissingCacheIsEmpty) {
  EXPECT_EQ(layer->CachePath(), h.dataDir() + "/VelmoraCache");
  EXPECT_TRUE(std::filesystem::is_directory(layer->CachePath()));
  // Never written: empty, and nothing logged.
  log.Clear();
  EXPECT_EQ(layer->_readFile("GroupCache_2"), "");
  EXPECT_TRUE(layer->GetGroupRankData(2).empty());
  EXPECT_FALSE(log.Contains("读文件发生错误"));

  const std::string me = layer->UserIdMD5();
  layer->_writeFile("GroupCache_0", "aa\n{\"RoundCompCnt\":3}\n" + me + "\nnot json\naa\n{\"RoundCompCnt\":9}\nbb\n");
  auto& rows = layer->GetGroupRankData(0);
  // The unpaired digest is dropped, a digest met twice keeps its first data, bad data gives the
  // empty record; the player's row takes the local values.
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].EncryptUserId, "aa");
  EXPECT_EQ(rows[0].Data.RoundCompCnt, 3);
  EXPECT_TRUE(rows[1].IsMe);
  EXPECT_TRUE(log.Contains("转换排行榜数据异常，data:not json"));

  // A JSON cache that does not parse reads as none, with a log line.
  layer->_writeFile("TeamMsgCache", "{\"Md5\":");
  EXPECT_FALSE(layer->_readJsonFile("TeamMsgCache"));
  EXPECT_TRUE(log.Contains("TeamMsgCache无法解析"));
  layer->_writeFile("TeamMsgCache", "{\"Md5\":\"x\"}");
  EXPECT_EQ((*layer->_readJsonFile("TeamMsgCache"))["Md5"], "x");
  // A write that cannot happen leaves the old file and says why.
  std::filesystem::create_directory(layer->CachePath() + "/Blocked");
  layer->_writeFile("Blocked", "x");
  EXPECT_TRUE(log.Contains("写文件发生错误"));
  EXPECT_TRUE(std::filesystem::is_directory(layer->CachePath() + "/Blocked"));
}

TEST_F(Services, AKilledWriterLeavesTheOldOrTheNewCacheWhole) {
  const std::string a(256 * 1024, 'a'), b(256 * 1024, 'b');
  layer->_writeFile("GroupCache_1", a);
  for (int round = 0; round < 5; ++round) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(ready[0]);
      for (int i = 0;; ++i) {
        layer->_writeFile("GroupCache_1", i % 2 ? a : b);
        if (i == 1) {
          char c = 1;
          (void)!write(ready[1], &c, 1);
        }
      }
    }
    close(ready[1]);
    char c;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    close(ready[0]);
    std::this_thread::sleep_for(std::chrono::microseconds(500 + round * 1700));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    const std::string text = layer->_readFile("GroupCache_1");
    EXPECT_TRUE(text == a || text == b) << "round " << round << ": " << text.size() << " bytes";
  }
}

TEST_F(Services, TheSecondUpdateWithinASecondDoesNothingAndExpiredWelfareGoes) {
  const int64_t now = VelmoraBase::DateTimeToServerTime(layer->getUtcNow());
  auto msg = [](TeamMsgType type, int64_t end) {
    TeamMsg m;
    m.MsgType = type;
    m.WelfareEndTime = end;
    return m;
  };
  h.Step(70);  // past 1 s of game time
  layer->TeamMsgList() = {msg(TeamMsgType::Welfare, now + 60'000), msg(TeamMsgType::Chat, 0)};
  layer->OnUpdate();
  EXPECT_EQ(layer->TeamMsgList().size(), 2u);
  layer->TeamMsgList().push_back(msg(TeamMsgType::Welfare, now));
  h.Step(30);  // half a second
  layer->OnUpdate();
  EXPECT_EQ(layer->TeamMsgList().size(), 3u);
  h.Step(31);
  layer->OnUpdate();
  // The offer ending now went; other kinds are never expired.
  ASSERT_EQ(layer->TeamMsgList().size(), 2u);
  EXPECT_EQ(layer->TeamMsgList()[0].WelfareEndTime, now + 60'000);
  EXPECT_EQ(layer->TeamMsgList()[1].MsgType, TeamMsgType::Chat);
}

}  // namespace
}  // namespace services_test
