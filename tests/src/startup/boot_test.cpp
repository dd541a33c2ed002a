#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <optional>
#include <string>
#include <vector>

#include "BuildPaths.h"
#include "engine/routine/RoutineHost.h"
#include "engine/storage/KeyValueStore.h"
#include "local_backend/LocalBackend.h"
#include "platform/SDKInterface.h"
#include "src/backend/client/VelmoraSdk.h"
#include "src/backend/services/VelmoraHelper.h"
#include "src/core/res/ResMgr.h"
#include "src/core/res/names/SpriteName/UI_LOADING_BG.h"
#include "src/core/res/names/SpriteName/UI_SPLASH_BG.h"
#include "src/core/view/UIViewRoot.h"
#include "src/player/PlayerDataStore.h"
#include "src/player/events/EventManagerPorts.h"
#include "src/player/strategy/StrategyError.h"
#include "src/startup/Entry.h"
#include "src/startup/GameApp.h"
#include "src/startup/GameSubsystems.h"
#include "src/startup/StartupScenes.h"
#include "startup_fixture.h"

namespace fs = std::filesystem;

namespace {

// The boot steps as the game's log shows them, in their order.
const std::vector<std::string> kBootOrder = {
    "[Boot] PlayerDataStore.InitSettings",
    "[Boot] UserSegmentCounters.Init",
    "[Boot] SDKInterface.InitProductIds",
    "[Boot] Entry.LoadOnlineParam",
    "[Boot] step 0: FpsCounter",
    "[Boot] step 1: UIViewRoot.ShowLoading",
    "[Boot] step 1: unload Init scene",
    "[Boot] step 1: SDKInterface.ApplyDeviceAdPolicy",
    "[Boot] step 1: desktop, no consent wait",
    "[Boot] step 2: NativeBridge.LoadAds",
    "[Boot] step 2: Entry.RegisterStrategyVariables",
    "[Boot] step 2: SDKInterface.InitDeviceFeatures",
    "[Boot] step 2: ScreenUtil.Init",
    "[Boot] step 2: PlayerDataStore.InitPlayerData",
    "[Boot] step 2: UserDataMgr.Init",
    "[Boot] step 2: OnlineTimeTracker.Init",
    "[Boot] step 2: InfiniteItemTimer.Init",
    "[Boot] step 2: TimeResetScheduler.Init",
    "[Boot] step 2: ConversionEventTracker.Init",
    "[Boot] step 2: ActivityTicker.Init",
    "[Boot] step 2: TeamMailPoller.Init",
    "[Boot] step 2: BannerGiftMgr.ResetGifts",
    "[Boot] step 2: PrivilegeRegistry.Init",
    "[Boot] step 2: Entry.SendFirstDaysEvents",
    "[Boot] step 2: PrepareBoardArt",
    "[Boot] step 2: UIViewRoot.LoadingProgressTask",
    "[Boot] step 3: ExternalResLoader",
    "[Boot] last step: VelmoraBase.Login",
    "[Boot] last step: Entry.SaveStartData",
    "[Boot] last step: SDKInterface.LoadRemoteConfig",
    "[Boot] last step: Entry.WarmUpAds",
    "[Boot] last step: VelmoraHelper.RefreshUserTeamData",
};

struct GameRun {
  int rc = -1;
  std::string log;
};

// The game's runs draw a quarter of the default window: these cases read the log, the store and the
// backend, and the frames' drawing on the software rasteriser was most of their time.
GameRun RunGame(const std::string& dataDir, const std::string& capture, int frames) {
  const std::string logFile = dataDir + ".log";
  std::string cmd = std::string(GOODS_SORT_EXE) + " --headless --log --window 270x480 --frames " + std::to_string(frames) +
                    " --data-dir " + dataDir + " --capture " + capture + " > " + logFile + " 2>&1";
  GameRun r;
  int rc = std::system(cmd.c_str());
  r.rc = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  std::ifstream in(logFile);
  std::stringstream ss;
  ss << in.rdbuf();
  r.log = ss.str();
  return r;
}

// Every line of `order` appears in the log, each after the one before it.
void ExpectInOrder(const std::string& log, const std::vector<std::string>& order) {
  size_t at = 0;
  for (const std::string& line : order) {
    size_t found = log.find(line, at);
    ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line << "\n" << log;
    at = found + line.size();
  }
}

// About 6 s of frames at 60 per second: the splash (0.6 s), the loading bar (3 s) and the switch.
constexpr int kFrames = 360;

// A debug (and test) build with a wiring fault logs every fault and ends with exit code 1 before
// the first scene: the Init scene's first boot step never runs.
TEST(BootRun, ADebugBuildWithAWiringFaultDoesNotStart) {
  ASSERT_TRUE(GameSubsystems::kRefuseToStartOnFault) << "tests are debug builds";
  const fs::path data = fs::temp_directory_path() / ("boot_fault_" + std::to_string(::getpid()));
  fs::remove_all(data);
  const std::string dataDir = data.string();
  const char* argv[] = {"goods_sort", "--headless", "--log", "--frames", "30", "--data-dir", dataDir.c_str()};
  LogCapture log;
  const int rc = GameApp::Main(7, argv, {.skipPort = "HomeOffersPort"});
  EXPECT_EQ(rc, 1);
  EXPECT_TRUE(
      log.Contains("[Boot] wiring fault: port not implemented: HomeOffersPort, declared in "
                   "src/player/events/EventManagerPorts.h"));
  EXPECT_EQ(log.Count("[Boot] wiring fault: "), 1);
  EXPECT_TRUE(log.Contains("[Boot] the game does not start with a wiring fault"));
  EXPECT_FALSE(log.Contains(kBootOrder.front())) << "no scene ran";
  fs::remove_all(data);
}

TEST(BootRun, EmptyDataFolderEndsInTheFirstLevel) {
  engine::testing::Harness h;
  const std::string data = h.dataDir() + "/fresh";
  const std::string png = h.dataDir() + "/fresh.png";
  GameRun r = RunGame(data, png, kFrames);
  EXPECT_EQ(r.rc, 0) << r.log;
  std::vector<std::string> order = kBootOrder;
  order.push_back("[Boot] last step: GameController.EnterLevel");
  order.push_back("SceneSwitcher: Init -> Game");
  order.push_back("[Boot] boot routine ended");
  order.push_back("SceneSwitcher: in scene Game");
  order.push_back("[Boot] first interactive frame: scene Game");
  ExpectInOrder(r.log, order);
  EXPECT_EQ(r.log.find("[Boot] InitScreen: loading scene 1"), r.log.rfind("[Boot] InitScreen: loading scene 1"));
  EXPECT_TRUE(fs::exists(png));
  auto store = engine::KeyValueStore::Open(data + "/prefs.sqlite");
  EXPECT_EQ(store->GetInt("CurLevel"), 1);
  EXPECT_EQ(store->GetInt("HasInit"), 1);
  EXPECT_EQ(store->GetInt("Coin"), 1000);
}

TEST(BootRun, PlayerOnLevelFiveEndsOnTheMainScreen) {
  engine::testing::Harness h;
  const std::string data = h.dataDir() + "/level5";
  const std::string png = h.dataDir() + "/level5.png";
  {
    auto store = engine::KeyValueStore::Open(data + "/prefs.sqlite");
    store->SetInt("HasInit", 1);
    store->SetInt("CurLevel", 5);
    store->SetInt("Coin", 321);
    store->Save();
  }
  GameRun r = RunGame(data, png, kFrames);
  EXPECT_EQ(r.rc, 0) << r.log;
  std::vector<std::string> order = kBootOrder;
  order.push_back("[Boot] last step: SceneSwitcher.SwitchScene(Main)");
  order.push_back("SceneSwitcher: Init -> Main");
  order.push_back("[Boot] boot routine ended");
  order.push_back("SceneSwitcher: in scene Main");
  order.push_back("[Boot] first interactive frame: scene Main");
  ExpectInOrder(r.log, order);
  EXPECT_TRUE(fs::exists(png));
  auto store = engine::KeyValueStore::Open(data + "/prefs.sqlite");
  EXPECT_EQ(store->GetInt("CurLevel"), 5);
  EXPECT_EQ(store->GetInt("Coin"), 321);  // no first-run defaults over a stored player
  EXPECT_EQ(store->GetInt("OpenTimes"), 1);
}

// The game against the local backend, chosen as the developer tools' test backend: the start-up
// login stores the player's id, the start saves reach the backend, and the next start logs in with
// the stored id.
TEST(BootRun, TheGameLogsInAndSavesToTheLocalBackend) {
  engine::testing::Harness h;
  local_backend::LocalBackend server;
  const int port = server.Start("127.0.0.1", 0);
  const std::string data = h.dataDir() + "/online";
  fs::create_directories(data);
  std::ofstream(data + "/developer.json") << R"({"developerMode": true})";
  {
    std::ifstream in(std::string(GAME_SOURCE_DIR) + "/assets/settings/backend.json");
    std::stringstream text;
    text << in.rdbuf();
    std::string settings = text.str();
    // Only the test backend's address changes.
    const std::string from = "\"testPort\": 8080";
    ASSERT_NE(settings.find(from), std::string::npos);
    settings.replace(settings.find(from), from.size(), "\"testPort\": " + std::to_string(port));
    std::ofstream(data + "/backend.json") << settings;
  }
  {
    auto store = engine::KeyValueStore::Open(data + "/prefs.sqlite");
    store->SetInt("VelmoraInitDataIndex", 2);
    store->Save();
  }
  GameRun r = RunGame(data, h.dataDir() + "/online.png", 900);
  EXPECT_EQ(r.rc, 0) << r.log;
  std::string userId;
  {
    auto store = engine::KeyValueStore::Open(data + "/prefs.sqlite");
    userId = store->GetString("Velmora_UserId");
  }
  ASSERT_FALSE(userId.empty()) << r.log;
  EXPECT_TRUE(server.UserExists(userId));
  ASSERT_TRUE(server.UserData(userId));
  EXPECT_NE(server.UserData(userId)->find("\"userData\""), std::string::npos);
  EXPECT_NE(r.log.find("[VelmoraHelper]保存数据成功"), std::string::npos) << r.log;
  EXPECT_EQ(r.log.find(userId), std::string::npos) << "the user id is logged in clear";
  // A fresh start logs in once: the saves made before its answer wait for it.
  const auto first = server.Requests();
  EXPECT_EQ(std::count_if(first.begin(), first.end(), [](const auto& q) { return q.path == "v1/userUidLogin"; }), 1);

  server.ClearRequests();
  GameRun again = RunGame(data, h.dataDir() + "/online2.png", 900);
  EXPECT_EQ(again.rc, 0) << again.log;
  // The start-up login goes out again; the saves find the stored id and need no login of their own.
  const auto requests = server.Requests();
  EXPECT_EQ(std::count_if(requests.begin(), requests.end(), [](const auto& q) { return q.path == "v1/userUidLogin"; }), 1);
  auto save = server.LastRequest("v2/userSaveData");
  ASSERT_TRUE(save);
  EXPECT_EQ(save->values[1], userId);
  EXPECT_EQ(again.log.find("没有userId"), std::string::npos) << again.log;
  server.Stop();
}

struct ConsentTest : ::testing::Test, StartupFixture {
  engine::testing::Harness h;
};

TEST_F(ConsentTest, DeviceConsentWaitEndsOneFrameAfterTheStateOrAtItsLimit) {
  auto* host = engine::GameObject::Create("host")->AddComponent<engine::RoutineHost>();
  auto state = [](int value) { PlayerDataStore::SetInt(PlayerDataKey::SDKShowPrivacyWindowValue, value); };
  state(0);

  engine::RoutineHandle wait = host->StartRoutine(Entry::WaitForConsent(10.f));
  h.Step(5);
  EXPECT_TRUE(host->IsRunning(wait));
  state(1);
  h.Step();
  EXPECT_TRUE(host->IsRunning(wait));  // one frame more
  h.Step();
  EXPECT_FALSE(host->IsRunning(wait));

  // No consent state ever: the wait gives up at its limit.
  state(0);
  wait = host->StartRoutine(Entry::WaitForConsent(2.f));
  h.Step(60);
  EXPECT_TRUE(host->IsRunning(wait));
  h.Step(70);
  EXPECT_FALSE(host->IsRunning(wait));
}

}  // namespace

