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
// The choice: a breadth-first search over the boards the moves lead to (a goods moves, a full
// front of one name clears, an emptied front brings the next layer forward) finds the shortest ways
// to a cleared triple; among their first moves (or among all moves when none was found) the one
// whose board leaves the most triples ready, pairs with room and free front slots and the fewest
// fronts full of mixed goods wins. A board met before in the play and the same goods moved back
// and forth are avoided.
#include <cstdint>
#include <functional>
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
  bool lost = false;   // the level was lost (time up, no move) while playing
  int moves = 0;       // drops that the controller counted
  int triples = 0;     // drops that completed a triple
  int frames = 0;
  float timeLeft = 0.f;  // the countdown when the play ended
  std::string log;     // one line per move, and why the play stopped
};

class ScriptedPlayer {
 public:
  ScriptedPlayer(engine::testing::Harness& harness, GameController& controller);

  // Touch input (finger 0) instead of the left mouse button.
  bool useTouch = false;
  // Frames of the drag between the press and the release (the pointer moves in equal steps).
  int dragFrames = 3;
  float frameSeconds = 1.f / 60.f;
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

 private:
  void StepFrames(int frames);
  void Press(glm::vec2 p);
  void MoveTo(glm::vec2 p);
  void Release(glm::vec2 p);
  void Emit(Moment m) const;
  void RememberBoard();

  engine::testing::Harness& harness_;
  GameController& gc_;
  // The last moves (goods, box it left), so the player does not shuttle one goods back and forth.
  std::vector<std::pair<const Goods*, const GoodsBox*>> recent_;
  // Moves whose press or drop the board refused; not tried again until the board changes.
  std::vector<std::pair<const GoodsBox*, int>> refused_;
  // Boards met in this play (by a hash of their fronts); a move back to one is a last resort.
  std::unordered_set<uint64_t> seen_;
  int framesRun_ = 0;
  bool touchDown_ = false;
};

}  // namespace testplay
