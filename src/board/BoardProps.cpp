// The props in play: which goods form a group and which groups come first
// (the magnifier, the magnet and the magic wand), the goods the shuffle moves and how it lays them
// out again, the freeze, the magic wand's ray, and the board's settling after a prop took goods.
#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/anim/LineRenderer.h"
#include "engine/tween/Ease.h"
#include "src/board/BoxKinds.h"
#include "src/board/BoardProps.h"

#include "src/board/GameController.h"
#include "src/board/Goods.h"
#include "src/board/GoodsBox.h"
#include "src/board/fill/FillPlan.h"
#include "src/board/fill/LayeredGoodsFiller.h"
#include "src/board/fill/LegacyGoodsFiller.h"
#include "src/core/GameEvents.h"
#include "src/core/Log.h"
#include "src/core/Pools.h"
#include "src/core/ZEventSystem.h"
#include "src/core/fx/ParticleMgr.h"
#include "src/core/gameutil/RandomPicks.h"
#include "src/core/ids/event/OnGoodsEliminate.h"
#include "src/core/res/names/PrefabName/EFFECT_BOTTOM_PROP2_SHEXIAN_2.h"

// ---------------------------------------------------------------- groups

std::vector<SameGoodsGroup*>& BoardProps::CollectSameGoodsGroups(bool includeLocked, bool includeGifts) {
  // Groups of a collection that nobody took go back before a new one starts.
  for (SameGoodsGroup* g : Groups) Pool<SameGoodsGroup>::Release(g);
  // The released groups must leave the list too, or the next collection would release them a
  // second time.
  Groups.clear();
  for (GoodsBox* box : Boxes) {
    if (!box || (box->IsLocked() && !includeLocked)) continue;
    const bool onScreen = IsBoxOnScreen(box);
    for (int l = 0; l < box->GetLayerCount(); ++l) {
      GoodsLayer* layer = box->GetLayer(l);
      if (!layer) continue;
      for (int s = 0; s < static_cast<int>(layer->size()); ++s) {
        Goods* goods = (*layer)[static_cast<size_t>(s)];
        // One flag decides for both locked boxes and covered goods; gifts have their own.
        if (!goods || (goods->IsGift && !includeGifts) || (goods->IsCovered() && !includeLocked)) continue;
        // Goods join the first group of their name with room left, so one name can fill several
        // groups. If a group held three, seven goods of a name would give groups of 3, 3 and 1.
        auto it = std::find_if(Groups.begin(), Groups.end(), [&](const SameGoodsGroup* g) {
          return !g->IsFull() && g->EntityName == goods->EntityName;
        });
        SameGoodsGroup* group = nullptr;
        if (it != Groups.end()) {
          group = *it;
        } else {
          group = Pool<SameGoodsGroup>::Get();
          Groups.push_back(group);
        }
        group->EntityName = goods->EntityName;
        // The place is stored beside the goods so that a later removal can check that the slot
        // still holds them.
        group->Entries.push_back({goods, l, layer, box, s, onScreen});
      }
    }
  }
  // Sorting waits until every entry is in. The lowest score comes first, and callers take from the
  // front.
  std::sort(Groups.begin(), Groups.end(),
            [](const SameGoodsGroup* a, const SameGoodsGroup* b) { return a->GetScore() < b->GetScore(); });
  // The groups still belong to the work list: they are good until the next collection or release.
  return Groups;
}

// The list is emptied as well, so a second call with it releases nothing.
void BoardProps::ReleaseGroups(std::vector<SameGoodsGroup*>& groups) {
  for (SameGoodsGroup* g : groups) Pool<SameGoodsGroup>::Release(g);
  groups.clear();
}

// Returns fewer than `count` groups, or none, when the board has too few full ones. Groups that
// are not full are passed over, whatever their score.
std::vector<SameGoodsGroup*> BoardProps::TakeFullGroups(int count) {
  std::vector<SameGoodsGroup*> taken;
  CollectSameGoodsGroups(true, false);
  for (auto it = Groups.begin(); it != Groups.end() && static_cast<int>(taken.size()) < count;) {
    if ((*it)->IsFull()) {
      taken.push_back(*it);
      // Erasing hands the group over to the caller: left in the list, it would be released below
      // while still in use.
      it = Groups.erase(it);
    } else {
      ++it;
    }
  }
  ReleaseGroups(Groups);
  return taken;
}

