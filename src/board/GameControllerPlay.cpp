/*
 * Puts the controller behind two ports, so that the interface around a level and the tutorial can
 * work without knowing the board's classes. Most calls go straight through to the controller,
 * while the animated props live here as routines. The magnifier and the wand work in two steps: a
 * first call picks the goods and tells whether there are any, and the routine then takes that pick
 * over and plays it. The magnet and the shuffle pick their goods inside the routine. In the two
 * removing routines the goods leave their layers first and return to the pool only after their
 * flight, as the tweens still use them.
 */
#include "src/board/GameControllerPlay.h"

#include <algorithm>
#include <cmath>

#include "engine/tween/TweenService.h"
#include "engine/tween/TweenTargets.h"
#include "platform/SDKInterface.h"
#include "src/board/GameController.h"
#include "src/board/Goods.h"
#include "src/board/GoodsBox.h"
#include "src/board/GoodsView.h"
#include "src/board/PropRecords.h"
#include "src/core/Log.h"
#include "src/core/Pools.h"
#include "src/core/fx/ParticleMgr.h"
#include "src/core/res/names/PrefabName/EFFECT_BOTTOM_PROP2_END.h"
#include "src/core/res/names/PrefabName/EFFECT_BOTTOM_PROP2_LOOP.h"
#include "src/core/sound/SoundMgr.h"

namespace {

// Keeps no level state of its own beyond the two picks at the bottom; everything else is read from
// the controller at the moment of the call. Session getters need a session, so HasLevel comes
// first.
class GameControllerPlay final : public LevelPlay {
 public:
  static GameController& gc() { return GameController::Instance(); }

  bool HasLevel() const override { return gc().HasSession(); }
  int LevelId() const override { return gc().Session().LevelId; }
  LevelKind Kind() const override { return gc().Session().Kind; }
  int ChallengeKey2() const override { return gc().Session().ChallengeKey2; }
  int ChallengeKey3() const override { return gc().Session().ChallengeKey3; }
  levels::LevelDifficulty Difficulty() const override { return gc().Session().Difficulty; }
  Counters Now() const override {
    const GameController& c = gc();
    // Filled by position, so this order must match the fields of Counters; a swap between two of
    // the same type would compile unnoticed.
    return {c.State,      c.TimeLeft,     c.Stars,      c.Combo,       c.ComboTimer,   c.GoodsLeft,
            c.GoodsTotal, c.CollectItems, c.DoubleStar, c.GuideActive, c.IsPaused(), c.IsPropInUse()};
  }
  void SetDoubleStar(bool on) override { gc().DoubleStar = on; }
  bool HasPendingPreProp(ItemId item) const override { return gc().HasPendingPreProp(item); }

  bool HasGameCamera() const override { return gc().HasGameCamera(); }
  glm::vec3 WorldToScreenPoint(glm::vec3 worldPoint) const override { return gc().WorldToScreenPoint(worldPoint); }

  void CreateScene() override { gc().CreateScene(); }
  void DestroyScene() override { gc().DestroyScene(); }
  void SetBoardViewport(const engine::Rect& viewport) override { gc().SetBoardViewport(viewport); }
  // The camera fitted again, to the bounds the level was laid out with, for the current viewport.
  void RefitBoard() override {
    GameController& c = gc();
    // Quietly does nothing between levels: ResetBoard empties both the boxes and the bounds, so
    // there is nothing to frame until the next board is laid out.
    if (c.Boxes.empty() || !c.GetCamera() || !c.LaidOutBounds) return;
    c.FitCamera(GameController::CameraFieldOfView, GameController::CameraPitch, *c.LaidOutBounds, c.HasDropBoxes);
    // Fitted after the camera, so that it follows the new framing.
    c.FitBackground();
  }
  void StartLevel() override { gc().StartLevel(); }
  void AddStars(int count) override { gc().AddStars(count); }
  void OnRewardVideoFinished(const std::string& placement) override { gc().OnRewardVideoFinished(placement); }
  void CaptureLevelScreenshot() override { gc().CaptureLevelScreenshot(); }
  bool EnterLevel(bool openGameView, int level, const std::vector<ItemId>* chosen, const std::vector<ItemId>* video,
                  ItemId exempt) override {
    return gc().EnterLevel(openGameView, level, chosen, video, exempt);
  }

