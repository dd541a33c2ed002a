#pragma once
// The props in play, the game controller's part above the hint: which goods form a group and which
// groups come first (the magnifier, the magnet and the magic wand), the goods the shuffle moves and
// how it lays them out again, the freeze, the magic wand's ray, and the board's settling after a
// prop took goods.
//
//   std::vector<SameGoodsGroup*> groups = gc.TakeFullGroups(1);
//   for (const SameGoodsGroup::Entry& e : groups[0]->Entries) gc.RemoveGoodsFromLayer(e);
//   GameController::ReleaseGroups(groups);
//   gc.FinishPropRemoval();
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "engine/tween/Tween.h"
#include "src/board/BoardHints.h"
#include "src/board/PropRecords.h"

class GameController;
class ParticleObject;

class BoardProps : public BoardHints {
 public:
  static constexpr float FreezeSeconds = 15.f;
  static constexpr float RaySpeed = 12.f;

  // The goods the shuffle took off the boxes (empty between shuffles).
  std::vector<Goods*> ShufflePool;

  // The best `count` full groups (gifts never; covered goods and locked boxes too). The caller owns
  // them and gives them back with ReleaseGroups.
  std::vector<SameGoodsGroup*> TakeFullGroups(int count);
  // The magnifier's one group, taken only once every other test has passed (state Play, no prop in
  // use, every box idle); empty, with nothing taken, when refused.
  std::vector<SameGoodsGroup*> TryTakeMagnifierGroup();
  static void ReleaseGroups(std::vector<SameGoodsGroup*>& groups);
  // The goods of up to three groups of different names (gifts, covered goods and locked boxes too).
  std::vector<MagicWandEntry> FindMagicWandGroups();
  // Every goods of the board in random order, cut to `count` when count > 0. From ListPool.
  std::vector<ShuffleEntry>* PickRandomGoods(int count);
  void RemoveGoodsFromLayer(const SameGoodsGroup::Entry& entry);
  // Settles the board after a prop took goods: layers advance, the progress and the win test.
  void FinishPropRemoval();
  // Every goods of the layers back to the pool, then FinishPropRemoval.
  void ReleaseGoodsLists(std::vector<GoodsLayer*>& layers);
  void CheckAllMatches();
  bool UseShuffle();
  // Takes the goods off the boxes and lays them out anew (with drop boxes the board is rebuilt).
  void Shuffle();
  bool UseFreeze();
  void SetFreezeShown(bool on);
  void StopFreeze();
  // The magic wand's ray from one world point to another; the tween grows it at RaySpeed.
  ParticleObject* CreateRayEffect(glm::vec3 from, glm::vec3 to, engine::TweenPtr& tween);
  void ReleaseEffect(ParticleObject* effect);

 protected:
  std::vector<SameGoodsGroup*>& CollectSameGoodsGroups(bool includeLocked, bool includeGifts);

  // Work lists of the props, reused by every call.
  std::vector<SameGoodsGroup*> Groups;
  std::vector<std::string> WandNames;
  std::unordered_map<int, int> ShuffleCounts;

 private:
  const GameController& Gc() const;
};