std::vector<SameGoodsGroup*> BoardProps::TryTakeMagnifierGroup() {
  // Every refusal comes before the groups are taken: a refused use holds nothing of the pool.
  if (State != GameState::Play || IsPropInUse() || !AreAllBoxesIdle()) return {};
  return TakeFullGroups(1);
}

std::vector<MagicWandEntry> BoardProps::FindMagicWandGroups() {
  std::vector<MagicWandEntry> entries;
  CollectSameGoodsGroups(true, true);
  WandNames.clear();
  int taken = 0;
  for (SameGoodsGroup* g : Groups) {
    if (taken >= 3) break;
    // The conditional yields a string of its own, which the reference keeps alive for the rest of
    // the loop body.
    const std::string& name = g->Entries.empty() || !g->Entries[0].goods ? std::string() : g->Entries[0].goods->EntityName;
    // A name counts once. If the two best groups share a name, the second is skipped and the next
    // other name takes its turn.
    if (name.empty() || std::find(WandNames.begin(), WandNames.end(), name) != WandNames.end()) continue;
    WandNames.push_back(name);
    // A group that is not full is reported but still used, so a name can give fewer goods than a
    // full group.
    if (!g->IsFull()) Log::Error("魔棒消除组不满！！！");
    // The fields are copied out because the groups go back to the pool before the entries are
    // returned.
    for (const SameGoodsGroup::Entry& e : g->Entries) entries.push_back({e.goods, e.box, e.layerIndex, e.slot, e.onScreen});
    ++taken;
  }
  ReleaseGroups(Groups);
  return entries;
}

std::vector<ShuffleEntry>* BoardProps::PickRandomGoods(int count) {
  std::vector<ShuffleEntry>* list = ListPool<ShuffleEntry>::Get();
  for (GoodsBox* box : Boxes) {
    if (!box) continue;
    for (int l = 0; l < box->GetLayerCount(); ++l) {
      const GoodsLayer* layer = box->GetLayer(l);
      if (!layer) continue;
      for (int s = 0; s < static_cast<int>(layer->size()); ++s)
        if (Goods* g = (*layer)[static_cast<size_t>(s)]) list->push_back({g, box, l, s});
    }
  }
  // Mixing comes before the cut, so the cut is a random choice and not the first boxes' goods.
  // With fewer goods than `count`, all of them stay. The caller has the list to give back.
  GameUtil::Shuffle(*list);
  if (count > 0 && static_cast<int>(list->size()) > count) list->resize(static_cast<size_t>(count));
  return list;
}

// Only empties the slot. The goods are not released and the box is not told, so the caller still
// has to deal with the goods and call FinishPropRemoval.
void BoardProps::RemoveGoodsFromLayer(const SameGoodsGroup::Entry& entry) {
  if (!entry.layer || entry.slot < 0 || entry.slot >= static_cast<int>(entry.layer->size())) return;
  Goods*& slot = (*entry.layer)[static_cast<size_t>(entry.slot)];
  // Only the goods the entry names: a slot that changed hands since keeps its new goods.
  if (slot == entry.goods) slot = nullptr;
}

void BoardProps::FinishPropRemoval() {
  for (GoodsBox* box : Boxes)
    if (box) {
      box->OnLayersChanged();
      box->StartLayerAdvance();
    }
  // The count is brought up to date before the win test, and the event goes out last, when the
  // boxes have been told and the test is done.
  UpdateGoodsLeft();
  CheckWin();
  ZEventSystem::DispatchEvent(GameEventIds::OnGoodsEliminate);
}

void BoardProps::ReleaseGoodsLists(std::vector<GoodsLayer*>& layers) {
  for (GoodsLayer* layer : layers) {
    if (!layer) continue;
    for (Goods*& g : *layer)
      if (g) {
        // The slot is cleared along with the release, so no box still points at pooled goods when
        // the settling below walks the layers.
        Pool<Goods>::Release(g);
        g = nullptr;
      }
  }
  FinishPropRemoval();
}

void BoardProps::CheckAllMatches() {
  for (GoodsBox* box : Boxes)
    if (box) box->TryEliminate(nullptr);
}

// ---------------------------------------------------------------- shuffle

bool BoardProps::UseShuffle() {
  if (State != GameState::Play) return false;
  Shuffle();
  return true;
}

