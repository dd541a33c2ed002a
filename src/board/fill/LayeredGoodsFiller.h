#pragma once
// Lays out the goods of a level with per-layer parameters in two steps. Planning builds a FillResult
// (FillPlan.h) from the level, or from the boxes and goods of a board being shuffled, and runs the
// placement stages (LayeredFillStages.cpp): how many goods each layer holds, which goods of a triple
// go together into one box layer and which are spread over later layers, what the single boxes get;
// then ready triples are broken, the layers shuffled among the boxes and the plan validated. Applying
// makes the goods and appends them to the real boxes, with the level's marks on a first fill.
//
//   FillResult* plan = LayeredGoodsFiller::Plan(&level, &boxes, nullptr, nullptr);  // throws on a fault
//   LayeredGoodsFiller::ApplyWithMarks(&boxes, plan, &level, goldCount);          // all or nothing
//   Pool<FillResult>::Release(plan);
//
// Every random choice is FillRandom's. Main thread only; an apply is not reentrant.
#include <algorithm>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "src/board/fill/FillLog.h"
#include "src/board/fill/FillPlan.h"
#include "src/levels/LevelRecords.h"

class GoodsBox;

class LayeredGoodsFiller {
 public:
  // Box serial -> layers a single box still has (the shuffle refill).
  using LayerCounts = std::unordered_map<int, int>;

  // ---- entry points ----
  // A new plan (the caller releases it). No level: an empty plan. The pool comes from the goods when
  // given, else from the level (FillPoolError for a goods without an entity, before anything is
  // made); the models from the boxes when given, else from the level's map. FillPlanError for a plan
  // that cannot be made; nothing is left taken then. Given goods that cannot be kept in whole
  // triples stay out of the plan, and the apply gives them back to the object pool.
  // `kind` is the kind of the level being played: its stored variant names the fill log's sheet.
  static FillResult* Plan(const levels::LevelData* level, const std::vector<GoodsBox*>* boxes, const std::vector<Goods*>* goods,
                          const LayerCounts* singleLayerCounts, levels::LevelKind kind = levels::LevelKind::Normal);
  // The level's pool and the map's models, filled only from the layout (no stages, no validation).
  // FillPlanError for a position outside the pool or the board, or with a negative layer or slot.
  static FillResult* PlanCustom(const levels::LevelData* level, const levels::GoodsCustomPosData* custom);
  // Appends the plan's goods to the boxes (no marks). The plan is checked first: a plan with a goods
  // without a name or an entry in two slots is refused (logged, toast, FillPlanError) and nothing is
  // made or placed. Goods the plan leaves unplaced go back to the object pool.
  static void Apply(const std::vector<GoodsBox*>* boxes, FillResult* plan);
  // The same, and the level's marks with goldCount gold-coated triples.
  static void ApplyWithMarks(const std::vector<GoodsBox*>* boxes, FillResult* plan, const levels::LevelData* level,
                             int goldCount);
  // While logging is on, on desktop builds (FillLogOverride, when set, stands in for the desktop test).
  static bool IsFillLogEnabled();

  // Tests: forces the fill log on or off (kept in the current GameContext, as the folder is).
  static std::optional<bool>& FillLogOverride();
  // Folder of the log sheets ("./FillLevelLogs").
  static std::string& FillLogFolder();

  // ---- pool and models ----
  static void BuildPoolFromLevel(FillGoodsPool& pool, const levels::LevelData& level);
  static void BuildPoolFromGoods(FillGoodsPool& pool, const std::vector<Goods*>& goods);
  static void BuildModelsFromBoxes(std::vector<FillBoxModel*>& models, const std::vector<GoodsBox*>& boxes);
  static void BuildModelsFromMap(std::vector<FillBoxModel*>& models, const levels::LevelData& level);
  static FillBoxModel* NewBoxModel(int serial, int value, bool single);

