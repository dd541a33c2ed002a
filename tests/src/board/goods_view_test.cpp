// Goods views: material instances and outline copies, render queues, gold, hidden flag; the view
// pool of the controller; the board geometry.
#include "tests/src/board/BoardTestSupport.h"

#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "src/core/res/names/TextureName/GOLDMASK1.h"
#include "src/core/res/names/TextureName/GOLDMASK2.h"
#include "src/core/res/names/TextureName/GOLDMASK3.h"
#include "src/core/res/names/TextureName/GOLDMASK4.h"
#include "src/core/ui/ScreenUtil.h"
#include "src/levels/EntityCatalog.h"

namespace {

// A bound view over a root with one opaque and one transparent goods renderer.
struct TwoMaterialView {
  GoodsView view;
  engine::Ref<engine::GameObject> root;
  // Borrowed pointers: the renderers belong to the game objects under the root.
  engine::MeshRenderer* opaque = nullptr;
  engine::MeshRenderer* trans = nullptr;

  // Builds the whole tree first and binds last, so that Bind finds both renderers. The body is
  // made before the glass, and the tests rely on that order: index 0 in the view's material arrays
  // is the opaque renderer, index 1 the transparent one.
  explicit TwoMaterialView(engine::Transform* parent) {
    engine::GameObject* r = engine::GameObject::Create("apple", parent ? parent->gameObject() : nullptr);
    engine::GameObject::Create("center", r);
    auto add = [&](const char* name, const char* shader) {
      engine::GameObject* go = engine::GameObject::Create(name, r);
      go->AddComponent<engine::MeshFilter>()->SetMesh(engine::Mesh::Cube(0.3f));
      auto* mr = go->AddComponent<engine::MeshRenderer>();
      mr->SetSharedMaterial(engine::Material::Create(shader));
      return mr;
    };
    opaque = add("body", engine::BuiltinShaders::GoodsNormal);
    trans = add("glass", engine::BuiltinShaders::GoodsNormalTrans);
    root = r;
    view.Bind(r, "apple");
  }
};

}  // namespace

