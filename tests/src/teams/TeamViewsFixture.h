#pragma once
// The team views on their real templates at 1080x1920, against the local backend over real HTTP:
// one data folder whose service layer logs in as one player after another (device ids), so that
// one team holds a leader, a co-leader, a plain member and an outsider with a team of their own.
#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "BuildPaths.h"
#include "engine/ui/UITesting.h"
#include "local_backend/LocalBackend.h"
#include "src/backend/client/HttpTools.h"
#include "src/backend/client/VelmoraConfig.h"
#include "src/backend/client/VelmoraSdk.h"
#include "src/backend/services/VelmoraHelper.h"
#include "src/core/GameEvents.h"
#include "src/core/ZEventSystem.h"
#include "src/core/config/DeveloperMode.h"
#include "src/core/ids/event/OnMainPop.h"
#include "src/player/PlayerDataStore.h"
#include "tests/src/view/ViewTestSupport.h"

namespace teamviews {

inline const std::string kArtifacts = std::string(GAME_BINARY_DIR) + "/test-artifacts";

// The game's service layer with a device id chosen by the test.
class Player : public VelmoraHelper {
 public:
  std::string device = "dev-lead";
  std::string getDeviceId() override { return device; }
  using VelmoraBase::_onLoseTeam;
};

class TeamViewsTest : public ViewTest {
 protected:
  // Graphics (each frame read back) only where a test captures: the others step fast.
  explicit TeamViewsTest(bool graphics = false) : ViewTest({.graphics = graphics, .width = 1080, .height = 1920}) {}

  void SetUp() override {
    ViewTest::SetUp();
    velmora::VelmoraSdk::SetLogStatus(false);
    server = std::make_unique<local_backend::LocalBackend>();
    const int port = server->Start("127.0.0.1", 0);
    nlohmann::json settings;
    std::ifstream(std::string(GAME_SOURCE_DIR) + "/assets/settings/backend.json") >> settings;
    settings["testHostName"] = "127.0.0.1";
    settings["testPort"] = port;
    const std::string path = harness->dataDir() + "/backend.json";
    std::ofstream(path) << settings.dump();
    ASSERT_TRUE(velmora::VelmoraConfig::LoadFrom(path));
    DeveloperMode::Set(true);
    PlayerDataStore::SetInt(PlayerDataKey::VelmoraInitDataIndex, 2);
    PlayerDataStore::SetBool(PlayerDataKey::UnlockTeam, true);
    harness->engine().AddSystem(
        engine::FramePhase::Update, [] { velmora::VelmoraSdk::Pump(); }, -100);
    auto p = std::make_unique<Player>();
    p->Init();
    player = p.get();
    GameContext::Current().Add<VelmoraInstance>(std::move(p));
    GameEvents::On<GameEvents::OnMainPop>(&pops, [this](const GameEvents::OnMainPop& e) { pops.push_back(e.pop.text); });
  }

  void TearDown() override {
    ZEventSystem::Unregister(GameEventIds::OnMainPop, &pops);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (velmora::HttpTools::InFlight() > 0 && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    velmora::VelmoraSdk::Pump();
    GameContext::Current().Destroy<VelmoraInstance>();
    velmora::HttpTools::CloseIdleConnections();
    server->Stop();
    velmora::VelmoraConfig::LoadFrom(std::string(GAME_SOURCE_DIR) + "/assets/settings/backend.json");
    DeveloperMode::Set(false);
    ViewTest::TearDown();
  }

  // Steps frames until pred holds or `seconds` of real time passed (replies arrive in real time).
  bool RunUntil(const std::function<bool()>& pred, double seconds = 10.0) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!pred()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      Step(1, stepDt);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  bool Run(engine::Routine r) {
    FrameTaskRef ref = FrameTask::Start(std::move(r), true);
    return RunUntil([&] { return !ref.IsRunning(); });
  }
  // Steps until nothing is in flight, and a few frames more.
  void Settle() {
    RunUntil([] { return velmora::HttpTools::InFlight() == 0 && velmora::CompletionQueue::Pending() == 0; });
    Step(5);
  }

  // Logs in as another player, whose name and level go to the backend; the team kept on the device
  // is the one that player belongs to (none until it is queried).
  std::string As(const std::string& device, const std::string& name = "", int level = 0) {
    player->Logout();
    player->device = device;
    player->_onLoseTeam();
    player->GetTempTeamData().reset();
    EXPECT_TRUE(Run(player->Login(VelmoraDefine::LoginType::Device, false)));
    if (!name.empty()) {
      player->SaveData({VelmoraDefine::StringDataField{"Name", name}, VelmoraDefine::IntDataField{"CurLevel", level}});
      Settle();
    }
    PlayerDataStore::SetInt(PlayerDataKey::CurLevel, level);
    return player->UserIdMD5();
  }
  // Takes the player's own team into the device's records.
  void LoadOwnTeam(const std::string& team) { EXPECT_TRUE(Run(player->QueryTeamInfo(team, false))); }

  // A tap on the screen's top left corner, outside every popup panel.
  void TapOutside() {
    engine::uitest::Tap({10.f, 10.f}, [&] { Step(); });
    Step();
  }
  bool Open(ViewId id) { return mgr().GetController(id)->IsOpen; }
  bool Popped(const std::string& key) const { return std::find(pops.begin(), pops.end(), key) != pops.end(); }
  int Sent(const std::string& path) const {
    int n = 0;
    for (const auto& r : server->Requests()) n += r.path == path;
    return n;
  }

  std::unique_ptr<local_backend::LocalBackend> server;
  Player* player = nullptr;
  // The frame time of RunUntil: longer where only the end of each animation counts.
  float stepDt = 1.f / 60.f;
  std::vector<std::string> pops;
};

}  // namespace teamviews