  // ---- placement stages ----
  // One run of the stages over a plan's models and pool.
  struct Stage {
    std::vector<FillBoxModel*>* Models = nullptr;
    FillGoodsPool* Pool = nullptr;
    const levels::LevelData* Level = nullptr;
    std::vector<int> NormalCounts;
    std::vector<std::vector<FillBoxModel*>> SingleLists;
    FillLog* Log = nullptr;  // only while the fill log is on

    int LayerCount() const {
      return static_cast<int>(std::max(NormalCounts.size(), SingleLists.size()));
    }
    bool IsLast(int layer) const { return layer == static_cast<int>(NormalCounts.size()) - 1; }
  };

  static void RunStages(std::vector<FillBoxModel*>& models, FillGoodsPool& pool, const levels::LevelData& level,
                        const LayerCounts* singleLayerCounts, levels::LevelKind kind = levels::LevelKind::Normal);
  // lists[i] = the single models that take a goods at layer i. A single model without a layer count
  // and without a limit has no layers.
  static void GroupSingleBoxesByLayer(const std::vector<FillBoxModel*>& models, const LayerCounts* counts,
                                      std::vector<std::vector<FillBoxModel*>>& lists);
  // Goods per normal layer from layer 0, trailing zeros cut; singleSlots = goods the single boxes take.
  static std::vector<int> PlanNormalLayerCounts(const std::vector<FillBoxModel*>& models, const FillGoodsPool& pool,
                                                const levels::LevelData& level, int singleSlots);
  static std::vector<int> PlanCountsByRate(const std::vector<FillBoxModel*>& models, const levels::LevelData& level,
                                           int goods);
  static std::vector<int> PlanCountsFixed(const std::vector<FillBoxModel*>& models, const levels::LevelData& level,
                                          int goods);
  // Slots of layer i over the normal models that allow it.
  static int LayerCapacity(const std::vector<FillBoxModel*>& models, int layer);
  static int RemainingInLayer(const Stage& stage, int layer);
  static void PlaceGroupGoods(Stage& stage, int layer, FillGoodsGroup* group, int n);
  // A random normal model that allows the layer and whose layer has exactly `empty` empty slots.
  static FillBoxModel* PickLayerWithEmpty(const Stage& stage, int layer, int empty);
  static void PlaceTriples(Stage& stage);
  static void PlacePairsAndSingles(Stage& stage);
  static void PlaceInSingleBox(FillBoxModel* model, int layer, FillGoodsGroup* group);
  // Gives the groups left with `size` entries at the layer their release layers (keep and split
  // weights, distance lists); the log text of each list's counts per distance goes to the row.
  static void AssignReleaseLayers(FillGoodsPool& pool, int keepWeight, const std::vector<int32_t>* keepList,
                                  int splitWeight, const std::vector<int32_t>* splitList, int layer, int size,
                                  FillLogRow* row);
  static void BreakReadyTriples(Stage& stage);
  // Swaps a random slot of a with a random (filled, when asked) slot of b.
  static void SwapRandomSlots(FillLayer& a, FillLayer& b, bool filledOnlyInB);
  static void ShuffleLayers(Stage& stage);
  // Logs the first fault (an entry in two slots, a total or a name's count not a multiple of 3, an
  // empty name); true when there is none.
  static bool ValidatePlan(const std::vector<FillBoxModel*>& models, const FillGoodsPool& pool);

 private:
  static void ApplyPlan(const std::vector<GoodsBox*>* boxes, FillResult* plan, const levels::LevelData* level,
                        int goldCount, bool marks);
  // Refuses a plan that would make a goods without a name or place an entry twice.
  static void CheckPlan(const FillResult& plan);
  static void WriteLogSheet(const FillLog& log, const levels::LevelData& level, levels::LevelKind kind);

  // The boxes being filled and the goods made for the plan (indexed like the pool), during one
  // apply; kept in the current GameContext.
  struct ApplyLists {
    std::vector<GoodsBox*> boxes;
    std::vector<Goods*> goods;
  };
  static ApplyLists& Applying();
};
