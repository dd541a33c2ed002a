#pragma once
// The game program: launch options, the engine, the four scenes, the frame loop.
//
// Options of the game besides the engine's (--headless, --frames N, --capture FILE, --data-dir DIR,
// --window WxH, --help):
//   --log                    the game's log on for this run (whatever the stored switch says) and a
//                            frame-time summary every few seconds
//   --exit-when-interactive  quit after the first interactive frame (benchmarks)
//   --backend URL            online play against that backend; without it (and without a
//                            backend.json in the data folder) the local backend runs inside the game
//                            on a free loopback port, its state in the data folder (OnlineBackend.h)
// A bad value or an unknown option prints what is wrong and the usage, exit code 2; --help prints the
// usage, exit code 0. A missing or incomplete asset folder is exit code 1.
// Developer mode is read at start from <assets>/settings/developer.json, overridden by developer.json
// in the data folder; the makers' external folders (ExternalConfig, ExternalPic...) are inside the
// data folder.
// Frames are paced to the target frame rate (60), also when headless, so a run of N frames lasts
// about N/60 s of game time.
// The wiring is checked before the first scene (GameSubsystems::CheckAtBoot): a debug or test build
// with a fault logs every fault and ends with exit code 1; a release build logs them and goes on.
// Tests pass `install` to leave a port out.
#include "src/startup/GameSubsystems.h"

namespace GameApp {

int Main(int argc, const char* const* argv, const GameSubsystems::InstallOptions& install = {});

}  // namespace GameApp