TEST_F(BoardTest, GoodsViewQueuesAndOutlineStatesByLayer) {
  struct Case {
    const char* what;
    int order;
    bool outline;
    int opaqueQueue, transQueue;
    const char* opaqueShader;
    const char* transShader;
  };
  // The opaque queue is the order plus 2452 and the transparent one the order plus 2552, so order
  // 80 gives 2532 and 2632. The outline changes the shader but not the queue.
  const Case cases[] = {
      {"front layer", 100, false, 2552, 2652, "Custom/GoodsNormal", "Custom/GoodsNormalTrans"},
      {"layer 2", 80, false, 2532, 2632, "Custom/GoodsNormal", "Custom/GoodsNormalTrans"},
      {"no layer", 110, false, 2562, 2662, "Custom/GoodsNormal", "Custom/GoodsNormalTrans"},
      {"front layer, outlined", 100, true, 2552, 2652, "Custom/GoodsOutline", "Custom/GoodsOutlineTrans"},
      {"layer 1, outlined", 90, true, 2542, 2642, "Custom/GoodsOutline", "Custom/GoodsOutlineTrans"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TwoMaterialView v(board.GetGameRoot());
    // The order is set before the outline goes on, so the outlined cases also show that
    // SetRenderOrder reaches the outline copies while they are not on the renderers.
    v.view.SetRenderOrder(c.order);
    v.view.SetOutline(c.outline);
    auto* om = v.opaque->sharedMaterial().get();
    auto* tm = v.trans->sharedMaterial().get();
    ASSERT_TRUE(om && tm);
    EXPECT_EQ(om->shader()->name(), c.opaqueShader);
    EXPECT_EQ(tm->shader()->name(), c.transShader);
    EXPECT_EQ(om->renderQueue(), c.opaqueQueue);
    EXPECT_EQ(tm->renderQueue(), c.transQueue);
    EXPECT_TRUE(om->enableInstancing);
    if (c.outline) { EXPECT_FLOAT_EQ(om->GetFloat("_OutlineWidth"), 0.02f); }
    // Outline off gives back the very same normal instances: the arrays are swapped, not rebuilt.
    v.view.SetOutline(false);
    // These compare the material pointers, not their contents, so an equal but newly made material
    // would fail.
    EXPECT_EQ(v.opaque->sharedMaterial(), v.view.GetMaterials()[0][0]);
    v.view.SetOutline(true);
    EXPECT_EQ(v.opaque->sharedMaterial(), v.view.GetOutlineMaterials()[0][0]);
  }
}

TEST_F(BoardTest, GoodsViewStatesAreItsOwnAndReachEveryMaterial) {
  TwoMaterialView a(board.GetGameRoot());
  TwoMaterialView b(board.GetGameRoot());
  a.view.SetBrightness(0.f);
  b.view.SetBrightness(1.f);
  // Both sets are checked, though a renderer carries just one of them at a time. A state missing
  // from the idle set would show up as a jump when the outline is switched.
  for (const auto& arr : {a.view.GetMaterials(), a.view.GetOutlineMaterials()})
    for (const auto& mats : arr)
      for (const auto& m : mats) EXPECT_FLOAT_EQ(m->GetFloat("_Brightness"), 0.f);
  EXPECT_FLOAT_EQ(b.opaque->sharedMaterial()->GetFloat("_Brightness"), 1.f);
  // Brightness is clamped at 1, so 3 is stored as 1.
  a.view.SetBrightness(3.f);
  EXPECT_FLOAT_EQ(a.view.Brightness, 1.f);

  // The hidden flag without a symbol made before: nothing is made, "_Hide" is 0.
  a.view.SetHideSymbol(false);
  EXPECT_FALSE(a.view.HideSymbol.GetAlive());
  EXPECT_FLOAT_EQ(a.opaque->sharedMaterial()->GetFloat("_Hide"), 0.f);
  a.view.SetHideSymbol(true);
  EXPECT_FLOAT_EQ(a.opaque->sharedMaterial()->GetFloat("_Hide"), 1.f);
  // The glass renderer's outline copy, which is not in use here, must carry the flag too.
  EXPECT_FLOAT_EQ(a.view.GetOutlineMaterials()[1][0]->GetFloat("_Hide"), 1.f);
  EXPECT_FLOAT_EQ(b.opaque->sharedMaterial()->GetFloat("_Hide"), 0.f);
}

TEST_F(BoardTest, GoodsViewGoldLevels) {
  struct Case {
    int level;
    int shown;
    bool on;
  };
  // The level is clamped to 0..4: 7 shows as 4 and -2 as 0. Gold is on from level 1 up.
  const Case cases[] = {{1, 1, true}, {4, 4, true}, {7, 4, true}, {-2, 0, false}, {0, 0, false}};
  const TextureName masks[] = {TextureNames::GOLDMASK1, TextureNames::GOLDMASK2, TextureNames::GOLDMASK3,
                               TextureNames::GOLDMASK4};
  // Without this check a texture that failed to load could make the mask comparison below pass as
  // null against null.
  ASSERT_NE(ResMgr::InstanceIfAlive()->GetTexture(TextureNames::GOLDMASK4), nullptr);
  glm::vec3 size = levels::EntityCatalog::GetEntitySize("apple");
  ASSERT_GT(size.x, 0.f);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    TwoMaterialView v(board.GetGameRoot());
    // Starting from level 2 makes level 0 a real change from on to off, and gives the "before"
    // mask something to hold.
    v.view.SetGoldLevel(2);
    auto before = v.opaque->sharedMaterial()->GetTexture("_GoldTex");
    v.view.SetGoldLevel(c.level);
    EXPECT_EQ(v.view.GoldLevel, c.shown);
    for (const auto& arr : {v.view.GetMaterials(), v.view.GetOutlineMaterials()})
      for (const auto& mats : arr)
        for (const auto& m : mats) {
          EXPECT_EQ(m->IsKeywordEnabled("GOLD_ON"), c.on);
          if (c.on) {
            // Masks are stored from index 0, so shown level 1 takes masks[0], and a requested 7,
            // shown as 4, takes masks[3].
            EXPECT_EQ(m->GetTexture("_GoldTex"), ResMgr::InstanceIfAlive()->GetTexture(masks[c.shown - 1]));
            glm::vec4 bounds = m->GetVector("_Bounds");
            // The bounds are the catalogue size of the goods with one percent added, so they
            // depend on the name given to Bind.
            EXPECT_NEAR(bounds.x, size.x * 1.01f, 1e-5f);
            EXPECT_NEAR(bounds.y, size.y * 1.01f, 1e-5f);
          } else {
            EXPECT_EQ(m->GetTexture("_GoldTex"), before);  // level 0 leaves the mask as it was
          }
        }
  }
}

