/*
 * Builds a plan that assigns pool entries to box slots by index, then carries it out on the real
 * boxes. Plan and PlanCustom fill one FillResult in a fixed order: its pool of entries, one model
 * per box, then the slot indices, which come from RunStages or from a given layout. ApplyPlan
 * checks the plan, turns the entries into goods in a list with the same indexing, and appends them
 * to the boxes whose serial matches a model. Planning does not touch the real boxes, so a fault
 * found there or in the check leaves the board as it was.
 */
#include "src/board/fill/LayeredGoodsFiller.h"

#include <algorithm>
#include <exception>

#include "engine/core/Format.h"
#include "src/board/Goods.h"
#include "src/board/GoodsBox.h"
#include "src/board/fill/FillMarks.h"
#include "src/board/fill/FillPool.h"
#include "src/core/GameContext.h"
#include "src/core/Log.h"
#include "src/core/Pools.h"
#include "src/core/ui/ScreenUtil.h"
#include "src/core/view/UIViewRoot.h"
#include "src/levels/LevelRepository.h"
#include "src/player/strategy/ExcelUtil.h"

namespace {

struct FillLogSettings {
  std::optional<bool> override;
  std::string folder = "./FillLevelLogs";
};

FillLogSettings& LogSettings() { return GameContext::Current().Get<FillLogSettings>(); }

// A fault found before anything is made: logged, shown to the player, and thrown to the level start.
[[noreturn]] void Refuse(const std::string& message) {
  Log::Error(message);
  // With no view root alive the toast is skipped; the log entry and the throw happen either way.
  if (UIViewRoot* root = UIViewRoot::InstanceIfAlive()) root->ShowToast(message, false);
  throw FillPlanError(message);
}

// Releases the plan when building it throws, so nothing stays taken.
template <typename F>
FillResult* BuildOrRelease(FillResult* result, F&& build) {
  try {
    build(*result);
  } catch (...) {
    // The bare throw after the release keeps the exception's own type, so a FillPoolError from the
    // name check still reaches the caller as one.
    Pool<FillResult>::Release(result);
    throw;
  }
  return result;
}

}  // namespace

std::optional<bool>& LayeredGoodsFiller::FillLogOverride() { return LogSettings().override; }
std::string& LayeredGoodsFiller::FillLogFolder() { return LogSettings().folder; }

LayeredGoodsFiller::ApplyLists& LayeredGoodsFiller::Applying() { return GameContext::Current().Get<ApplyLists>(); }

bool LayeredGoodsFiller::IsFillLogEnabled() {
  if (const std::optional<bool>& forced = FillLogOverride()) return *forced && Log::enabled();
  return ScreenUtil::IsDesktop() && Log::enabled();
}

// ---- entry points ----

FillResult* LayeredGoodsFiller::Plan(const levels::LevelData* level, const std::vector<GoodsBox*>* boxes,
                                     const std::vector<Goods*>* goods, const LayerCounts* singleLayerCounts,
                                     levels::LevelKind kind) {
  FillResult* result = Pool<FillResult>::Get();
  if (!level) return result;
  return BuildOrRelease(result, [&](FillResult& plan) {
    FillGoodsPool& pool = plan.GetPool();
    // Entries built from goods carry the existing object in Item and ApplyPlan reuses it; entries
    // built from the level carry a name only and get their object on apply. The stages read the
    // level in both cases.
    if (goods) BuildPoolFromGoods(pool, *goods);
    else BuildPoolFromLevel(pool, *level);
    if (boxes) BuildModelsFromBoxes(plan.Boxes, *boxes);
    else BuildModelsFromMap(plan.Boxes, *level);
    RunStages(plan.Boxes, pool, *level, singleLayerCounts, kind);
  });
}

