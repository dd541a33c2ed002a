// The life of a box's front layer: the match test, the elimination routine, the layer advance and
// the view refresh that keeps every drawn goods on its anchor.
#include <algorithm>
#include <exception>
#include <memory>

#include "engine/core/Random.h"
#include "engine/routine/RoutineHost.h"
#include "platform/SDKInterface.h"
#include "src/board/Goods.h"
#include "src/board/GoodsBox.h"
#include "src/core/GameEvents.h"
#include "src/core/Log.h"
#include "src/core/Pools.h"
#include "src/core/ZEventSystem.h"
#include "src/core/ids/event/OnGoodsEliminate.h"

// The coroutines live in a friend struct because they need the box's private life_. Each follows
// one pattern: after a wait or a call into the host it asks whether the box is still its own
// before touching it again.
struct GoodsBoxRoutines {
  // Runs a routine of the board and keeps any exception inside it (logged; the routine ends).
  static engine::Routine Guarded(engine::Routine inner) {
    // The inner routine is stepped by hand, so an exception thrown in any of its steps lands here.
    // Its current wait is then yielded onward, and the outer routine pauses just as the inner one
    // asked.
    for (;;) {
      bool more = false;
      try {
        more = inner.Step();
      } catch (const std::exception& e) {
        Log::ErrorFormat("GoodsBox routine failed: {0}", std::string(e.what()));
        co_return;
      } catch (...) {
        Log::Error("GoodsBox routine failed");
        co_return;
      }
      if (!more) co_return;
      co_yield inner.CurrentWait();
    }
  }

  // A token that is cancelled or has no owner only goes back to the pool; the others first lift
  // the guard on their goods. The list itself came from ListPool and is returned last.
  static void ReleaseTokens(std::vector<GoldGuardToken*>* tokens) {
    if (!tokens) return;
    for (GoldGuardToken* t : *tokens) {
      if (!t) continue;
      if (!t->Cancelled && t->Owner) t->Owner->ReleaseGoldGuard(t);
      Pool<GoldGuardToken>::Release(t);
    }
    ListPool<GoldGuardToken*>::Release(tokens);
  }

  // What a routine knows of its box: the box and the generation it started with.
  struct BoxHandle {
    GoodsBox* box = nullptr;
    std::weak_ptr<uint32_t> life;
    uint32_t gen = 0;
    explicit BoxHandle(GoodsBox* b) : box(b), life(b->life_), gen(*b->life_) {}
    // The box still exists and was not cleared since.
    bool Alive() const {
      // Locking the weak handle comes first: if the box was deleted there is no counter to
      // compare. A box cleared once since the start has another number than gen and counts as gone
      // too.
      std::shared_ptr<uint32_t> l = life.lock();
      return l && *l == gen;
    }
  };

  // Gives back what a routine holds when it ends, also when it is stopped or its box is cleared:
  // the box's busy count, the HUD's busy count and the gold-guard tokens.
  struct Holdings {
    // This is a reference, so the BoxHandle must be declared before the Holdings in a routine;
    // locals are destroyed in reverse order and the destructor still asks the handle.
    const BoxHandle& handle;
    int busy = 0;
    bool hudBusy = false;
    std::vector<GoldGuardToken*>* tokens = nullptr;
    explicit Holdings(const BoxHandle& h) : handle(h) {}
    Holdings(const Holdings&) = delete;
    Holdings& operator=(const Holdings&) = delete;
    void TakeBusy() {
      ++handle.box->BusyCount;
      ++busy;
    }
    void DropBusy() {
      if (busy <= 0) return;
      --busy;
      // A cleared or deleted box keeps its count untouched, since the count this routine raised
      // belongs to the earlier generation.
      if (handle.Alive()) handle.box->BusyCount = std::max(0, handle.box->BusyCount - 1);
    }
    void SetHudBusy(bool on) {
      // Sending only on a change keeps on and off paired, so the destructor can ask for off
      // without sending a second one.
      if (on == hudBusy) return;
      hudBusy = on;
      GameEvents::Send(GameEvents::RequestGameBusyCount{on});
    }
    void DropTokens() {
      ReleaseTokens(tokens);
      tokens = nullptr;
    }
    ~Holdings() {
      // An exception must not leave a destructor, so a failing listener is swallowed here and the
      // tokens and busy count are still given back.
      try {
        SetHudBusy(false);
      } catch (...) {
      }
      DropTokens();
      while (busy > 0) DropBusy();
    }
  };

