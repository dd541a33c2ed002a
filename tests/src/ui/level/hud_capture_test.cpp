// Level 1 under its HUD on offscreen GL, on a phone screen and a smaller one, and with safe-area
// insets: the board lies between the panels, the panels and their texts are drawn, and every text of
// the HUD fits its box in each language. The pictures are kept under <build>/test-artifacts.
#include <filesystem>

#include "BuildPaths.h"
#include "src/core/ui/LanguageMgr.h"
#include "src/ui/level/LevelPropNodes.h"
#include "tests/src/ui/level/HudTestSupport.h"
#include "tests/support/SessionEdit.h"

namespace {

const std::string kArtifacts = std::string(GAME_BINARY_DIR) + "/test-artifacts";
using E = UIGameViewBinder;

struct Screen {
  int width, height;
  float topInset, bottomInset;  // pixels
  const char* file;
};

class HudCaptureTest : public HudTest {
 protected:
  HudCaptureTest() : HudTest({.graphics = true, .width = 1080, .height = 1920}) {}
  // A fresh engine with a window of the screen's size.
  void Open(const Screen& s) {
    screen_ = s;
    HudTest::TearDown();
    options_.width = s.width;
    options_.height = s.height;
    HudTest::SetUp();
  }
  const Screen& GetParam() const { return screen_; }
  Screen screen_{1080, 1920, 0.f, 0.f, ""};
  void CaptureLevelOne();

  // Pixel (x, y) with y counted from the top of the picture.
  glm::u8vec4 Pixel(float x, float yFromTop) const {
    return harness->ReadPixel(static_cast<int>(x), static_cast<int>(yFromTop));
  }
  // Any pixel of the rectangle (pixels, from the top) near white: a text is drawn there.
  bool HasLightPixel(float x0, float y0, float x1, float y1) const {
    for (float y = y0; y < y1; y += 2.f)
      for (float x = x0; x < x1; x += 2.f) {
        const glm::u8vec4 p = Pixel(x, y);
        if (p.r > 200 && p.g > 200 && p.b > 200) return true;
      }
    return false;
  }
  // The screen rectangle of an element (pixels, y from the top).
  glm::vec4 ScreenRect(int element) const {
    glm::vec3 c[4];
    const_cast<HudCaptureTest*>(this)->hud()->elements().Rect(element)->GetWorldCorners(c);
    const float h = static_cast<float>(GetParam().height);
    return {c[0].x, h - c[2].y, c[2].x, h - c[0].y};
  }
};

bool IsPanel(glm::u8vec4 p) { return p.r < 90 && p.b > p.r + 25 && p.b > p.g; }

}  // namespace

// The screens run in one process, one fresh engine each (the offscreen driver is started once).
TEST_F(HudCaptureTest, LevelOneUnderTheHudOnPhoneScreensWithAndWithoutInsets) {
  for (const Screen& screen : {Screen{1080, 1920, 0.f, 0.f, "hud_level1_1080x1920.png"},
                               Screen{720, 1280, 0.f, 0.f, "hud_level1_720x1280.png"},
                               Screen{1080, 1920, 96.f, 60.f, "hud_level1_1080x1920_insets.png"}}) {
    SCOPED_TRACE(screen.file);
    Open(screen);
    CaptureLevelOne();
  }
}

