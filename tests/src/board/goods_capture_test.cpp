// Offscreen captures of a fixture board at 1080x1920: goods in a bright front layer and a dark back
// layer on lit shelves with soft shadows, a gold goods and a lifted, outlined one. The pictures are
// kept under <build>/test-artifacts.
#include <filesystem>
#include <memory>

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "BuildPaths.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/testing/Harness.h"
#include "src/board/BoxKinds.h"
#include "src/board/GameController.h"
#include "src/board/Goods.h"
#include "src/board/GoodsView.h"
#include "src/board/Install.h"
#include "src/core/Pools.h"
#include "src/core/Singleton.h"
#include "src/core/fx/FxComponents.h"
#include "src/core/res/ComponentRegistry.h"
#include "src/core/res/ResMgr.h"

namespace {

const std::string kArtifacts = std::string(GAME_BINARY_DIR) + "/test-artifacts";

class GoodsCaptureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    harness = std::make_unique<engine::testing::Harness>(
        engine::testing::HarnessOptions{.graphics = true, .width = 1080, .height = 1920});
    ASSERT_TRUE(harness->hasGraphics()) << "offscreen GL did not start";
    GameContext::Current().Clear();
    RegisterFxComponents(ComponentRegistry::Instance());
    GameContext& game = GameContext::Current().WithEngine(nullptr);
    board::Install(game);
    engine::GameObject::Create("ResMgr")->AddComponent<ResMgr>();
    gc = &GameController::Instance();
    BoardHost::SetCurrent(gc);
    gc->CreateScene();
    // The scene's own camera and its light make way for the capture's, whose camera looks at the
    // world's origin.
    gc->GameCamera.GetAlive()->gameObject()->SetActive(false);
    gc->GameRoot.GetAlive()->transform().SetPosition(glm::vec3(0.f));
    BuildScene();
    std::filesystem::create_directories(kArtifacts);
  }
  void TearDown() override {
    for (auto& b : boxes) b->Clear();
    boxes.clear();
    if (gc) gc->DestroyScene();
    BoardHost::SetCurrent(nullptr);
    GameContext::Current().Clear();
    harness.reset();
  }

  void BuildScene() {
    engine::GameObject* camGo = engine::GameObject::Create("GameCamera");
    camGo->transform().SetPosition({1.75f, 1.85f, -11.5f});
    auto* cam = camGo->AddComponent<engine::Camera>();
    cam->fieldOfView = 30.f;
    cam->backgroundColor = engine::Color(0.93f, 0.86f, 0.74f, 1.f);
    gc->GameCamera = cam;
    gc->CameraTransform = &camGo->transform();

    engine::GameObject* lightGo = engine::GameObject::Create("Directional Light");
    lightGo->transform().SetRotation(glm::quatLookAtLH(glm::normalize(glm::vec3(0.35f, -0.7f, 1.f)), {0.f, 1.f, 0.f}));
    light = lightGo->AddComponent<engine::Light>();
    light->shadows = engine::LightShadows::Soft;
    light->intensity = 0.85f;
    engine::RenderSystem::Get().ambientLight = engine::Color(0.42f, 0.42f, 0.46f, 1.f);

    // The wall behind the shelves, which takes their shadows.
    engine::GameObject* wall = engine::GameObject::Create("BGWALL", gc->GameRoot.GetAlive());
    wall->transform().SetLocalPosition({1.75f, 1.8f, 1.2f});
    wall->AddComponent<engine::MeshFilter>()->SetMesh(engine::Mesh::Quad(12.f, 12.f));
    auto wallMat = engine::Material::Create(engine::BuiltinShaders::Diffuse);
    wallMat->SetColor(engine::Color(0.96f, 0.9f, 0.8f, 1.f));
    wall->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(wallMat);

    const char* kinds[6][2] = {{"apple", "cola_can"}, {"orange", "milk_carton"}, {"ball", "donut"},
                               {"cupcake", "robot"},  {"banana", "rubber_duck"}, {"lemon", "juice_box"}};
    int k = 0;
    for (int row : {8, 4, 0})
      for (int col : {0, 6}) {
        auto box = std::make_unique<NormalBox>();
        box->Placement.Serial = int(boxes.size()) + 1;
        box->Placement.Type = static_cast<int>(box->GetBoxType());
        box->Placement.Column = box->Column = col;
        box->Placement.Row = box->Row = row;
        box->Build(gc->GetGameRoot());
        box->SetLocalPosition(float(col) * GameController::CellWidth + 0.872f, float(row) * GameController::RowHeight, 0.75f);
        for (int layer = 0; layer < 2; ++layer)
          for (int s = 0; s < 3; ++s) {
            Goods* g = Pool<Goods>::Get();
            g->EntityName = kinds[k][(layer + s) % 2 == 0 ? 0 : 1];
            if (layer == 1) g->EntityName = kinds[k][0];
            box->AppendGoods(g);
          }
        box->RefreshViews(true);
        boxes.push_back(std::move(box));
        ++k;
      }
  }

  Goods* At(int box, int layer, int slot) { return (*boxes[size_t(box)]->GetLayer(layer))[size_t(slot)]; }
  // The screen pixel (top-left origin) of a goods' centre.
  glm::ivec2 PixelOf(Goods* g, glm::vec3 offset = glm::vec3(0.f)) {
    glm::vec3 w = g->View->CenterTransform()->position() + offset;
    glm::vec3 s = gc->WorldToScreenPoint(w);
    return {int(s.x), 1920 - 1 - int(s.y)};
  }
  // Mean brightness of a small square around a pixel.
  float Luma(glm::ivec2 p, int r = 3) {
    float sum = 0.f;
    int n = 0;
    for (int y = -r; y <= r; ++y)
      for (int x = -r; x <= r; ++x) {
        glm::u8vec4 c = harness->ReadPixel(p.x + x, p.y + y);
        sum += 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
        ++n;
      }
    return sum / float(n);
  }
  void Frame(const char* capture = nullptr) {
    harness->Step();
    if (capture) { EXPECT_TRUE(harness->CapturePng(kArtifacts + "/" + capture)); }
  }

  std::unique_ptr<engine::testing::Harness> harness;
  GameController* gc = nullptr;
  engine::Light* light = nullptr;
  std::vector<std::unique_ptr<GoodsBox>> boxes;
};

