#pragma once
// Timed waits shared by every task, and the tasks that wait for views to close.
//
//   co_yield GameUtil::WaitMs(500);                       // one shared wait object per whole ms
//   co_yield GameUtil::WaitViewClosed(ViewIds::Pause);     // until the view is neither open nor busy
//   co_yield GameUtil::WaitViewsClosed(ViewIds::Lives, {ViewIds::Shop});
//   co_yield GameUtil::WaitWhilePending(self, &UICupFinishView::queryResult_, 0);
//
// The views' controllers are found through a lookup that the UI manager installs with
// GameUtil::SetViewControllerLookup; without one every view counts as closed.
#include <functional>
#include <optional>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/routine/Routine.h"
#include "src/core/ViewIdFwd.h"

namespace GameUtil {

// A routine handed over to be run later (the HUD passes a prop's effect this way).
using Processor = std::function<engine::Routine()>;

// The shared timed wait for that many milliseconds: the key is the nearest whole number (halves to
// even), and the first request of a key fixes its duration.
const engine::WaitSeconds& WaitMs(float milliseconds);
// Number of distinct waits made so far (the cache lives as long as the current GameContext).
size_t WaitCacheSize();

// What the waits need of a view's controller: its open and busy flags, read on every check.
struct ViewControllerProbe {
  std::function<bool()> isOpen;
  std::function<bool()> isBusy;
};
// Gives the controller of a view, or nullopt when the view has none.
using ViewControllerLookup = std::function<std::optional<ViewControllerProbe>(ViewId)>;
void SetViewControllerLookup(ViewControllerLookup lookup);
const ViewControllerLookup& GetViewControllerLookup();

// Ends when the view's controller (looked up once, on the first step) is neither open nor busy; at
// once when the view has no controller.
engine::Routine WaitViewClosed(ViewId view);
// Ends when none of the views is open (busy flags do not count); checked on every step.
engine::Routine WaitViewsClosed(ViewId first, std::vector<ViewId> more = {});

// Ends once the object behind `self` is gone or its `field` no longer holds `pending` (the answer
// that a listener writes when a query ends): checked at once, then every frame. The caller looks
// at the object again after the wait.
template <class Owner, class T>
engine::Routine WaitWhilePending(engine::Ref<Owner> self, T Owner::*field, T pending) {
  for (Owner* o = self.GetAlive(); o && o->*field == pending; o = self.GetAlive()) co_yield engine::NextFrame{};
}

}  // namespace GameUtil
