#pragma once
// The board's boxes, the game controller's part above its scene: the boxes built from the level's
// map (and the extra boxes of moving rows), the goods filled into them, the lock chains, the rows'
// motion and the queries over the boxes.
//
//   gc.BuildAndFill(links, -1, [&] { gc.FillGoods(level, id, kind); });
//   GoodsBox* box = gc.FindBox(3);
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "src/board/BoardScene.h"
#include "src/levels/LevelRecords.h"
#include "src/player/records/LevelKind.h"
#include "src/player/strategy/StrategyTables.h"

class FillBoxModel;
class FillResult;
class GameController;
class Goods;
class GoodsBox;
using GoodsLayer = std::vector<Goods*>;

class BoardBoxes : public BoardScene {
 public:
  std::vector<GoodsBox*> Boxes;
  bool HasDropBoxes = false;
  std::vector<GoodsBox*> LockChainBoxes;
  int LockChainTarget = -1;
  // Rows of scroll and move boxes, drop columns, pending row steps and ladybug moves.
  BoardMotion Motion;

  // ---- queries ----
  const std::vector<GoodsBox*>* GetBoxes() const override { return &Boxes; }
  // The box with the placement serial; none when missing.
  GoodsBox* FindBox(int serial) const;
  void ForEachBox(const std::function<void(GoodsBox*)>& action) const;
  GoodsBox* FindFirstBox(const std::function<bool(GoodsBox*)>& predicate) const;
  bool AreAllBoxesIdle() const;
  bool IsLadyBugMoving() const { return Motion.IsLadyBugMoving(); }
  std::vector<GoodsLayer*>* GetFrontLayers();
  int CountGoods() const;
  bool GetBoardBounds(std::optional<glm::ivec2> fixedGrid, engine::Rect& bounds) const;
  // The bounds the camera was fitted to when the level's boxes were laid out, kept for a refit to a
  // new window: a conveyor's boxes change their columns as it runs, the board's frame does not.
  std::optional<engine::Rect> LaidOutBounds;
  // Removes every entry of the box from LockChainBoxes, keeping LockChainTarget on the same box.
  void RemoveLockChainBox(GoodsBox* box) override;
  void UpdateDropColumns(bool immediate) { Motion.UpdateDropColumns(immediate); }

  // ---- board build and goods fill ----
  void BuildAndFill(std::vector<int> chainLinks, int targetIndex, const std::function<void()>& fill);
  void BuildBoxes(bool& hasDropBoxes);
  GoodsBox* BuildBox(const levels::BoxPlacement& placement, const std::vector<levels::BoxParamOverride>* overrides,
                     bool& hasDropBoxes, int& maxSerial, bool addedInPlay);
  void BuildExtraBox(const levels::BoxPlacement& placement);
  void StartBoxes();
  GoodsBox* PlaceLockChains(std::vector<int>& chainLinks, int targetIndex);
  // The goods of the level being started: its record, its id (which names a custom layout) and its
  // kind (whose stored variant names the fill log), as the level start hands them over.
  void FillGoods(const levels::LevelData& level, int levelId, LevelKind kind);
  // The same for the session's level.
  void FillGoods();
  int GetGoldCount() const;
  bool IsSingleResortDue() const;
  // Layers of the plan's models past their depth become further drop boxes stacked on the column.
  void SplitDropBoxes(FillResult& plan, const std::vector<levels::GoodsDropBoxLayerWeight>* weights, int defaultDepth);
  // The depth of each model's serial: the weight rows' counts of randomly chosen models get their
  // layer, the others defaultDepth.
  static void AssignDropLayers(std::unordered_map<int, int>& depths, const std::vector<FillBoxModel*>& models,
                               const std::vector<levels::GoodsDropBoxLayerWeight>* weights, int defaultDepth);

 protected:
  // A strategy row by name; none when its conditions cannot be read (logged).
  static MiscStrategy::RowPtr FindMiscRow(std::string_view name);

  std::vector<std::unique_ptr<GoodsBox>> ownedBoxes_;
  std::vector<GoodsLayer*> frontLayers_;

 private:
  GameController& Gc();
  const GameController& Gc() const;
};
