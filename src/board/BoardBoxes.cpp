// The board's boxes: built from the level's map, filled with goods, chained, and queried.
#include <algorithm>
#include <cmath>
#include <exception>
#include <typeinfo>
#include <string>
#include <unordered_map>

#include <fmt/format.h>

#include "engine/render/Material.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "src/board/BoardBoxes.h"
#include "src/board/BoardGoldGoods.h"

#include "src/board/BoxKinds.h"
#include "src/board/GameController.h"
#include "src/board/GoodsBox.h"
#include "src/board/fill/FillPlan.h"
#include "src/board/fill/LayeredGoodsFiller.h"
#include "src/board/fill/LegacyGoodsFiller.h"
#include "src/core/Log.h"
#include "src/core/Pools.h"
#include "src/core/gameutil/RandomPicks.h"
#include "src/core/res/ResMgr.h"
#include "src/core/res/names/PrefabName/BGWALL.h"
#include "src/core/res/names/TextureName/GAMEBG.h"
#include "src/core/ui/ScreenUtil.h"
#include "src/levels/GameConst.h"
#include "src/levels/LevelRepository.h"
#include "src/player/strategy/StrategyTables.h"

using levels::LevelRepository;

// ---------------------------------------------------------------- boxes

void BoardBoxes::BuildAndFill(std::vector<int> chainLinks, int targetIndex, const std::function<void()>& fill) {
  // HasDropBoxes goes in by reference, so this call resets it and sets it again from the map. The
  // steps depend on each other: the fill needs the boxes, may itself append drop boxes that
  // StartBoxes must still reach, and PlaceLockChains picks among boxes that already hold goods.
  BuildBoxes(HasDropBoxes);
  if (fill) fill();
  StartBoxes();
  GoodsBox* target = PlaceLockChains(chainLinks, targetIndex);

  // Rebuilt from the boxes themselves, since PlaceLockChains hands back the target alone.
  LockChainBoxes.clear();
  for (GoodsBox* b : Boxes)
    if (b && b->ChainLinks > 0) LockChainBoxes.push_back(b);
  // Shuffling before the sort leaves boxes with equal link counts in random order: with links 3, 5
  // and 3 the two 3s come first, either one leading.
  GameUtil::Shuffle(LockChainBoxes);
  std::sort(LockChainBoxes.begin(), LockChainBoxes.end(),
            [](const GoodsBox* a, const GoodsBox* b) { return a->ChainLinks < b->ChainLinks; });
  // Looked up after the sort, which moves the entries. Without a target no entry matches, as the
  // list holds no null, and the index stays -1.
  LockChainTarget = -1;
  for (size_t i = 0; i < LockChainBoxes.size(); ++i)
    if (LockChainBoxes[i] == target) LockChainTarget = static_cast<int>(i);

  // Split-off drop boxes were appended to their columns as they were built; this puts each column
  // in ascending row order, and boxes on the same row keep their build order.
  if (HasDropBoxes)
    for (DropColumn& column : Motion.DropColumns)
      std::stable_sort(column.Boxes.begin(), column.Boxes.end(),
                       [](const DropBox* a, const DropBox* b) { return a->Placement.Row < b->Placement.Row; });

  // Scroll and move boxes start one step off their place; the row steps keep that offset.
  for (GoodsBox* b : Boxes) {
    if (!b) continue;
    const BoxType type = b->GetBoxType();
    if (type != BoxType::ScrollBox && type != BoxType::MoveBox) continue;
    const GoodsBoxMeta* meta = GoodsBox::GetMeta(static_cast<int>(type));
    const std::vector<int>& p = b->Placement.Params;
    // A second parameter above 0 offsets the box to the right; zero, a negative value or a missing
    // one offsets it to the left.
    const glm::vec3 d = p.size() >= 2 && p[1] > 0 ? glm::vec3(1.f, 0.f, 0.f) : glm::vec3(-1.f, 0.f, 0.f);
    const glm::vec3 c = GetBoxCenter(b->Column, b->Row, meta ? meta->W : 6, b->SitsOnRowBase(), glm::vec3(0.f)) + d * StepScale;
    b->SetLocalPosition(c.x, c.y, c.z);
  }

  engine::Rect bounds;
  // With drop boxes the frame is a fixed 3 by 6 normal boxes, so tall stacks do not push the
  // camera back; otherwise it is measured from the boxes.
  const bool hasBounds = HasDropBoxes ? GetBoardBounds(glm::ivec2(3, 6), bounds) : GetBoardBounds(std::nullopt, bounds);
  // Cleared before the check so that a board without bounds does not keep the previous level's
  // frame.
  LaidOutBounds.reset();
  if (!hasBounds) return;
  LaidOutBounds = bounds;
  FitCamera(CameraFieldOfView, CameraPitch, bounds, HasDropBoxes);
  // The room behind the board, on the desktop too: it is the player's platform here.
  FitBackground();
}

