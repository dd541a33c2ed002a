// The book that hands a level's result to the running events: the order of their keys whatever
// the order they were added in, a handler that fails or goes away during the booking, a result sent
// without a reply, a payload that does not fit, and the stakes the handlers answer.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "src/core/ZEventSystem.h"
#include "src/player/events/LevelResultBook.h"
#include "src/player/records/LevelKind.h"
#include "tests/support/LogCapture.h"

namespace {

using GameEvents::LevelResult;
using GameEvents::LevelResultReply;

// Writes its name into the shared journal when it books, and answers a stake of its own.
class Journaled : public LevelResultHandler {
 public:
  // The journal is held by reference. The fixture declares its journal before its handlers, so the
  // handlers are destroyed first and the reference stays valid.
  Journaled(std::vector<std::string>& journal, std::string name, int stake = 0)
      : journal_(journal), name_(std::move(name)), stake_(stake) {}
  void OnLevelResult(const LevelResult& r, LevelResultReply& reply) override {
    journal_.push_back(name_ + (r.won ? ":won" : ":lost"));
    // The hook runs after the journal entry, so a handler whose hook throws has still left its
    // name in the journal.
    if (then) then(reply);
  }
  // A stake of 0 turns into no stake at all, which is how a test sets up an event that would earn
  // nothing.
  std::optional<LevelStake> Stake(const LevelResult&) const override {
    if (stake_ == 0) return std::nullopt;
    return LevelStake{CollectShowKind::Cup, stake_};
  }
  std::function<void(LevelResultReply&)> then;

 private:
  std::vector<std::string>& journal_;
  std::string name_;
  int stake_;
};

// A won normal level with a record. The reply stays null unless a test passes its own.
LevelResult Won(LevelResultReply* reply = nullptr) {
  LevelResult r;
  r.kind = LevelKind::Normal;
  r.hasRecord = true;
  r.won = true;
  r.reply = reply;
  return r;
}

class LevelResultBookTest : public ::testing::Test {
 protected:
  // The book keeps the raw pointers it is given, so every handler is taken out before its
  // unique_ptr frees it. This also calls Remove for a handler that a test has removed already.
  void TearDown() override {
    for (auto& h : handlers) LevelResultBook::Remove(h.get());
  }
  // Each handler lives behind its own unique_ptr, so the pointer given to the book and the
  // reference returned here stay valid when the vector grows.
  Journaled& Add(int order, const std::string& name, int stake = 0) {
    handlers.push_back(std::make_unique<Journaled>(journal, name, stake));
    LevelResultBook::Add(order, handlers.back().get());
    return *handlers.back();
  }
  std::vector<std::string> journal;
  std::vector<std::unique_ptr<Journaled>> handlers;
};

}  // namespace

TEST_F(LevelResultBookTest, HandlersBookInTheOrderOfTheirKeysAndOneKeyKeepsItsAddingOrder) {
  Add(700, "lava");
  Add(100, "season");
  Add(500, "sky");
  Add(100, "second of 100");
  Journaled& cup = Add(200, "cup");
  // The cup moves from key 200 to 800, so it books after lava at 700. Had the old entry stayed,
  // the journal would also show it between the two handlers of 100 and sky.
  LevelResultBook::Add(800, &cup);  // added again: it moves, it does not book twice
  GameEvents::Send(Won());
  EXPECT_EQ(journal, (std::vector<std::string>{"season:won", "second of 100:won", "sky:won", "lava:won", "cup:won"}));
}

TEST_F(LevelResultBookTest, AFailingHandlerIsLoggedAndTheOthersStillBookWhileOneRemovedOnTheWayIsSkipped) {
  LogCapture log;
  Journaled& first = Add(100, "first");
  Add(200, "second");
  Journaled& third = Add(300, "third");
  // The removal comes before the throw and while the result is being handed out. The book has to
  // get past the failed handler, go on to the second and no longer call the third, though it was
  // registered when the sending began.
  first.then = [&](LevelResultReply&) {
    LevelResultBook::Remove(&third);
    throw std::runtime_error("store gone");
  };
  GameEvents::Send(Won());
  EXPECT_EQ(journal, (std::vector<std::string>{"first:won", "second:won"}));
  EXPECT_TRUE(log.Contains("LevelResultBook: the handler of order 100 failed: store gone"));
}

