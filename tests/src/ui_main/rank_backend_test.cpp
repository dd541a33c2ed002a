// The rank page and the change-name popup against the local backend over real HTTP: 199 other
// players seeded on the global board, the player logged in by device, the board fetched by the
// page's own query; a capture of the list, and a new name that reaches the player's record there.
#include <nlohmann/json.hpp>

#include "engine/input/Input.h"
#include "local_backend/LocalBackend.h"
#include "src/backend/services/VelmoraHelper.h"
#include "src/core/FrameTask.h"
#include "src/core/ids/view/ChangeName.h"
#include "src/ui/main/profile/UIChangeNameView.h"
#include "src/ui/main/rank/UIMainRankPage.h"
#include "src/ui/widgets/RankNames.h"
#include "tests/src/ui_main/MainScreenTestSupport.h"
#include "tests/support/LocalBackendSession.h"

namespace mainscreen {
namespace {

class RankBackendTest : public MainScreenTest {
 protected:
  void SetUp() override {
    MainScreenTest::SetUp();
    // The developer tools' test backend is this local one.
    ASSERT_TRUE(backend.Start(*harness));
    server = &backend.server();
    PDS::SetInt(K::VelmoraInitDataIndex, 2);
    auto layer = std::make_unique<VelmoraHelper>();
    layer->Init();
    services = layer.get();
    GameContext::Current().Add<VelmoraInstance>(std::move(layer));
  }
  void TearDown() override {
    // The layer's routines end while it still exists.
    if (AppTaskHost* app = AppTaskHost::InstanceIfAlive()) app->StopAllRoutines();
    if (SceneTaskHost* scene = SceneTaskHost::InstanceIfAlive()) scene->StopAll();
    testplay::LocalBackendSession::Drain();
    GameContext::Current().Destroy<VelmoraInstance>();
    backend.Stop();
    MainScreenTest::TearDown();
  }
  bool RunUntil(const std::function<bool()>& pred, double seconds = 20.0) { return testplay::StepUntil(*harness, pred, seconds); }

  testplay::LocalBackendSession backend;
  local_backend::LocalBackend* server = nullptr;  // the session's
  VelmoraBase* services = nullptr;
};

TEST_F(RankBackendTest, TwoHundredPlayersFromTheBackendAndANewNameSavedThere) {
  ASSERT_TRUE(harness->hasGraphics());
  // 149 players above the player and 50 below; every third in a team.
  for (int i = 0; i < 199; ++i) {
    const int level = i < 149 ? 1000 - i : 400 - i;
    const nlohmann::json data = {{"CurLevel", level}, {"Name", "Player " + std::to_string(i + 1)}, {"PortraitId", i % 18}, {"FrameId", 1 + i % 5}};
    const bool team = i % 3 == 0;
    server->AddTopRow(1, {"other-" + std::to_string(i), team ? std::optional<std::string>("Crew " + std::to_string(i % 7)) : std::nullopt,
                          team ? std::optional<std::string>("team-" + std::to_string(i % 7)) : std::nullopt, data.dump()});
  }
  PDS::SetInt(K::CurLevel, 500);
  PDS::SetString(K::Name, "Me");
  PDS::SetBool(K::HasInputName, true);
  FrameTaskRef login = FrameTask::Start(services->Login(VelmoraDefine::LoginType::Device, false), true);
  ASSERT_TRUE(RunUntil([&] { return !login.IsRunning(); }));
  ASSERT_TRUE(services->HasLogin());

  UIMainView* main = OpenMain();
  ASSERT_NE(main, nullptr);
  auto* page = dynamic_cast<UIMainRankPageWidget*>(main->GetPage(IMainView::kRankPage));
  ASSERT_NE(page, nullptr);
  // Showing the page asks for the boards; the answer rebuilds the list.
  main->SwitchPage(IMainView::kRankPage, true);
  ASSERT_TRUE(RunUntil([&] { return page->playerSlots().size() == 200u; }));
  EXPECT_EQ(page->queriesSent(), 1);
  EXPECT_GE(server->RequestCount(), 2u);
  Step(5);
  ASSERT_NE(page->ownPlayerSlot(), nullptr);
  EXPECT_EQ(page->ownPlayerSlot()->rank, 150);
  EXPECT_EQ(RankNames::DisplayName(page->playerSlots()[0]->data, page->playerSlots()[0]->encryptUserId), "Player 1");
  ASSERT_TRUE(harness->CapturePng(ArtifactDir() + "/main_rank_backend.png"));
  // Dragged a screen down the list.
  engine::uitest::Drag({270.f, 300.f}, {270.f, 700.f}, 12, [&] { Step(); });
  Step(30);
  ASSERT_TRUE(harness->CapturePng(ArtifactDir() + "/main_rank_backend_scrolled.png"));

  // A new name, typed and confirmed, is the player's record on the backend.
  ASSERT_TRUE(mgr().OpenView(ViewIds::ChangeName, {}));
  SettleView(ViewIds::ChangeName);
  auto* v = mgr().GetView<UIChangeNameView>(ViewIds::ChangeName);
  ASSERT_NE(v, nullptr);
  Tap(v->name_tinput()->gameObject());
  engine::Input::Current().InjectText("  Zed Nine ");
  Step();
  Tap(v->confirm_btn());
  const std::string userId = services->UserId();
  ASSERT_TRUE(RunUntil([&] {
    std::optional<std::string> doc = server->UserData(userId);
    return doc && doc->find("\"Name\":\"Zed Nine\"") != std::string::npos;
  }));
  EXPECT_EQ(PDS::GetString(K::Name), "Zed Nine");
  EXPECT_EQ(PDS::GetInt(K::ChangeNameCount), 1);
}

}  // namespace
}  // namespace mainscreen
