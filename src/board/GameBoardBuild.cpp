// The board build of GameController: boxes from the level's map, the goods fill, lock chains, and
// the camera and background fitted to the board.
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
#include "src/player/events/EventManagerPorts.h"
#include "src/player/strategy/StrategyTables.h"

using levels::LevelRepository;

namespace {

std::string RectText(const engine::Rect& r) {
  return fmt::format("(x:{:.2f}, y:{:.2f}, width:{:.2f}, height:{:.2f})", r.x, r.y, r.width, r.height);
}

constexpr float kDegToRad = 0.017453292f;

}  // namespace

namespace {
// Kept in the current GameContext, so an override belongs to that context; without a value the
// real screen size counts.
struct ScreenSizeOverride {
  std::optional<glm::ivec2> size;
};
}  // namespace

std::optional<glm::ivec2>& GameController::screenSizeOverride() { return GameContext::Current().Get<ScreenSizeOverride>().size; }

// FitCamera and FitBackground both take their size from here, so an override reaches both and they
// stay in agreement.
glm::ivec2 GameController::ScreenSize() {
  const std::optional<glm::ivec2>& size = screenSizeOverride();
  return size ? *size : engine::RenderSystem::ScreenSize();
}


// ---------------------------------------------------------------- boxes

void GameController::BuildAndFill(std::vector<int> chainLinks, int targetIndex, const std::function<void()>& fill) {
  // The order matters. The fill needs the boxes, the layer advance needs the goods, and
  // PlaceLockChains skips empty boxes, so it has to come after the fill. The links are taken by
  // value because PlaceLockChains removes entries from them.
  BuildBoxes(HasDropBoxes);
  if (fill) fill();
  StartBoxes();
  GoodsBox* target = PlaceLockChains(chainLinks, targetIndex);

  LockChainBoxes.clear();
  for (GoodsBox* b : Boxes)
    if (b && b->ChainLinks > 0) LockChainBoxes.push_back(b);
  // Shuffling before the sort leaves boxes with equal link counts in a varying order, while the
  // list as a whole still runs from few links to many.
  GameUtil::Shuffle(LockChainBoxes);
  std::sort(LockChainBoxes.begin(), LockChainBoxes.end(),
            [](const GoodsBox* a, const GoodsBox* b) { return a->ChainLinks < b->ChainLinks; });
  // The index is looked up after the sort, since sorting moves the target. It stays -1 when no
  // target was chosen, because the list holds no null.
  LockChainTarget = -1;
  for (size_t i = 0; i < LockChainBoxes.size(); ++i)
    if (LockChainBoxes[i] == target) LockChainTarget = static_cast<int>(i);

  // BuildBox appends drop boxes in build order, and the fill may have added more, so each column
  // is put in order from the bottom row up only now.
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
    // The second parameter gives the side: above 0 the box starts one StepScale to the right,
    // otherwise, or with fewer than two parameters, one to the left.
    const glm::vec3 d = p.size() >= 2 && p[1] > 0 ? glm::vec3(1.f, 0.f, 0.f) : glm::vec3(-1.f, 0.f, 0.f);
    const glm::vec3 c = GetBoxCenter(b->Column, b->Row, meta ? meta->W : 6, b->SitsOnRowBase(), glm::vec3(0.f)) + d * StepScale;
    b->SetLocalPosition(c.x, c.y, c.z);
  }

  engine::Rect bounds;
  // A board with drop boxes is framed as a fixed grid of 3 by 6 normal boxes, so the height of its
  // columns has no effect on the view. Other boards are measured, which fails when there is no box
  // to measure; the camera and background are then left alone.
  const bool hasBounds = HasDropBoxes ? GetBoardBounds(glm::ivec2(3, 6), bounds) : GetBoardBounds(std::nullopt, bounds);
  if (!hasBounds) return;
  FitCamera(CameraFieldOfView, CameraPitch, bounds, HasDropBoxes);
  // The room behind the board, on the desktop too: it is the player's platform here.
  FitBackground();
}

