// What the level's own effects look like with offscreen GL: the magic wand's ray drawn from its
// origin to a goods, and the level screenshot that photographs each front layer, clears it, and
// ends with an empty board and a won level. Pictures under <build>/test-artifacts.
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "BuildPaths.h"
#include "engine/core/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "src/board/BoardHost.h"
#include "src/board/Goods.h"
#include "src/board/GoodsView.h"
#include "src/board/LevelRevivePortImpl.h"
#include "src/core/data/DataFileLoader.h"
#include "src/core/fx/ParticleMgr.h"
#include "src/core/ids/view/NoMove.h"
#include "src/core/ids/view/TimeUp.h"
#include "src/core/ids/view/Victory.h"
#include "src/core/res/names/PrefabName/EFFECT_BOTTOM_PROP2_END.h"
#include "src/core/res/names/PrefabName/EFFECT_BOTTOM_PROP2_LOOP.h"
#include "src/core/res/names/PrefabName/EFFECT_BOX_POSUI.h"
#include "src/core/res/names/PrefabName/EFFECT_JINSE_POSUI.h"
#include "src/core/res/names/PrefabName/EFFECT_SUOLIAN_PODUI.h"
#include "src/core/view/UIMgr.h"
#include "src/core/view/UIViewRoot.h"
#include "src/core/view/ViewRegistry.h"
#include "src/ui/level/UiLevelViews.h"
#include "src/ui/main/UITopWidget.h"
#include "src/ui/widgets/SharedWidgets.h"
#include "tests/src/board/level/LevelTestSupport.h"
#include "tests/src/items/PlayerTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SimulatedAds.h"

namespace {

const std::string kArtifacts = std::string(GAME_BINARY_DIR) + "/test-artifacts";
constexpr int kWidth = 540, kHeight = 960;

class LevelCaptureTest : public LevelTest {
 protected:
  void SetUp() override {
    LevelTest::SetUp();
    gc->DestroyScene();
    harness.reset();
    harness = std::make_unique<engine::testing::Harness>(
        engine::testing::HarnessOptions{.graphics = true, .width = kWidth, .height = kHeight});
    ASSERT_TRUE(harness->hasGraphics()) << "offscreen GL did not start";
    engine::GameObject::Create("ResMgr")->AddComponent<ResMgr>();
    ScreenUtil::ScreenWidth() = kWidth;
    ScreenUtil::ScreenHeight() = kHeight;
    GameController::screenSizeOverride() = glm::ivec2(kWidth, kHeight);
    // The game scene's backdrop: a camera that only clears, before the board's.
    auto* backdrop = engine::GameObject::Create("GameScene")->AddComponent<engine::Camera>();
    backdrop->clearFlags = engine::CameraClearFlags::SolidColor;
    backdrop->backgroundColor = engine::Color(0.45f, 0.78f, 0.47f, 1.f);
    backdrop->cullingMask = 0;
    backdrop->depth = -10.f;
    std::filesystem::create_directories(kArtifacts);
  }
  void TearDown() override {
    DataFileLoader::SetWorkingFolder({});
    LevelTest::TearDown();
  }
};

}  // namespace

TEST_F(LevelCaptureTest, TheWandsRayRunsFromItsOriginToTheGoodsItPicked) {
  Start(Level(4));
  Goods* first = gc->Boxes.front()->GetGoods(0, 0);
  Goods* last = gc->Boxes.back()->GetGoods(0, 2);
  ASSERT_TRUE(first && last && first->HasView() && last->HasView());
  const glm::vec3 from = first->GetCenterPosition(), to = last->GetCenterPosition();
  const glm::vec3 mid = gc->GetCamera()->WorldToScreenPoint((from + to) * 0.5f);
  harness->Step();
  const glm::u8vec4 before = harness->ReadPixel(int(mid.x), kHeight - 1 - int(mid.y));  // reads from the top
  engine::TweenPtr tween;
  ParticleObject* ray = gc->CreateRayEffect(from, to, tween);
  ASSERT_NE(ray, nullptr);
  harness->Step(std::max(1, int(tween->Duration() * 30.f)));  // half way
  EXPECT_TRUE(harness->CapturePng(kArtifacts + "/wand_ray_half.png"));
  harness->Step(int(tween->Duration() * 60.f) + 2);
  ASSERT_TRUE(tween->IsComplete());
  EXPECT_TRUE(harness->CapturePng(kArtifacts + "/wand_ray_full.png"));
  // The beam lies on the screen between the two goods: a light beam over the board at the midpoint.
  const glm::u8vec4 p = harness->ReadPixel(int(mid.x), kHeight - 1 - int(mid.y));
  EXPECT_GT(std::abs(int(p.r) - int(before.r)) + std::abs(int(p.g) - int(before.g)) + std::abs(int(p.b) - int(before.b)), 40)
      << "no beam at the midpoint";
  EXPECT_GT(int(p.r) + int(p.g) + int(p.b), 360) << "the beam is light";
  gc->ReleaseEffect(ray);
}

