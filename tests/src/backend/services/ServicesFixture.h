#pragma once
// A local backend on a loopback port (the shared session), a headless engine whose frames pump the
// client's completions, and a service layer (with hooks that record what they were told) chosen to talk to
// that backend as the developer tools' test backend.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "BuildPaths.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/testing/Harness.h"
#include "engine/text/RichText.h"
#include "local_backend/LocalBackend.h"
#include "src/backend/client/HttpTools.h"
#include "src/backend/client/VelmoraConfig.h"
#include "src/backend/client/VelmoraSdk.h"
#include "src/backend/services/VelmoraConfig.h"
#include "src/backend/services/VelmoraHelper.h"
#include "src/core/config/DeveloperMode.h"
#include "src/player/PlayerDataStore.h"
#include "tests/support/LocalBackendSession.h"
#include "tests/support/LogCapture.h"

namespace services_test {

// The game's hooks, recording what the layer tells them; the device clock can be put off.
class Recorder : public VelmoraHelper {
 public:
  std::vector<bool> logins;
  std::vector<std::pair<std::string, bool>> saveOver;
  std::vector<std::pair<int, bool>> groupOver;
  std::vector<bool> rankOver, emailOver, completeResult;
  int completeOver = 0;
  int shown = 0, hidden = 0;
  std::chrono::seconds clockOffset{0};
  std::function<std::string()> deviceId;
  bool saveEnabled = true;

  std::string getDeviceId() override { return deviceId ? deviceId() : VelmoraHelper::getDeviceId(); }
  engine::DateTime getUtcNow() override { return VelmoraHelper::getUtcNow() + clockOffset; }
  bool enableSaveData() override { return saveEnabled && VelmoraHelper::enableSaveData(); }
  void onLoginOver(bool s) override { logins.push_back(s); }
  void onSaveDataOver(const VelmoraDefine::DataField& f, bool s) override {
    saveOver.emplace_back(VelmoraDefine::FieldName(f), s);
    VelmoraHelper::onSaveDataOver(f, s);
  }
  void onQueryGroupOver(int c, bool s) override {
    groupOver.emplace_back(c, s);
    VelmoraHelper::onQueryGroupOver(c, s);
  }
  void showWaiting(bool show) override { show ? ++shown : ++hidden; }
  void onQueryRankOver(bool s) override {
    rankOver.push_back(s);
    VelmoraHelper::onQueryRankOver(s);
  }
  void onQueryEmailOver(bool s) override {
    emailOver.push_back(s);
    VelmoraHelper::onQueryEmailOver(s);
  }
  void onCompleteEmailOver() override {
    ++completeOver;
    VelmoraHelper::onCompleteEmailOver();
  }
  void onCompleteEmailResult(bool s) override { completeResult.push_back(s); }

  // The team hooks, in the order called: "join:1", "full", "lose", ...
  std::vector<std::string> calls;
  void Call(const std::string& what) { calls.push_back(what); }
  static std::string B(bool s) { return s ? "1" : "0"; }
  int Calls(const std::string& what) const { return static_cast<int>(std::count(calls.begin(), calls.end(), what)); }
  void onJoinTeamFull() override { Call("full"); }
  void onCreateTeamOver(bool s) override { Call("create:" + B(s)); }
  void onJoinTeamOver(bool s) override { Call("join:" + B(s)); }
  void onEditTeamOver(bool s) override { Call("edit:" + B(s)); }
  void onAddTeamAdminOver(bool s) override { Call("addAdmin:" + B(s)); }
  void onRemoveTeamAdminOver(bool s) override { Call("removeAdmin:" + B(s)); }
  void onLoseTeam() override { Call("lose"); }
  void onQueryTeamInfoOver(bool s) override { Call("info:" + B(s)); }
  void onQueryTeamOver(bool s) override { Call("query:" + B(s)); }
  void onSearchTeamOver(bool s) override { Call("search:" + B(s)); }
  void onLeaveTeamOver(bool s) override { Call("leave:" + B(s)); }
  void onKickMemberOver(bool s) override { Call("kick:" + B(s)); }
  void onQueryTeamMsgOver(bool s, bool changed) override { Call("msgOver:" + B(s) + B(changed)); }
  void onTeamChatResult(bool s) override { Call("chat:" + B(s)); }
  void onRequestTeamHelpResult(bool s) override { Call("help:" + B(s)); }
  void onGiveTeamHelpResult(bool s, const std::string&) override { Call("give:" + B(s)); }
  void onSendWelfareResult(bool s) override { Call("welfare:" + B(s)); }
  void onClaimWelfareResult(bool s) override { Call("claim:" + B(s)); }
  void onRemoveExpiredMsg() override { Call("expired"); }
  void onQueryTeamBattleResult(bool s) override { Call("battle:" + B(s)); }
  void onQueryHistoryTeamBattleResult(bool s) override { Call("historyBattle:" + B(s)); }
  void onQueryTeamTreasureResult(bool s) override { Call("treasure:" + B(s)); }
  void onCompleteTeamTreasureResult(bool s) override { Call("completeTreasure:" + B(s)); }
  void onQueryUserTeamDataResult(bool s) override { Call("userTeamData:" + B(s)); }
  void onTeamMsgChange(std::vector<TeamMsg>& list) override {
    Call("msgChange");
    VelmoraHelper::onTeamMsgChange(list);
  }