void GameController::BuildBoxes(bool& hasDropBoxes) {
  // Boxes holds plain pointers into ownedBoxes_, so each box is cleared and the pointers dropped
  // before their owners go. Without a level or a map the board stays empty.
  hasDropBoxes = false;
  for (GoodsBox* b : Boxes)
    if (b) b->Clear();
  Boxes.clear();
  ownedBoxes_.clear();
  if (!Level) return;
  std::optional<levels::MapData> map = LevelRepository::LoadMap(Level->MapId);
  if (!map) return;
  int maxSerial = 0;
  for (const levels::BoxPlacement& p : map->Placements) BuildBox(p, &Level->BoxParamOverrides, hasDropBoxes, maxSerial, false);
  // Copies of scroll and move rows take serials above the largest one on the map, so they cannot
  // collide with a placed box. They go through BuildExtraBox and thus get no parameter overrides.
  int nextSerial = maxSerial + 1;
  auto extra = [this](const levels::BoxPlacement& p) { BuildExtraBox(p); };
  BoardMotion::AddRowCopies(Motion.ScrollRows, nextSerial, extra);
  BoardMotion::AddRowCopies(Motion.MoveRows, nextSerial, extra);
}

GoodsBox* GameController::BuildBox(const levels::BoxPlacement& placement,
                                   const std::vector<levels::BoxParamOverride>* overrides, bool& hasDropBoxes,
                                   int& maxSerial, bool addedInPlay) {
  // Counted before the type is checked, so the serial of a placement that yields no box is not
  // handed out again.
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

  // The first override with this serial decides and ends the search. If its list is empty, the
  // placement's own parameters stay in force.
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
  GoodsBox* raw = box.get();
  // Both lists grow together: Boxes is what the rest of the board walks through, ownedBoxes_ keeps
  // the box alive.
  Boxes.push_back(raw);
  ownedBoxes_.push_back(std::move(box));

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

void GameController::BuildExtraBox(const levels::BoxPlacement& placement) {
  // These two only satisfy the signature: an extra box neither raises the controller's drop flag
  // nor its serial count, so the caller must supply a unique serial. The final true marks the box
  // as added in play, which keeps it out of the board's measured bounds.
  bool dummyFlag = false;
  int dummyMax = 0;
  BuildBox(placement, nullptr, dummyFlag, dummyMax, true);
}

void GameController::StartBoxes() {
  for (GoodsBox* b : Boxes)
    if (b) b->StartLayerAdvance();
}

// Picks the target first, from the candidates on screen, and takes its box and its link count out
// of the lists so that neither is used twice. The remaining counts then go to randomly kept
// candidates. Returns null when the index is out of range or no candidate is on screen; the count
// at that index is then dealt out like the others.
GoodsBox* GameController::PlaceLockChains(std::vector<int>& chainLinks, int targetIndex) {
  std::vector<GoodsBox*> candidates;
  for (GoodsBox* b : Boxes)
    if (b && !b->IsEmpty() &&
        (b->Placement.Type == static_cast<int>(BoxType::NormalBox) || b->Placement.Type == static_cast<int>(BoxType::DropBox)))
      candidates.push_back(b);
  GoodsBox* target = nullptr;
  if (targetIndex >= 0 && targetIndex < static_cast<int>(chainLinks.size())) {
    std::vector<GoodsBox*> shown;
    for (GoodsBox* b : candidates)
      if (IsBoxOnScreen(b)) shown.push_back(b);
    if (!shown.empty()) {
      target = shown[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(shown.size())))];
      target->AttachLockChain(chainLinks[static_cast<size_t>(targetIndex)]);
      chainLinks.erase(chainLinks.begin() + targetIndex);
      candidates.erase(std::find(candidates.begin(), candidates.end(), target));
    }
  }
  // With 5 candidates and 3 counts left, two random candidates drop out and the others take the
  // counts in order. With fewer candidates than counts, the surplus counts go unused, and the loop
  // below stays within both lists.
  while (candidates.size() > chainLinks.size())
    candidates.erase(candidates.begin() + engine::Random::Range(0, static_cast<int>(candidates.size())));
  for (size_t i = 0; i < candidates.size(); ++i) candidates[i]->AttachLockChain(chainLinks[i]);
  return target;
}

