/*
 * Hands out shared timed waits and runs the routines that hold until views have closed. WaitMs
 * turns a request into a whole-number key and reuses the wait stored under it; the view routines
 * get probes from the installed lookup and poll their flags once a frame. Cache and lookup share
 * one state object in the current GameContext.
 */
#include "src/core/gameutil/Waits.h"

#include <cmath>
#include <map>

#include "src/core/GameContext.h"

namespace GameUtil {

namespace {
// The shared waits and the UI manager's lookup, kept in the current GameContext.
struct WaitsState {
  // WaitMs returns references into this map; std::map keeps them valid while further keys are
  // added.
  std::map<int32_t, engine::WaitSeconds> cache;
  ViewControllerLookup lookup;
};
WaitsState& State() { return GameContext::Current().Get<WaitsState>(); }
std::map<int32_t, engine::WaitSeconds>& WaitCache() { return State().cache; }
ViewControllerLookup& Lookup() { return State().lookup; }
std::optional<ViewControllerProbe> Find(ViewId view) {
  const auto& lookup = Lookup();
  if (!lookup) return std::nullopt;
  return lookup(view);
}
// An unset flag function counts as false.
bool Flag(const std::function<bool()>& f) { return f && f(); }
}  // namespace

const engine::WaitSeconds& WaitMs(float milliseconds) {
  // Nearest whole number with halves to even (the default rounding mode), kept inside the key range.
  double r = std::nearbyint(static_cast<double>(milliseconds));
  // NaN would slip through both range checks, and casting it to an integer is undefined.
  if (!(r == r)) r = 0;  // NaN
  if (r > 2147483647.0) r = 2147483647.0;
  if (r < -2147483648.0) r = -2147483648.0;
  const int32_t key = static_cast<int32_t>(r);
  auto& cache = WaitCache();
  auto it = cache.find(key);
  // The duration keeps the unrounded request: if 500.4 comes first, key 500 holds 0.5004 s, and a
  // later request for 500 gets that too.
  if (it == cache.end()) it = cache.emplace(key, engine::WaitSeconds{milliseconds / 1000.f}).first;
  return it->second;
}

size_t WaitCacheSize() { return WaitCache().size(); }

void SetViewControllerLookup(ViewControllerLookup lookup) { Lookup() = std::move(lookup); }
const ViewControllerLookup& GetViewControllerLookup() { return Lookup(); }

engine::Routine WaitViewClosed(ViewId view) {
  std::optional<ViewControllerProbe> controller = Find(view);
  if (!controller) co_return;
  while (Flag(controller->isOpen) || Flag(controller->isBusy)) co_yield engine::NextFrame{};
}

engine::Routine WaitViewsClosed(ViewId first, std::vector<ViewId> more) {
  for (;;) {
    bool open = false;
    // Looked up again on every pass, so a controller that appears during the wait still counts.
    if (auto c = Find(first); c && Flag(c->isOpen)) open = true;
    for (size_t i = 0; !open && i < more.size(); ++i)
      if (auto c = Find(more[i]); c && Flag(c->isOpen)) open = true;
    if (!open) co_return;
    co_yield engine::NextFrame{};
  }
}

}  // namespace GameUtil