  // ---- props ----
  bool AreAllBoxesIdle() const override { return gc().AreAllBoxesIdle(); }
  bool IsLadyBugMoving() const override { return gc().IsLadyBugMoving(); }
  float FreezeTime() const override { return gc().FreezeTime; }
  void ShowBoardHint(bool on) override { gc().ShowHint(on); }
  void SetPropInUse(bool on) override { gc().SetPropInUse(on); }
  void SetPaused(bool on) override { gc().SetPaused(on); }
  void CountPropUse(ItemId prop) override {
    GameController& g = gc();
    switch (prop) {
      case ItemId::Prop1: ++g.PropUses1; break;
      case ItemId::Prop2: ++g.PropUses2; break;
      case ItemId::Prop3: ++g.PropUses3; break;
      case ItemId::Prop4: ++g.PropUses4; break;
      // Other items have no counter on the board and are ignored.
      default: break;
    }
  }
  void RemovePendingPreProp(ItemId item) override { gc().RemovePendingPreProp(item); }
  glm::vec3 ScreenToBoardPoint(std::optional<float> depth, glm::vec3 screenPoint) const override {
    return gc().ScreenToBoardPoint(depth, screenPoint);
  }
  glm::quat GameCameraLocalRotation() const override {
    engine::Camera* cam = gc().GetCamera();
    // Without a camera the identity rotation is returned; glm takes w first, so this is w = 1 and
    // no turn.
    return cam ? cam->transform().localRotation() : glm::quat(1.f, 0.f, 0.f, 0.f);
  }
  // A pick that was never played is released before a new one is taken, otherwise its groups would
  // be lost. True means MagnifierRoutine has something to play.
  bool TakeMagnifierGroup() override {
    GameController::ReleaseGroups(magnifierGroups_);
    magnifierGroups_ = gc().TryTakeMagnifierGroup();
    return !magnifierGroups_.empty();
  }
  engine::Routine MagnifierRoutine(glm::vec3 centre) override;
  void FinishPropRemoval() override { gc().FinishPropRemoval(); }
  // Replaces any earlier pick; the entries wait here until MagicWandRoutine takes them over.
  bool FindMagicWandGoods() override {
    wandEntries_ = gc().FindMagicWandGroups();
    return !wandEntries_.empty();
  }
  engine::Routine MagicWandRoutine(glm::vec3 origin) override;
  engine::Routine ShuffleGatherRoutine(glm::vec3 centre) override;
  bool UseShuffle() override { return gc().UseShuffle(); }
  void CheckAllMatches() override { gc().CheckAllMatches(); }
  bool UseFreeze() override { return gc().UseFreeze(); }

  void SetPrePropShowActive(bool on) override { gc().PrePropShowActive = on; }
  engine::Routine MagnetRoutine(glm::vec3 target, engine::SequencePtr sequence, float start) override;
  engine::Routine AddTimeRoutine(int seconds) override { return gc().AddTimeRoutine(seconds); }
  void ShuffleRefused() override { gc().ShuffleRefused(); }
  void OpenNoMove() override { gc().OpenNoMove(); }

 private:
  // A goods' place: its view's centre, else its box's slot anchor at the shown layer.
  static glm::vec3 GoodsPosition(Goods* goods, GoodsBox* box, int layer, int slot) {
    if (goods && goods->HasView()) return goods->GetCenterPosition();
    if (box) {
      // Layers deeper than the shown ones use the last shown anchor: layer 4 in a box showing 2
      // layers becomes 1. With no shown layer the upper bound is -1, and the outer max lifts it to
      // 0.
      const int shown = std::max(0, std::min(layer, box->GetShownLayerCount() - 1));
      if (engine::Transform* anchor = box->GetSlotAnchor(shown, slot)) return anchor->position();
    }
    // Reached with neither a view nor an anchor; the origin is returned so that the animation can
    // go on, and the log tells which slot it was.
    Log::ErrorFormat("_getGoodsPos Failed {0} {1} {2} {3}", goods ? goods->EntityName : std::string("null"),
                     box ? box->Placement.Serial : -1, layer, slot);
    return glm::vec3(0.f);
  }

  // Groups picked by TakeMagnifierGroup and held until the routine or the next pick takes them;
  // they have to go back through ReleaseGroups.
  std::vector<SameGoodsGroup*> magnifierGroups_;
  std::vector<MagicWandEntry> wandEntries_;
};

// Lets the tutorial point at slots by box index and slot number. Layer 0 is the front layer here,
// the one the player can reach.
class GameControllerGuide final : public LevelGuideBoard {
 public:
  static GameController& gc() { return GameController::Instance(); }