void BoardBoxes::BuildBoxes(bool& hasDropBoxes) {
  hasDropBoxes = false;
  // Boxes holds bare pointers into ownedBoxes_, so the boxes are cleared while they still exist
  // and both lists are emptied together.
  for (GoodsBox* b : Boxes)
    if (b) b->Clear();
  Boxes.clear();
  ownedBoxes_.clear();
  if (!Gc().HasSession()) return;
  const levels::LevelData& level = Gc().Session().Level;
  std::optional<levels::MapData> map = LevelRepository::LoadMap(level.MapId);
  if (!map) return;
  int maxSerial = 0;
  // hasDropBoxes and maxSerial accumulate over all placements: the flag stays set after the first
  // drop box, and the serial ends as the highest one in the map.
  for (const levels::BoxPlacement& p : map->Placements) BuildBox(p, &level.BoxParamOverrides, hasDropBoxes, maxSerial, false);
  // Row copies are numbered from above the map's highest serial, so FindBox does not confuse a
  // copy with a box of the map.
  int nextSerial = maxSerial + 1;
  auto extra = [this](const levels::BoxPlacement& p) { BuildExtraBox(p); };
  BoardMotion::AddRowCopies(Motion.ScrollRows, nextSerial, extra);
  BoardMotion::AddRowCopies(Motion.MoveRows, nextSerial, extra);
}

GoodsBox* BoardBoxes::BuildBox(const levels::BoxPlacement& placement,
                                   const std::vector<levels::BoxParamOverride>* overrides, bool& hasDropBoxes,
                                   int& maxSerial, bool addedInPlay) {
  // Counted before the type is checked, so the serial of a placement that yields no box stays
  // reserved too.
  maxSerial = std::max(maxSerial, placement.Serial);
  const GoodsBoxClass* boxClass = nullptr;
  const GoodsBoxMeta* meta = GoodsBox::GetMetaWithType(placement.Type, &boxClass);
  if (!meta || !boxClass) return nullptr;
  if (meta->TypeId == static_cast<int>(BoxType::DropBox)) hasDropBoxes = true;
  std::unique_ptr<GoodsBox> box = boxClass->Create();
  if (!box) return nullptr;
  box->Column = placement.Column;
  box->Row = placement.Row;
  box->Placement = placement;
  box->AddedInPlay = addedInPlay;
  box->Build(GetGameRoot());

  // The first override with this serial decides and the search stops there; if its parameter list
  // is empty, the map's own parameters stay in force.
  const std::vector<int>* params = &placement.Params;
  if (overrides)
    for (const levels::BoxParamOverride& o : *overrides)
      if (o.BoxSerial == placement.Serial) {
        if (!o.Params.empty()) params = &o.Params;
        break;
      }
  box->SetParams(*params);

  const glm::vec3 c = GetBoxCenter(box->Column, box->Row, meta->W, box->SitsOnRowBase(), glm::vec3(0.f));
  box->SetLocalPosition(c.x, c.y, c.z);
  // The bare pointer is taken before the move and stays valid afterwards: ownedBoxes_ may grow and
  // relocate its unique_ptrs, but the box itself does not move.
  GoodsBox* raw = box.get();
  Boxes.push_back(raw);
  ownedBoxes_.push_back(std::move(box));

  // Runs for boxes added in play as well, which is how a split-off drop box gets into its column's
  // motion.
  if (meta->TypeId == static_cast<int>(BoxType::MoveBox)) BoardMotion::RegisterRowBox(Motion.MoveRows, raw);
  if (meta->TypeId == static_cast<int>(BoxType::ScrollBox)) BoardMotion::RegisterRowBox(Motion.ScrollRows, raw);
  if (meta->TypeId == static_cast<int>(BoxType::DropBox)) {
    // Joins its column's entry (a new one at the end for a new column), in build order.
    auto* drop = static_cast<DropBox*>(raw);
    auto it = std::find_if(Motion.DropColumns.begin(), Motion.DropColumns.end(),
                           [&](const DropColumn& c) { return c.Column == placement.Column; });
    if (it == Motion.DropColumns.end()) Motion.DropColumns.push_back(DropColumn{placement.Column, {drop}});
    else it->Boxes.push_back(drop);
  }
  return raw;
}