TEST_F(GoodsCaptureTest, TheBoardReadsAsAGameBoard) {
  Goods* gold = At(1, 0, 0);
  gold->SetGoldCoat(3);
  Goods* lifted = At(2, 0, 1);
  lifted->Lift();
  lifted->View->RootTransform()->SetPosition(lifted->View->RootTransform()->position() + glm::vec3(0.f, 0.25f, -0.5f));
  Frame("goods_board_1080x1920.png");
  const auto& st = engine::RenderSystem::Get().lastFrameStats();
  EXPECT_GT(st.instancedDraws, 0);

  // A front goods is brighter than the same kind one layer behind: the front apple of box 0, then
  // the same apple given the state of the layer behind it.
  Goods* front = At(0, 0, 0);
  Goods* behind = At(0, 1, 0);
  ASSERT_EQ(front->EntityName, behind->EntityName);
  EXPECT_FLOAT_EQ(behind->View->Brightness, 0.f);
  const float bright = Luma(PixelOf(front));
  front->SetBrightness(behind->View->Brightness);
  Frame();
  EXPECT_GT(bright, Luma(PixelOf(front)) + 20.f);
  front->SetBrightness(1.f);
  Frame();

  // A gold goods differs from a plain one of its kind (box 1 slot 2 is the same kind, plain).
  Goods* plain = At(1, 0, 2);
  ASSERT_EQ(plain->EntityName, gold->EntityName);
  glm::u8vec4 g = harness->ReadPixel(PixelOf(gold).x, PixelOf(gold).y);
  glm::u8vec4 p = harness->ReadPixel(PixelOf(plain).x, PixelOf(plain).y);
  EXPECT_GT(std::abs(int(g.r) - int(p.r)) + std::abs(int(g.g) - int(p.g)) + std::abs(int(g.b) - int(p.b)), 40);

  // The outline shows around the lifted goods: just beside its silhouette the picture changes when
  // the outline goes off.
  glm::vec3 size = lifted->View->RootTransform()->Find("model")->localScale();
  glm::ivec2 edge = PixelOf(lifted, glm::vec3(size.x * 0.5f + 0.012f, 0.f, 0.f));
  glm::u8vec4 withOutline = harness->ReadPixel(edge.x, edge.y);
  lifted->View->SetOutline(false);
  Frame();
  glm::u8vec4 without = harness->ReadPixel(edge.x, edge.y);
  EXPECT_GT(std::abs(int(withOutline.r) - int(without.r)) + std::abs(int(withOutline.g) - int(without.g)) +
                std::abs(int(withOutline.b) - int(without.b)),
            40);
  lifted->View->SetOutline(true);
}

TEST_F(GoodsCaptureTest, ShadowsDarkenTheGroundUnderABox) {
  // The wall just under the bottom-left box, where the light falls past the shelf.
  engine::Transform* boxRoot = &boxes[4]->RootObject.GetAlive()->transform();
  auto sample = [&] {
    glm::vec3 w = boxRoot->position() + glm::vec3(0.3f, -0.3f, 0.f);
    w.z = 1.19f;
    glm::vec3 s = gc->WorldToScreenPoint(w);
    return Luma({int(s.x), 1920 - 1 - int(s.y)}, 4);
  };
  Frame("goods_board_shadows_on.png");
  float on = sample();
  engine::RenderSystem::Get().shadowsEnabled = false;
  Frame("goods_board_shadows_off.png");
  float off = sample();
  EXPECT_LT(on, off - 8.f);
}

}  // namespace
