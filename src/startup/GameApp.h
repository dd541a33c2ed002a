#pragma once
// The game program: launch options, the engine, the four scenes, the frame loop.
//
// Options of the game besides the engine's (--headless, --frames N, --capture FILE, --data-dir DIR,
// --window WxH):
//   --log                    the game's log on for this run (whatever the stored switch says)
//   --exit-when-interactive  quit after the first interactive frame (benchmarks)
// Frames are paced to the target frame rate (60), also when headless, so a run of N frames lasts
// about N/60 s of game time.
namespace GameApp {

int Main(int argc, const char* const* argv);

}  // namespace GameApp
