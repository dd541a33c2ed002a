// Capture strips of the game's authored animations: each row is one animation, each column the pose
// at a chosen time, all drawn in one frame from the packed descriptions and sprites, kept as
// <build>/test-artifacts/anim_strip_victory.png and anim_strip_chest.png.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/GameObject.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "src/core/GameContext.h"
#include "src/core/data/PackagedResources.h"
#include "src/core/fx/FxComponents.h"
#include "src/core/res/ComponentRegistry.h"
#include "src/core/res/PrefabTemplate.h"
#include "src/core/res/ResMgr.h"
#include "src/core/res/names/PrefabName/UI_LEVEL_BOX_SG.h"
#include "src/core/res/names/PrefabName/UI_STAR_BOX_SG.h"
#include "tests/engine/anim/AnimStripFixture.h"
#include "tests/support/StandInView.h"

using namespace anim_strip;

namespace {

// The level-complete banner shown as a level is won, then the title and the star of the victory
// view: appearing (then idling), and leaving.
TEST_F(AnimStripTest, VictoryBannerAndStar) {
  Open(6);
  struct Piece {
    std::string anim, sprite;
    glm::vec2 size;
  };
  const Piece banner{"victory_banner", "ui_common_word_level_complete", {960, 320}};
  const Piece star{"victory_star", "ui_common_star_single", {320, 320}};
  const Piece logo{"level_complete_banner", "ui_common_word_level_complete", {960, 320}};
  const std::vector<std::pair<Piece, Row>> rows = {
      {logo, {"appear", "idle", {0.f, 0.12f, 0.25f, 0.35f, 0.5f, 1.3f}}},
      {logo, {"end", "", {0.f, 0.1f, 0.2f, 0.3f, 0.4f, 0.48f}}},
      {banner, {"appear", "idle", {0.f, 0.1f, 0.2f, 0.3f, 0.45f, 1.4f}}},
      {star, {"appear", "idle", {0.f, 0.15f, 0.3f, 0.45f, 0.6f, 1.6f}}},
      {banner, {"end", "", {0.f, 0.08f, 0.15f, 0.25f, 0.33f, 0.4f}}},
      {star, {"end", "", {0.f, 0.08f, 0.15f, 0.25f, 0.33f, 0.4f}}},
  };
  ResMgr* res = ResMgr::InstanceIfAlive();
  ASSERT_TRUE(res);
  for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
    const auto& [piece, row] = rows[size_t(r)];
    for (int c = 0; c < kColumns; ++c) {
      engine::GameObject* go = engine::UISystem::CreateUIObject(piece.anim, Cell(r, c, piece.size.x));
      static_cast<engine::RectTransform*>(&go->transform())->SetSizeDelta(piece.size);
      auto* img = go->AddComponent<engine::UIImage>();
      img->SetSprite(res->GetSpriteByName(piece.sprite));
      ASSERT_TRUE(img->sprite()) << piece.sprite;
      auto* sg = go->AddComponent<engine::SkeletonAnimation>();
      ASSERT_TRUE(sg->LoadDescriptionFile(PackagedResources::AssetsDir() / "anim" / (piece.anim + ".json")));
      Pose(sg, row, row.times[size_t(c)]);
    }
  }
  harness->Step();
  ASSERT_TRUE(harness->CapturePng(kArtifacts + "/anim_strip_victory.png"));
  for (int r = 0; r < static_cast<int>(rows.size()); ++r)
    ExpectMotion(r, rows[size_t(r)].first.anim + " " + rows[size_t(r)].second.animation);
  // Nothing of the banner shows before it appears: its first cell is the background.
  EXPECT_EQ(harness->ReadPixel(kCell / 2, kRowHeight / 2), harness->ReadPixel(2, 2));
}

// The chests of the open-box view, from their templates: the flight's wobble, the idle and the
// opening, where the lid comes off on the animation's "lid_off" event.
TEST_F(AnimStripTest, OpenBoxChests) {
  Open(4);
  struct Chest {
    PrefabName prefab;
    Row row;
  };
  const std::vector<Chest> rows = {
      {PrefabNames::UI_LEVEL_BOX_SG, {"enter", "", {0.f, 0.05f, 0.1f, 0.2f, 0.3f, 0.35f}}},
      {PrefabNames::UI_LEVEL_BOX_SG, {"idle", "", {0.f, 0.3f, 0.6f, 0.95f, 1.05f, 1.15f}}},
      {PrefabNames::UI_LEVEL_BOX_SG, {"open", "", {0.f, 0.1f, 0.2f, 0.28f, 0.4f, 0.6f}}},
      {PrefabNames::UI_STAR_BOX_SG, {"open", "", {0.f, 0.1f, 0.2f, 0.28f, 0.4f, 0.6f}}},
  };
  ResMgr* res = ResMgr::InstanceIfAlive();
  ASSERT_TRUE(res);
  int lidsOff = 0;
  for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
    std::shared_ptr<PrefabTemplate> tpl = res->GetPrefab(rows[size_t(r)].prefab);
    ASSERT_TRUE(tpl);
    for (int c = 0; c < kColumns; ++c) {
      engine::GameObject* go = tpl->Instantiate(Cell(r, c, 440.f));
      ASSERT_TRUE(go);
      auto* sg = go->GetComponent<engine::SkeletonAnimation>();
      ASSERT_TRUE(sg);
      engine::GameObject* shut = go->Find("box_img");
      engine::GameObject* open = go->Find("box_open_img");
      ASSERT_TRUE(shut && open);
      sg->onEvent += [&lidsOff, shut, open](engine::TrackEntry&, const engine::AnimEvent& e) {
        if (e.name != "lid_off") return;
        ++lidsOff;
        shut->SetActive(false);
        open->SetActive(true);
      };
      Pose(sg, rows[size_t(r)].row, rows[size_t(r)].row.times[size_t(c)]);
    }
  }
  harness->Step();
  ASSERT_TRUE(harness->CapturePng(kArtifacts + "/anim_strip_chest.png"));
  for (int r = 0; r < 4; ++r) ExpectMotion(r, rows[size_t(r)].row.animation);
  EXPECT_EQ(lidsOff, 2 * 4);  // once for each opening copy posed at or past the event
}

}  // namespace
