// The contact sheet: the game booted at 1080x1920 on a level-5 player, then every view it has opened
// over the main screen in turn and drawn into one picture, <build>/test-artifacts/contact_sheet.png:
// a small tile per view with the view's name, so the whole look can be judged at once. Each full
// capture is kept beside it (contact_sheet/<View>.png) when CONTACT_SHEET_FULL is set.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Window.h"
#include "engine/storage/EngineStore.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "platform/PlatformServices.h"
#include "src/core/GameContext.h"
#include "src/core/ViewId.h"
#include "src/core/res/ComponentRegistry.h"
#include "src/core/scene/SceneSwitcher.h"
#include "src/core/view/UIMgr.h"
#include "src/core/view/ViewRegistry.h"
#include "src/player/PlayerDataStore.h"
#include "src/startup/GameSubsystems.h"
#include "src/startup/StartupScenes.h"
#include "tests/src/startup/startup_fixture.h"

namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 1080, kHeight = 1920;
constexpr int kTileW = 216, kTileH = 384, kColumns = 10;

// The views that are not screens of their own: the main screen is the sheet's first tile, the
// background sits behind every view, and the game view is the board's, shown by the level captures.
const std::set<ViewId> kNotOnTheSheet = {ViewId::None, ViewId::Background, ViewId::Game};

// A box-filtered copy of `src` into the tile at (col, row) of `sheet`.
void DrawTile(const engine::Image& src, engine::Image& sheet, int col, int row) {
  const int sx = src.width / kTileW, sy = src.height / kTileH;
  for (int y = 0; y < kTileH; ++y)
    for (int x = 0; x < kTileW; ++x) {
      int sum[4] = {0, 0, 0, 0};
      for (int j = 0; j < sy; ++j)
        for (int i = 0; i < sx; ++i) {
          const glm::u8vec4 p = src.At(x * sx + i, y * sy + j);
          sum[0] += p.r, sum[1] += p.g, sum[2] += p.b, sum[3] += p.a;
        }
      uint8_t* out = &sheet.rgba[size_t(((row * kTileH + y) * sheet.width + col * kTileW + x) * 4)];
      for (int c = 0; c < 3; ++c) out[c] = uint8_t(sum[c] / (sx * sy));
      out[3] = 255;
    }
}

// A strip across the top of the window with the view's name, drawn above every view.
struct NameStrip {
  engine::Text* label = nullptr;
  NameStrip() {
    engine::GameObject* canvas = engine::UISystem::CreateRootCanvas("ContactSheetName", 30000);
    canvas->GetComponent<engine::Canvas>()->SetSortingLayerName("Overlay");
    engine::GameObject* strip = engine::UISystem::CreateUIObject("Strip", canvas);
    auto* rect = strip->GetComponent<engine::RectTransform>();
    rect->SetAnchors({0.f, 1.f}, {1.f, 1.f});
    rect->SetPivot({0.5f, 1.f});
    rect->SetAnchoredPosition({0.f, 0.f});
    rect->SetSizeDelta({0.f, 170.f});
    auto* back = strip->AddComponent<engine::UIImage>();
    back->SetColor(engine::Color(0.f, 0.f, 0.f, 0.8f));
    back->raycastTarget = false;
    engine::GameObject* text = engine::UISystem::CreateUIObject("Name", strip);
    text->GetComponent<engine::RectTransform>()->StretchToParent();
    label = text->AddComponent<engine::Text>();
    label->SetFontSize(110.f);
    label->SetResizeTextForBestFit(true);
    label->SetResizeTextMinSize(40);
    label->SetResizeTextMaxSize(110);
    label->SetAlignment(engine::TextAlignment::MiddleCenter);
    label->SetColor(engine::Color::white());
    label->raycastTarget = false;
  }
};

}  // namespace

TEST(ContactSheet, EveryViewAt1080x1920InOnePicture) {
  StartupFixture fixture;
  engine::testing::Harness h({.graphics = true, .width = kWidth, .height = kHeight});
  ASSERT_TRUE(h.hasGraphics());
  PlatformServices::InstallLocal();
  GameContext& game = GameContext::Current().WithEngine(&h.engine());
  GameSubsystems::InstallAll(game);
  StartupScenes::RegisterAll(h.scenes());
  engine::StoreOf(h.engine());
  PlayerDataStore::SetInt(PlayerDataKey::HasInit, 1);
  PlayerDataStore::SetInt(PlayerDataKey::CurLevel, 5);
  PlayerDataStore::SetBool(PlayerDataKey::HasBuyNewbieGift, true);
  h.scenes().LoadScene(static_cast<int>(SceneId::Init));
  UIMgr& ui = UIMgr::Instance();
  ASSERT_TRUE(h.StepUntil([&] { return ui.IsViewOpen(ViewId::Main) && !ui.GetController(ViewId::Main)->IsBusy; }, 600, 0.1f));
  h.Step(10, 0.1f);
  std::printf("[contact sheet] booted at frame %d\n", engine::Time::frameCount());

  // The views open on the main screen now stay; everything a tile opens is closed after it.
  std::vector<ViewId> base;
  for (const auto& [id, ctrl] : ui.Controllers())
    if (ui.IsViewOpen(id)) base.push_back(id);

  std::vector<ViewId> views = {ViewId::Main};
  for (ViewId id : ViewRegistry::ControllerOrder())
    if (id != ViewId::Main && !kNotOnTheSheet.count(id)) views.push_back(id);

  const fs::path dir = fs::path(GAME_BINARY_DIR) / "test-artifacts";
  fs::create_directories(dir / "contact_sheet");
  const int rows = int(views.size() + kColumns - 1) / kColumns;
  engine::Image sheet;
  sheet.width = kTileW * kColumns;
  sheet.height = kTileH * rows;
  sheet.rgba.assign(size_t(sheet.width * sheet.height * 4), 40);
  for (size_t i = 3; i < sheet.rgba.size(); i += 4) sheet.rgba[i] = 255;
  const bool keepEach = std::getenv("CONTACT_SHEET_FULL") != nullptr;

  NameStrip strip;
  std::vector<std::string> notOpened;
  int tile = 0;
  for (ViewId id : views) {
    const std::string name(ViewIdName(id));
    SCOPED_TRACE(name);
    if (id != ViewId::Main && !ui.OpenViewImmediate(id, {})) {
      notOpened.push_back(name);
      continue;
    }
    strip.label->SetText(name);
    h.Step(1, 0.5f);  // one frame long enough for the view's own entrance
    const engine::Image& frame = h.lastFrame();
    ASSERT_EQ(frame.width, kWidth);
    ASSERT_EQ(frame.height, kHeight);
    if (keepEach) frame.SavePng((dir / "contact_sheet" / (name + ".png")).string());
    DrawTile(frame, sheet, tile % kColumns, tile / kColumns);
    ++tile;
    for (const auto& [open, ctrl] : ui.Controllers())
      if (ui.IsViewOpen(open) && std::find(base.begin(), base.end(), open) == base.end()) ui.CloseViewImmediate(open);
  }
  EXPECT_TRUE(sheet.SavePng((dir / "contact_sheet.png").string()));
  // A view the manager would not open from the main screen is named, so the sheet's gaps are known.
  for (const auto& n : notOpened) std::printf("[contact sheet] not opened from the main screen: %s\n", n.c_str());
  EXPECT_GE(tile, int(views.size()) / 2);

  PlatformServices::UninstallLocal();
  GameContext::Current().Clear();
}