void BoardBoxes::BuildExtraBox(const levels::BoxPlacement& placement) {
  // Throwaway outputs: an extra box changes neither HasDropBoxes nor a serial counter, so the
  // caller must choose an unused serial. Without overrides it takes the parameters of its
  // placement.
  bool dummyFlag = false;
  int dummyMax = 0;
  BuildBox(placement, nullptr, dummyFlag, dummyMax, true);
}

void BoardBoxes::StartBoxes() {
  for (GoodsBox* b : Boxes)
    if (b) b->StartLayerAdvance();
}

GoodsBox* BoardBoxes::PlaceLockChains(std::vector<int>& chainLinks, int targetIndex) {
  // Only filled normal and drop boxes can be chained; the list keeps the order of Boxes.
  std::vector<GoodsBox*> candidates;
  for (GoodsBox* b : Boxes)
    if (b && !b->IsEmpty() &&
        (b->Placement.Type == static_cast<int>(BoxType::NormalBox) || b->Placement.Type == static_cast<int>(BoxType::DropBox)))
      candidates.push_back(b);
  GoodsBox* target = nullptr;
  // An index outside the list, such as -1, asks for no target. If no candidate is on screen there
  // is no target either, and its link count stays in the list for the ordinary boxes.
  if (targetIndex >= 0 && targetIndex < static_cast<int>(chainLinks.size())) {
    std::vector<GoodsBox*> shown;
    for (GoodsBox* b : candidates)
      if (IsBoxOnScreen(b)) shown.push_back(b);
    if (!shown.empty()) {
      target = shown[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(shown.size())))];
      target->AttachLockChain(chainLinks[static_cast<size_t>(targetIndex)]);
      // Both the link count and the box leave their lists, so neither is used twice: links 3, 5, 4
      // with index 1 give the target 5 and leave 3 and 4 for the others.
      chainLinks.erase(chainLinks.begin() + targetIndex);
      candidates.erase(std::find(candidates.begin(), candidates.end(), target));
    }
  }
  // Random candidates drop out until there are no more than links: five boxes and two links lose
  // three boxes. With fewer boxes than links, the last links go unused.
  while (candidates.size() > chainLinks.size())
    candidates.erase(candidates.begin() + engine::Random::Range(0, static_cast<int>(candidates.size())));
  for (size_t i = 0; i < candidates.size(); ++i) candidates[i]->AttachLockChain(chainLinks[i]);
  return target;
}

// ---------------------------------------------------------------- the goods

int BoardBoxes::GetGoldCount() const {
  // The kind comes from the session, also when FillGoods was handed its level and kind by the
  // caller.
  const LevelKind kind = Gc().Session().Kind;
  if ((kind == LevelKind::Normal || kind == LevelKind::Round) && Port<BoardGoldGoods>::Get().LaysGoldTriples())
    return levels::GameConst::GoldTriples;
  return 0;
}

bool BoardBoxes::IsSingleResortDue() const {
  if (!Gc().HasSession()) return false;
  std::optional<levels::MapData> map = LevelRepository::LoadMap(Gc().Session().Level.MapId);
  // The check for an empty map also keeps the division below from dividing by zero.
  if (!map || map->Placements.empty()) return false;
  int singles = 0;
  for (const levels::BoxPlacement& p : map->Placements)
    if (p.Type == static_cast<int>(BoxType::SingleBox) || p.Type == static_cast<int>(BoxType::SingleBox2)) ++singles;
  MiscStrategy::RowPtr row = FindMiscRow("d_resort_single_box_rate");
  if (!row) return false;
  const auto& params = row->GetParams();
  auto it = params.find("value");
  if (it == params.end()) return false;
  try {
    size_t used = 0;
    const float rate = std::stof(it->second, &used);
    // The whole text must be a number: "0.2x" parses only up to the x and counts as not due. Text
    // that stof rejects or cannot fit in a float throws and ends the same way.
    if (used != it->second.size()) return false;
    // Due once the share of single boxes reaches the rate: 3 of 12 placements make 0.25, which
    // meets a rate of 0.2 but not one of 0.3.
    return rate <= static_cast<float>(singles) / static_cast<float>(map->Placements.size());
  } catch (const std::exception&) {
    return false;
  }
}