  // Waits until nobody holds the box busy, drops the empty layers, renumbers the goods and lets
  // them move to their new anchors. Layers {empty, A, empty, B} become {A, B}, with A's goods on
  // layer 0 and B's on layer 1.
  static engine::Routine LayerAdvance(GoodsBox* box) {
    const BoxHandle h(box);
    Holdings hold(h);
    while (box->BusyCount > 0) {
      co_yield engine::NextFrame{};
      if (!h.Alive()) co_return;
    }
    // Going from back to front, an erase shifts only layers that were already looked at.
    for (int i = box->GetLayerCount() - 1; i >= 0; --i) {
      GoodsLayer* l = box->Layers[static_cast<size_t>(i)];
      if (!l || !GoodsBox::IsGoodsListEmpty(l)) continue;
      ListPool<Goods*>::Release(l);
      box->Layers.erase(box->Layers.begin() + i);
      BoardHost::Current().RequestDeadEndCheck();
      if (!h.Alive()) co_return;
      // The host call may have changed the layers, so the index is held to the current count
      // before the loop lowers it. With 4 layers and the last erased, i stays 3 and the next pass
      // reads layer 2.
      i = std::min(i, box->GetLayerCount());
    }
    for (int i = 0; i < box->GetLayerCount(); ++i)
      if (GoodsLayer* l = box->Layers[static_cast<size_t>(i)])
        for (Goods* g : *l)
          if (g) g->SetLayer(i);
    // The busy count is taken only now: taken before the first loop, it would make the routine
    // wait for itself forever.
    hold.TakeBusy();
    box->RefreshViews(false);
    while (!box->AreAllGoodsIdle()) {
      co_yield engine::NextFrame{};
      if (!h.Alive()) co_return;
    }
    hold.DropBusy();
    if (box->Layers.empty()) box->OnEmptied();
  }

