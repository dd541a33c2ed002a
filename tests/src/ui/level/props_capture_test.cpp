// The buy-prop popup over the HUD and the pre-prop start show on offscreen GL, kept under
// <build>/test-artifacts; and the popup's and the idle hint's texts fit their boxes in every language.
#include <filesystem>

#include "BuildPaths.h"
#include "engine/ui/UITesting.h"
#include "src/core/ZEventSystem.h"
#include "src/core/ids/event/OnGuideUseShuffle.h"
#include "src/core/ids/view/BuyProp.h"
#include "src/core/ids/view/Game.h"
#include "src/core/ui/LanguageMgr.h"
#include "src/ui/level/LevelPropNodes.h"
#include "src/ui/level/UIBuyPropView.h"
#include "tests/src/ui/level/HudTestSupport.h"

namespace {

const std::string kArtifacts = std::string(GAME_BINARY_DIR) + "/test-artifacts";
using PDS = PlayerDataStore;
using K = PlayerDataKey;
using E = UIGameViewBinder;
using B = UIBuyPropViewBinder;

class PropsCaptureTest : public HudTest {
 protected:
  PropsCaptureTest() : HudTest({.graphics = true, .width = 1080, .height = 1920}) {}
  void SetUp() override {
    HudTest::SetUp();
    ScreenUtil::ScreenWidth() = 1080;
    ScreenUtil::ScreenHeight() = 1920;
    GameController::screenSizeOverride() = glm::ivec2(1080, 1920);
    mgr().ResizeAll();
    PDS::SetInt(K::CurLevel, 15);
    std::filesystem::create_directories(kArtifacts);
  }
  engine::RectTransform* ShuffleRect() {
    return dynamic_cast<engine::RectTransform*>(&hud()->GetPropNode(ItemId::Prop3)->gameObject()->transform());
  }
  void Capture(const std::string& file) { ASSERT_TRUE(harness->CapturePng(kArtifacts + "/" + file)); }
  glm::u8vec4 Pixel(float x, float yFromTop) const {
    return harness->ReadPixel(static_cast<int>(x), static_cast<int>(yFromTop));
  }
  void ExpectFits(const std::string& name, engine::RichText* text) {
    ASSERT_NE(text, nullptr) << name;
    const engine::TextLayoutResult& l = text->layout();
    EXPECT_FALSE(l.overflow) << name << ": " << text->text();
    EXPECT_LE(l.width, text->rectTransform()->size().x + 1.f) << name << ": " << text->text();
  }
};

}  // namespace

// One process, both pictures: the popup for the magnifier (3 for 1500, no video ready: the buy
// button alone in the middle), then the three pre-props popping in on their circle at a level's start.
TEST_F(PropsCaptureTest, TheBuyPopupAndThePrePropShow) {
  ASSERT_TRUE(harness->hasGraphics());
  ASSERT_TRUE(Enter(11));
  ASSERT_TRUE(harness->StepUntil([&] { return gc->State == GameState::Play && gc->AreAllBoxesIdle(); }, 900));
  ASSERT_TRUE(mgr().OpenView(ViewIds::BuyProp, engine::Args{ItemId::Prop1, 3, 500}));
  SettleView(ViewIds::BuyProp);
  Step(5);
  Capture("buy_prop_prop1.png");
  UIBuyPropView* v = mgr().GetView<UIBuyPropView>(ViewIds::BuyProp);
  ASSERT_NE(v, nullptr);
  EXPECT_FLOAT_EQ(v->elements().Rect(B::BuyBtn)->anchoredPosition().x, 0.f);
  EXPECT_FALSE(v->elements().Object(B::AdBtn)->activeSelf());
  // The dimmed background and the light panel in the middle.
  const glm::u8vec4 bg = Pixel(30.f, 960.f), panel = Pixel(540.f, 1300.f);
  EXPECT_LT(int(bg.r) + bg.g + bg.b, int(panel.r) + panel.g + panel.b);
  mgr().CloseView(ViewIds::BuyProp);
  SettleView(ViewIds::BuyProp);
  mgr().CloseViewImmediate(ViewIds::Game);
  gc->DestroyScene();

  for (ItemId p : {ItemId::PreProp1, ItemId::PreProp2, ItemId::PreProp3})
    UserDataMgr::AddItem(p, 1, ItemChangeReason::None, true, true);
  const std::vector<ItemId> chosen = {ItemId::PreProp1, ItemId::PreProp2, ItemId::PreProp3};
  ASSERT_TRUE(gc->EnterLevel(true, 11, &chosen, nullptr, ItemId::None));
  ASSERT_TRUE(harness->StepUntil([&] { return gc->PrePropShowActive; }, 600));
  // Past the pop (0.5 s) and its wobble, before the icons fly off.
  Step(40, 1.f / 60.f);
  Capture("preprop_show_three.png");
  const auto& icons = hud()->PrePropIcons();
  ASSERT_GE(icons.size(), 3u);
  for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(icons[i].GetAlive()->GetRoot()->localScale().x, 1.f, 0.05f) << i;
  ASSERT_TRUE(harness->StepUntil([&] { return !gc->PrePropShowActive; }, 900));
}