// ---------------------------------------------------------------- the goods

int GameController::GetGoldCount() const {
  if ((Kind == LevelKind::Normal || Kind == LevelKind::Round) && Port<CollectActivityMgrPort>::Get().IsRunning())
    return levels::GameConst::GoldTriples;
  return 0;
}

// Compares the share of single boxes among the map's placements with a configured rate. With 3
// singles in 12 placements the share is 0.25: a rate of 0.2 makes the resort due, 0.3 does not. A
// missing level, map, row or value means no resort.
bool GameController::IsSingleResortDue() const {
  if (!Level) return false;
  std::optional<levels::MapData> map = LevelRepository::LoadMap(Level->MapId);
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
    // The whole text has to be a number: stof would accept the leading part of "0.3x", so the used
    // length is compared. Text without a number, or one out of range, throws and also ends in
    // false.
    if (used != it->second.size()) return false;
    return rate <= static_cast<float>(singles) / static_cast<float>(map->Placements.size());
  } catch (const std::exception&) {
    return false;
  }
}

void GameController::FillGoods() {
  if (Level) FillGoods(*Level, LevelId, Kind);
}

// Chooses the filler by the level's data: with layer parameters a plan is made first and then
// applied, otherwise the legacy filler works on the boxes directly. Custom positions, when
// present, replace the generated layout in either case.
void GameController::FillGoods(const levels::LevelData& level, int levelId, LevelKind kind) {
  const int gold = GetGoldCount();
  std::optional<levels::GoodsCustomPosData> custom = LevelRepository::LoadCustomPositions(levelId);
  FillResult* plan = nullptr;
  try {
    if (!level.LayerParams.empty()) {
      plan = custom ? LayeredGoodsFiller::PlanCustom(&level, &*custom)
                    : LayeredGoodsFiller::Plan(&level, &Boxes, nullptr, nullptr, kind);
      if (plan) {
        // Splitting comes before applying, because it adds boxes to the board and matching models
        // to the plan, and the goods are placed from both.
        if (HasDropBoxes) SplitDropBoxes(*plan, &level.DropLayerWeights, level.DropLayerDefault);
        LayeredGoodsFiller::ApplyWithMarks(&Boxes, plan, &level, gold);
      }
    } else if (custom) {
      LegacyGoodsFiller::FillCustom(&Boxes, &level, gold, &*custom);
    } else {
      LegacyGoodsFiller::Fill(&Boxes, &level, gold, IsSingleResortDue());
    }
  } catch (const std::exception& e) {
    // The exception ends here, so BuildAndFill carries on with whatever goods were placed before
    // it.
    Log::ErrorFormat("Level {0} 填充商品异常，{1}\n{2}", level.Id, std::string(e.what()), std::string(typeid(e).name()));
  }
  // Sits after the try block so that the pooled plan goes back even when splitting or applying
  // throws. It is null if planning failed or a legacy filler ran.
  if (plan) Pool<FillResult>::Release(plan);
}

