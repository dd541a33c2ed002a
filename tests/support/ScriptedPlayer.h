#pragma once
// A player for tests: it reads the board of the game controller, chooses a move and makes it only
// through injected input (the mouse, or a touch), with frames run in between, the way a person
// would. Any suite that runs a level can use it:
//
//   testplay::ScriptedPlayer player(*harness, GameController::Instance());
//   player.onMoment = [&](testplay::Moment m) { if (m == testplay::Moment::Won) harness->CapturePng("won.png"); };
//   testplay::PlayResult r = player.PlayLevel();
//   EXPECT_TRUE(r.won) << r.log;
//
// The choice: a plan, searched depth first over the boards the moves lead to (a goods moves, a full
// front of one kind clears or, for gifts, unwraps in place, an emptied front brings the next layer
// forward, an elimination breaks a chained box's link, ladybugs hop), the most promising move first
// and every board met once, for a way to clear the whole board; when the search runs out first,
// the way to the most eliminations it found. The plan is played while the board stays the one it
// foresaw and made again from the board as it is when not.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include <glm/glm.hpp>

class GameController;
class GoodsBox;
class Goods;

namespace engine::testing {
class Harness;
}

namespace testplay {

// A goods on a front slot dragged to a free front slot of another box.
struct PlannedMove {
  GoodsBox* from = nullptr;
  int fromSlot = 0;
  GoodsBox* to = nullptr;
  int toSlot = 0;
  bool completesTriple = false;
  int score = 0;
};

// Moments of a play a test may want to capture.
enum class Moment {
  Lifted,   // the press picked the goods up (it is lifted and follows the pointer)
  Dropped,  // the release landed it in its new slot
  Cleared,  // a triple that the drop completed has cleared from the board
  Won,      // the board holds no goods outside complete triples, or the level ended as won
};

struct PlayResult {
  bool won = false;
  bool lost = false;  // the level was lost (time up, no move) while playing
  int moves = 0;      // drops that the controller counted
  int triples = 0;    // drops that completed a triple
  int plans = 0;      // plans made (one, and one more whenever the board went otherwise)
  int frames = 0;
  float timeLeft = 0.f;  // the countdown when the play ended
  std::string stop;      // why the play stopped ("won", "lost: time up", "no move left", ...)
  std::string log;       // one line per move, and why the play stopped
};

class ScriptedPlayer {
 public:
  ScriptedPlayer(engine::testing::Harness& harness, GameController& controller);

  // Touch input (finger 0) instead of the left mouse button.
  bool useTouch = false;
  // Frames of the drag between the press and the release (the pointer moves in equal steps).
  int dragFrames = 3;
  float frameSeconds = 1.f / 60.f;
  // A play that has made this many moves in a row without a triple goes in circles: it stops.
  int maxMovesWithoutTriple = 40;
  // Boards a plan's search may visit.
  size_t planBudget = 20000;
  std::function<void(Moment)> onMoment;

  // Frames until the level is in play and every box is idle; false when that never came.
  bool WaitUntilReady(int maxFrames = 900);
  // The move the player would make now; none when no move is possible.
  std::optional<PlannedMove> ChooseMove() const;
  // Makes the move with the pointer: press on the goods, drag, release over the target slot. True
  // when the controller counted a move.
  bool MakeMove(const PlannedMove& move);
  // Plays until the level is won or lost, no move is left, or the limits run out.
  PlayResult PlayLevel(int maxMoves = 400, int maxFrames = 60 * 60 * 20);

  // The screen point of a box's front slot (its collider's centre through the board camera); none
  // when the box has no collider for that slot or the point lies off the screen.
  std::optional<glm::vec2> SlotScreenPoint(GoodsBox* box, int slot) const;
  // True when the board holds no goods outside complete triples, or the level ended as won.
  bool BoardWon() const;
  // The boxes that still hold goods, one a line: serial, kind, state (with the front slots a finger
  // cannot reach), and every layer's goods
  // (front first; "-" an empty slot, "*" a covered goods, "#gift" a gift).
  std::string DescribeBoard() const;

 private:
  void StepFrames(int frames);
  void Press(glm::vec2 p);
  void MoveTo(glm::vec2 p);
  void Release(glm::vec2 p);
  void Emit(Moment m) const;
  // A move of a plan and what the board holds after it.
  struct PlanStep {
    PlannedMove move;
    uint64_t expected = 0;
  };
  // The way to the next elimination, searched from the board as it is (or, when none is in
  // reach, the most promising move). With `rest`, what the later eliminations are searched from.
  struct PlanChain;
  std::vector<PlanStep> MakePlan(std::shared_ptr<PlanChain>* rest = nullptr) const;
  // The plan's next way, once its last one was played as foreseen; false when the chain ended.
  bool ExtendPlan();
  // What the board holds now, as a plan foresees it.
  uint64_t BoardSignature() const;

  engine::testing::Harness& harness_;
  GameController& gc_;
  // Moves whose press or drop the board refused; not tried again until the board changes.
  std::vector<std::pair<const GoodsBox*, int>> refused_;
  // Boxes that a drop aimed at but did not reach; not aimed at again until a drop lands.
  std::vector<const GoodsBox*> missed_;
  // Boards met in this play (by their signature); a move back to one is a last resort.
  std::unordered_set<uint64_t> seen_;
  // The plan being played, and the model it goes on from (a plan is mostly made again from the
  // board long before its end, so its later ways are searched only when the play gets there).
  std::vector<PlanStep> plan_;
  std::shared_ptr<PlanChain> chain_;
  // The goods' names by number, shared by every read of the board so that boards compare.
  mutable std::vector<std::string> names_;
  int framesRun_ = 0;
  bool touchDown_ = false;
};

}  // namespace testplay