void BoardBoxes::FillGoods() {
  if (const LevelSession& s = Gc().Session(); Gc().HasSession()) FillGoods(s.Level, s.LevelId, s.Kind);
}

void BoardBoxes::FillGoods(const levels::LevelData& level, int levelId, LevelKind kind) {
  const int gold = GetGoldCount();
  std::optional<levels::GoodsCustomPosData> custom = LevelRepository::LoadCustomPositions(levelId);
  // Declared outside the try so that the plan goes back to its pool even when splitting or
  // applying it throws.
  FillResult* plan = nullptr;
  try {
    // A level with layer parameters is planned first and then applied; one without is filled
    // directly by the legacy filler. In both cases a custom layout stored for the level id takes
    // precedence over the generated fill.
    if (!level.LayerParams.empty()) {
      plan = custom ? LayeredGoodsFiller::PlanCustom(&level, &*custom)
                    : LayeredGoodsFiller::Plan(&level, &Boxes, nullptr, nullptr, kind);
      if (plan) {
        // Must come before the plan is applied: it builds the boxes that the split-off models
        // belong to, and the filler is given Boxes with them included.
        if (HasDropBoxes) SplitDropBoxes(*plan, &level.DropLayerWeights, level.DropLayerDefault);
        LayeredGoodsFiller::ApplyWithMarks(&Boxes, plan, &level, gold);
      }
    } else if (custom) {
      LegacyGoodsFiller::FillCustom(&Boxes, &level, gold, &*custom);
    } else {
      LegacyGoodsFiller::Fill(&Boxes, &level, gold, IsSingleResortDue());
    }
  } catch (const std::exception& e) {
    Log::ErrorFormat("Level {0} 填充商品异常，{1}\n{2}", level.Id, std::string(e.what()), std::string(typeid(e).name()));
  }
  if (plan) Pool<FillResult>::Release(plan);
}

void BoardBoxes::AssignDropLayers(std::unordered_map<int, int>& depths, const std::vector<FillBoxModel*>& models,
                                      const std::vector<levels::GoodsDropBoxLayerWeight>* weights, int defaultDepth) {
  // A weight here is a count of models, not a probability. With five models, rows of weight 2 for
  // layer 3 and weight 1 for layer 1, and a default of 2, two random models get 3, one gets 1 and
  // two get 2.
  std::vector<FillBoxModel*> list = models;
  GameUtil::Shuffle(list);
  size_t next = 0;
  if (weights)
    for (const levels::GoodsDropBoxLayerWeight& row : *weights) {
      // Rows that ask for more models than remain get what is left, and a negative weight counts
      // as 0.
      const size_t n = std::min(list.size() - next, static_cast<size_t>(std::max(0, row.Weight)));
      for (size_t i = 0; i < n; ++i) depths.emplace(list[next++]->Serial, row.Layer);
    }
  for (; next < list.size(); ++next) depths.emplace(list[next]->Serial, defaultDepth);
}