// The goods go from the boxes into ShufflePool, through a filler and back onto the boxes. What
// found no place returns to the goods pool at the end, whether the refill finished, gave no plan
// or threw.
void BoardProps::Shuffle() {
  if (!Gc().HasSession()) return;
  const levels::LevelData& level = Gc().Session().Level;
  ShufflePool.clear();
  ShuffleCounts.clear();
  // Layer counts are noted before the goods are taken. The key is the serial because box pointers
  // do not survive the rebuild below.
  for (GoodsBox* box : Boxes)
    if (box && box->GetFixedGoodsCount() > 0) ShuffleCounts[box->Placement.Serial] = box->GetLayerCount();
  const bool layered = !level.LayerParams.empty();
  // A level with layer parameters gives up the goods of every box; any other level leaves boxes
  // with fixed goods untouched.
  for (GoodsBox* box : Boxes)
    if (box && (layered || box->GetFixedGoodsCount() == 0)) box->TakeAllGoods(ShufflePool);
  std::stable_sort(ShufflePool.begin(), ShufflePool.end(),
                   [](const Goods* a, const Goods* b) { return a->EntityName < b->EntityName; });

  // Kept as a callable because it runs at once on the existing boxes, or is handed to BuildAndFill
  // when the board is rebuilt.
  auto refill = [this, &level, layered] {
    if (!layered) {
      LegacyGoodsFiller::Refill(&Boxes, &level, 0, &ShufflePool, &ShuffleCounts, IsSingleResortDue());
      return;
    }
    const bool log = LayeredGoodsFiller::IsFillLogEnabled();
    if (log) Log::InfoFormat("刷新，商品数量:{0}", static_cast<int>(ShufflePool.size()));
    FillResult* plan = LayeredGoodsFiller::Plan(&level, &Boxes, &ShufflePool, &ShuffleCounts, Gc().Session().Kind);
    // Without a plan nothing is placed here, and the clean-up below returns the goods to their
    // pool.
    if (plan) {
      // The split changes the plan, so it has to come before Apply puts that plan on the boxes.
      if (HasDropBoxes) SplitDropBoxes(*plan, &level.DropLayerWeights, level.DropLayerDefault);
      LayeredGoodsFiller::Apply(&Boxes, plan);
      Pool<FillResult>::Release(plan);
    }
    if (!log) return;
    std::vector<const Goods*> seen;
    for (const GoodsBox* box : Boxes)
      if (box)
        for (const GoodsLayer* layer : box->GetLayers())
          if (layer)
            for (const Goods* g : *layer) {
              if (!g) continue;
              if (std::find(seen.begin(), seen.end(), g) != seen.end()) Log::Error("重复商品");
              seen.push_back(g);
            }
    Log::InfoFormat("刷新后，商品数量:{0}", static_cast<int>(seen.size()));
  };

  try {
    if (!HasDropBoxes) {
      refill();
    } else {
      std::vector<int> links;
      // The chain's state is saved before its boxes go. A null box is noted as 0 to keep positions
      // in step: links of 3, none and 2 become 3, 0, 2.
      for (const GoodsBox* box : LockChainBoxes) links.push_back(box ? box->ChainLinks : 0);
      const int target = LockChainTarget;
      for (GoodsBox* box : Boxes)
        if (box) box->Clear();
      Boxes.clear();
      // The rows and drop columns name the boxes that go now.
      Motion.Reset();
      BuildAndFill(std::move(links), target, refill);
      GoodsBox* spare = nullptr;
      for (GoodsBox* box : Boxes)
        if (box && box->IsEmpty()) {
          // The first empty box that is neither blocked nor holding fixed goods is remembered as
          // the spare; it is hidden with the others until the free slots are counted.
          if (!spare && !box->IsBlocked() && box->GetFixedGoodsCount() == 0) spare = box;
          box->SetActive(false);
        }
      // A few goods can fill the boxes they were packed into to the brim: one empty box stays,
      // so the shuffle never leaves the player without a move.
      if (spare && GoodsLeft > 0 && Gc().CountFreeSlots() == 0) spare->SetActive(true);
      Motion.UpdateDropColumns(true);
    }
  } catch (const std::exception& e) {
    // The error stops here because ShufflePool still names every goods taken, and the code below
    // must sort out which of them reached a box.
    Log::ErrorFormat("GameController.Shuffle: the refill failed, {0}", std::string(e.what()));
  }

  // Goods the refill could not place are not on the board any more: back to their pool.
  std::vector<const Goods*> placed;
  // What is placed is read from the boxes themselves and not from the plan, so it also holds after
  // a refill that broke off halfway.
  for (const GoodsBox* box : Boxes)
    if (box)
      for (const GoodsLayer* layer : box->GetLayers())
        if (layer)
          for (const Goods* g : *layer)
            if (g) placed.push_back(g);
  for (Goods* g : ShufflePool) {
    // Compared by pointer, not by name: with 30 goods taken and 27 found on the boxes, exactly the
    // 3 missing ones are released.
    if (std::find(placed.begin(), placed.end(), g) == placed.end()) {
      Pool<Goods>::Release(g);
      continue;
    }
    g->RefreshHideSymbol();
  }
  // Three separate passes: all views are refreshed before any box hears of the change, and all
  // boxes have heard before the first layer advances.
  for (GoodsBox* box : Boxes)
    if (box) box->RefreshViews(false);
  ShufflePool.clear();
  for (GoodsBox* box : Boxes)
    if (box) box->OnLayersChanged();
  for (GoodsBox* box : Boxes)
    if (box) {
      box->PlayAllPop();
      box->StartLayerAdvance();
    }
  // A board the refill left without a move is found once the goods settle.
  RequestDeadEndCheck();
}

