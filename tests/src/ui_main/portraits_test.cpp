// Portraits: heads clamped into the catalogue, frames with the gold rule, border nodes pooled per
// kind, the frame lock following the gold-portrait privilege.
#include "engine/ui/Graphic.h"
#include "engine/ui/Mask.h"
#include "src/core/res/names/PrefabName/UI_PORTRAIT_NODE.h"
#include "src/core/res/names/SpriteName/UI_ICON_COMMON_HEAD_BORDER_1.h"
#include "src/core/res/names/SpriteName/UI_ICON_COMMON_HEAD_BORDER_3.h"
#include "src/core/res/names/SpriteName/UI_ICON_HEAD_1.h"
#include "src/core/res/names/SpriteName/UI_ICON_HEAD_10.h"
#include "src/core/res/names/SpriteName/UI_ICON_HEAD_18.h"
#include "src/player/timed/PrivilegeRegistry.h"
#include "tests/src/ui_main/MainScreenTestSupport.h"

namespace mainscreen {
namespace {

// The sprite helpers return the shared_ptr held by the image, so an equality check passes only
// when the image holds the very object ResMgr hands out for that name.
class PortraitsTest : public MainScreenTest {
 protected:
  PortraitsTest() : MainScreenTest({}) {}
  // Returns null when the instance or its UIPortraitNode component is absent, so Init runs only on
  // a real node.
  UIPortraitNode* MakeNode() {
    engine::GameObject* go =
        ResMgr::InstanceIfAlive()->GetPrefab(PrefabNames::UI_PORTRAIT_NODE)->Instantiate(root->RootTransform->gameObject());
    auto* node = go ? go->GetComponent<UIPortraitNode>() : nullptr;
    if (node) node->Init(true, true);
    return node;
  }
  std::shared_ptr<engine::Sprite> Head(UIPortraitNode* n) {
    return n->binder().Object(UIPortraitNodeBinder::kPortraitImg)->GetComponent<engine::UIImage>()->sprite();
  }
  // Gives null for a gold border as well as for no border, because the cast succeeds only on the
  // normal binder.
  std::shared_ptr<engine::Sprite> BorderSprite(UIPortraitNode* n) {
    auto* b = dynamic_cast<UIPortraitBorderNormalBinder*>(n->border());
    return b ? b->GetBorderImg()->GetComponent<engine::UIImage>()->sprite() : nullptr;
  }
};

TEST_F(PortraitsTest, HeadsAreClampedIntoTheCatalogue) {
  UIPortraitNode* n = MakeNode();
  ASSERT_NE(n, nullptr);
  // Ids count from 0 but sprite names from 1, so id 9 shows HEAD_10. The last valid id is 17: 18
  // and 500 clamp down to it, and -1 clamps up to 0.
  const std::pair<int, SpriteName> cases[] = {{-1, SpriteNames::UI_ICON_HEAD_1},  {0, SpriteNames::UI_ICON_HEAD_1},
                                              {9, SpriteNames::UI_ICON_HEAD_10},  {17, SpriteNames::UI_ICON_HEAD_18},
                                              {18, SpriteNames::UI_ICON_HEAD_18}, {500, SpriteNames::UI_ICON_HEAD_18}};
  for (const auto& [id, sprite] : cases) {
    n->SetPortrait(id);
    EXPECT_EQ(Head(n), ResMgr::InstanceIfAlive()->GetSprite(sprite)) << id;
  }
  for (int i = 0; i < 500; ++i) {
    const int r = PortraitCatalog::GetRandomPortraitId();
    ASSERT_GE(r, 0);
    ASSERT_LT(r, 18);
  }
  EXPECT_TRUE(n->binder().Object(UIPortraitNodeBinder::kMask)->GetComponent<engine::Mask>()->enabled());
}

TEST_F(PortraitsTest, FramesFollowTheGoldRuleAndPoolTheirBorders) {
  UIPortraitNode* n = MakeNode();
  n->SetFrame(0, true);
  ASSERT_NE(n->border(), nullptr);
  EXPECT_EQ(n->border()->GetKind(), BorderKind::Gold);
  // Id 6 is a gold frame too, but with false as the second argument the node gets a normal border
  // with the first normal sprite.
  n->SetFrame(6, false);
  ASSERT_NE(n->border(), nullptr);
  EXPECT_EQ(n->border()->GetKind(), BorderKind::Normal);
  EXPECT_EQ(BorderSprite(n), ResMgr::InstanceIfAlive()->GetSprite(SpriteNames::UI_ICON_COMMON_HEAD_BORDER_1));
  EXPECT_EQ(PortraitCatalog::PoolSize(BorderKind::Gold), 1u);  // the gold one went back

  // 2 then 3 may reuse the same normal node, with the new sprite.
  n->SetFrame(2, true);
  // Kept only to compare addresses after the next SetFrame.
  IPortraitBorder* two = n->border();
  n->SetFrame(3, true);
  EXPECT_EQ(n->border(), two);
  EXPECT_EQ(BorderSprite(n), ResMgr::InstanceIfAlive()->GetSprite(SpriteNames::UI_ICON_COMMON_HEAD_BORDER_3));
  EXPECT_EQ(n->border()->GetRect()->parent(), n->binder().Rect(UIPortraitNodeBinder::kBorderPos));

  // Ids outside 0 to 6 leave the node without a border. The 7 sends the normal border back to the
  // pool; the -1 then finds none to return, so the pool still holds one.
  for (int bad : {7, -1}) {
    n->SetFrame(bad, true);
    EXPECT_EQ(n->border(), nullptr) << bad;
  }
  EXPECT_EQ(PortraitCatalog::PoolSize(BorderKind::Normal), 1u);
  IPortraitBorder* b = PortraitCatalog::TakeBorder(4);
  ASSERT_NE(b, nullptr);
  // Taking frame 4 empties the normal pool and the first release refills it to 1. The second
  // release of the same border must add nothing, or two nodes could later be given one border.
  PortraitCatalog::ReleaseBorder(b);
  PortraitCatalog::ReleaseBorder(b);
  EXPECT_EQ(PortraitCatalog::PoolSize(BorderKind::Normal), 1u);
  // IPortraitBorder is not used as a component here, so the cast crosses to the engine::Component
  // side of the same object. A pooled border stays inactive.
  EXPECT_FALSE(dynamic_cast<engine::Component*>(b)->gameObject()->activeSelf());
}

TEST_F(PortraitsTest, GoldFrameLockFollowsThePrivilege) {
  EXPECT_TRUE(PortraitCatalog::IsFrameLocked(0));
  EXPECT_FALSE(PortraitCatalog::IsFrameLocked(3));
  EXPECT_TRUE(PortraitCatalog::IsFrameLocked(6));
  EXPECT_EQ(PortraitCatalog::GetFrameLockHint(6), "GoldPortraitLockHint");
  EXPECT_EQ(PortraitCatalog::GetFrameLockHint(2), "");
  // The lock follows the stored value in both directions: 1 opens frame 6 and 0 locks it again.
  PDS::SetInt(K::GoldProtraitPrivilegeState, 1);
  EXPECT_FALSE(PortraitCatalog::IsFrameLocked(6));
  PDS::SetInt(K::GoldProtraitPrivilegeState, 0);
  EXPECT_TRUE(PortraitCatalog::IsFrameLocked(6));
  // A list position is not a frame id: position 5, the last of six, holds id 6.
  EXPECT_EQ(PortraitCatalog::GetFrameIdAt(5), 6);
  EXPECT_EQ(PortraitCatalog::GetFrameCount(), 6);
  EXPECT_EQ(PortraitCatalog::GetPortraitCount(), 18);
}

}  // namespace
}  // namespace mainscreen