void HudCaptureTest::CaptureLevelOne() {
  ASSERT_TRUE(harness->hasGraphics());
  const Screen s = GetParam();
  ScreenUtil::ScreenWidth() = s.width;
  ScreenUtil::ScreenHeight() = s.height;
  ScreenUtil::safeArea() =
      engine::Rect(0.f, s.bottomInset, static_cast<float>(s.width), static_cast<float>(s.height) - s.topInset - s.bottomInset);
  GameController::screenSizeOverride() = glm::ivec2(s.width, s.height);
  mgr().ResizeAll();
  ASSERT_TRUE(Enter(1));
  ASSERT_TRUE(harness->StepUntil([&] { return gc->State == GameState::Play && gc->AreAllBoxesIdle(); }, 900));
  Step(30);
  std::filesystem::create_directories(kArtifacts);
  ASSERT_TRUE(harness->CapturePng(kArtifacts + "/" + s.file));

  // The board between the panels: every box's front inside the band the HUD left (1% slack for the
  // pitched camera's perspective).
  const engine::Rect vp = gc->BoardViewport;
  const float W = static_cast<float>(s.width), H = static_cast<float>(s.height);
  const float y0 = vp.y * H - 0.01f * H, y1 = vp.yMax() * H + 0.01f * H;
  engine::Camera* cam = gc->GetCamera();
  for (const GoodsBox* b : gc->Boxes) {
    const GoodsBoxMeta* meta = GoodsBox::GetMeta(static_cast<int>(b->GetBoxType()));
    const float left = float(b->Column) * GameController::CellWidth;
    const float bottom = float(b->Row) * GameController::RowHeight + (b->SitsOnRowBase() ? 0.f : GameController::RowLift);
    for (float dy : {0.f, 1.f}) {
      const glm::vec3 local{left, bottom + dy * float(meta->H) * GameController::RowHeight, 0.f};
      const glm::vec3 p = cam->WorldToScreenPoint(gc->GetGameRoot()->TransformPoint(local));
      EXPECT_GE(p.y, y0) << "box " << b->Placement.Serial << " reaches into the bottom panel";
      EXPECT_LE(p.y, y1) << "box " << b->Placement.Serial << " reaches into the top panel";
    }
  }
  // The top panel starts below the top inset and the prop bar above the bottom one.
  const glm::vec4 top = ScreenRect(E::TopRect);
  EXPECT_NEAR(top.y, s.topInset, 1.5f);
  const glm::vec4 props = ScreenRect(E::PropRect);
  EXPECT_NEAR(props.w, H - s.bottomInset, 1.5f);
  EXPECT_NEAR(H - vp.yMax() * H, top.w, 1.5f);

  // Panels drawn in their colour, texts light on them.
  EXPECT_TRUE(IsPanel(Pixel(12.f, top.y + 60.f))) << "top panel";
  EXPECT_TRUE(IsPanel(Pixel(12.f, H - s.bottomInset - 12.f))) << "bottom panel";
  const glm::vec4 title = ScreenRect(E::TopLevelTmpu);
  EXPECT_TRUE(HasLightPixel(title.x, title.y, title.z, title.w)) << "the level title";
  const glm::vec4 time = ScreenRect(E::TopTimeTmpu);
  EXPECT_TRUE(HasLightPixel(time.x, time.y, time.z, time.w)) << "the countdown";
  const glm::vec4 progress = ScreenRect(E::TopGameProTmpu);
  EXPECT_TRUE(HasLightPixel(progress.x, progress.y, progress.z, progress.w)) << "the progress text";
  (void)W;
}


namespace {

class HudTextFitTest : public HudTest {
 protected:
  HudTextFitTest() : HudTest({.graphics = true, .width = 540, .height = 960}) {}
};

// Every text the HUD and its prop buttons write fits its box in each shipped language, with the
// longest values the texts take (a three-digit level, the combo at its table's end, the maximum).
TEST_F(HudTextFitTest, EveryHudTextFitsItsBoxInEveryLanguage) {
  ASSERT_TRUE(Enter(1));
  UIGameView* view = hud();
  for (int language = 0; language < LanguageMgr::kLanguageCount; ++language) {
    SCOPED_TRACE("language " + std::to_string(language));
    LanguageMgr::currentLanguageSource() = [language] { return language; };
    ChangeSession(*gc, [](LevelSession& s) { s.LevelId = 888; });
    gc->Combo = 19;
    view->OnRefresh();
    std::vector<std::pair<std::string, engine::RichText*>> texts;
    for (int e : {E::TopLevelTmpu, E::ComboTmpu, E::GuideNoMoveDescTmpu})
      texts.emplace_back(std::string(E::Paths()[static_cast<size_t>(e)].path), view->elements().Get<engine::RichText>(e));
    gc->Combo = 25;
    view->OnRefresh();
    texts.emplace_back("combo max", view->elements().Get<engine::RichText>(E::ComboTmpu));
    for (ItemId item : {ItemId::Prop1, ItemId::Prop4})
      for (int e : {UICommonGamePropNodeBinder::UnlockLvTmpu, UICommonGamePropNodeBinder::FreeTmpu})
        texts.emplace_back(ItemIdName(item), view->GetPropNode(item)->elements().Get<engine::RichText>(e));
    for (auto& [name, text] : texts) {
      ASSERT_NE(text, nullptr) << name;
      const engine::TextLayoutResult& l = text->layout();
      const glm::vec2 box = text->rectTransform()->size();
      EXPECT_FALSE(l.overflow) << name << ": " << text->text();
      EXPECT_LE(l.width, box.x + 1.f) << name << ": " << text->text();
      // The combo text pops to 1.7 times its size on each change: even then it stays on its tag.
      if (text == view->elements().Get<engine::RichText>(E::ComboTmpu)) {
        const glm::vec2 tag = view->elements().Rect(E::ComboRect)->size();
        EXPECT_LE(l.width * 1.7f, tag.x) << name << ": " << text->text();
        EXPECT_LE(l.height * 1.7f, tag.y) << name << ": " << text->text();
      }
    }
  }
  LanguageMgr::currentLanguageSource() = {};
}

}  // namespace