  FrontSlot GetFrontSlot(int box, int slot) const override {
    FrontSlot out;
    const std::vector<GoodsBox*>& boxes = gc().Boxes;
    // An index outside the board or an empty box entry gives the untouched result, so callers can
    // probe without knowing the box count.
    if (box < 0 || box >= static_cast<int>(boxes.size()) || !boxes[box]) return out;
    if (Goods* goods = boxes[box]->GetGoods(0, slot)) {
      out.hasGoods = true;
      if (goods->View)
        if (engine::Transform* t = goods->View->RootTransform()) {
          out.goodsHasView = true;
          out.goodsPoint = t->position();
        }
    }
    // Looked up apart from the goods, so an empty slot still reports where it is, for instance as
    // the target of a guided drag.
    if (engine::Transform* anchor = boxes[box]->GetSlotAnchor(0, slot)) {
      out.hasAnchor = true;
      out.anchorPoint = anchor->position();
    }
    return out;
  }
  // A slot without goods also clears the earlier guide goods, because the null is stored before
  // the result is returned.
  bool SetGuideGoods(int box, int slot) override {
    const std::vector<GoodsBox*>& boxes = gc().Boxes;
    Goods* goods = box >= 0 && box < static_cast<int>(boxes.size()) && boxes[box] ? boxes[box]->GetGoods(0, slot) : nullptr;
    gc().GuideGoods = goods;
    return goods != nullptr;
  }
  void ClearGuideGoods() override { gc().GuideGoods = nullptr; }
  // The point is written only when true is returned; otherwise the caller's value stays as it was.
  bool GetGuideGoodsPoint(glm::vec3& point) const override {
    Goods* goods = gc().GuideGoods;
    engine::Transform* t = goods && goods->View ? goods->View->RootTransform() : nullptr;
    if (t) point = t->position();
    return t != nullptr;
  }
};

// Lines the picked goods up around the centre, then removes them and scores each group. Unlike the
// magnet it does not call FinishPropRemoval, which the port offers as a separate call for whoever
// runs this routine.
engine::Routine GameControllerPlay::MagnifierRoutine(glm::vec3 centre) {
  GameController& g = gc();
  // The pick moves into the routine's own frame, so a new pick made during the flight cannot
  // release the groups being shown.
  std::vector<SameGoodsGroup*> groups = std::move(magnifierGroups_);
  magnifierGroups_.clear();
  struct Item {
    SameGoodsGroup::Entry entry;
    glm::vec3 screen;
  };
  std::vector<Item> items;
  // Places are measured before anything flies, because the sort below depends on where the goods
  // stand on screen now.
  for (SameGoodsGroup* group : groups)
    for (const SameGoodsGroup::Entry& e : group->Entries)
      items.push_back({e, g.WorldToScreenPoint(GoodsPosition(e.goods, e.box, e.layerIndex, e.slot))});
  // Largest x first; about equal x, the lower first.
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    if (std::abs(a.screen.x - b.screen.x) > 0.01f) return a.screen.x > b.screen.x;
    return a.screen.y < b.screen.y;
  });
  engine::SequencePtr seq = engine::MakeSequence();
  const float n = static_cast<float>(items.size());
  for (size_t i = 0; i < items.size(); ++i) {
    const SameGoodsGroup::Entry& e = items[i].entry;
    // A skipped entry keeps its index, so its place in the row stays empty and the others do not
    // shift.
    if (!e.goods || !e.box) continue;
    const int layer = e.box->GetShownLayerCount() - 1;
    // Spreads the row evenly, 0.5 apart and centred: three items get the offsets -0.5, 0 and 0.5,
    // and two get -0.25 and 0.25.
    const glm::vec3 target = centre + glm::vec3((static_cast<float>(i) - n / 2.f + 0.5f) * 0.5f, 0.f, 0.f);
    e.goods->InsertFlyTween(seq, 0.f, layer, e.box->GetSlotAnchor(layer, e.slot), target);
  }
  // Holds the finished row for a moment before it disappears.
  seq->AppendInterval(0.1f);
  co_yield engine::WaitForTween(seq);
  for (SameGoodsGroup* group : groups) {
    // Goods leave their layers here but stay alive, since the loop further down still needs them
    // for their effects.
    for (const SameGoodsGroup::Entry& e : group->Entries) g.RemoveGoodsFromLayer(e);
    g.FlyStar(centre);
    // The combo is raised before it is shown, so the number at the centre already includes this
    // group.
    g.AddCombo();
    g.ShowCombo(centre, g.Combo);
    g.PlayComboSound();
  }
  for (SameGoodsGroup* group : groups)
    for (const SameGoodsGroup::Entry& e : group->Entries) {
      if (!e.goods) continue;
      e.goods->PlayEliminateEffect();
      e.goods->LaunchCollectPickup();
      // The pool may hand the goods out again after this, so it has to be the last use of the
      // pointer.
      Pool<Goods>::Release(e.goods);
    }
  SDKInterface::Shake();
  // One notice for the whole prop, however many groups were cleared, so one link of the lock chain
  // breaks.
  g.NotifyBoxesOfElimination(nullptr, true);
  GameController::ReleaseGroups(groups);
}