namespace {

// The online services without a backend: saves are kept, and as the client library is never set
// up, every request ends at once with no response.
class RecordingServices : public VelmoraHelper {
 public:
  enum class Kind { SaveData, SaveDataWithCallback, SaveGroupData };
  struct Call {
    Kind kind = Kind::SaveData;
    int group = -1;
    VelmoraDataFields fields;
  };
  void SaveData(const VelmoraDataFields& f) override { calls.push_back({Kind::SaveData, -1, f}); }
  void SaveDataWithCallback(const VelmoraDataFields& f) override { calls.push_back({Kind::SaveDataWithCallback, -1, f}); }
  void SaveGroupData(int group, const VelmoraDataFields& f) override { calls.push_back({Kind::SaveGroupData, group, f}); }
  std::vector<Call> calls;

  static RecordingServices& Install() {
    return static_cast<RecordingServices&>(
        GameContext::Current().Add<VelmoraInstance>(std::make_unique<RecordingServices>()).Get());
  }
};

struct EntryStepsTest : ::testing::Test, StartupFixture {
  engine::testing::Harness h;
  RecordingServices* services = nullptr;
  void SetUp() override {
    h.clock().SetLocalOffset(std::chrono::seconds(0));
    services = &RecordingServices::Install();
  }
  void TearDown() override { GameContext::Current().Clear(); }  // before the harness goes
  static std::vector<std::string> Conversions() {
    std::vector<std::string> out;
    for (auto& r : AnalyticsJournal::Records())
      if (r.kind == AnalyticsRecord::Kind::Conversion) out.push_back(r.name);
    return out;
  }
};

TEST_F(EntryStepsTest, FirstDaysEventsGoOutOncePerInstallOnTheirDay) {
  using namespace std::chrono;
  const engine::DateTime install = sys_days{year{2025} / 3 / 1} + hours(23);
  struct Case { int day; std::vector<std::string> sent; };
  const Case cases[] = {
      {0, {"1_star_game_act"}},
      {1, {"1_star_game_act", "1_start_game_at2day_act"}},
      {1, {"1_star_game_act"}},  // the same day again: nothing new
      {2, {"1_star_game_act"}},
      {6, {"1_star_game_act", "1_start_game_at7day_act"}},
      {13, {"1_star_game_act", "1_start_game_at14day_act"}},
      {29, {"1_star_game_act", "1_start_game_at30day_act"}},
  };
  PlayerDataStore::SetDateTime(PlayerDataKey::AppInstallTime, install);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.day);
    // Just after midnight: whole calendar days count, not 24-hour spans.
    h.clock().SetUtcNow(engine::DateTime(sys_days{year{2025} / 3 / 1} + days(c.day)) + minutes(5));
    AnalyticsJournal::Clear();
    Entry::SendFirstDaysEvents();
    EXPECT_EQ(Conversions(), c.sent);
  }
}