// A chained goods carries the chain over its picture and a hidden goods the hidden mark: both are
// drawn from their templates (no empty stand-in object), and both change what the player sees.
TEST_F(LevelCaptureTest, AChainedGoodsShowsTheChainAndAHiddenGoodsTheHiddenMark) {
  LogCapture log;
  Start(Level(4));
  Goods* chained = gc->Boxes.front()->GetGoods(0, 0);
  Goods* hidden = gc->Boxes.back()->GetGoods(0, 2);
  ASSERT_TRUE(chained && hidden && chained->HasView() && hidden->HasView());
  auto screenOf = [&](Goods* g) {
    const glm::vec3 p = gc->GetCamera()->WorldToScreenPoint(g->GetCenterPosition());
    return glm::ivec2(int(p.x), kHeight - 1 - int(p.y));
  };
  harness->Step(2);
  const glm::ivec2 at[2] = {screenOf(chained), screenOf(hidden)};
  // Around the centre: the chain's links and the mark's ring sit near it.
  auto sum = [&](glm::ivec2 c) {
    int total = 0;
    for (int dy = -12; dy <= 12; dy += 4)
      for (int dx = -12; dx <= 12; dx += 4) {
        const glm::u8vec4 px = harness->ReadPixel(c.x + dx, c.y + dy);
        total += px.r + px.g + px.b;
      }
    return total;
  };
  const int sumBefore[2] = {sum(at[0]), sum(at[1])};
  chained->SetLockChain(true);
  hidden->SetHidden(true);
  harness->Step(3);
  EXPECT_TRUE(harness->CapturePng(kArtifacts + "/goods_chain_and_hidden_mark.png"));
  for (GoodsView* v : {chained->View, hidden->View}) ASSERT_NE(v, nullptr);
  engine::GameObject* chain = chained->View->LockChainOverlay.GetAlive();
  engine::GameObject* mark = hidden->View->HideSymbol.GetAlive();
  ASSERT_TRUE(chain && mark);
  EXPECT_EQ(chain->name, "goods_lock_chain");
  EXPECT_EQ(mark->name, "hide_goods_symbol");
  EXPECT_EQ(chain->GetComponentsInChildren<engine::SpriteRenderer>(false).size(), 2u);
  EXPECT_EQ(mark->GetComponentsInChildren<engine::SpriteRenderer>(false).size(), 1u);
  EXPECT_FALSE(log.Contains("no template"));
  for (int i = 0; i < 2; ++i) EXPECT_GT(std::abs(sum(at[i]) - sumBefore[i]), 600) << (i ? "no hidden mark" : "no chain");
}

TEST_F(LevelCaptureTest, TheLevelScreenshotPhotographsEachFrontLayerAndWinsTheEmptiedBoard) {
  // The test's own folder: the binary's whole run takes this picture at the same time.
  const std::string folder = harness->dataDir();
  DataFileLoader::SetWorkingFolder(folder);
  Start(Level(2));
  int depth = 0;
  for (GoodsBox* b : gc->Boxes) depth = std::max(depth, b->GetLayerCount());
  gc->CaptureLevelScreenshot();
  EXPECT_TRUE(gc->IsPaused());
  ASSERT_TRUE(harness->StepUntil([&] { return !gc->IsPaused(); }, 60 * 30));
  EXPECT_EQ(gc->CountGoods(), 0);
  EXPECT_EQ(gc->State, GameState::End) << "the step that empties the board wins the level";
  EXPECT_EQ(PDS::GetInt(K::CurLevel), 3);
  const std::string file = folder + "/LevelCapture/2.png";
  ASSERT_TRUE(std::filesystem::exists(file));
  std::error_code ec;
  std::filesystem::create_directories(kArtifacts + "/LevelCapture", ec);
  std::filesystem::copy_file(file, kArtifacts + "/LevelCapture/2.png", std::filesystem::copy_options::overwrite_existing, ec);
  const engine::Image shot = engine::Image::LoadPng(file);
  EXPECT_EQ(shot.height, kHeight);
  EXPECT_EQ(shot.width % kWidth, 0);
  EXPECT_GE(shot.width / kWidth, 2) << "one capture per front layer";
  EXPECT_LE(shot.width / kWidth, depth);
}