// Flies whole groups to the target one goods after another. The caller may pass a sequence to play
// the flights on its own timeline, with start as the time of the first one; without a sequence a
// new one is made.
engine::Routine GameControllerPlay::MagnetRoutine(glm::vec3 target, engine::SequencePtr seq, float start) {
  GameController& g = gc();
  std::vector<SameGoodsGroup*> groups = g.TakeFullGroups(3);
  if (!seq) seq = engine::MakeSequence();
  float t = start;
  for (SameGoodsGroup* group : groups) {
    for (const SameGoodsGroup::Entry& e : group->Entries) {
      if (!e.goods || !e.box) continue;
      Goods* goods = e.goods;
      const int layer = e.box->GetShownLayerCount() - 1;
      // The flight is built while the goods is still in its slot; the removal comes right after,
      // so the board counts it as gone before it has visibly left.
      engine::TweenPtr move =
          goods->TweenMoveTo(layer, e.box->GetSlotAnchor(layer, e.slot), target, 1.f, engine::Ease::InSine);
      g.RemoveGoodsFromLayer(e);
      if (move) {
        move->OnStart([goods] { goods->SetBrightness(1.f); });
        move->OnComplete([goods] {
          goods->PlayEliminateEffect();
          goods->LaunchCollectPickup();
          SDKInterface::Shake();
          // Released when its own flight lands, not when the whole sequence ends, so the callbacks
          // hold the pointer itself and not the entry.
          Pool<Goods>::Release(goods);
        });
        seq->Insert(t, move);
      } else {
        // Without a view there is nothing to fly: the goods leaves at once.
        Pool<Goods>::Release(goods);
      }
      // The delay runs on across groups, and skipped entries do not use up a step.
      t += 0.2f;
    }
    // Scores the group just after its last goods lands. With start 0 and three goods the flights
    // begin at 0, 0.2 and 0.4 and last 1 second, so the last one lands at 1.4 and this runs at
    // 1.6. Each group sends its own notice, so each breaks a link of the lock chain.
    seq->InsertCallback(t + 1.f, [target] {
      GameController& c = GameController::Instance();
      c.FlyStar(target);
      c.AddCombo();
      c.ShowCombo(target, c.Combo);
      c.PlayComboSound();
      c.NotifyBoxesOfElimination(nullptr, true);
    });
  }
  co_yield engine::WaitForTween(seq);
  GameController::ReleaseGroups(groups);
  // Runs after the last flight and the release of the groups, when nothing of the prop is left on
  // the timeline.
  g.FinishPropRemoval();
}