TEST_F(BoardTest, GoodsViewDisposeThenBindStartsFreshCaches) {
  TwoMaterialView v(board.GetGameRoot());
  v.view.SetOutline(true);
  ASSERT_EQ(v.view.GetRenderers().size(), 2u);
  v.view.Dispose();
  EXPECT_TRUE(v.view.EntityName.empty());
  // The new root has one renderer where the old one had two, so an entry left over from the first
  // binding would show in the count.
  engine::GameObject* other = engine::GameObject::Create("pear", board.root.GetAlive());
  engine::GameObject* body = engine::GameObject::Create("body", other);
  body->AddComponent<engine::MeshFilter>()->SetMesh(engine::Mesh::Cube(0.3f));
  body->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(engine::Material::Create("Custom/GoodsNormal"));
  v.view.Bind(other, "pear");
  EXPECT_EQ(v.view.GetRenderers().size(), 1u);
  v.view.SetRenderOrder(80);
  // Order 80 plus 2452. The queue is read through the new renderer, which shows that the view's
  // instances replaced the material set above.
  EXPECT_EQ(body->GetComponent<engine::MeshRenderer>()->sharedMaterial()->renderQueue(), 2532);
  EXPECT_EQ(v.opaque->sharedMaterial()->renderQueue() == 2532, false);  // the old root is left alone
}

// ---- the controller's pool and geometry ----

class ControllerTest : public BoardTest {
 protected:
  // The base fixture comes first, then the controller takes over as the current board host before
  // its scene is made.
  void SetUp() override {
    BoardTest::SetUp();
    gc = &GameController::Instance();
    BoardHost::SetCurrent(gc);
    gc->CreateScene();
  }
  // Reverse order of SetUp: the scene has to go while the base fixture's engine is still up.
  void TearDown() override {
    gc->DestroyScene();
    BoardTest::TearDown();
  }
  // A perspective camera 10 units in front of the board, looking at it.
  engine::Camera* AddCamera() {
    // Takes the place of the scene's camera in the controller. GameCamera and CameraTransform are
    // separate references and must be set together, or the conversions would mix two cameras.
    engine::GameObject* go = engine::GameObject::Create("GameCamera");
    go->transform().SetPosition({0.f, 0.f, -10.f});
    auto* cam = go->AddComponent<engine::Camera>();
    gc->GameCamera = cam;
    gc->CameraTransform = &go->transform();
    return cam;
  }
  GameController* gc = nullptr;
};

TEST_F(ControllerTest, ViewPoolHandsBackTheSameViewAndQueuesADoubleReleaseOnce) {
  GoodsView* v = gc->GetGoodsView("apple");
  ASSERT_NE(v, nullptr);
  ASSERT_TRUE(v->Root.GetAlive());
  EXPECT_FALSE(v->GetRenderers().empty());  // the generated model
  gc->ReleaseGoodsView(v);
  // A second release of the same view must not queue it again, or two later requests would share
  // one view. A null release is ignored.
  gc->ReleaseGoodsView(v);
  gc->ReleaseGoodsView(nullptr);
  EXPECT_EQ(gc->GoodsViewPool["apple"].size(), 1u);
  EXPECT_FALSE(v->Root.GetAlive()->activeSelf());
  EXPECT_EQ(v->Root.GetAlive()->transform().parent(), gc->GetGameRoot());
  GoodsView* again = gc->GetGoodsView("apple");
  EXPECT_EQ(again, v);
  EXPECT_TRUE(again->Root.GetAlive()->activeSelf());
  // Taking the view out empties the queue for that name but leaves its entry in the map.
  EXPECT_TRUE(gc->GoodsViewPool["apple"].empty());
  gc->ReleaseGoodsView(again);
}

