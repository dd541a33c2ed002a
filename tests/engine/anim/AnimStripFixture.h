#pragma once
// The capture strips' fixture: a window of rows of cells, each cell a copy of an animated object
// posed at one time and frozen there, drawn in one frame.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BuildPaths.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/GameObject.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "src/core/GameContext.h"
#include "src/core/fx/FxComponents.h"
#include "src/core/res/ComponentRegistry.h"
#include "src/core/res/ResMgr.h"
#include "tests/support/StandInView.h"

namespace anim_strip {

const std::string kArtifacts = std::string(GAME_BINARY_DIR) + "/test-artifacts";
constexpr int kWidth = 1080, kColumns = 6, kCell = kWidth / kColumns, kRowHeight = 200;

struct Row {
  std::string animation;  // played first
  std::string then;       // queued after it, looping ("" for none)
  std::vector<float> times;
};

class AnimStripTest : public ::testing::Test {
 protected:
  void Open(int rows) {
    engine::testing::HarnessOptions options;
    options.graphics = true;
    options.width = kWidth;
    options.height = rows * kRowHeight;
    harness = std::make_unique<engine::testing::Harness>(options);
    ASSERT_TRUE(harness->hasGraphics()) << "offscreen GL did not start";
    GameContext::Current().Clear();
    RegisterFxComponents(ComponentRegistry::Instance());
    RegisterViewBasics(ComponentRegistry::Instance());
    engine::GameObject::Create("ResMgr")->AddComponent<ResMgr>();
    canvas = engine::UISystem::CreateRootCanvas("Strip");
    engine::GameObject* bg = engine::UISystem::CreateUIObject("bg", canvas);
    static_cast<engine::RectTransform*>(&bg->transform())->StretchToParent();
    bg->AddComponent<engine::UIImage>()->SetColor(engine::Color(0.22f, 0.27f, 0.42f, 1.f));
    std::filesystem::create_directories(kArtifacts);
    rows_ = rows;
  }
  void TearDown() override {
    GameContext::Current().Clear();
    harness.reset();
  }

  // A cell's holder, centred in row r, column c, scaled so that an object of `size` fits it.
  engine::GameObject* Cell(int r, int c, float size) {
    engine::GameObject* holder = engine::UISystem::CreateUIObject("cell", canvas);
    auto* rt = static_cast<engine::RectTransform*>(&holder->transform());
    const float x = -kWidth / 2.f + kCell * (c + 0.5f);
    const float y = rows_ * kRowHeight / 2.f - kRowHeight * (r + 0.5f);
    rt->SetAnchoredPosition({x, y});
    rt->SetLocalScale(glm::vec3(0.8f * kCell / size));
    return holder;
  }
  // Poses one copy at the row's time and freezes it there.
  static void Pose(engine::SkeletonAnimation* sg, const Row& row, float t) {
    ASSERT_TRUE(sg);
    ASSERT_TRUE(sg->HasAnimation(row.animation)) << row.animation;
    sg->SetAnimation(0, row.animation, row.animation == "enter" || row.animation == "idle");
    if (!row.then.empty()) sg->AddAnimation(0, row.then, true, 0.f);
    sg->Advance(t);
    sg->timeScale = 0.f;
  }
  // The mean colour difference between two cells of a row (0..255).
  float CellDifference(int r, int a, int b) const {
    const engine::Image& f = harness->lastFrame();
    double sum = 0.0;
    int n = 0;
    for (int y = r * kRowHeight + 10; y < (r + 1) * kRowHeight - 10; y += 2)
      for (int x = 10; x < kCell - 10; x += 2) {
        const glm::u8vec4 p = f.At(a * kCell + x, y), q = f.At(b * kCell + x, y);
        sum += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b);
        ++n;
      }
    return static_cast<float>(sum / (3.0 * n));
  }
  void ExpectMotion(int r, const std::string& what) {
    for (int c = 1; c < kColumns; ++c)
      EXPECT_GT(CellDifference(r, c - 1, c), 0.5f) << what << ": columns " << c - 1 << " and " << c << " look the same";
  }

  std::unique_ptr<engine::testing::Harness> harness;
  engine::GameObject* canvas = nullptr;
  int rows_ = 0;
};

}  // namespace anim_strip