// Shoots a ray at each picked goods in view, then gives all of them the name of the first, which
// turns them into one kind, and looks for matches.
engine::Routine GameControllerPlay::MagicWandRoutine(glm::vec3 origin) {
  GameController& g = gc();
  std::vector<MagicWandEntry> entries = std::move(wandEntries_);
  wandEntries_.clear();
  if (entries.empty()) co_return;
  // Copied before the waits, so the name does not depend on the first goods still being unchanged
  // afterwards.
  const std::string name = entries.front().goods ? entries.front().goods->EntityName : std::string();
  engine::Camera* cam = g.GetCamera();
  engine::SequencePtr seq = engine::MakeSequence();
  std::vector<ParticleObject*> effects;
  std::vector<glm::vec3> targets;
  // Shared with the tween callbacks, which add to the list later, while the routine is waiting.
  auto loops = std::make_shared<std::vector<ParticleObject*>>();
  for (size_t i = 0; i < entries.size(); ++i) {
    const MagicWandEntry& e = entries[i];
    // Goods off screen get no ray but are still renamed at the end.
    if (!e.onScreen || !cam) continue;
    const glm::vec3 at = GoodsPosition(e.goods, e.box, e.layerIndex, e.slot);
    // Goes through screen space and back, so the ray ends on the board's own depth at the spot
    // where the player sees the goods.
    const glm::vec3 target = g.ScreenToBoardPoint(std::nullopt, cam->WorldToScreenPoint(at));
    targets.push_back(target);
    engine::TweenPtr tween;
    effects.push_back(g.CreateRayEffect(origin, target, tween));
    // The effect was already added above, so it is released at the end even when no tween came
    // with it.
    if (!tween) continue;
    tween->OnComplete([loops, target] {
      if (ParticleObject* loop = ParticleMgr::Instance().Spawn(PrefabNames::EFFECT_BOTTOM_PROP2_LOOP, target, 0.f, true, nullptr))
        loops->push_back(loop);
    });
    // Rays start 0.05 seconds apart by entry index, so the entry at index 4 starts at 0.2 even if
    // an earlier one was skipped.
    seq->Insert(static_cast<float>(i) * 0.05f, tween);
  }
  co_yield engine::WaitForTween(seq);
  co_yield engine::WaitSeconds{0.5f};
  for (const glm::vec3& t : targets) ParticleMgr::Instance().PlayAtPos(t, PrefabNames::EFFECT_BOTTOM_PROP2_END, 1.5f);
  for (ParticleObject* fx : effects) g.ReleaseEffect(fx);
  for (ParticleObject* fx : *loops) g.ReleaseEffect(fx);
  for (const MagicWandEntry& e : entries)
    if (e.goods) e.goods->SetEntityName(name);
  // Comes after the last rename, so the search sees every goods under its new name and not a
  // half-changed set.
  g.CheckAllMatches();
}

// Gathers the goods' views at the centre and drops them. The goods themselves stay in their boxes;
// no new arrangement is made here.
engine::Routine GameControllerPlay::ShuffleGatherRoutine(glm::vec3 centre) {
  GameController& g = gc();
  std::vector<ShuffleEntry>* all = g.PickRandomGoods(0);
  // Null means there is no list to give back; an empty list skips the animation but is still
  // returned to the pool at the end.
  if (!all) co_return;
  if (!all->empty()) {
    engine::SequencePtr seq = engine::MakeSequence();
    const float n = static_cast<float>(all->size());
    float t = 0.f;
    for (size_t i = 0; i < all->size(); ++i) {
      Goods* goods = (*all)[i].goods;
      GoodsBox* box = (*all)[i].box;
      if (!goods || !box) continue;
      const int layer = (*all)[i].layerIndex;
      engine::TweenPtr move = goods->TweenMoveTo(layer, box->GetSlotAnchor(layer, (*all)[i].slot), centre, 0.5f,
                                                 engine::Ease::InBack);
      if (move) {
        move->OnStart([goods] { goods->SetBrightness(1.f); });
        seq->Insert(t, move);
      }
      // The flight takes 0.5 seconds, so the view goes 0.05 after it has arrived.
      seq->InsertCallback(t + 0.55f, [goods] { goods->ReleaseView(); });
      // Only the first 20 goods add to the delay. With 30 goods each step is 0.6 / 30 = 0.02
      // seconds, so all from index 20 on share the time 0.4, which keeps a full board from taking
      // longer to gather.
      if (i <= 19) t += 0.6f / n;
      else seq->InsertCallback(t, [goods] { goods->ReleaseView(); });
    }
    co_yield engine::WaitForTween(seq);
  }
  ListPool<ShuffleEntry>::Release(all);
}

}  // namespace

// Both objects come from the game context, so the ports point at instances the context keeps, and
// the controller is looked up only when a call arrives.
void InstallLevelPlay(GameContext& game) {
  Port<LevelPlay>::Install(&game.Get<GameControllerPlay>());
  Port<LevelGuideBoard>::Install(&game.Get<GameControllerGuide>());
}
