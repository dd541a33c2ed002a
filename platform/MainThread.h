#pragma once
// Continuations of the platform services' asynchronous work, run on the main thread at the start
// of the next frame's Update phase (before the game's own updates). Without an engine they run at
// once. Work posted during a drain runs on the following frame.
#include <functional>

namespace MainThread {
void Post(std::function<void()> work);
// Runs what is queued now (tests, and the frame system).
void Drain();
}  // namespace MainThread