// The idle hint over the shuffle button (level 15: the shuffle comes first) and the no-move guide
// dimming the screen around it, with its arrow, text and decline button.
TEST_F(PropsCaptureTest, TheIdleHintAndTheNoMoveGuide) {
  ASSERT_TRUE(harness->hasGraphics());
  ASSERT_TRUE(Enter(11));
  ASSERT_TRUE(harness->StepUntil([&] { return gc->State == GameState::Play && gc->AreAllBoxesIdle(); }, 900));
  Step(16, 1.f);
  ASSERT_EQ(hud()->HintedProp(), ItemId::Prop3);
  Step(3);
  Capture("hud_idle_hint_prop3.png");
  // The bubble sits above the button it names.
  glm::vec3 b[4], d[4];
  ShuffleRect()->GetWorldCorners(b);
  hud()->elements().Rect(E::HintPropDescRect)->GetWorldCorners(d);
  EXPECT_GT(d[0].y, b[1].y - 1.f);
  hud()->SetIdleHint(false);

  ZEventSystem::DispatchEvent(GameEventIds::OnGuideUseShuffle);
  Step(3);
  Capture("hud_no_move_guide.png");
  glm::vec3 m[4];
  hud()->elements().Rect(E::GuideNoMoveMaskRect)->GetWorldCorners(m);
  ShuffleRect()->GetWorldCorners(b);
  const glm::vec2 mc = (glm::vec2(m[0]) + glm::vec2(m[2])) * 0.5f, bc = (glm::vec2(b[0]) + glm::vec2(b[2])) * 0.5f;
  EXPECT_NEAR(mc.x, bc.x, 2.f);
  EXPECT_NEAR(mc.y, bc.y + 10.f, 2.f);
}

// The magnifier's and the freeze's effects in their widgets, in the middle of their show.
TEST_F(PropsCaptureTest, ThePropEffectWidgets) {
  ASSERT_TRUE(harness->hasGraphics());
  for (ItemId p : {ItemId::Prop1, ItemId::Prop4}) UserDataMgr::AddItem(p, 1, ItemChangeReason::None, true, true);
  ASSERT_TRUE(Enter(11));
  ASSERT_TRUE(harness->StepUntil([&] { return gc->State == GameState::Play && gc->AreAllBoxesIdle(); }, 900));
  for (auto [item, file] : {std::pair{ItemId::Prop1, "prop_magnifier_show.png"}, std::pair{ItemId::Prop4, "prop_freeze_show.png"}}) {
    auto c = engine::uitest::CenterOf(hud()->GetPropNode(item)->gameObject());
    ASSERT_TRUE(c.has_value());
    engine::uitest::Tap(*c, [this] { Step(); });
    ASSERT_TRUE(hud()->IsPropRunning());
    Step(30);
    Capture(file);
    ASSERT_TRUE(harness->StepUntil([&] { return !hud()->IsPropRunning(); }, 900));
    ASSERT_TRUE(harness->StepUntil([&] { return gc->AreAllBoxesIdle(); }, 300));
  }
}

// The popup's texts for every prop and pre-prop, the idle hint's for the three hinted props and the
// guide's decline label fit their boxes in each shipped language.
TEST_F(PropsCaptureTest, BuyPopupAndHintTextsFitInEveryLanguage) {
  ASSERT_TRUE(Enter(11));
  for (int language = 0; language < LanguageMgr::kLanguageCount; ++language) {
    SCOPED_TRACE("language " + std::to_string(language));
    LanguageMgr::currentLanguageSource() = [language] { return language; };
    for (ItemId item : {ItemId::PreProp1, ItemId::PreProp2, ItemId::PreProp3, ItemId::Prop1, ItemId::Prop2,
                        ItemId::Prop3, ItemId::Prop4}) {
      ASSERT_TRUE(mgr().OpenViewImmediate(ViewIds::BuyProp, engine::Args{item, 3, 800}));
      UIBuyPropView* v = mgr().GetView<UIBuyPropView>(ViewIds::BuyProp);
      for (int e : {B::TittleTmpu, B::DescTmpu, B::PropCountTmpu, B::PriceTmpu, B::AdTmpu})
        ExpectFits(std::string(ItemIdName(item)) + " " + std::string(B::Paths()[static_cast<size_t>(e)].path),
                   v->elements().Get<engine::RichText>(e));
      mgr().CloseViewImmediate(ViewIds::BuyProp);
    }
    hud()->OnRefresh();
    ExpectFits("refuse_txt", hud()->elements().Object(E::RefuseUseShuffleBtn)->Find("refuse_txt")->GetComponent<engine::RichText>());
    for (int i = 0; i < 3; ++i) {
      hud()->SetIdleHint(true);
      ExpectFits("hint " + std::string(ItemIdName(hud()->HintedProp())),
                 hud()->elements().Get<engine::RichText>(E::HintPropDescTmpu));
      hud()->SetIdleHint(false);
    }
  }
  LanguageMgr::currentLanguageSource() = {};
}
