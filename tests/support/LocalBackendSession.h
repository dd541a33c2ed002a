#pragma once
// The local backend on a loopback port with the game's service layer pointed at it, for tests that
// play against it over real HTTP: Start writes a backend.json naming the port into the data folder,
// loads it and turns developer mode on (the test server's address is a developer setting); Stop ends
// the server and puts the packaged settings back. StepUntil, Run and Flush step the harness with real
// time in between for the HTTP exchanges; Drain lets the requests in flight end before a test takes
// its service layer down.
#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "BuildPaths.h"
#include "engine/core/Time.h"
#include "engine/routine/Routine.h"
#include "engine/testing/Harness.h"
#include "local_backend/LocalBackend.h"
#include "src/backend/client/HttpTools.h"
#include "src/backend/client/VelmoraConfig.h"
#include "src/backend/client/VelmoraSdk.h"
#include "src/core/FrameTask.h"
#include "src/core/config/DeveloperMode.h"

namespace testplay {

class LocalBackendSession {
 public:
  // Starts `server` (a default one without), points the client at it and pumps its answers on every
  // frame of `harness`. False when the written settings do not load.
  bool Start(engine::testing::Harness& harness, std::unique_ptr<local_backend::LocalBackend> server = nullptr) {
    server_ = server ? std::move(server) : std::make_unique<local_backend::LocalBackend>();
    const int port = server_->Start("127.0.0.1", 0);
    nlohmann::json config;
    std::ifstream(PackagedSettings()) >> config;
    config["testHostName"] = "127.0.0.1";
    config["testPort"] = port;
    const std::string path = harness.dataDir() + "/backend.json";
    std::ofstream(path) << config.dump();
    if (!velmora::VelmoraConfig::LoadFrom(path)) return false;
    DeveloperMode::Set(true);
    velmora::VelmoraSdk::SetLogStatus(false);
    harness.engine().AddSystem(
        engine::FramePhase::Update, [] { velmora::VelmoraSdk::Pump(); }, -100);
    return true;
  }

  void Stop() {
    if (!server_) return;
    velmora::HttpTools::CloseIdleConnections();
    server_->Stop();
    server_.reset();
    velmora::VelmoraConfig::LoadFrom(PackagedSettings());
    DeveloperMode::Set(false);
  }

  // Waits up to `seconds` of real time, stepping no frame, until no request is in flight, then hands
  // the finished answers to their handlers once.
  static void Drain(double seconds = 5.0) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (velmora::HttpTools::InFlight() > 0 && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    velmora::VelmoraSdk::Pump();
  }

  bool running() const { return server_ != nullptr; }
  int port() const { return server_ ? server_->Port() : 0; }
  local_backend::LocalBackend& server() { return *server_; }
  const local_backend::LocalBackend& server() const { return *server_; }

  // The server's clock (the game's is the harness's).
  void SetServerTime(engine::DateTime utc) {
    server_->SetServerTime(std::chrono::duration_cast<std::chrono::milliseconds>(utc.time_since_epoch()).count());
  }

  // The settings file the game ships (Start starts from it, Stop loads it back).
  static std::string PackagedSettings() { return std::string(GAME_SOURCE_DIR) + "/assets/settings/backend.json"; }

 private:
  std::unique_ptr<local_backend::LocalBackend> server_;
};

// Frames of `dt` until `done`, with a millisecond of real time after each; false after `seconds` of
// real time.
inline bool StepUntil(engine::testing::Harness& harness, const std::function<bool()>& done, double seconds = 10.0,
                      float dt = 1.f / 60.f) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    harness.Step(1, dt);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// Runs `r` as a frame task until it ends; false when it is still running after 10 s.
inline bool Run(engine::testing::Harness& harness, engine::Routine r) {
  FrameTaskRef ref = FrameTask::Start(std::move(r), true);
  return StepUntil(harness, [&] { return !ref.IsRunning(); });
}

// Until no request is in flight and no answer waits for five frames in a row (a save queued behind
// another is sent a frame after that one's answer), and three frames more for the handlers.
inline void Flush(engine::testing::Harness& harness) {
  int quiet = 0;
  StepUntil(harness, [&] {
    const bool idle = velmora::HttpTools::InFlight() == 0 && velmora::CompletionQueue::Pending() == 0;
    quiet = idle ? quiet + 1 : 0;
    return quiet >= 5;
  });
  harness.Step(3);
}

}  // namespace testplay
