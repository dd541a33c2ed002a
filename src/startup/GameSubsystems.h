#pragma once
// The one place the game is wired: every subsystem library of GAME_SUBSYSTEMS (the top-level
// CMakeLists.txt), lowest first, each with its Install, which connects the ports its layer
// implements and registers its view classes. The start-up calls InstallAll once, before the first
// scene loads, then CheckAtBoot; the subsystem table is written by cmake/Subsystems.cmake, the
// table of ports by cmake/write_port_table.py from every Port<X> the code names.
//
//   GameContext& game = GameContext::Current().WithEngine(&engine);
//   GameSubsystems::InstallAll(game);
//   if (!GameSubsystems::CheckAtBoot(game)) return 1;  // a debug build stops on a fault
//
// Every port is required unless its declaration says why it may stay at its inert default
// (kOptionalBecause, src/core/Port.h): a required port that nothing installed is a fault.
#include <string>
#include <vector>

#include "src/core/GameContext.h"
#include "src/core/ViewIdFwd.h"

class GameSubsystems {
 public:
  GameSubsystems() = delete;

  struct Entry {
    const char* folder;
    void (*install)(GameContext& game);
  };
  // Every subsystem built into the game, in install order.
  static const std::vector<Entry>& All();

  // One port of the code: its class, the header declaring it, whether an implementation is
  // installed in the current context, a way back to its inert default, and whether a running game
  // needs it (else why not).
  struct PortEntry {
    const char* name;
    const char* header;
    bool (*isInstalled)();
    void (*uninstall)();
    bool required;
    const char* optionalBecause;  // nullptr for a required port
  };
  // Every port the code names, by name.
  static const std::vector<PortEntry>& Ports();
  // Every view the code opens by a fixed id (OpenView<UIViews::X>(...) or OpenView(ViewIds::X, ...)),
  // with the first file that opens it; written into the same table. One without a registry row or controller is a fault.
  struct OpenedView {
    ViewId id;
    const char* where;
  };
  static const std::vector<OpenedView>& OpenedViews();
  // The port of that name, or nullptr.
  static const PortEntry* FindPort(const std::string& name);

  struct InstallOptions {
    // Tests: the port of this name is left at its inert default, as if its Install had not
    // installed it (a name that is no port throws std::invalid_argument).
    std::string skipPort;
  };
  // Runs every Install in order. Running it again installs the same things again.
  static void InstallAll(GameContext& game, const InstallOptions& options = {});
  // What the wiring left undone, one line each: a subsystem whose Install did not run, a required
  // port that nothing implements (named with its header), a slot of the lower layers left empty, a
  // view without a controller. Empty once InstallAll ran.
  static std::vector<std::string> Faults(const GameContext& game);

  // Debug and test builds refuse to start with a fault; a release build reports it and goes on.
#ifdef NDEBUG
  static constexpr bool kRefuseToStartOnFault = false;
#else
  static constexpr bool kRefuseToStartOnFault = true;
#endif
  // The boot's check, once, before the first scene: logs every fault as an error, "[Boot] wiring
  // fault: <fault>". False when the game must not start (a fault and `refuse`).
  static bool CheckAtBoot(const GameContext& game, bool refuse = kRefuseToStartOnFault);
};