void BoardBoxes::SplitDropBoxes(FillResult& plan, const std::vector<levels::GoodsDropBoxLayerWeight>* weights,
                                    int defaultDepth) {
  // Each pass cuts at most one box off each model, until no filled layer lies at or past its
  // depth. With depth 2 and a default of 2, a model of five filled layers keeps layers 0 and 1,
  // gives 2 and 3 to a first new box and 4 to a second.
  const GoodsBoxMeta* dropMeta = GoodsBox::GetMeta(static_cast<int>(BoxType::DropBox));
  const int h = dropMeta ? dropMeta->H : 4;
  std::vector<int> heights;
  std::unordered_map<int, int> columnOf;
  std::vector<FillBoxModel*> added;
  // At least 1, because every new box must take a layer away from its model; with 0 the passes
  // would find the same layer again and not end.
  const int dflt = std::max(1, defaultDepth);
  int nextSerial = 0;
  for (const FillBoxModel* m : plan.Boxes)
    if (m) nextSerial = std::max(nextSerial, m->Serial);
  for (const GoodsBox* b : Boxes) {
    if (!b || b->Column < 0) continue;
    // The next free row of each column, assuming its boxes are stacked from row 0: two boxes of
    // height 4 put the next one on row 8. Negative columns were skipped because the column is the
    // index.
    if (heights.size() <= static_cast<size_t>(b->Column)) heights.resize(static_cast<size_t>(b->Column) + 1, 0);
    heights[static_cast<size_t>(b->Column)] += h;
    columnOf.emplace(b->Placement.Serial, b->Column);
  }
  std::unordered_map<int, int> depths;
  AssignDropLayers(depths, plan.Boxes, weights, dflt);

  auto isEmpty = [](const FillLayer* layer) {
    // Layers already moved out are null and count as empty, so later passes step over them.
    return !layer || std::all_of(layer->begin(), layer->end(), [](const FillSlot* s) { return s == nullptr; });
  };
  for (bool split = true; split;) {
    split = false;
    for (FillBoxModel* model : plan.Boxes) {
      if (!model) continue;
      auto column = columnOf.find(model->Serial);
      // A model whose serial belongs to no box on the board has no column to stack on and stays
      // whole.
      if (column == columnOf.end()) continue;
      auto d = depths.find(model->Serial);
      const int depth = std::max(0, d != depths.end() ? d->second : dflt);
      // Starts at the first filled layer past the depth, so a new box does not open with an empty
      // one.
      int j = depth;
      while (j < static_cast<int>(model->Layers.size()) && isEmpty(model->Layers[static_cast<size_t>(j)])) ++j;
      if (j >= static_cast<int>(model->Layers.size())) continue;

      levels::BoxPlacement placement;
      placement.Serial = ++nextSerial;
      placement.Column = column->second;
      placement.Row = heights[static_cast<size_t>(column->second)];
      placement.Type = static_cast<int>(BoxType::DropBox);
      heights[static_cast<size_t>(column->second)] += h;
      // Appends to Boxes and to the drop column while the loop walks plan.Boxes, so the iteration
      // is not disturbed.
      BuildExtraBox(placement);

      FillBoxModel* box = Pool<FillBoxModel>::Get();
      // The shared serial ties the new model to the box just built.
      box->Serial = placement.Serial;
      for (int k = j; k < j + dflt && k < static_cast<int>(model->Layers.size()); ++k) {
        box->Layers.push_back(model->Layers[static_cast<size_t>(k)]);
        // The layer changes hands: clearing the old slot keeps two models from holding it, while
        // the indices of the remaining layers stay put until the passes are over.
        model->Layers[static_cast<size_t>(k)] = nullptr;
      }
      // Kept aside because growing plan.Boxes here would invalidate the loop over it; it also
      // keeps the new models from being split again.
      added.push_back(box);
      split = true;
    }
  }
  // Closes the gaps, going backwards so that an erase does not shift layers still to be visited.
  for (FillBoxModel* model : plan.Boxes)
    if (model)
      for (int k = static_cast<int>(model->Layers.size()) - 1; k >= 0; --k)
        if (!model->Layers[static_cast<size_t>(k)]) model->Layers.erase(model->Layers.begin() + k);
  plan.Boxes.insert(plan.Boxes.end(), added.begin(), added.end());
}

int BoardBoxes::CountGoods() const {
  int count = 0;
  for (const GoodsBox* b : Boxes) {
    if (!b) continue;
    for (int l = 0; l < b->GetLayerCount(); ++l) {
      const GoodsLayer* layer = b->GetLayer(l);
      if (!layer) continue;
      std::string name;
      // A layer for which a triple name is found adds nothing to the count.
      if (GoodsBox::TryGetTripleName(layer, name)) continue;
      for (const Goods* g : *layer)
        if (g) ++count;
    }
  }
  return count;
}

// ---------------------------------------------------------------- camera and background