TEST_F(ControllerTest, MissingTemplateGivesNoViewAndALogLine) {
  EXPECT_EQ(gc->GetGoodsView("no_such_goods"), nullptr);
  EXPECT_TRUE(Logged("no_such_goods"));
  // count is asked before the [] below, since [] would itself create the entry. A failed request
  // still leaves an empty queue under its name.
  ASSERT_EQ(gc->GoodsViewPool.count("no_such_goods"), 1u);
  EXPECT_TRUE(gc->GoodsViewPool["no_such_goods"].empty());
}

TEST_F(ControllerTest, ScreenAndBoardPointsRoundTrip) {
  AddCamera();
  glm::ivec2 screen = engine::RenderSystem::ScreenSize();
  glm::vec3 centre(float(screen.x) * 0.5f, float(screen.y) * 0.5f, 0.f);
  EXPECT_NEAR(gc->ScreenToBoardPoint(-5.f, centre).z, -5.f, 1e-4f);
  // Without a given depth the board point lands on the plane z = -3.
  EXPECT_NEAR(gc->ScreenToBoardPoint(std::nullopt, centre).z, -3.f, 1e-4f);
  for (glm::vec3 p : {glm::vec3(0.4f, -1.2f, -3.f), glm::vec3(-2.f, 3.f, -3.f), glm::vec3(1.f, 1.f, 0.75f)}) {
    glm::vec3 s = gc->WorldToScreenPoint(p);
    glm::vec3 back = gc->ScreenToBoardPoint(p.z, s);
    EXPECT_NEAR(glm::distance(back, p), 0.f, 1e-3f);
    // A point off the plane goes to the plane along its camera ray: it keeps its screen point.
    glm::vec3 onPlane = gc->WorldToBoardPoint(-5.f, p);
    // With the camera at z = -10, a point at z = -3 is 7 units away and the plane at z = -5 is 5,
    // so x and y shrink by 5/7: 0.4 becomes about 0.286.
    EXPECT_NEAR(onPlane.z, -5.f, 1e-4f);
    EXPECT_NEAR(glm::distance(glm::vec2(gc->WorldToScreenPoint(onPlane)), glm::vec2(s)), 0.f, 0.05f);
  }
  // A ray along the plane meets it nowhere.
  EXPECT_FALSE(GameController::IntersectPlane({0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 0, -3}).has_value());
  // The direction need not have unit length: this ray meets z = -3 at 1.5 times its direction.
  EXPECT_TRUE(GameController::IntersectPlane({0, 0, 0}, {0, 0, -2}, {0, 0, 1}, {0, 0, -3}).has_value());
}

TEST_F(ControllerTest, WithoutCameraPointsAreZeroAndNoBoxIsOnScreen) {
  // The board scene makes its camera: take it away.
  gc->GameCamera.Reset();
  // Both references go, as the controller holds the camera and its transform separately. The zero
  // vector is then the answer for any point, so a caller cannot tell it from a real hit at the
  // origin.
  gc->CameraTransform.Reset();
  EXPECT_EQ(gc->ScreenToBoardPoint(-5.f, {10.f, 10.f, 0.f}), glm::vec3(0.f));
  EXPECT_EQ(gc->WorldToBoardPoint(-5.f, {1.f, 1.f, 1.f}), glm::vec3(0.f));
  NormalBox box;
  EXPECT_FALSE(gc->IsBoxOnScreen(&box));
}

