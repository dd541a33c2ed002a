#pragma once
// The board's timed motion outside the boxes: the rows of scroll and move boxes that step one box
// width at a time (with wrap-around copies that keep a row looking endless), the drop boxes that
// fall into gaps below them, and the ladybugs that hop to other goods after each move. The game
// controller owns one and calls Tick once per frame, in every state of play.
#include <functional>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/routine/Routine.h"
#include "engine/tween/Tween.h"
#include "src/board/GoodsBox.h"
#include "src/core/FrameTask.h"

class DropBox;

// One grid row of scroll boxes or of move boxes.
struct BoxRow {
  int Row = 0;
  int MinColumn = 0;
  int MaxColumn = 0;
  int Width = 6;
  bool MovesRight = false;
  int Copies = 2;
  std::vector<int> Params;
  std::vector<GoodsBox*> Boxes;
};

// The drop boxes of one column, lowest row first.
struct DropColumn {
  int Column = 0;
  std::vector<DropBox*> Boxes;
};

class BoardMotion {
 public:
  static constexpr float CellWidth = 0.872f / 3.f;
  static constexpr float RowHeight = 0.3035f;
  static constexpr float RowLift = 0.106f;
  static constexpr float StepScale = 0.925f;
  static constexpr float MoveStepSeconds = 1.f;
  static constexpr float ScrollStepSeconds = 6.f;

  std::vector<BoxRow> ScrollRows;
  std::vector<BoxRow> MoveRows;
  std::vector<DropColumn> DropColumns;
  int MoveStepsPending = 0;
  int LadyBugMovesPending = 0;
  engine::SequencePtr MoveRowTween;
  engine::SequencePtr ScrollRowTween;
  FrameTaskRef LadyBugTask;
  std::vector<Goods*> LadyBugGoods;
  std::vector<Goods*> LadyBugTargets;

  // One frame: drop columns, every box's own tick, a pending move-row step, the scroll-row step,
  // a pending ladybug move.
  void Tick(const std::vector<GoodsBox*>& boxes);
  // A successful drop owes one move-row step and one ladybug move.
  void OnMove() {
    ++MoveStepsPending;
    ++LadyBugMovesPending;
  }
  // Stops the row steps (the move step without its completion, the scroll step with it) and
  // forgets rows, columns and pending requests. A ladybug move still running ends by itself.
  void Reset();

  // Local position of a box of that width at that grid place, relative to origin.
  static glm::vec3 GetBoxCenter(int column, int row, int width, bool sitsOnRowBase, glm::vec3 origin);

  // ---- rows ----
  static void RegisterRowBox(std::vector<BoxRow>& rows, GoodsBox* box);
  // Makes each row's wrap-around copies through `buildExtraBox` (which builds the box from the
  // placement and registers it with the row), serials from nextSerial on.
  static void AddRowCopies(std::vector<BoxRow>& rows, int& nextSerial,
                           const std::function<void(const BoxPlacement&)>& buildExtraBox);
  static void StepRows(std::vector<BoxRow>& rows, engine::SequencePtr& tween, float duration,
                       std::function<void()> done);
  static engine::TweenPtr TweenBoxTo(GoodsBox* box, glm::vec3 target, float duration, std::optional<glm::vec3> wrap);

  // ---- drop columns ----
  // Adds a drop box to its column (kept sorted by row).
  void AddDropBox(DropBox* box);
  void UpdateDropColumns(bool immediate);

  // ---- ladybugs ----
  // Every ladybug on an open, unmatched front layer hops to another uncovered idle goods there.
  engine::Routine CreateLadyBugMove(const std::vector<GoodsBox*>* boxes, std::function<void()> done);
  bool IsLadyBugMoving() const { return LadyBugTask.IsRunning(); }

 private:
  int flights_ = 0;
};