// A race as the start saves see it: running or not, with a group id or not.
template <class P>
struct RaceStub : P {
  bool running = false, group = false;
  RaceStub(bool r, bool g) : running(r), group(g) {}
  bool IsRunning() const override { return running; }
  bool HasGroupId() const override { return group; }
};
struct GraduateStub : GraduateMgrPort {
  bool IsRunning() const override { return true; }  // the graduate rounds need no group id
};

TEST_F(EntryStepsTest, StartSavesSendGroupDataOnlyForRunningRacesWithAGroup) {
  GraduateStub graduate;
  RaceStub<CupRaceMgrPort> cup{true, false};  // no group id yet: skipped
  RaceStub<SkyRaceMgrPort> sky{false, true};  // not running: skipped
  RaceStub<SpaceMissionMgrPort> space{true, true};
  Port<GraduateMgrPort>::Install(&graduate);
  Port<CupRaceMgrPort>::Install(&cup);
  Port<SkyRaceMgrPort>::Install(&sky);
  Port<SpaceMissionMgrPort>::Install(&space);
  Entry::SaveStartData();
  const auto& calls = services->calls;
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[0].kind, RecordingServices::Kind::SaveData);
  EXPECT_EQ(calls[0].fields.size(), 26u);
  EXPECT_EQ(calls[1].kind, RecordingServices::Kind::SaveDataWithCallback);
  EXPECT_EQ(calls[2].group, 0);
  EXPECT_EQ(calls[3].group, 3);
}

}  // namespace