// ---------------------------------------------------------------- freeze

bool BoardProps::UseFreeze() {
  // A running freeze refuses another, so the times never add up.
  if (State != GameState::Play || FreezeTime > 0.f) return false;
  FreezeTime = FreezeSeconds;
  SetFreezeShown(true);
  return true;
}

void BoardProps::SetFreezeShown(bool on) { GameEvents::Send(GameEvents::OnShowFreezeTime{on}); }

void BoardProps::StopFreeze() {
  // With no freeze running no signal is sent, so a freeze that TickFreeze already ended is not
  // reported as over again.
  if (FreezeTime <= 0.f) return;
  FreezeTime = 0.f;
  SetFreezeShown(false);
}

// ---------------------------------------------------------------- the magic wand's ray

ParticleObject* BoardProps::CreateRayEffect(glm::vec3 from, glm::vec3 to, engine::TweenPtr& tween) {
  // Cleared first, so the caller never keeps an older tween when the effect is missing or has no
  // root; check the tween apart from the effect.
  tween.reset();
  ParticleObject* effect = ParticleMgr::Instance().Spawn(PrefabNames::EFFECT_BOTTOM_PROP2_SHEXIAN_2, from, 0.f, true, nullptr);
  if (!effect || !effect->EffectRoot()) return effect;
  // Weak references, because the tween may outlive the lines; dead ones are skipped at each step.
  std::vector<engine::Ref<engine::LineRenderer>> lines;
  for (engine::LineRenderer* line : effect->EffectRoot()->GetComponentsInChildren<engine::LineRenderer>(true)) {
    // The points are offsets from the effect's place.
    line->useWorldSpace = false;
    line->SetPositions({glm::vec3(0.f), glm::vec3(0.f)});
    lines.emplace_back(line);
  }
  const glm::vec3 d = to - from;
  // Shared between getter and setter, which both go on using it after this method has returned.
  auto progress = std::make_shared<float>(0.f);
  // The value runs from 0 to 1 over distance divided by RaySpeed: a ray of 6 units at 12 per
  // second takes 0.5 s.
  tween = engine::To<float>([progress] { return *progress; },
                            [progress, lines, d](float v) {
                              *progress = v;
                              const std::vector<glm::vec3> points{glm::vec3(0.f), d * std::clamp(v, 0.f, 1.f)};
                              for (const auto& ref : lines)
                                if (engine::LineRenderer* line = ref.GetAlive()) line->SetPositions(points);
                            },
                            1.f, glm::length(d) / RaySpeed);
  // Linear easing keeps the tip at RaySpeed all the way; another curve would keep only the total
  // time.
  tween->SetEase(engine::Ease::Linear);
  return effect;
}

void BoardProps::ReleaseEffect(ParticleObject* effect) {
  if (effect) ParticleMgr::Instance().Release(effect);
}

// The cast has no runtime check: it holds only while the object really is a GameController, so a
// plain BoardProps must not reach it.
const GameController& BoardProps::Gc() const { return static_cast<const GameController&>(*this); }