FillResult* LayeredGoodsFiller::PlanCustom(const levels::LevelData* level, const levels::GoodsCustomPosData* custom) {
  FillResult* result = Pool<FillResult>::Get();
  if (!level) return result;
  return BuildOrRelease(result, [&](FillResult& plan) {
    FillGoodsPool& pool = plan.GetPool();
    BuildPoolFromLevel(pool, *level);
    BuildModelsFromMap(plan.Boxes, *level);
    if (!custom) return;
    const int entries = static_cast<int>(pool.Entries.size());
    const int models = static_cast<int>(plan.Boxes.size());
    for (int j = 0; j < static_cast<int>(custom->Data.size()); ++j) {
      const std::vector<levels::GoodsCustomPos>& list = custom->Data[static_cast<size_t>(j)].Pos;
      for (int i = 0; i < static_cast<int>(list.size()); ++i) {
        const levels::GoodsCustomPos& p = list[static_cast<size_t>(i)];
        // Index into the entries as the pool builder left them: group 2, position 1 is entry 7. A
        // fourth position in group 0 would give 3, the same entry as the first of group 1;
        // CheckPlan refuses a plan that holds one entry in two slots.
        const int d = 3 * j + i;
        if (d >= entries)
          throw FillPlanError(engine::FormatComposite("元素索引{0}(组索引{1}组内索引{2})超出元素范围{3}", {d, j, i, entries}));
        // Box counts the models in the order of the map's placements; it is not a box serial.
        if (p.Box < 0 || p.Box >= models)
          throw FillPlanError(engine::FormatComposite("盒子索引{0}超出了盒子范围{1}", {p.Box, models}));
        if (p.Pos > 2) throw FillPlanError(engine::FormatComposite("位置索引{0}超出了盒子每层最大数量{1}", {p.Pos, 3}));
        if (p.Layer < 0 || p.Pos < 0) {
          const std::string message = engine::FormatComposite(
              "元素索引{0}(组索引{1}组内索引{2})的层{3}或位置{4}为负数", {d, j, i, p.Layer, p.Pos});
          Log::Error(message);
          throw FillPlanError(message);
        }
        FillBoxModel* model = plan.Boxes[static_cast<size_t>(p.Box)];
        model->EnsureLayer(p.Layer);
        FillLayer* layer = model->GetLayer(p.Layer);
        // A layer can have fewer than three slots. A position beyond them is passed over without
        // an error, and its entry counts as unplaced on apply.
        if (!layer || p.Pos >= static_cast<int>(layer->size())) continue;
        FillSlot*& slot = (*layer)[static_cast<size_t>(p.Pos)];
        // When two positions name the same slot, the later index replaces the earlier one, whose
        // entry then stays unplaced.
        if (!slot) slot = Pool<FillSlot>::Get();
        slot->Index = d;
      }
    }
  });
}

void LayeredGoodsFiller::Apply(const std::vector<GoodsBox*>* boxes, FillResult* plan) {
  ApplyPlan(boxes, plan, nullptr, 0, false);
}

void LayeredGoodsFiller::ApplyWithMarks(const std::vector<GoodsBox*>* boxes, FillResult* plan,
                                        const levels::LevelData* level, int goldCount) {
  ApplyPlan(boxes, plan, level, goldCount, level != nullptr);
}

// ---- pool and models ----

void LayeredGoodsFiller::BuildPoolFromLevel(FillGoodsPool& pool, const levels::LevelData& level) {
  // Wildcards resolved and the names checked before anything is made.
  const std::vector<std::string> names = FillPool::ResolveCheckedPoolNames(level);
  pool.Entries.reserve(names.size());
  for (const std::string& name : names) pool.Entries.push_back({name, nullptr});
  pool.Arrange();
  pool.MakeGroups();
}

void LayeredGoodsFiller::BuildPoolFromGoods(FillGoodsPool& pool, const std::vector<Goods*>& goods) {
  pool.Entries.reserve(goods.size());
  // Null goods are skipped, so an entry's index need not match its place in the given list.
  for (Goods* g : goods)
    if (g) pool.Entries.push_back({g->EntityName, g});
  pool.Arrange();
  pool.MakeGroups();
}