// Gives each model the number of layers it may keep. A row's Weight is a count of boxes, not a
// probability: with 10 models and rows of layer 2 weight 3 and layer 4 weight 5, three random
// models get 2, five get 4 and the last two get the default.
void GameController::AssignDropLayers(std::unordered_map<int, int>& depths, const std::vector<FillBoxModel*>& models,
                                      const std::vector<levels::GoodsDropBoxLayerWeight>* weights, int defaultDepth) {
  std::vector<FillBoxModel*> list = models;
  GameUtil::Shuffle(list);
  size_t next = 0;
  if (weights)
    for (const levels::GoodsDropBoxLayerWeight& row : *weights) {
      // Capped at the models still left, so generous weights cannot run past the list; a negative
      // weight counts as 0.
      const size_t n = std::min(list.size() - next, static_cast<size_t>(std::max(0, row.Weight)));
      for (size_t i = 0; i < n; ++i) depths.emplace(list[next++]->Serial, row.Layer);
    }
  for (; next < list.size(); ++next) depths.emplace(list[next]->Serial, defaultDepth);
}

// Cuts tall models down to their allowed depth and stacks the excess as new drop boxes on top of
// the same column. With 7 filled layers, depth 3 and default 2, the model keeps layers 0 to 2, a
// first new box takes 3 and 4, and a second takes 5 and 6. The plan and the board's boxes grow in
// step, linked by serial.
void GameController::SplitDropBoxes(FillResult& plan, const std::vector<levels::GoodsDropBoxLayerWeight>* weights,
                                    int defaultDepth) {
  const GoodsBoxMeta* dropMeta = GoodsBox::GetMeta(static_cast<int>(BoxType::DropBox));
  const int h = dropMeta ? dropMeta->H : 4;
  std::vector<int> heights;
  std::unordered_map<int, int> columnOf;
  std::vector<FillBoxModel*> added;
  // At least 1, because a new box takes this many layers: with 0 a pass would move nothing, still
  // report a split, and the loop below would not end.
  const int dflt = std::max(1, defaultDepth);
  int nextSerial = 0;
  for (const FillBoxModel* m : plan.Boxes)
    if (m) nextSerial = std::max(nextSerial, m->Serial);
  for (const GoodsBox* b : Boxes) {
    if (!b || b->Column < 0) continue;
    if (heights.size() <= static_cast<size_t>(b->Column)) heights.resize(static_cast<size_t>(b->Column) + 1, 0);
    // The height is the number of boxes times h, not the highest row in use, so it presumes
    // columns stacked from row 0 without gaps. Three boxes of height 4 put the next one at row 12.
    heights[static_cast<size_t>(b->Column)] += h;
    columnOf.emplace(b->Placement.Serial, b->Column);
  }
  std::unordered_map<int, int> depths;
  AssignDropLayers(depths, plan.Boxes, weights, dflt);

  auto isEmpty = [](const FillLayer* layer) {
    return !layer || std::all_of(layer->begin(), layer->end(), [](const FillSlot* s) { return s == nullptr; });
  };
  // Each pass splits at most one new box off each model, so the excess of several models in a
  // column alternates. Every split removes at least one filled layer beyond the depth, which
  // brings the loop to an end.
  for (bool split = true; split;) {
    split = false;
    for (FillBoxModel* model : plan.Boxes) {
      if (!model) continue;
      auto column = columnOf.find(model->Serial);
      if (column == columnOf.end()) continue;
      auto d = depths.find(model->Serial);
      const int depth = std::max(0, d != depths.end() ? d->second : dflt);
      int j = depth;
      while (j < static_cast<int>(model->Layers.size()) && isEmpty(model->Layers[static_cast<size_t>(j)])) ++j;
      if (j >= static_cast<int>(model->Layers.size())) continue;

      levels::BoxPlacement placement;
      placement.Serial = ++nextSerial;
      placement.Column = column->second;
      placement.Row = heights[static_cast<size_t>(column->second)];
      placement.Type = static_cast<int>(BoxType::DropBox);
      heights[static_cast<size_t>(column->second)] += h;
      BuildExtraBox(placement);

      FillBoxModel* box = Pool<FillBoxModel>::Get();
      box->Serial = placement.Serial;
      for (int k = j; k < j + dflt && k < static_cast<int>(model->Layers.size()); ++k) {
        box->Layers.push_back(model->Layers[static_cast<size_t>(k)]);
        // The slot is nulled rather than erased: the indices stay valid for the next pass, which
        // skips it as empty, and the layer's pointer is held by one model only.
        model->Layers[static_cast<size_t>(k)] = nullptr;
      }
      // Collected apart, since appending to plan.Boxes inside the loop over it would invalidate
      // its iterators.
      added.push_back(box);
      split = true;
    }
  }
  // Now the nulled slots can go. Walking from the back keeps the lower indices right while
  // erasing; layers that exist but hold no goods stay.
  for (FillBoxModel* model : plan.Boxes)
    if (model)
      for (int k = static_cast<int>(model->Layers.size()) - 1; k >= 0; --k)
        if (!model->Layers[static_cast<size_t>(k)]) model->Layers.erase(model->Layers.begin() + k);
  plan.Boxes.insert(plan.Boxes.end(), added.begin(), added.end());
}

