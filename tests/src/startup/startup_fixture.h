#pragma once
// A fresh engine per case with the player layer's process state cleared.
#include <chrono>

#include "engine/core/Time.h"
#include "engine/testing/Harness.h"
#include "platform/SDKInterface.h"
#include "tests/support/TestDevice.h"
#include "src/core/Log.h"
#include "src/core/Singleton.h"
#include "src/core/scene/SceneSwitcher.h"
#include "src/player/counters/UserSegmentCounters.h"
#include "src/player/items/UserDataMgr.h"
#include "src/player/startup/PlayerStartup.h"
#include "src/player/strategy/ParamRegistry.h"
#include "src/startup/StrategyVariables.h"
#include "tests/support/LogCapture.h"

class StartupFixture {
 public:
  StartupFixture() { Reset(); }
  ~StartupFixture() { Reset(); }

  static void Reset() {
    GameContext::Current().Clear();
    TestDevice::Reset();
    Log::enabled() = false;
  }

  // 2025-03-10 (a Monday) 09:30 local, on a clock with no local offset.
  static engine::DateTime Day0() {
    using namespace std::chrono;
    return sys_days{year{2025} / 3 / 10} + hours(9) + minutes(30);
  }
};
