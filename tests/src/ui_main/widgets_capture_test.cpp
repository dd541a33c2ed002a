// Captures of the shared widgets over a plain backdrop, written under <build>/test-artifacts for a
// look by eye, with a few pixels checked.
#include <filesystem>
#include <string>

#include "engine/ui/UISystem.h"
#include "src/core/GameContext.h"
#include "src/player/gameutil/GameUtilItems.h"
#include "src/ui/main/Install.h"
#include "src/ui/main/widgets/UICommonPop.h"
#include "src/ui/main/widgets/UIShowFlyView.h"
#include "tests/src/view/ViewTestSupport.h"

namespace {

const std::string kArtifacts = std::string(GAME_BINARY_DIR) + "/test-artifacts";

class WidgetsCaptureTest : public ViewTest {
 protected:
  WidgetsCaptureTest() : ViewTest({.graphics = true, .width = 540, .height = 960}) {}
  void SetUp() override {
    ViewTest::SetUp();
    GameContext game{ComponentRegistry::Instance()};
    ui_main::Install(game);
    std::filesystem::create_directories(kArtifacts);
    // A light backdrop behind the views.
    engine::GameObject* go = engine::UISystem::CreateUIObject("backdrop", root->BackCanvas->gameObject());
    auto* rt = dynamic_cast<engine::RectTransform*>(&go->transform());
    rt->StretchToParent();
    go->AddComponent<engine::UIImage>()->SetColor(engine::Color(0.93f, 0.88f, 0.78f, 1.f));
  }
  void TearDown() override {
    GameUtil::itemFlowHooks.showFly = nullptr;
    ViewTest::TearDown();
  }
  bool NotBackdrop(glm::u8vec4 px) { return std::abs(px.r - 237) > 12 || std::abs(px.g - 224) > 12 || std::abs(px.b - 199) > 12; }
};

}  // namespace

TEST_F(WidgetsCaptureTest, FlyInMidFlight) {
  ASSERT_TRUE(harness->hasGraphics());
  ASSERT_TRUE(mgr().OpenViewImmediate(ViewId::ShowFly, {}));
  Step();
  for (auto [type, item, y] : {std::tuple{ShowFlyParam::FlyType::ScaleAndMove, ItemId::Coin, 150.f},
                               std::tuple{ShowFlyParam::FlyType::Bezier, ItemId::Prop2, 300.f}}) {
    ShowFlyParam p;
    p.itemId = item;
    p.count = 5;
    p.flyType = type;
    p.interval = 0.15f;
    p.duration = 0.8f;
    p.randomRange = {40.f, 40.f};
    p.startPos = {140.f, y, 0.f};
    p.endPos = {420.f, 860.f};
    GameUtil::ShowFly(p);
  }
  Step(60, 0.0125f);  // 0.75 s in: the first icons are on their way, the last still waiting
  Step();
  harness->CapturePng(kArtifacts + "/widgets_fly_midflight.png");
  int icons = 0;
  for (int y = 40; y < 960; y += 20)
    for (int x = 20; x < 540; x += 20) icons += NotBackdrop(harness->ReadPixel(x, y)) ? 1 : 0;
  EXPECT_GT(icons, 10);
}

TEST_F(WidgetsCaptureTest, FloatingMessage) {
  ASSERT_TRUE(harness->hasGraphics());
  Step();
  auto* pop = dynamic_cast<UICommonPop*>(root->CommonPop.GetAlive());
  ASSERT_NE(pop, nullptr);
  PopParam p;
  p.text = "No internet connection, please try again later";
  pop->Show(p);
  Step(40, 0.02f);
  harness->CapturePng(kArtifacts + "/widgets_floating_message.png");
  EXPECT_TRUE(NotBackdrop(harness->ReadPixel(100, 512)));  // the message panel, risen from its start
}