  static engine::Routine Eliminate(GoodsBox* box, GoodsBox* source, GoodsLayer* list, int combo, glm::vec3 centre) {
    const BoxHandle h(box);
    // The routine stops as soon as the box was cleared or its front layer is no longer this list
    // (the board was reset or shuffled): the goods of the list may be back in the pool by then.
    auto owns = [&h, list] { return h.Alive() && h.box->GetLayer(0) == list; };
    Holdings hold(h);
    // Busy from the first step, so a layer advance started meanwhile waits until the matched goods
    // are gone.
    hold.TakeBusy();
    hold.tokens = ListPool<GoldGuardToken*>::Get();
    // When the move emptied the source's front layer, the goods of its second layer are guarded
    // until this elimination ends or is stopped.
    if (source && source->IsLayerEmpty(0))
      if (GoodsLayer* next = source->GetLayer(1))
        for (Goods* g : *next)
          if (g && !g->GoldGuard)
            if (GoldGuardToken* t = g->AcquireGoldGuard()) hold.tokens->push_back(t);

    if (list) {
      while (!GoodsBox::AreGoodsIdle(list)) {
        co_yield engine::NextFrame{};
        if (!owns()) co_return;
      }
      // Goods may still be moving to their slots when the match is found, so the effect starts
      // only after the wait above.
      int n = static_cast<int>(list->size());
      SDKInterface::Shake();
      hold.SetHudBusy(true);
      for (int i = 0; i < n; ++i)
        if (Goods* g = (*list)[static_cast<size_t>(i)]) g->PlayEliminate({});
      while (!GoodsBox::AreGoodsIdle(list)) {
        co_yield engine::NextFrame{};
        if (!owns()) co_return;
      }
      hold.SetHudBusy(false);

      BoardHost& host = BoardHost::Current();
      host.FlyStar(centre);
      host.AddCombo();
      host.PlayComboSound();
      if (!owns()) co_return;
      // The combo is shown at the mean of the front anchors, not at the goods' centre used for the
      // star. Slots without an anchor don't count: anchors at x 0 and 2 give 1.
      glm::vec3 anchorCentre(0.f);
      const int slots = box->GetSlotCount();
      int anchors = 0;
      for (int j = 0; j < slots; ++j)
        if (engine::Transform* a = box->GetSlotAnchor(0, j)) anchorCentre += a->position(), ++anchors;
      if (anchors > 0) anchorCentre /= static_cast<float>(anchors);
      host.ShowCombo(anchorCentre, combo);
      // The other boxes are told while the list still holds its goods; further down they are
      // released or unwrapped.
      host.NotifyBoxesOfElimination(list, false);
      if (!owns()) co_return;

      bool unwrapped = false;
      // The host calls above may have shortened the list, so the old count is only an upper limit.
      n = std::min(n, static_cast<int>(list->size()));
      for (int i = 0; i < n; ++i) {
        Goods* g = (*list)[static_cast<size_t>(i)];
        if (!g) continue;
        g->LaunchCollectPickup();
        if (g->IsGift) {
          // A gift stays in its slot as ordinary goods. Its flags are cleared before the new view
          // is made, so the view doesn't come up with the old coverings.
          g->IsGift = false;
          g->SetLadyBug(false);
          g->SetLockChain(false);
          g->SetGoldCoat(0);
          g->SetHidden(false);
          // The wrapping goes; the goods' own view comes in with a pop.
          engine::Transform* parent = g->GetViewParent();
          // The parent was read before this release because the new view is created under it.
          g->ReleaseView();
          if (!g->EntityName.empty() && parent) {
            g->CreateView(0, parent);
            g->PlayPop(0.f);
          } else if (g->EntityName.empty()) {
            Log::ErrorFormat("GoodsBox {0}: a gift without an entity name", box->Placement.Serial);
          }
          unwrapped = true;
        } else {
          (*list)[static_cast<size_t>(i)] = nullptr;
          // The slot was emptied first, so the list never points at goods that are back in the
          // pool.
          TypePool::Release(g);
        }
      }
      if (unwrapped) {
        while (!GoodsBox::AreGoodsIdle(list)) {
          co_yield engine::NextFrame{};
          if (!owns()) co_return;
        }
      } else {
        // Without an unwrapped gift nothing is left in the layer, and the advance below removes
        // it. With one, the list keeps its entries and the layer stays in front.
        list->clear();
      }
      box->OnLayersChanged();
      if (!h.Alive()) co_return;
    }

    // This must come before the advance, which waits for BusyCount to reach 0.
    hold.DropBusy();
    hold.DropTokens();
    Log::InfoFormat("Check Box Empty {0} cur lock {1}", box->Placement.Serial, box->BusyCount);
    co_yield LayerAdvance(box);
    if (!h.Alive()) co_return;
    BoardHost::Current().RequestDeadEndCheck();
    if (!h.Alive()) co_return;
    // The layer that came forward may itself be a match, so eliminations can follow one another
    // without a move by the player. There is no source box then, and no new guards.
    box->TryEliminate(nullptr);
  }
};

// The host component is added to the root on first use. Without a living root the routine is
// dropped unstarted and the result is false.
bool GoodsBox::StartRoutine(engine::Routine routine) {
  engine::GameObject* root = RootObject.GetAlive();
  if (!root) {
    Log::Error("GoodsBox: no root to run a routine on");
    return false;
  }
  auto* host = root->GetComponent<engine::RoutineHost>();
  if (!host) host = root->AddComponent<engine::RoutineHost>();
  host->StartRoutine(GoodsBoxRoutines::Guarded(std::move(routine)));
  return true;
}

int GoodsBox::RunningRoutines() const {
  engine::GameObject* root = RootObject.GetAlive();
  auto* host = root ? root->GetComponent<engine::RoutineHost>() : nullptr;
  return host ? host->runningCount() : 0;
}

