// The home page's star and level chests on their authored idle (assets/anim/home_chest.json): at
// rest at its start, where a chest that is not ready stays frozen, then the squash, the hop and the
// wobble of a chest ready to open. Kept as <build>/test-artifacts/anim_strip_home_chest.png.
#include "engine/anim/SkeletonAnimation.h"
#include "src/core/data/PackagedResources.h"
#include "tests/engine/anim/AnimStripFixture.h"

using namespace anim_strip;

namespace {

TEST_F(AnimStripTest, HomeChestsHopWhenReady) {
  Open(2);
  const Row idle{"idle", "", {0.f, 0.85f, 1.f, 1.15f, 1.3f, 1.45f}};
  ResMgr* res = ResMgr::InstanceIfAlive();
  ASSERT_TRUE(res);
  int hops = 0;
  int r = 0;
  for (const char* sprite : {"ui_icon_common_box_4", "ui_icon_common_box_2"}) {
    for (int c = 0; c < kColumns; ++c) {
      engine::GameObject* go = engine::UISystem::CreateUIObject("chest", Cell(r, c, 140.f));
      static_cast<engine::RectTransform*>(&go->transform())->SetSizeDelta({140.f, 140.f});
      auto* img = go->AddComponent<engine::UIImage>();
      img->SetSprite(res->GetSpriteByName(sprite));
      img->preserveAspect = true;
      ASSERT_TRUE(img->sprite()) << sprite;
      auto* sg = go->AddComponent<engine::SkeletonAnimation>();
      ASSERT_TRUE(sg->LoadDescriptionFile(PackagedResources::AssetsDir() / "anim" / "home_chest.json"));
      sg->onEvent += [&hops](engine::TrackEntry&, const engine::AnimEvent& e) { hops += e.name == "hop"; };
      Pose(sg, idle, idle.times[size_t(c)]);
      if (c == 0) {
        // The first pose is the chest as laid out: a frozen chest looks like the template.
        EXPECT_EQ(go->transform().localScale(), glm::vec3(1.f));
        EXPECT_FLOAT_EQ(go->transform().localEulerAngles().z, 0.f);
      }
    }
    ++r;
  }
  harness->Step();
  ASSERT_TRUE(harness->CapturePng(kArtifacts + "/anim_strip_home_chest.png"));
  for (int row = 0; row < 2; ++row) ExpectMotion(row, "home chest idle");
  EXPECT_EQ(hops, 2 * 4);  // every copy posed at or past the hop
}

}  // namespace
