// The contact sheet: the game booted at 1080x1920 on a level-5 player, then every view it has opened
// over the main screen in turn and drawn into one picture, <build>/test-artifacts/contact_sheet.png:
// a small tile per view with the view's name, so the whole look can be judged at once. The views
// are shared out over a few cases that run side by side; each keeps its tiles
// (contact_sheet/tiles/<View>.png) and draws the sheet again from every tile there is, so the sheet
// is whole once all of them have run. Each full capture is kept too (contact_sheet/<View>.png) when
// CONTACT_SHEET_FULL is set.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "BuildPaths.h"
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
#include "src/core/ViewIdFwd.h"
#include "src/core/ids/view/Background.h"
#include "src/core/ids/view/Game.h"
#include "src/core/ids/view/Main.h"
#include "src/core/res/ComponentRegistry.h"
#include "src/core/scene/SceneSwitcher.h"
#include "src/core/view/UIMgr.h"
#include "src/core/view/ViewRegistry.h"
#include "src/player/PlayerDataStore.h"
#include "src/startup/GameSubsystems.h"
#include "src/startup/StartupScenes.h"
#include "tests/src/startup/startup_fixture.h"
#include "tests/support/EveryView.h"

namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 1080, kHeight = 1920;
constexpr int kTileW = 216, kTileH = 384, kColumns = 10, kParts = 4;

// A box-filtered copy of a frame at tile size.
engine::Image Tile(const engine::Image& src) {
  engine::Image tile;
  tile.width = kTileW;
  tile.height = kTileH;
  tile.rgba.resize(size_t(kTileW * kTileH * 4));
  const int sx = src.width / kTileW, sy = src.height / kTileH;
  for (int y = 0; y < kTileH; ++y)
    for (int x = 0; x < kTileW; ++x) {
      int sum[3] = {0, 0, 0};
      for (int j = 0; j < sy; ++j)
        for (int i = 0; i < sx; ++i) {
          const glm::u8vec4 p = src.At(x * sx + i, y * sy + j);
          sum[0] += p.r, sum[1] += p.g, sum[2] += p.b;
        }
      uint8_t* out = &tile.rgba[size_t((y * kTileW + x) * 4)];
      for (int c = 0; c < 3; ++c) out[c] = uint8_t(sum[c] / (sx * sy));
      out[3] = 255;
    }
  return tile;
}

// The sheet from every view's kept tile (a dark gap where a view has none yet), written whole
// under a name of its own and then moved into place, so a reader never sees half a sheet.
void WriteSheet(const std::vector<ViewId>& views, const fs::path& tiles, const fs::path& out) {
  engine::Image sheet;
  sheet.width = kTileW * kColumns;
  sheet.height = kTileH * int((views.size() + kColumns - 1) / kColumns);
  sheet.rgba.assign(size_t(sheet.width * sheet.height * 4), 40);
  for (size_t i = 3; i < sheet.rgba.size(); i += 4) sheet.rgba[i] = 255;
  for (size_t n = 0; n < views.size(); ++n) {
    const engine::Image tile = engine::Image::LoadPng((tiles / (std::string(ViewIdName(views[n])) + ".png")).string());
    if (tile.width != kTileW || tile.height != kTileH) continue;
    const int col = int(n % kColumns), row = int(n / kColumns);
    for (int y = 0; y < kTileH; ++y)
      std::copy_n(&tile.rgba[size_t(y * kTileW * 4)], kTileW * 4,
                  &sheet.rgba[size_t(((row * kTileH + y) * sheet.width + col * kTileW) * 4)]);
  }
  const fs::path tmp = out.string() + ".part" + std::to_string(::getpid());
  std::error_code ec;
  if (sheet.SavePng(tmp.string())) fs::rename(tmp, out, ec);
  if (ec) fs::remove(tmp, ec);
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

class ContactSheet : public ::testing::TestWithParam<int> {};

TEST_P(ContactSheet, EveryViewAt1080x1920InOnePicture) {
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
  ASSERT_TRUE(h.StepUntil([&] { return ui.IsViewOpen(ViewIds::Main) && !ui.GetController(ViewIds::Main)->IsBusy; }, 600, 0.25f));
  h.Step(4, 0.25f);

  // The views open on the main screen now stay; everything a tile opens is closed after it.
  std::vector<ViewId> base;
  for (const auto& [id, ctrl] : ui.Controllers())
    if (ui.IsViewOpen(id)) base.push_back(id);

  std::vector<ViewId> views = {ViewIds::Main};
  // The main screen is the sheet's first tile; the board's screens are shown by the level captures.
  for (ViewId id : everyview::OpenWalk())
    if (id != ViewIds::Main) views.push_back(id);

  const fs::path dir = fs::path(GAME_BINARY_DIR) / "test-artifacts";
  const fs::path tiles = dir / "contact_sheet" / "tiles";
  fs::create_directories(tiles);
  const bool keepEach = std::getenv("CONTACT_SHEET_FULL") != nullptr;

  NameStrip strip;
  int mine = 0, drawn = 0;
  for (size_t n = size_t(GetParam()); n < views.size(); n += kParts) {
    const ViewId id = views[n];
    const std::string name(ViewIdName(id));
    SCOPED_TRACE(name);
    ++mine;
    if (id != ViewIds::Main && !ui.OpenViewImmediate(id, {})) {
      // A view the manager will not open from the main screen (a tool's panel without its tool,
      // the fly layer) leaves a gap on the sheet.
      std::printf("[contact sheet] not opened from the main screen: %s\n", name.c_str());
      continue;
    }
    strip.label->SetText(name);
    h.Step(1, 0.5f);  // one frame long enough for the view's own entrance
    const engine::Image& frame = h.lastFrame();
    ASSERT_EQ(frame.width, kWidth);
    ASSERT_EQ(frame.height, kHeight);
    if (keepEach) frame.SavePng((dir / "contact_sheet" / (name + ".png")).string());
    EXPECT_TRUE(Tile(frame).SavePng((tiles / (name + ".png")).string()));
    ++drawn;
    for (const auto& [open, ctrl] : ui.Controllers())
      if (ui.IsViewOpen(open) && std::find(base.begin(), base.end(), open) == base.end()) ui.CloseViewImmediate(open);
  }
  EXPECT_GE(drawn, mine - 2);
  WriteSheet(views, tiles, dir / "contact_sheet.png");

  PlatformServices::UninstallLocal();
  GameContext::Current().Clear();
}

INSTANTIATE_TEST_SUITE_P(Parts, ContactSheet, ::testing::Range(0, kParts),
                         [](const ::testing::TestParamInfo<int>& p) { return "Part" + std::to_string(p.param + 1); });