// The lost-level popups over a level in play (a look by eye): the time-up popup with the extra
// seconds flown into its clock, then the no-move popup.
TEST_F(LevelCaptureTest, TheTimeUpAndNoMovePopupsOverTheBoard) {
  ViewRegistry::Clear();
  RegisterSharedWidgets(ComponentRegistry::Instance());
  RegisterUiLevelViews(ComponentRegistry::Instance());
  RegisterTopWidget(ComponentRegistry::Instance());
  UIViewRoot::Build();
  InstallLevelRevivePort();
  UserDataMgr::AddItem(ItemId::Coin, 1250, ItemChangeReason::Shop, false, false);
  Start(Level(4));
  gc->FreeRevive = false;
  gc->Stars = 12;
  UIMgr& ui = UIMgr::Instance();
  for (ViewId id : {ViewIds::TimeUp, ViewIds::NoMove}) {
    ASSERT_TRUE(ui.OpenView(id));
    harness->StepUntil([&] { return ui.IsViewOpen(id) && !ui.GetController(id)->IsBusy; }, 400);
    harness->Step(10);
    // The no-move popup is shown on its loss panel (the close button's first step).
    if (id == ViewIds::NoMove) {
      ui.GetView<UINoMoveView>(id)->OnCloseClick();
      harness->Step(40);
    }
    EXPECT_TRUE(harness->CapturePng(kArtifacts + (id == ViewIds::TimeUp ? "/popup_time_up.png" : "/popup_no_move.png")));
    ui.CloseView(id);
    harness->StepUntil([&] { return !ui.IsViewOpen(id); }, 200);
  }
}

// The victory popup over the won board's level (a look by eye): the stars, the multiplier plates
// with the pointer over the middle plate, the video button and the tap hint.
TEST_F(LevelCaptureTest, TheVictoryPopupOverTheBoard) {
  ViewRegistry::Clear();
  RegisterSharedWidgets(ComponentRegistry::Instance());
  RegisterUiLevelViews(ComponentRegistry::Instance());
  UIViewRoot::Build();
  ReadySimulatedAds(playertest::TableText({{"ad_load_video", "", ""}, {UIVictoryView::kPlacement, "", ""}}));
  Start(Level(4));
  gc->Stars = 5;
  UIMgr& ui = UIMgr::Instance();
  ASSERT_TRUE(ui.OpenView(ViewIds::Victory, engine::Args{false, 5}));
  harness->StepUntil([&] { return ui.IsViewOpen(ViewIds::Victory) && !ui.GetController(ViewIds::Victory)->IsBusy; }, 400);
  auto* v = ui.GetView<UIVictoryView>(ViewIds::Victory);
  ASSERT_TRUE(v && v->videoOffered());
  ASSERT_TRUE(harness->StepUntil([&] { return v->currentIndex() == 2; }, 400));
  EXPECT_EQ(v->ad_star_count_tmpu()->text(), "15");
  EXPECT_TRUE(harness->CapturePng(kArtifacts + "/popup_victory.png"));
  ui.CloseView(ViewIds::Victory);
  harness->StepUntil([&] { return !ui.IsViewOpen(ViewIds::Victory); }, 200);
}