TEST_F(LevelResultBookTest, TheReplyCollectsWhatTheHandlersAskAndAResultSentWithoutOneStillBooks) {
  Journaled& lava = Add(700, "lava");
  lava.then = [](LevelResultReply& reply) {
    reply.victoryClimb = true;
    // What a handler writes lands in the sender's own reply object, which is why the test can read
    // it once Send has returned.
    reply.beforeFail.emplace_back(ViewId{7}, engine::Args{2});
  };
  LevelResultReply reply;
  GameEvents::Send(Won(&reply));
  EXPECT_TRUE(reply.victoryClimb);
  ASSERT_EQ(reply.beforeFail.size(), 1u);
  EXPECT_EQ(reply.beforeFail[0].first, ViewId{7});

  GameEvents::Send(Won());  // no reply: the handlers write into one of the book's
  ZEventSystem::DispatchEvent(GameEventIds::LevelResult);  // raw and empty: a default result, a loss
  EXPECT_EQ(journal, (std::vector<std::string>{"lava:won", "lava:won", "lava:lost"}));

  LogCapture log;
  // A string cannot be unpacked into a level result, so no handler runs: the journal stays at the
  // three entries from before and the failure is logged under the event's name.
  ZEventSystem::DispatchEvent(GameEventIds::LevelResult, engine::Args{std::string("not a kind")});
  EXPECT_EQ(journal.size(), 3u) << "a payload that does not fit books nothing";
  EXPECT_TRUE(log.Contains("GameEvents.Unpack failed, eventType:LevelResult"));
}

TEST_F(LevelResultBookTest, StakesComeInTheHandlersOrderWithoutTheEventsThatWouldEarnNothing) {
  // The larger key is added first, so the stakes 1 and then 5 show that the order follows the keys
  // 100 and 400. The handler at 300 answers no stake and leaves no gap in the list.
  Add(400, "treasure", 5);
  Add(100, "season", 1);
  Add(300, "nothing", 0);
  const std::vector<LevelStake> stakes = LevelResultBook::Stakes(Won());
  ASSERT_EQ(stakes.size(), 2u);
  EXPECT_EQ(stakes[0].points, 1);
  EXPECT_EQ(stakes[1].points, 5);
  // Both stakes are of the Cup kind, 1 + 5 = 6. A kind without a stake adds up to 0.
  EXPECT_EQ(LevelResultBook::PointsOf(stakes, CollectShowKind::Cup), 6);
  EXPECT_EQ(LevelResultBook::PointsOf(stakes, CollectShowKind::Season), 0);
  EXPECT_TRUE(journal.empty()) << "asking books nothing";
}

// The two answers are independent. Counting depends on the kind alone, so a normal level without a
// record still counts. Earning needs a record and a kind other than Challenge, so a Try level
// earns without counting.
TEST(LevelResultShares, EventsCountNormalAndRoundLevelsAndEarnByDifficultyOnRecordedNonChallengeLevels) {
  struct Row {
    LevelKind kind;
    bool hasRecord;
    bool counts, earns;
  };
  for (const Row& row : {Row{LevelKind::Normal, true, true, true}, Row{LevelKind::Round, true, true, true},
                         Row{LevelKind::Try, true, false, true}, Row{LevelKind::Challenge, true, false, false},
                         Row{LevelKind::Normal, false, true, false}}) {
    LevelResult r;
    r.kind = row.kind;
    r.hasRecord = row.hasRecord;
    SCOPED_TRACE(static_cast<int>(row.kind));
    EXPECT_EQ(CountsForEvents(r), row.counts);
    EXPECT_EQ(EarnsEventPoints(r), row.earns);
  }
  // Difficulties 0, 1 and 2 give 1, 3 and 5 points. The values on either side, -1 and 3, give 0
  // and not the points of the nearest difficulty.
  for (auto [difficulty, points] : {std::pair{0, 1}, {1, 3}, {2, 5}, {3, 0}, {-1, 0}})
    EXPECT_EQ(PointsOfDifficulty(static_cast<levels::LevelDifficulty>(difficulty)), points) << difficulty;
}