void LayeredGoodsFiller::BuildModelsFromBoxes(std::vector<FillBoxModel*>& models, const std::vector<GoodsBox*>& boxes) {
  for (const GoodsBox* box : boxes) {
    if (!box) continue;
    // A fixed goods count above zero marks a single box, and that count becomes its layer value;
    // other boxes pass their layer limit instead.
    const int fixed = box->GetFixedGoodsCount();
    models.push_back(NewBoxModel(box->Placement.Serial, fixed > 0 ? fixed : box->GetLayerLimit(), fixed > 0));
  }
}

void LayeredGoodsFiller::BuildModelsFromMap(std::vector<FillBoxModel*>& models, const levels::LevelData& level) {
  const std::optional<levels::MapData> map = levels::LevelRepository::LoadMap(level.MapId);
  if (!map) return;
  for (const levels::BoxPlacement& p : map->Placements) {
    int value = p.Params.empty() ? 0 : p.Params[0];
    // An override with parameters replaces the map's first value for its serial: a placement with
    // 4 and an override with 6 gives 6. With several for one serial the last wins, and one with no
    // parameters changes nothing.
    for (const levels::BoxParamOverride& o : level.BoxParamOverrides)
      if (o.BoxSerial == p.Serial && !o.Params.empty()) value = o.Params[0];
    const bool single = p.Type == static_cast<int>(BoxType::SingleBox) || p.Type == static_cast<int>(BoxType::SingleBox2);
    models.push_back(NewBoxModel(p.Serial, value, single));
  }
}

FillBoxModel* LayeredGoodsFiller::NewBoxModel(int serial, int value, bool single) {
  FillBoxModel* model = Pool<FillBoxModel>::Get();
  model->Serial = serial;
  model->LayerValue = value;
  model->IsSingle = single;
  // A single box holds one goods per layer, so a value of 3 gives the slot counts 1, 1, 1.
  if (single && value > 0) model->SlotCounts.assign(static_cast<size_t>(value), 1);
  return model;
}

// ---- apply ----

void LayeredGoodsFiller::CheckPlan(const FillResult& plan) {
  if (!plan.Pool) return;
  const std::vector<FillPoolEntry>& entries = plan.Pool->Entries;
  for (const FillPoolEntry& e : entries)
    if (!e.Item && e.Name.empty()) Refuse("无法创建商品，没有名字");
  // One flag per entry, in char rather than bool because the loop binds a char& to an element,
  // which vector<bool> cannot give.
  std::vector<char> placed(entries.size(), 0);
  for (const FillBoxModel* model : plan.Boxes) {
    if (!model) continue;
    for (const FillLayer* layer : model->Layers) {
      if (!layer) continue;
      for (const FillSlot* slot : *layer) {
        // Null slots and indices outside the pool pass the check, since ApplyPlan turns them into
        // empty slots; they may occur as often as the plan likes.
        if (!slot || slot->Index < 0 || slot->Index >= static_cast<int>(entries.size())) continue;
        char& seen = placed[static_cast<size_t>(slot->Index)];
        if (seen) Refuse(engine::FormatComposite("商品索引{0}重复", {slot->Index}));
        seen = 1;
      }
    }
  }
}

