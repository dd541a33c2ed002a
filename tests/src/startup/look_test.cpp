// The splash and the loading screen, captured at a portrait and a landscape window (pictures under
// <build>/test-artifacts): the backdrop covers the whole window, the name, the goods and the
// maker's mark are drawn from their art, the bar fills and shows its percentage, and none of the
// sprites is a placeholder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "BuildPaths.h"
#include "engine/core/GameObject.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Graphic.h"
#include "src/core/res/ResMgr.h"
#include "src/core/ui/Layers.h"
#include "src/core/view/LoadingScreen.h"
#include "src/core/view/UIViewRoot.h"
#include "src/startup/StartupScenes.h"
#include "startup_fixture.h"

// LeakSanitizer's check at exit can crash in this process (its tracer faults while reading the main
// thread's dynamic TLS, which the GL driver's libraries leave behind when they are unloaded); the
// captures allocate nothing of ours that outlives a case, so the exit check is off for this binary
// only. AddressSanitizer and UndefinedBehaviorSanitizer still run.
extern "C" int __lsan_is_turned_off() { return 1; }

namespace {

namespace fs = std::filesystem;

const std::string kArtifacts = std::string(GAME_BINARY_DIR) + "/test-artifacts";

std::set<std::string> Placeholders() {
  std::set<std::string> out;
  std::ifstream in(fs::path(GAME_BINARY_DIR) / "assets/placeholders.txt");
  for (std::string line; std::getline(in, line);)
    if (auto sp = line.find(' '); sp != std::string::npos) out.insert(line.substr(sp + 1));
  return out;
}

struct Window {
  int w, h;
};

class LookCaptureTest : public ::testing::TestWithParam<Window>, public StartupFixture {
 protected:
  void SetUp() override {
    harness = std::make_unique<engine::testing::Harness>(
        engine::testing::HarnessOptions{.graphics = true, .width = GetParam().w, .height = GetParam().h});
    ASSERT_TRUE(harness->hasGraphics()) << "offscreen GL did not start";
    fs::create_directories(kArtifacts);
    StartupScenes::RegisterAll(harness->scenes());
  }
  void TearDown() override { harness.reset(); }

  std::string Name(const std::string& what) const {
    return kArtifacts + "/" + what + "_" + std::to_string(GetParam().w) + "x" + std::to_string(GetParam().h) + ".png";
  }
  glm::u8vec4 Px(float fx, float fy) const {
    return harness->ReadPixel(int(fx * float(GetParam().w - 1)), int(fy * float(GetParam().h - 1)));
  }
  // Every image under an object shows art: a sprite that is not a placeholder.
  void ExpectArt(engine::GameObject* root, size_t atLeast) {
    const std::set<std::string> placeholders = Placeholders();
    size_t withSprite = 0;
    for (engine::UIImage* img : root->GetComponentsInChildren<engine::UIImage>(true)) {
      if (!img->sprite()) continue;
      ++withSprite;
      EXPECT_FALSE(placeholders.count(img->sprite()->name)) << img->gameObject()->name << " shows the placeholder of "
                                                            << img->sprite()->name;
    }
    EXPECT_GE(withSprite, atLeast) << root->name;
  }

  std::unique_ptr<engine::testing::Harness> harness;
};

bool Near(glm::u8vec4 a, glm::u8vec4 b, int tol = 40) {
  return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) <= tol;
}

TEST_P(LookCaptureTest, TheSplashShowsTheNameTheGoodsAndTheMakersMarkOverABackdropThatCoversTheWindow) {
  harness->scenes().LoadScene(0);
  harness->Step(2);
  ASSERT_TRUE(harness->CapturePng(Name("splash")));
  ASSERT_TRUE(ResMgr::InstanceIfAlive()) << "the splash loads the catalogue";
  engine::GameObject* root = harness->scenes().GetActiveScene()->FindRoot("InitScreen");
  ASSERT_TRUE(root);
  ExpectArt(root, 6);  // backdrop, name, three goods, mark

  // The backdrop reaches every corner (warm, not the clear colour).
  for (auto [x, y] : {std::pair{0.01f, 0.01f}, {0.99f, 0.01f}, {0.01f, 0.99f}, {0.99f, 0.99f}}) {
    glm::u8vec4 c = Px(x, y);
    EXPECT_GT(c.r, 180) << x << "," << y;
    EXPECT_GT(c.r, c.b + 40) << x << "," << y;
  }
  // The name's dark outline is drawn across the middle of the window, above the centre.
  int ink = 0;
  for (int i = 0; i < 200; ++i) {
    glm::u8vec4 c = Px(0.2f + 0.6f * float(i) / 200.f, 0.5f - 200.f / 1920.f);
    ink += c.r < 110 && c.g < 90;
  }
  EXPECT_GT(ink, 4);
}

TEST_P(LookCaptureTest, TheLoadingScreenFramesItsBarAndShowsItsPercentageOverABackdropThatCoversTheWindow) {
  // The start-up scene's order: the catalogue first, then the view root.
  engine::GameObject::Create("ResMgr")->AddComponent<ResMgr>();
  UIViewRoot* root = UIViewRoot::Build();
  ASSERT_TRUE(root);
  root->ShowLoading();
  harness->Step(1);
  EXPECT_EQ(root->LoadingLabel->text(), "0%");
  root->LoadingPro->SetFillAmount(0.6f);
  root->LoadingLabel->SetText(LoadingPercentText(root->LoadingPro->fillAmount()));
  harness->Step(2);
  ASSERT_TRUE(harness->CapturePng(Name("loading")));
  ExpectArt(root->Loading.GetAlive(), 5);
  ExpectArt(root->LoadingBackdrop.GetAlive(), 1);

  // The backdrop (blue) reaches every corner, also outside the design rectangle of a wide window.
  for (auto [x, y] : {std::pair{0.01f, 0.01f}, {0.99f, 0.01f}, {0.01f, 0.99f}, {0.99f, 0.99f}}) {
    glm::u8vec4 c = Px(x, y);
    EXPECT_GT(c.b, c.r + 40) << x << "," << y;
  }
  // The bar: filled (gold) at a quarter of its length, empty (the dark trough) at nine tenths.
  // Overlay canvases draw in window pixels (y up): the bar's corners are where it shows.
  glm::vec3 corners[4];
  root->LoadingPro->rectTransform()->GetWorldCorners(corners);
  auto screenOf = [&](float fx) {
    const float x = corners[0].x + (corners[2].x - corners[0].x) * fx, y = (corners[0].y + corners[2].y) * 0.5f;
    return harness->ReadPixel(int(x), GetParam().h - 1 - int(y));
  };
  glm::u8vec4 filled = screenOf(0.25f), empty = screenOf(0.9f);
  EXPECT_GT(filled.r, 200);
  EXPECT_GT(filled.g, 120);
  EXPECT_LT(filled.b, 120);
  EXPECT_FALSE(Near(filled, empty));
  EXPECT_LT(empty.r, 120);

  root->HideLoading();
  EXPECT_FALSE(root->LoadingBackdrop->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Windows, LookCaptureTest, ::testing::Values(Window{540, 960}, Window{1280, 720}),
                         [](const ::testing::TestParamInfo<Window>& p) {
                           return std::to_string(p.param.w) + "x" + std::to_string(p.param.h);
                         });

}  // namespace