bool GoodsBox::TryEliminate(GoodsBox* sourceBox) {
  std::string name;
  if (Layers.empty() || !Layers[0] || !TryGetLayerMatch(0, name)) return false;
  GoodsLayer* front = Layers[0];
  glm::vec3 centre(0.f);
  int count = 0;
  for (Goods* g : *front)
    if (g) centre += g->GetCenterPosition(), ++count;
  if (count > 0) centre /= static_cast<float>(count);
  // The handle is copied to a local because the calls below may delete this box, and its members
  // could not be read then.
  std::weak_ptr<uint32_t> life = life_;
  const uint32_t gen = *life_;
  BoardHost& host = BoardHost::Current();
  host.UpdateGoodsLeft();
  host.CheckWin();
  // The win test may end the level and clear (or drop) the board.
  std::shared_ptr<uint32_t> still = life.lock();
  // The order of the tests matters: GetLayer is reached only when the box is known to exist. A
  // true match still returns false if the win test took the board away.
  if (!still || *still != gen || GetLayer(0) != front) return false;
  StartRoutine(GoodsBoxRoutines::Eliminate(this, sourceBox, front, host.GetCombo(), centre));
  ZEventSystem::DispatchEvent(GameEventIds::OnGoodsEliminate);
  return true;
}

void GoodsBox::StartLayerAdvance() { StartRoutine(GoodsBoxRoutines::LayerAdvance(this)); }

void GoodsBox::RefreshViews(bool snap) {
  for (int i = 0; i < GetLayerCount(); ++i) {
    GoodsLayer* l = Layers[static_cast<size_t>(i)];
    if (!l) continue;
    // Layers behind the last anchor row are not drawn. With two rows, layers 0 and 1 keep their
    // views and layer 2 gives its views up.
    if (i >= static_cast<int>(Anchors.size())) {
      for (Goods* g : *l)
        if (g && g->HasView()) g->ReleaseView();
      continue;
    }
    for (int j = 0; j < static_cast<int>(l->size()); ++j) {
      Goods* g = (*l)[static_cast<size_t>(j)];
      if (!g) continue;
      engine::Transform* anchor = GetSlotAnchor(i, j);
      if (anchor) {
        if (!g->HasView()) {
          if (g->EntityName.empty() && !g->IsGift) {
            Log::ErrorFormat("GoodsBox {0}: goods without an entity name at layer {1} slot {2}", Placement.Serial, i, j);
          } else {
            g->CreateView(i, anchor);
            if (!snap) g->PlayAppear();
          }
        } else if (g->GetViewParent() != anchor) {
          // Goods whose view already hangs on the right anchor are left alone, so repeated
          // refreshes don't restart their move.
          g->Reparent(i, anchor);
          if (snap) g->SnapToParent();
          else g->PlayMoveToAnchor();
        }
      }
      g->SetBrightness(i == 0 ? 1.f : 0.f);
    }
  }
}

void GoodsBox::PlayAllPop() {
  for (GoodsLayer* l : Layers)
    if (l)
      for (Goods* g : *l)
        if (g && g->HasView()) g->PlayPop(engine::Random::Range(0.f, 0.2f));
}

// A missing list and empty slots count as idle, so waits on them end at once.
bool GoodsBox::AreGoodsIdle(const GoodsLayer* list) {
  if (!list) return true;
  return std::none_of(list->begin(), list->end(), [](Goods* g) { return g && g->IsAnimating(); });
}

bool GoodsBox::AreLayersIdle(const std::vector<GoodsLayer*>& layers) {
  return std::all_of(layers.begin(), layers.end(), [](const GoodsLayer* l) { return AreGoodsIdle(l); });
}

bool GoodsBox::AreAllGoodsIdle() const { return AreLayersIdle(Layers); }

// The layers are read again each frame through the pointer, so the caller must keep the vector
// alive until the wait ends.
engine::Routine GoodsBox::WaitLayersIdle(const std::vector<GoodsLayer*>* layers) {
  while (layers && !AreLayersIdle(*layers)) co_yield engine::NextFrame{};
}

engine::Routine GoodsBox::WaitGoodsIdle(const GoodsLayer* list) {
  while (!AreGoodsIdle(list)) co_yield engine::NextFrame{};
}