bool BoardBoxes::GetBoardBounds(std::optional<glm::ivec2> fixedGrid, engine::Rect& bounds) const {
  const GoodsBoxMeta* normal = GoodsBox::GetMeta(static_cast<int>(BoxType::NormalBox));
  if (fixedGrid) {
    const int w = normal ? normal->W : 6, h = normal ? normal->H : 4;
    bounds = engine::Rect(0.f, 0.f, float(fixedGrid->x * w) * CellWidth, float(fixedGrid->y * h) * RowHeight);
    return true;
  }
  bool any = false;
  float left = 0.f, right = 0.f, bottom = 0.f, top = 0.f;
  for (const GoodsBox* b : Boxes) {
    // Row copies and split-off drop boxes do not enlarge the frame; only the map's own boxes do.
    if (!b || b->AddedInPlay) continue;
    const GoodsBoxMeta* meta = GoodsBox::GetMeta(static_cast<int>(b->GetBoxType()));
    const float l = float(b->Column) * CellWidth;
    const float r = l + float(meta ? meta->W : 6) * CellWidth;
    const float bo = float(b->Row) * RowHeight + (b->SitsOnRowBase() ? 0.f : RowLift);
    const float t = bo + float(meta ? meta->H : 4) * RowHeight;
    // The first box sets the extents, so a board that starts away from the origin is not stretched
    // to include it.
    if (!any) {
      left = l, right = r, bottom = bo, top = t;
      any = true;
    } else {
      left = std::min(left, l), right = std::max(right, r), bottom = std::min(bottom, bo), top = std::max(top, t);
    }
  }
  if (!any) return false;
  bounds = engine::Rect(left, bottom, right - left, top - bottom);
  return true;
}

// ---------------------------------------------------------------- queries

MiscStrategy::RowPtr BoardBoxes::FindMiscRow(std::string_view name) {
  // A row's conditions read strategy variables; one that cannot be read means no row.
  try {
    return MiscStrategy::Instance().GetNode(name);
  } catch (const std::exception& e) {
    Log::ErrorFormat("GameController: strategy row {0} not read: {1}", std::string(name), std::string(e.what()));
    return nullptr;
  }
}

bool BoardBoxes::AreAllBoxesIdle() const {
  // Null entries count as idle, and so does a board without boxes.
  return std::all_of(Boxes.begin(), Boxes.end(), [](const GoodsBox* b) { return !b || b->AreAllGoodsIdle(); });
}

GoodsBox* BoardBoxes::FindBox(int serial) const {
  for (GoodsBox* b : Boxes)
    if (b && b->Placement.Serial == serial) return b;
  return nullptr;
}

void BoardBoxes::ForEachBox(const std::function<void(GoodsBox*)>& action) const {
  // The action must not add or remove boxes, since that would invalidate the loop over Boxes.
  for (GoodsBox* b : Boxes) action(b);
}

GoodsBox* BoardBoxes::FindFirstBox(const std::function<bool(GoodsBox*)>& predicate) const {
  for (GoodsBox* b : Boxes)
    if (predicate(b)) return b;
  return nullptr;
}

std::vector<GoodsLayer*>* BoardBoxes::GetFrontLayers() {
  // The result is a member list that the next call overwrites, so callers should not keep it. It
  // is null, not empty, when no box has goods in front.
  frontLayers_.clear();
  for (GoodsBox* b : Boxes) {
    GoodsLayer* layer = b ? b->GetLayer(0) : nullptr;
    if (layer && !GoodsBox::IsGoodsListEmpty(layer)) frontLayers_.push_back(layer);
  }
  return frontLayers_.empty() ? nullptr : &frontLayers_;
}

void BoardBoxes::RemoveLockChainBox(GoodsBox* box) {
  if (!box) return;
  // Goes backwards so that an erase does not skip an entry. With the target at 3, removing entry 1
  // moves it to 2, removing entry 5 leaves it, and removing entry 3 sets it to -1.
  for (int i = int(LockChainBoxes.size()) - 1; i >= 0; --i) {
    if (LockChainBoxes[size_t(i)] != box) continue;
    LockChainBoxes.erase(LockChainBoxes.begin() + i);
    // The target keeps naming the same box: a removed entry below it shifts it down.
    if (i == LockChainTarget) LockChainTarget = -1;
    else if (i < LockChainTarget) --LockChainTarget;
  }
}

// An unchecked downcast: it holds only because this object is the base part of a GameController,
// so a BoardBoxes must not be created on its own.
GameController& BoardBoxes::Gc() { return static_cast<GameController&>(*this); }

const GameController& BoardBoxes::Gc() const { return static_cast<const GameController&>(*this); }