// Counts goods across all layers, but leaves out as a whole each layer for which TryGetTripleName
// finds a name.
int GameController::CountGoods() const {
  int count = 0;
  for (const GoodsBox* b : Boxes) {
    if (!b) continue;
    for (int l = 0; l < b->GetLayerCount(); ++l) {
      const GoodsLayer* layer = b->GetLayer(l);
      if (!layer) continue;
      std::string name;
      if (GoodsBox::TryGetTripleName(layer, name)) continue;
      for (const Goods* g : *layer)
        if (g) ++count;
    }
  }
  return count;
}

// ---------------------------------------------------------------- camera and background

bool GameController::GetBoardBounds(std::optional<glm::ivec2> fixedGrid, engine::Rect& bounds) const {
  const GoodsBoxMeta* normal = GoodsBox::GetMeta(static_cast<int>(BoxType::NormalBox));
  // The grid starts at the origin and ignores the boxes. For 3 by 6 normal boxes of 6 by 4 cells
  // it is 18 CellWidth wide and 24 RowHeight high.
  if (fixedGrid) {
    const int w = normal ? normal->W : 6, h = normal ? normal->H : 4;
    bounds = engine::Rect(0.f, 0.f, float(fixedGrid->x * w) * CellWidth, float(fixedGrid->y * h) * RowHeight);
    return true;
  }
  bool any = false;
  float left = 0.f, right = 0.f, bottom = 0.f, top = 0.f;
  for (const GoodsBox* b : Boxes) {
    // Row copies and split-off drop boxes would stretch the frame beyond the level's own layout.
    if (!b || b->AddedInPlay) continue;
    const GoodsBoxMeta* meta = GoodsBox::GetMeta(static_cast<int>(b->GetBoxType()));
    const float l = float(b->Column) * CellWidth;
    const float r = l + float(meta ? meta->W : 6) * CellWidth;
    const float bo = float(b->Row) * RowHeight + (b->SitsOnRowBase() ? 0.f : RowLift);
    const float t = bo + float(meta ? meta->H : 4) * RowHeight;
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

// Places the camera in two stages: a calculation that fits the bounds onto the wall plane, then a
// check through the real projection that widens the view if corners still fall outside. Bounds are
// in the game root's local space.
void GameController::FitCamera(float fieldOfView, float pitch, engine::Rect bounds, bool bottomAligned) {
  engine::Camera* camera = GameCamera.GetAlive();
  engine::Transform* cameraTransform = CameraTransform.GetAlive();
  Log::InfoFormat("box Bounds {0}", RectText(bounds));
  // Half of the added width goes to the left, so the board stays centred. The height grows by
  // 0.306 at the top alone, as y is not moved.
  bounds.x -= 0.053f;
  bounds.width += 0.106f;
  bounds.height += 0.106f + 0.2f;

  // The limit of 89 keeps half at 44.5 or less, so the range for the pitch is never reversed.
  // Within it the view's edge rays lie between 0 and 90 degrees below the horizontal: with a field
  // of view of 30, a pitch of 5 is raised to 15.
  const float fov = std::clamp(fieldOfView, 1.f, 89.f);
  const float half = fov * 0.5f;
  pitch = std::clamp(pitch, half, 90.f - half);

  const glm::ivec2 screen = ScreenSize();
  const float vsw = BoardViewport.width * float(screen.x);
  const float vsh = BoardViewport.height * float(screen.y);
  Log::InfoFormat("vsw {0} vsh {1}", vsw, vsh);
  // A window that is minimised or not laid out yet has no area to fit: the last fit stays.
  if (!(vsw > 0.f) || !(vsh > 0.f) || !(bounds.width > 0.f) || !(BoardViewport.height > 0.f)) {
    Log::InfoFormat("GameController: no viewport area to fit the board ({0} x {1}); the camera keeps its last placement",
                    vsw, vsh);
    // Leaves before the camera or cameraFitted_ is touched. The tests are written as !(x > 0) so
    // that a NaN ends here as well.
    return;
  }
  if (camera) camera->fieldOfView = fov;
  if (cameraTransform) cameraTransform->SetLocalEulerAngles({pitch, 0.f, 0.f});
  const float aspect = vsh / vsw;

  float lo = 0.f, hi = 0.f;
  // Both ratios are height by width. For bounds 10 wide and 12 high in a viewport of aspect 1.5,
  // the width decides and the visible height becomes 15: centred, it reaches 1.5 beyond the board
  // at either end, while bottom-aligned all 3 spare units lie above.
  if (aspect >= bounds.height / bounds.width) {
    Log::Info("view long");
    lo = bottomAligned ? bounds.y : bounds.y + bounds.height * 0.5f - aspect * bounds.width * 0.5f;
    hi = lo + aspect * bounds.width;
  } else {
    Log::Info("view wide");
    lo = bounds.y;
    hi = bounds.y + bounds.height;
  }
  // Extends the range meant for the viewport to the full screen. Low 0 and high 12 in a viewport
  // of height 0.8 starting at 0.1 give a screen height of 15, from -1.5 to 13.5.
  auto place = [&](float low, float high) {
    const float screenH = (high - low) / BoardViewport.height;
    const float screenMin = low - screenH * BoardViewport.y;
    const float screenMax = screenH + screenMin;
    Log::InfoFormat("worldViewMin {0} worldViewMax {1} worldScreenH {2} worldScreenMin {3} worldScreenMax {4}", low, high,
                    screenH, screenMin, screenMax);
    // At a distance d the lower and upper edge rays meet the wall tan(pitch + half) * d and
    // tan(pitch - half) * d below the camera; the gap between them must equal screenH. With pitch
    // and half both 15 and a height of 15, d is 15 / 0.577, about 26, and the camera stands level
    // with screenMax.
    const float distance = screenH / (std::tan((half + pitch) * kDegToRad) - std::tan((pitch - half) * kDegToRad));
    if (cameraTransform)
      cameraTransform->SetLocalPosition(
          {bounds.x + bounds.width * 0.5f, screenMax + std::tan((pitch - half) * kDegToRad) * distance, -distance});
  };
  place(lo, hi);
  // The sums above are those of a flat picture; under perspective the board's top row is nearer
  // the camera and its boxes stand out of the wall, so the real picture is checked: every corner
  // of the board, at the wall and at the boxes' fronts, inside the viewport with a margin, else
  // the view widens around its anchor (the bottom when aligned there) until it is.
  engine::Transform* root = GetGameRoot();
  if (camera && cameraTransform && root) {
    const float marginX = 0.02f * vsw, marginY = 0.01f * vsh;
    const float x0 = BoardViewport.x * float(screen.x) + marginX, x1 = BoardViewport.xMax() * float(screen.x) - marginX;
    const float y0 = BoardViewport.y * float(screen.y) + marginY, y1 = BoardViewport.yMax() * float(screen.y) - marginY;
    const float boardLo = bounds.y, boardHi = bounds.y + bounds.height;
    // Each pass measures the placement made by the one before. The limit of 8 bounds the work, and
    // the loop is skipped if the margins leave no area.
    for (int pass = 0; pass < 8 && x1 > x0 && y1 > y0; ++pass) {
      float over = 1.f;
      for (float x : {bounds.x, bounds.x + bounds.width})
        for (float y : {boardLo, boardHi})
          for (float z : {0.f, -BoxFrontDepth}) {
            const glm::vec3 p = camera->WorldToScreenPoint(root->TransformPoint({x, y, z}));
            // Distance from the viewport's centre in half-widths: 1 is the edge, 1.1 is ten
            // percent beyond it. As the value starts at 1, the view can only widen, never tighten.
            over = std::max(over, std::abs(p.x - (x0 + x1) * 0.5f) / ((x1 - x0) * 0.5f));
            // A bottom-aligned board sits on the viewport's bottom edge by design: only its top counts.
            const float dy = p.y - (y0 + y1) * 0.5f;
            if (!bottomAligned || dy > 0.f) over = std::max(over, std::abs(dy) / ((y1 - y0) * 0.5f));
          }
      if (over <= 1.001f) break;
      // Grows by the excess and 5 percent more, so that few passes are needed: a range of 12 with
      // over at 1.1 gains 12 * 0.1 * 1.05 = 1.26.
      const float grow = (hi - lo) * (over - 1.f) * 1.05f;
      if (bottomAligned) {
        hi += grow;
      } else {
        lo -= grow * 0.5f;
        hi += grow * 0.5f;
      }
      place(lo, hi);
    }
  }
  cameraFitted_ = true;
}

// Has to run after FitCamera, since the quad's corners are taken from the camera's current view.
// The wall object is created once and later calls only reshape it.
void GameController::FitBackground() {
  engine::Transform* root = GetGameRoot();
  if (!Background.GetAlive() && root && ResMgr::InstanceIfAlive()) {
    engine::GameObject* bg = nullptr;
    if (auto prefab = ResMgr::InstanceIfAlive()->GetPrefab(PrefabNames::BGWALL)) bg = prefab->Instantiate(root->gameObject());
    // Without the wall's template the room is a quad of its own with the room's picture.
    if (!bg) bg = CreateRoomWall(root);
    if (bg) {
      bg->transform().SetLocalPosition(glm::vec3(0.f));
      Background = bg->ref();
    }
  }
  engine::Camera* camera = GameCamera.GetAlive();
  engine::Transform* cameraTransform = CameraTransform.GetAlive();
  if (!camera || !cameraTransform || !root) return;
  const float a = std::abs(cameraTransform->localPosition().z - BackgroundDepthOffset);
  // The bottom corners are projected about 3 percent deeper than the top ones. The factor is fixed
  // and does not follow CameraPitch.
  const float b = a / 0.9659258f * 0.9961947f;
  const glm::ivec2 screen = ScreenSize();
  auto corner = [&](float x, float y, float depth) {
    // Brought into the root's local space, because the wall is a child of the root at local zero
    // and its vertices are used as they are.
    return root->InverseTransformPoint(camera->ScreenToWorldPoint({x, y, depth}));
  };
  const glm::vec3 bottomLeft = corner(0.f, 0.f, b);
  const glm::vec3 bottomRight = corner(float(screen.x), 0.f, b);
  const glm::vec3 topLeft = corner(0.f, float(screen.y), a);
  const glm::vec3 topRight = corner(float(screen.x), float(screen.y), a);
  SetBackgroundQuad(bottomLeft, bottomRight, topLeft, topRight);
  engine::GameObject* bg = Background.GetAlive();
  if (!bg) return;
  if (auto* filter = bg->GetComponent<engine::MeshFilter>()) filter->SetMesh(BackgroundMesh);
  auto* renderer = bg->GetComponent<engine::MeshRenderer>();
  std::shared_ptr<engine::Material> material = renderer ? renderer->material() : nullptr;
  const float w = std::max(topRight.x - topLeft.x, bottomRight.x - topLeft.x);
  const float h = topLeft.y - bottomLeft.y;
  if (!material || !(w > 0.f) || !(h > 0.f)) return;
  // The quad is taller than the picture, so the sides are cropped evenly. For a picture of 1000 by
  // 2000 and a quad 4 wide and 16 high, sx is 4 / 8 = 0.5, and the offset of 0.25 shows the middle
  // half.
  if (h / w > BackgroundAspect) {
    const float sx = w / (h / BackgroundTextureHeight * BackgroundTextureWidth);
    material->SetTextureScale("_MainTex", {sx, 1.f});
    material->SetTextureOffset("_MainTex", {(1.f - sx) * 0.5f, 0.f});
  } else {
    // A window wider than the picture shows a band of it: the middle band, where the room's wall
    // stands behind the board (the picture's foot is floor only), and a later fit of a tall window
    // starts from the whole picture again.
    const float sy = h / (w / BackgroundTextureWidth * BackgroundTextureHeight);
    material->SetTextureScale("_MainTex", {1.f, sy});
    material->SetTextureOffset("_MainTex", {0.f, (1.f - sy) * 0.5f});
  }
}

// The caller must have checked that ResMgr is alive. The object comes without a mesh, which
// FitBackground assigns once the corners are known. If the picture is missing it returns null,
// Background stays unset and the next fit tries again.
engine::GameObject* GameController::CreateRoomWall(engine::Transform* root) {
  std::shared_ptr<engine::Texture2D> picture = ResMgr::InstanceIfAlive()->GetTexture(TextureNames::GAMEBG);
  if (!picture) {
    Log::Error("GameController: the room's picture gamebg is missing");
    return nullptr;
  }
  engine::GameObject* bg = engine::GameObject::Create("BGWALL", root->gameObject());
  bg->AddComponent<engine::MeshFilter>();
  auto* renderer = bg->AddComponent<engine::MeshRenderer>();
  std::shared_ptr<engine::Material> material = engine::Material::Create(engine::BuiltinShaders::UnlitTexture);
  material->name = "room";
  material->SetMainTexture(picture);
  renderer->SetSharedMaterial(material);
  return bg;
}

void GameController::SetBackgroundQuad(glm::vec3 bottomLeft, glm::vec3 bottomRight, glm::vec3 topLeft, glm::vec3 topRight) {
  // A refit moves the corners only; texture coordinates, triangles and normals hold for any size
  // as long as the vertex order here matches the one used at creation.
  if (BackgroundMesh) {
    BackgroundMesh->SetVertices({bottomLeft, topLeft, topRight, bottomRight});
    return;
  }
  BackgroundMesh = engine::Mesh::Create();
  BackgroundMesh->name = "BackgroundQuad";
  BackgroundMesh->SetVertices({bottomLeft, topLeft, topRight, bottomRight});
  BackgroundMesh->SetUVs({{0.f, 0.f}, {0.f, 1.f}, {1.f, 1.f}, {1.f, 0.f}});
  // The indices follow the order bottom left 0, top left 1, top right 2, bottom right 3: one
  // triangle covers the lower left half, the other the upper right. The normals point along -z,
  // the side on which FitCamera puts the camera.
  BackgroundMesh->SetTriangles(std::vector<uint32_t>{0, 1, 3, 3, 1, 2});
  BackgroundMesh->SetNormals(std::vector<glm::vec3>(4, glm::vec3(0.f, 0.f, -1.f)));
}

// Drops both the mesh and the reference, so the next FitBackground builds them anew. The object
// may already be gone, hence the check before destroying it.
void GameController::DestroyBackground() {
  BackgroundMesh.reset();
  if (engine::GameObject* bg = Background.GetAlive()) engine::GameObject::Destroy(bg);
  Background.Reset();
}