// The board's own effects a tenth of a second in (a look by eye): a cleared match, a gift goods
// opened, a gold coat peeled, a chain broken, the magic wand's mark and its end, each over a goods
// of level 4; each changes the picture where it plays.
TEST_F(LevelCaptureTest, TheBoardsOwnEffectsDrawWhereTheyPlay) {
  Start(Level(4));
  harness->Step(2);
  std::vector<Goods*> goods;
  for (GoodsBox* b : gc->Boxes)
    for (int slot = 0; slot < 3; ++slot)
      if (Goods* g = b->GetGoods(0, slot); g && g->HasView()) goods.push_back(g);
  const PrefabName effects[] = {PrefabNames::EFFECT_BOX_POSUI, PrefabNames::EFFECT_JINSE_POSUI, PrefabNames::EFFECT_SUOLIAN_PODUI,
                                PrefabNames::EFFECT_BOTTOM_PROP2_LOOP, PrefabNames::EFFECT_BOTTOM_PROP2_END};
  ASSERT_GE(goods.size(), std::size(effects) * 2 + 1);
  // The pixels of a small square around a goods' centre.
  struct Spot { glm::ivec2 screen; std::vector<glm::u8vec4> before; };
  std::vector<Spot> spots;
  auto pixel = [&](glm::ivec2 s) {
    std::vector<glm::u8vec4> px;
    for (int dy = -6; dy <= 6; dy += 3)
      for (int dx = -6; dx <= 6; dx += 3) px.push_back(harness->ReadPixel(s.x + dx, s.y + dy));
    return px;
  };
  // The largest colour change over the square.
  auto change = [](const std::vector<glm::u8vec4>& a, const std::vector<glm::u8vec4>& b) {
    int most = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
      most = std::max(most, std::abs(int(a[i].r) - int(b[i].r)) + std::abs(int(a[i].g) - int(b[i].g)) +
                                std::abs(int(a[i].b) - int(b[i].b)));
    return most;
  };
  auto screenOf = [&](Goods* g) {
    const glm::vec3 s = gc->GetCamera()->WorldToScreenPoint(g->GetCenterPosition());
    return glm::ivec2(int(s.x), kHeight - 1 - int(s.y));  // the picture's rows run from the top
  };
  harness->Step(1);
  // A cleared match, through the goods' own call.
  spots.push_back({screenOf(goods[0]), pixel(screenOf(goods[0]))});
  goods[0]->PlayEliminateEffect();
  for (size_t i = 0; i < std::size(effects); ++i) {
    Goods* g = goods[2 + 2 * i];
    spots.push_back({screenOf(g), pixel(screenOf(g))});
    const glm::vec3 p = BoardHost::Current().WorldToBoardPoint(std::nullopt, g->GetCenterPosition());
    ParticleObject* fx = ParticleMgr::Instance().PlayAtPos(p, effects[i], 0.f);
    ASSERT_NE(fx, nullptr) << "effect " << int(effects[i]) << " has a template";
    if (engine::GameObject* root = fx->effectRoot.GetAlive()) root->transform().SetLocalScale(glm::vec3(0.5f));
  }
  harness->Step(6);
  EXPECT_TRUE(harness->CapturePng(kArtifacts + "/board_effects.png"));
  for (size_t i = 0; i < spots.size(); ++i)
    EXPECT_GT(change(pixel(spots[i].screen), spots[i].before), 60) << "effect " << i << " at " << spots[i].screen.x << "," << spots[i].screen.y;
}

namespace {

// Levels 1, 12, 24 and 40 as the player meets them: every goods a picture card of the one goods atlas
// (same mesh, same texture), the whole board in a handful of instanced draws, captured for a look.
class LevelLookTest : public LevelCaptureTest, public ::testing::WithParamInterface<int> {};

TEST_P(LevelLookTest, EveryGoodsIsACardOfTheOneAtlasDrawnInAFewInstancedDraws) {
  const int id = GetParam();
  Start(Level(id));
  harness->Step(2);
  EXPECT_TRUE(harness->CapturePng(kArtifacts + "/level_" + std::to_string(id) + ".png"));
  const auto& stats = engine::RenderSystem::Get().lastFrameStats();
  const engine::Mesh* card = nullptr;
  const engine::Texture* atlas = nullptr;
  int goods = 0, hidden = 0, chained = 0, gold = 0;
  for (GoodsBox* b : gc->Boxes)
    for (int layer = 0; layer < 2; ++layer)
      for (int slot = 0; slot < 3; ++slot) {
        Goods* g = b->GetGoods(layer, slot);
        if (!g || !g->HasView() || g->IsGift) continue;
        engine::Transform* model = g->View->RootTransform()->Find("model");
        ASSERT_TRUE(model) << g->EntityName;
        auto* filter = model->gameObject()->GetComponent<engine::MeshFilter>();
        auto* renderer = model->gameObject()->GetComponent<engine::MeshRenderer>();
        ASSERT_TRUE(filter && renderer && renderer->sharedMaterial()) << g->EntityName;
        if (!card) card = filter->mesh().get(), atlas = renderer->sharedMaterial()->mainTexture().get();
        EXPECT_EQ(filter->mesh().get(), card) << g->EntityName << " is not a picture card";
        EXPECT_EQ(renderer->sharedMaterial()->mainTexture().get(), atlas) << g->EntityName;
        ++goods, hidden += g->IsHidden, chained += g->HasLockChain, gold += g->GoldCoat > 0;
      }
  ASSERT_GT(goods, 0);
  ASSERT_TRUE(card && card->name == "goods_card");
  EXPECT_GT(stats.instancedDraws, 0);
  EXPECT_LE(stats.instancedDraws, 24) << "the board's goods should batch by state, not by kind";
  std::cout << "level " << id << ": " << goods << " goods (" << hidden << " hidden, " << chained << " chained, " << gold
            << " gold), " << stats.drawCalls << " draw calls, " << stats.instancedDraws << " instanced\n";
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelLookTest, ::testing::Values(1, 12, 24, 40));

}  // namespace
