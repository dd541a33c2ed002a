#pragma once
// Which controller class the UI manager creates for each view. Each subsystem registers its own
// controllers (and its view component classes) from one function of its own, called at start-up
// before the UI manager is first used:
//
//   ViewRegistry::Register<PauseViewController>(ViewIds::Pause);
//
// A later registration for the same id replaces the earlier one (a subsystem's real controller
// replaces a stand-in); it counts for a UI manager made after it. The registrations live in the
// current GameContext: a fresh context has none.
#include <functional>
#include <memory>
#include <vector>

#include "src/core/view/ViewController.h"
#include "src/core/ViewIdFwd.h"

class ViewRegistry {
 public:
  using Factory = std::function<std::unique_ptr<ViewControllerBase>()>;

  static void RegisterFactory(ViewId id, Factory factory);
  template <class TController>
  static void Register(ViewId id) {
    RegisterFactory(id, [] { return std::unique_ptr<ViewControllerBase>(new TController()); });
  }
  // The factory registered for the id, or nullptr.
  static const Factory* Find(ViewId id);
  static bool Has(ViewId id) { return Find(id) != nullptr; }
  // The ids that get a controller, in the order the UI manager registers and visits them.
  static const std::vector<ViewId>& ControllerOrder();
  // Forgets every factory (a test that registers only the controllers it records).
  static void Clear();
};