  using VelmoraBase::_claimMsg;
  using VelmoraBase::_convertTeamMsg;
  using VelmoraBase::_isMsgClaimed;
  using VelmoraBase::_onLoseTeam;
  // Another player's data folder, when set before Init.
  std::string dataFolder;
  std::string _dataFolder() const override { return dataFolder.empty() ? VelmoraHelper::_dataFolder() : dataFolder; }
  using VelmoraBase::_readFile;
  using VelmoraBase::_readJsonFile;
  using VelmoraBase::_writeFile;
  using VelmoraBase::EmailCacheName;
  using VelmoraBase::GroupCacheName;
  using VelmoraBase::RankCacheName;
};

class Services : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test backend of the developer tools is this local backend.
    ASSERT_TRUE(backend.Start(h));
    server = &backend.server();
    port = backend.port();
    PlayerDataStore::SetInt(PlayerDataKey::VelmoraInitDataIndex, 2);
    layer = MakeLayer();
  }

  void TearDown() override {
    layer.reset();
    testplay::LocalBackendSession::Drain();
    backend.Stop();
  }

  std::unique_ptr<Recorder> MakeLayer() {
    auto r = std::make_unique<Recorder>();
    r->Init();
    return r;
  }
  // The layer made again over the same store and cache folder, as at the next start.
  void Restart() {
    layer.reset();
    layer = MakeLayer();
  }

  // Steps frames (each pumping the client) until pred holds or `seconds` of real time passed.
  bool RunUntil(const std::function<bool()>& pred, double seconds = 10.0) { return testplay::StepUntil(h, pred, seconds); }
  // Steps until nothing is in flight for a few frames, and a few frames more.
  void Settle() { testplay::Flush(h); }
  // Logs the layer in as the player of another device (the store and cache folder stay).
  std::string LogInAs(const std::string& device) {
    layer->Logout();
    layer->deviceId = [device] { return device; };
    EXPECT_TRUE(RunRoutine(layer->Login(VelmoraDefine::LoginType::Device, false)));
    return layer->UserIdMD5();
  }
  // Runs a routine on the app host until it ends.
  bool RunRoutine(engine::Routine r, double seconds = 10.0) {
    FrameTaskRef ref = FrameTask::Start(std::move(r), true);
    return RunUntil([&] { return !ref.IsRunning(); }, seconds);
  }

  std::vector<std::string> Paths() const {
    std::vector<std::string> out;
    for (const auto& r : server->Requests()) out.push_back(r.path);
    return out;
  }
  int Count(const std::string& path) const {
    int n = 0;
    for (const auto& r : server->Requests()) n += r.path == path;
    return n;
  }

  engine::testing::Harness h;
  LogCapture log;
  testplay::LocalBackendSession backend;
  local_backend::LocalBackend* server = nullptr;  // the session's
  int port = 0;
  std::unique_ptr<Recorder> layer;
};

}  // namespace services_test