TEST_F(ControllerTest, ABoxTouchingTheScreenEdgeIsOffScreen) {
  AddCamera();
  NormalBox box;
  box.Column = 0;
  box.Row = 0;
  const GoodsBoxMeta* meta = GoodsBox::GetMeta(static_cast<int>(box.GetBoxType()));
  // This stops the test before the global screen size is touched, so an early exit leaves nothing
  // to restore.
  ASSERT_NE(meta, nullptr);
  engine::Transform* root = gc->GetGameRoot();
  // The box's top right corner on screen: cell 0,0 plus the box's width and height in cells, at
  // depth 0.75.
  glm::vec3 tr = gc->WorldToScreenPoint(root->TransformPoint(
      {float(meta->W) * GameController::CellWidth, float(meta->H) * GameController::RowHeight, 0.75f}));
  // ScreenWidth and ScreenHeight return references to shared values. The copies put them back at
  // the end, since later tests read the same ones.
  const int width = ScreenUtil::ScreenWidth(), height = ScreenUtil::ScreenHeight();
  // A very tall screen takes the top edge out of play, so the width alone decides the next two
  // checks.
  ScreenUtil::ScreenHeight() = 100000;
  // With a corner at x = 300.4 this gives a width of 302, just past the box. Rounding down instead
  // gives 300, which the box crosses, or exactly touches if the corner falls on a whole pixel.
  ScreenUtil::ScreenWidth() = int(std::ceil(tr.x)) + 1;
  EXPECT_TRUE(gc->IsBoxOnScreen(&box));
  // The right edge on or past the screen's border.
  ScreenUtil::ScreenWidth() = int(std::floor(tr.x));
  EXPECT_FALSE(gc->IsBoxOnScreen(&box));
  ScreenUtil::ScreenWidth() = int(std::ceil(tr.x)) + 1;
  // Below the bottom edge.
  root->SetPosition(glm::vec3(0.f, -100.f, 0.f));
  EXPECT_FALSE(gc->IsBoxOnScreen(&box));
  ScreenUtil::ScreenWidth() = width;
  ScreenUtil::ScreenHeight() = height;
}

// LockChainTarget is an index into LockChainBoxes, so removing an earlier box must lower it, and
// removing the target itself sets it to -1.
TEST_F(ControllerTest, RemovingAChainedBoxKeepsTheTargetOnItsBox) {
  NormalBox a, b, c;
  struct Case {
    const char* what;
    GoodsBox* removed;
    int target;
    int expectedTarget;
  };
  const Case cases[] = {
      {"the target itself", &c, 2, -1},
      {"a box before the target", &a, 2, 1},  // the target moves down with its box
      {"a box after the target", &c, 0, 0},
      {"no target", &b, -1, -1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    gc->LockChainBoxes = {&a, &b, &c};
    gc->LockChainTarget = k.target;
    // The box is remembered by pointer before the removal, because the index may name another box
    // afterwards.
    GoodsBox* targetBox = k.target >= 0 ? gc->LockChainBoxes[size_t(k.target)] : nullptr;
    gc->RemoveLockChainBox(k.removed);
    // Removing null changes nothing: the size below is still 2, and the target keeps its value.
    gc->RemoveLockChainBox(nullptr);
    EXPECT_EQ(gc->LockChainBoxes.size(), 2u);
    EXPECT_EQ(gc->LockChainTarget, k.expectedTarget);
    if (k.expectedTarget >= 0) { EXPECT_EQ(gc->LockChainBoxes[size_t(k.expectedTarget)], targetBox); }
  }
  // A box listed twice goes entirely.
  gc->LockChainBoxes = {&a, &b, &a, &c};
  // The target is c at index 3. Both entries of a stand before it, so the index drops by two, to
  // 1, in the remaining list b, c.
  gc->LockChainTarget = 3;
  gc->RemoveLockChainBox(&a);
  EXPECT_EQ(gc->LockChainBoxes.size(), 2u);
  EXPECT_EQ(gc->LockChainTarget, 1);
}
