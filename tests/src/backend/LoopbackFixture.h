/*
 * Runs a LocalBackend beside the test and points the client library at it. The server starts
 * before the configuration is built, because port 0 lets the system choose and Start returns the
 * port it got. Completions arrive through VelmoraSdk::Pump, so Await pumps while it waits, and the
 * login, save and team helpers are built on it. TearDown gives outstanding requests time to finish
 * before the server stops.
 */
#pragma once
// A local backend on an ephemeral loopback port and a client library pointed at it.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "local_backend/LocalBackend.h"
#include "tests/src/backend/TestSupport.h"

namespace backend_test {
using namespace velmora;
using local_backend::Fault;
using local_backend::LocalBackend;
using nlohmann::json;

class Loopback : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(VelmoraConfig::LoadFrom(backend_test::SettingsPath()));
    server = std::make_unique<LocalBackend>();
    port = server->Start("127.0.0.1", 0);
    log = std::make_unique<backend_test::SdkLogCapture>();
    config = backend_test::GameConfig("127.0.0.1", port);
    VelmoraSdk::Init(config);
    // Drops what was logged during Init, so a test's log checks see just the lines it caused.
    log->Clear();
  }
  void TearDown() override {
    VelmoraSdk::JoinArchiveWorkers();
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Bounded, so a stuck request holds this loop for five seconds at most; the Pump after it
    // delivers completions still queued while the fixture's members exist.
    while (HttpTools::InFlight() > 0 && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    VelmoraSdk::Pump();
    HttpTools::CloseIdleConnections();  // lets the server's keep-alive workers end at once
    server->Stop();
  }

  // Starts an operation and pumps the completion queue until it completes.
  template <typename T, typename Start>
  Result<T> Await(Start start, double seconds = 5.0) {
    std::optional<Result<T>> got;
    start(Callback<T>([&](Result<T> r) { got = std::move(r); }));
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!got && std::chrono::steady_clock::now() < deadline) {
      VelmoraSdk::Pump();
      if (!got) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(got.has_value()) << "operation did not complete";
    // After a timeout the test is already marked failed, but the caller still gets an Error result
    // it can inspect.
    return got ? std::move(*got) : Result<T>::Error("did not complete");
  }

  json Sent(const std::string& path) {
    auto r = server->LastRequest(path);
    EXPECT_TRUE(r.has_value()) << path;
    return r ? r->values : json();
  }

  std::string LoginDevice(const std::string& device) {
    auto r = Await<Res_UserUidLogin>([&](auto cb) { VelmoraSdk::UserUidLogin(device, "deviceId", cb); });
    EXPECT_TRUE(r.HasResponse() && r.response->serverUserInfo);
    return r.HasResponse() && r.response->serverUserInfo ? r.response->serverUserInfo->userId.value_or("") : "";
  }

  std::unique_ptr<LocalBackend> server;
  LogCapture quiet{false};  // the engine log, kept off the console
  std::unique_ptr<backend_test::SdkLogCapture> log;
  std::shared_ptr<SdkConfig> config;
  int port = 0;
};

// The call has to name cb, the parameter of the lambda built here. Commas inside the call's own
// parentheses are fine, but one in T would split the macro argument.
#define AWAIT(T, call) Await<T>([&](Callback<T> cb) { call; })

// Loopback with players and teams made through the client.
class Social : public Loopback {
 protected:
  // For nickName "Ann" the saved text is {"userData":{"Name":"Ann"}}. The id is returned even when
  // the save fails, with the failure recorded.
  std::string Player(const std::string& device, const std::string& nickName) {
    std::string id = LoginDevice(device);
    // The saved-data document as the service layer writes it.
    auto r = AWAIT(Res_UserSaveData,
                   VelmoraSdk::UserSaveData(id, json({{"userData", {{"Name", nickName}}}}).dump(), cb));
    EXPECT_TRUE(r.HasResponse());
    return id;
  }
  std::string CreateTeam(const std::string& userId, const std::string& name) {
    auto r = AWAIT(Res_TeamCreate, VelmoraSdk::TeamCreate(userId, CreateTeamParams{"L1", name, "d", 1, 0, ""}, cb));
    EXPECT_TRUE(r.HasResponse() && r.response->code == 200);
    return r.HasResponse() ? r.response->team.id.value_or("") : "";
  }
};

}  // namespace backend_test