void LayeredGoodsFiller::ApplyPlan(const std::vector<GoodsBox*>* boxes, FillResult* plan, const levels::LevelData* level,
                                   int goldCount, bool marks) {
  if (!boxes || !plan) return;
  CheckPlan(*plan);
  ApplyLists& lists = Applying();
  std::vector<GoodsBox*>& applyBoxes = lists.boxes;
  std::vector<Goods*>& applyGoods = lists.goods;
  applyBoxes = *boxes;
  applyGoods.clear();
  FillGoodsPool* pool = plan->Pool;
  if (pool) {
    applyGoods.reserve(pool->Entries.size());
    for (const FillPoolEntry& e : pool->Entries) {
      // Every entry adds one element, so applyGoods keeps the pool's indexing and a slot's Index
      // can be used on it directly.
      Goods* g = e.Item;
      if (!g) {
        g = Pool<Goods>::Get();
        g->SetEntityName(e.Name);
      }
      applyGoods.push_back(g);
    }
  }
  if (marks) FillMarks::MarkBeforePlacement(applyGoods, *level, goldCount);

  const int count = static_cast<int>(applyGoods.size());
  for (const FillBoxModel* model : plan->Boxes) {
    if (!model) continue;
    // Models are matched by serial, not by position, so the box list may be ordered differently
    // from the plan. A model without a box is skipped and its goods stay in applyGoods for the
    // sweep below.
    auto found = std::find_if(applyBoxes.begin(), applyBoxes.end(),
                              [&](const GoodsBox* b) { return b && b->Placement.Serial == model->Serial; });
    if (found == applyBoxes.end()) continue;
    GoodsBox* box = *found;
    for (const FillLayer* layer : model->Layers) {
      if (!layer) continue;
      for (const FillSlot* slot : *layer) {
        if (!slot || slot->Index < 0 || slot->Index >= count) {
          // An empty slot is appended as null rather than skipped; otherwise the goods after it
          // would move up into its place.
          box->AppendGoods(nullptr);
          continue;
        }
        Goods*& g = applyGoods[static_cast<size_t>(slot->Index)];
        if (!g) Log::ErrorFormat("填充商品异常，索引{0}对应商品为空", slot->Index);
        box->AppendGoods(g);
        // Clearing the element marks the goods as placed; the sweep below would otherwise release
        // an object that is now on a box.
        g = nullptr;
      }
    }
  }
  if (marks) FillMarks::MarkAfterPlacement(applyBoxes, *level);

  // Goods the plan did not place (a model without its box, a custom layout that skips entries) and
  // refill goods that could not be kept in whole triples would otherwise be lost: back to the pool.
  for (int i = 0; i < count; ++i) {
    Goods* g = applyGoods[static_cast<size_t>(i)];
    if (!g) continue;
    // Only goods that existed before the plan are reported here; those made for this apply are
    // released without a log entry.
    if (pool->Entries[static_cast<size_t>(i)].Item) Log::ErrorFormat("商品{0}(索引{1})没有放置，已回收", g->EntityName, i);
    Pool<Goods>::Release(g);
  }
  if (pool) {
    for (Goods* g : pool->Dropped) {
      Log::ErrorFormat("商品{0}凑不成三个，已回收", g->EntityName);
      Pool<Goods>::Release(g);
    }
    // Emptied because the plan outlives the apply and must not keep pointers to goods already
    // released.
    pool->Dropped.clear();
  }
  applyBoxes.clear();
  applyGoods.clear();
}

// ---- log sheet ----

void LayeredGoodsFiller::WriteLogSheet(const FillLog& log, const levels::LevelData& level, levels::LevelKind kind) {
  // Standard exceptions from the variant lookup or the file end here as a log line, so a failed
  // sheet does not cost the player the finished plan.
  try {
    const int variant = levels::LevelRepository::ProgressStore().GetLevelVariant(kind);
    // Variants get their own sheet: level 12 writes 12.xlsx, its variant 2 writes 12_2.xlsx.
    const std::string name = variant > 0 ? engine::FormatComposite("{0}_{1}", {level.Id, variant})
                                         : std::to_string(level.Id);
    const std::string path = ExcelUtil::PreparePath(FillLogFolder() + "/" + name + ".xlsx", false);
    ExcelUtil::WriteSheet(path, log.ToSheet());
  } catch (const std::exception& e) {
    Log::ErrorFormat("填充日志写入失败: {0}", std::string(e.what()));
  }
}