namespace {

struct InProcessBootTest : ::testing::Test, StartupFixture {
  engine::testing::Harness h;
  std::optional<LogCapture> logs;
  void SetUp() override {
    logs.emplace();
    RecordingServices::Install();
    GameContext& game = GameContext::Current().WithEngine(&h.engine());
    GameSubsystems::InstallAll(game);
    StartupScenes::RegisterAll(h.scenes());
  }
  void TearDown() override {
    logs.reset();
    GameContext::Current().Clear();  // before the harness goes
  }
  bool Logged(const std::string& part) const { return logs->Contains(part); }
};

struct ThrowingRemoteConfig : RemoteConfigConsumer {
  void LoadRemoteConfig(bool) override { throw StrategyError("AdStrategy: bad table"); }
  void UpdateUserLevel() override {}
  std::string DebugOverride(const std::string&) override { return {}; }
};

TEST_F(InProcessBootTest, AFailingRemoteConfigurationStillEndsOnAScreen) {
  ThrowingRemoteConfig remoteConfig;
  SDKInterface::SetRemoteConfigConsumer(&remoteConfig);
  PlayerDataStore::SetInt(PlayerDataKey::HasInit, 1);
  PlayerDataStore::SetInt(PlayerDataKey::CurLevel, 3);
  h.scenes().LoadScene(static_cast<int>(SceneId::Init));
  ASSERT_TRUE(h.StepUntil([] { return SceneSwitcher::GetCurrentScene() == SceneId::Main && !SceneSwitcher::IsSwitching(); },
                          600, 1.f / 30.f));
  EXPECT_TRUE(Logged("[Boot] last step: SDKInterface.LoadRemoteConfig failed: AdStrategy: bad table"));
  EXPECT_TRUE(Logged("[Boot] boot routine ended"));
  // The Init scene went away in boot step 1, the Start scene with the switch.
  EXPECT_EQ(h.scenes().GetSceneByName("Init"), nullptr);
  EXPECT_EQ(h.scenes().GetSceneByName("Start"), nullptr);
  EXPECT_NE(h.scenes().GetSceneByName("Main"), nullptr);
  // The ad warm-up runs on the app task host and outlives the switch.
  struct RecordingAds : AdService {
    bool rewardedLoaded = false;
    void LoadRewardedAds() override { rewardedLoaded = true; }
  };
  RecordingAds ads;
  SDKInterface::SetAdService(&ads);
  h.Step(330, 1.f / 30.f);
  EXPECT_TRUE(ads.rewardedLoaded);
}

// The splash and the loading screen are shown once: when the main screen is up, the loading
// screen is gone and the catalogue no longer keeps their backdrops.
TEST_F(InProcessBootTest, TheBootScreensAndTheirArtGoOnceTheFirstScreenIsUp) {
  PlayerDataStore::SetInt(PlayerDataKey::HasInit, 1);
  PlayerDataStore::SetInt(PlayerDataKey::CurLevel, 3);
  h.scenes().LoadScene(static_cast<int>(SceneId::Init));
  std::weak_ptr<engine::Sprite> splash = ResMgr::InstanceIfAlive()->GetSprite(SpriteNames::UI_SPLASH_BG);
  ASSERT_TRUE(h.StepUntil([] { return UIViewRoot::InstanceIfAlive() && UIViewRoot::InstanceIfAlive()->Loading.GetAlive(); }, 600,
                          1.f / 30.f));
  UIViewRoot* root = UIViewRoot::InstanceIfAlive();
  std::weak_ptr<engine::Sprite> loading = ResMgr::InstanceIfAlive()->GetSprite(SpriteNames::UI_LOADING_BG);
  ASSERT_FALSE(splash.expired() || loading.expired());

  ASSERT_TRUE(h.StepUntil([] { return SceneSwitcher::GetCurrentScene() == SceneId::Main && !SceneSwitcher::IsSwitching(); }, 600,
                          1.f / 30.f));
  h.Step(3, 1.f / 30.f);
  EXPECT_FALSE(root->Loading.GetAlive());
  EXPECT_FALSE(root->LoadingBackdrop.GetAlive());
  EXPECT_TRUE(splash.expired());
  EXPECT_TRUE(loading.expired());
  EXPECT_TRUE(Logged("[Boot] boot screens released: "));
  EXPECT_TRUE(UIViewRoot::InstanceIfAlive() == root) << "the view root itself stays";
}

}  // namespace
