// The level HUD over a real level: its template against what it binds, the busy gate, the
// countdown's rate, the displays, the fly-ins and their pools, the events it routes while visible,
// and the state tables of the prop, pre-prop and item tiles.
#include <set>

#include "engine/core/Time.h"
#include "src/core/ZEventSystem.h"
#include "src/core/config/DeveloperMode.h"
#include "src/core/gameutil/Calendar.h"
#include "src/core/ids/event/FlyGameStar.h"
#include "src/core/ids/event/OnAddProp.h"
#include "src/core/ids/event/OnGameComboChange.h"
#include "src/core/ids/event/OnRefreshDuration.h"
#include "src/core/ids/event/OnShowAddStar.h"
#include "src/core/ids/event/OnShowCombo.h"
#include "src/core/ids/event/OnShowFreezeTime.h"
#include "src/core/ids/event/OnShowGameCollectActivity.h"
#include "src/core/ids/event/RequestGameBusyCount.h"
#include "src/core/ids/event/RequestGameBusyTime.h"
#include "src/core/ids/view/Game.h"
#include "src/core/res/names/PrefabName/UI_COMMON_PRE_PROP_NODE.h"
#include "src/core/res/names/PrefabName/UI_GAME_FLY_STAR.h"
#include "src/core/res/names/PrefabName/UI_GAME_SHOW_COLLECT.h"
#include "src/core/res/names/PrefabName/UI_GAME_SHOW_COMBO_TXT.h"
#include "src/core/res/names/PrefabName/UI_PROP_QUAD_WIDGET.h"
#include "src/core/res/names/SpriteName/UI_COMMON_COMBO_TEXT_1.h"
#include "src/core/res/names/SpriteName/UI_COMMON_COMBO_TEXT_12.h"
#include "src/core/res/names/SpriteName/UI_GAME_PAUSE_SUPER_HARD.h"
#include "src/levels/LevelPlay.h"
#include "src/player/timed/InfiniteItemTimer.h"
#include "src/ui/level/LevelPropNodes.h"
#include "tests/src/ui/level/HudTestSupport.h"
#include "tests/support/SessionEdit.h"

using PDS = PlayerDataStore;
using K = PlayerDataKey;
using E = UIGameViewBinder;

namespace {

// A widget made from its template under the view root, for the state tables.
template <class T>
T* MakeWidget(PrefabName prefab) {
  std::shared_ptr<PrefabTemplate> tpl = ResMgr::InstanceIfAlive()->GetPrefab(prefab);
  if (!tpl) return nullptr;
  engine::GameObject* go = tpl->Instantiate(UIViewRoot::InstanceIfAlive()->RootTransform->gameObject());
  return go ? go->GetComponent<T>() : nullptr;
}

bool Active(const ElementBinder& e, int i) { return e.Object(i) && e.Object(i)->activeSelf(); }

}  // namespace

// The HUD's template and its widgets' hold every path their classes bind, each of its kind; the
// fly-in templates carry what the pools take.
TEST_F(HudTest, TemplatesHoldEveryBoundPathOfItsKind) {
  ASSERT_TRUE(Enter(1));
  UIGameView* view = hud();
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->missingBindings().empty());
  EXPECT_TRUE(view->elements().missing().empty());
  EXPECT_TRUE(view->elements().wrongKinds().empty());
  EXPECT_EQ(view->boundPaths().size(), UIGameViewBinder::Paths().size());
  for (ItemId item : {ItemId::Prop1, ItemId::Prop2, ItemId::Prop3, ItemId::Prop4}) {
    UICommonGamePropNode* node = view->GetPropNode(item);
    ASSERT_NE(node, nullptr) << ItemIdName(item);
    EXPECT_TRUE(node->elements().missing().empty());
    EXPECT_TRUE(node->elements().wrongKinds().empty());
    EXPECT_NE(node->GetImage(), nullptr);
  }
  auto* pre = MakeWidget<UICommonPrePropNode>(PrefabNames::UI_COMMON_PRE_PROP_NODE);
  ASSERT_NE(pre, nullptr);
  pre->Init(ItemId::PreProp1, 1);
  EXPECT_TRUE(pre->elements().missing().empty());
  EXPECT_TRUE(pre->elements().wrongKinds().empty());
  auto* quad = MakeWidget<UIPropQuadWidget>(PrefabNames::UI_PROP_QUAD_WIDGET);
  ASSERT_NE(quad, nullptr);
  quad->SetProp({ItemId::Coin, 1});
  EXPECT_TRUE(quad->elements().missing().empty());
  EXPECT_TRUE(quad->elements().wrongKinds().empty());
  EXPECT_NE(MakeWidget<UIGameShowComboTxt>(PrefabNames::UI_GAME_SHOW_COMBO_TXT), nullptr);
  EXPECT_NE(MakeWidget<engine::UIImage>(PrefabNames::UI_GAME_FLY_STAR), nullptr);
  EXPECT_NE(MakeWidget<engine::UIImage>(PrefabNames::UI_GAME_SHOW_COLLECT), nullptr);
}

// The HUD starts the level: the board is built in the viewport it measured between its panels, the
// title, stars and full progress bar are shown and the countdown appears on the next frame.
TEST_F(HudTest, TheHudStartsTheLevelInTheAreaBetweenItsPanels) {
  ASSERT_TRUE(Port<LevelHud>::Get().DrivesLevelStart());
  ASSERT_TRUE(Enter(1));
  UIGameView* view = hud();
  EXPECT_TRUE(gc->GameRoot.GetAlive());
  EXPECT_FALSE(gc->Boxes.empty());
  const engine::Rect vp = gc->BoardViewport;
  const engine::Rect expected = view->ComputeBoardViewport();
  EXPECT_FLOAT_EQ(vp.y, expected.y);
  EXPECT_FLOAT_EQ(vp.height, expected.height);
  const float H = view->rect()->rect().height;
  engine::RectTransform* bottom = view->elements().Rect(E::BottomRect);
  engine::RectTransform* top = view->elements().Rect(E::TopRect);
  EXPECT_NEAR(vp.y * H, bottom->sizeDelta().y, 0.5f);
  EXPECT_NEAR((vp.y + vp.height) * H, H - top->sizeDelta().y, 0.5f);
  EXPECT_GT(vp.height, 0.55f);
  EXPECT_TRUE(Logged("viewPort "));

  EXPECT_EQ(Text(E::TopLevelTmpu)->text(), "Level 1");
  EXPECT_EQ(Text(E::TopStarTmpu)->text(), "0");
  auto* bar = view->elements().Get<engine::UIImage>(E::TopGamePro);
  EXPECT_FLOAT_EQ(bar->fillAmount(), 1.f);
  EXPECT_EQ(Text(E::TopGameProTmpu)->text(), std::to_string(gc->GoodsTotal) + "/" + std::to_string(gc->GoodsTotal));
  Step();
  EXPECT_EQ(Text(E::TopTimeTmpu)->text(), GameUtil::FormatMinSec(gc->TimeLeft));
  EXPECT_FALSE(Shown(E::ComboRect));
  EXPECT_TRUE(Shown(E::TopStarIconRect));
  EXPECT_FALSE(Shown(E::TopDoubleStarIconRect));
  EXPECT_FALSE(Shown(E::FreezeTimeRect));
  // The frost overlay sits in the middle of the screen-wide freeze area, not at its corner.
  engine::RectTransform* freeze = view->elements().Rect(E::FreezeTimeRect);
  ASSERT_TRUE(freeze && freeze->childCount() > 0);
  const glm::vec3 middle = freeze->TransformPoint(glm::vec3(freeze->rect().center(), 0.f));
  EXPECT_NEAR(freeze->GetChild(0)->position().x, middle.x, 0.5f);
  EXPECT_NEAR(freeze->GetChild(0)->position().y, middle.y, 0.5f);

  // Closing the HUD takes the board scene with it.
  ASSERT_TRUE(mgr().CloseViewImmediate(ViewIds::Game));
  EXPECT_FALSE(gc->GameRoot.GetAlive());
}

// The level screenshot takes the board apart and wins the level: a player never sees its button,
// developer mode shows it.
TEST_F(HudTest, TheLevelScreenshotButtonIsForDeveloperModeOnly) {
  for (const bool developer : {false, true}) {
    SCOPED_TRACE(developer);
    DeveloperMode::Set(developer);
    ASSERT_TRUE(Enter(1));
    EXPECT_EQ(hud()->elements().Object(E::CaptureBtn)->activeSelf(), developer);
    ASSERT_TRUE(mgr().CloseViewImmediate(ViewIds::Game));
  }
  DeveloperMode::Set(false);
}

// Safe-area insets push the top panel down and lift the prop bar; the board gets what is left.
TEST_F(HudTest, SafeAreaInsetsMoveThePanelsAndShrinkTheBoardViewport) {
  ASSERT_TRUE(Enter(1));
  const engine::Rect plain = gc->BoardViewport;
  mgr().CloseViewImmediate(ViewIds::Game);
  // A notch of 50 pixels at the top and a home bar of 30 at the bottom of the 540 x 960 screen.
  ScreenUtil::ScreenWidth() = 540;
  ScreenUtil::ScreenHeight() = 960;
  ScreenUtil::safeArea() = engine::Rect(0.f, 30.f, 540.f, 960.f - 30.f - 50.f);
  mgr().ResizeAll();
  ASSERT_TRUE(Enter(1));
  UIGameView* view = hud();
  const float H = view->rect()->rect().height;
  EXPECT_NEAR(view->elements().Rect(E::TopRect)->anchoredPosition().y, -50.f / 960.f * H, 0.5f);
  EXPECT_NEAR(view->elements().Rect(E::PropRect)->anchoredPosition().y, 30.f / 960.f * H, 0.5f);
  const engine::Rect inset = gc->BoardViewport;
  EXPECT_GT(inset.y, plain.y);
  EXPECT_LT(inset.y + inset.height, plain.y + plain.height);
}

// Overlapping busy requests keep the gate closed until the latest moment; releases without a take
// never go below 0; a new level opens the gate a cut-short routine left closed.
TEST_F(HudTest, TheBusyGateHoldsUntilTheLatestRequestAndALevelStartOpensIt) {
  ASSERT_TRUE(Enter(1));
  UIGameView* view = hud();
  harness->StepUntil([] { return engine::Time::time() >= 10.f; }, 2000);
  const float t0 = engine::Time::time();
  ZEventSystem::DispatchEvent(GameEventIds::RequestGameBusyTime, engine::Args{0.6f});
  Step(6);  // 0.1 s
  ZEventSystem::DispatchEvent(GameEventIds::RequestGameBusyTime, engine::Args{0.2f});
  EXPECT_TRUE(Port<LevelHudGate>::Get().IsBusy());
  harness->StepUntil([&] { return engine::Time::time() >= t0 + 0.58f; }, 200);
  EXPECT_TRUE(view->IsBusy()) << "the later, shorter request must not shorten the first";
  harness->StepUntil([&] { return engine::Time::time() >= t0 + 0.62f; }, 200);
  EXPECT_FALSE(view->IsBusy());

  ZEventSystem::DispatchEvent(GameEventIds::RequestGameBusyCount, engine::Args{true});
  ZEventSystem::DispatchEvent(GameEventIds::RequestGameBusyCount, engine::Args{true});
  ZEventSystem::DispatchEvent(GameEventIds::RequestGameBusyCount, engine::Args{false});
  EXPECT_TRUE(view->IsBusy());
  for (int i = 0; i < 3; ++i) ZEventSystem::DispatchEvent(GameEventIds::RequestGameBusyCount, engine::Args{false});
  EXPECT_EQ(view->BusyCount(), 0);
  EXPECT_FALSE(view->IsBusy());
  ZEventSystem::DispatchEvent(GameEventIds::RequestGameBusyCount, engine::Args{true});
  ZEventSystem::DispatchEvent(GameEventIds::RequestGameBusyTime, engine::Args{30.f});
  EXPECT_TRUE(Port<LevelHudGate>::Get().IsBusy());
  // The restart: the unmatched take and the long wait belonged to the last level.
  gc->EnterLevel(true, 1, nullptr, nullptr, ItemId::None);
  EXPECT_FALSE(view->IsBusy());
  EXPECT_FALSE(Port<LevelHudGate>::Get().IsBusy());
}

// The countdown text is written at most once a second of game time, and on the next frame after
// added time.
TEST_F(HudTest, TheCountdownTextIsRewrittenOncePerSecondOrRightAfterAddedTime) {
  ASSERT_TRUE(Enter(1));
  gc->PauseCount = 1;  // the countdown stands still: only the test moves it
  Step();
  gc->TimeLeft = 100.f;
  Step();
  const std::string first = Text(E::TopTimeTmpu)->text();
  gc->TimeLeft = 90.f;
  Step(30);  // 0.5 s: not yet
  EXPECT_EQ(Text(E::TopTimeTmpu)->text(), first);
  Step(40);
  EXPECT_EQ(Text(E::TopTimeTmpu)->text(), "01:30");
  gc->TimeLeft = 150.f;
  ZEventSystem::DispatchEvent(GameEventIds::OnRefreshDuration);
  Step();
  EXPECT_EQ(Text(E::TopTimeTmpu)->text(), "02:30");
  gc->AddTime(10.f);  // the controller's own dispatch
  Step();
  EXPECT_EQ(Text(E::TopTimeTmpu)->text(), "02:40");
}

// The combo label's text is written into one reused buffer: once it has grown, no combo count or
// the maximum makes it grow again (the HUD formats it without allocating during play).
TEST(HudComboText, IsMadeInOneBufferThatStopsGrowingOnceWarm) {
  const std::string desc = "A combo label longer than any short-string buffer ";
  const std::string max = "THE LONGEST COMBO ANY PLAYER CAN REACH!";
  std::string out;
  UIGameView::FormatComboText(19, desc, max, out);
  UIGameView::FormatComboText(20, desc, max, out);
  const char* buffer = out.data();
  for (int combo : {1, 2, 9, 10, 19, 20, 0, 7}) {
    UIGameView::FormatComboText(combo, desc, max, out);
    EXPECT_EQ(out.data(), buffer) << combo;
  }
  EXPECT_EQ(out, desc + "X7");
  UIGameView::FormatComboText(25, desc, max, out);
  EXPECT_EQ(out, max) << "past the table's end";
}

// The combo bar's text at the table's end, its fill (time left over window)^3, empty for a window of
// 0, and the combo text sprites at their boundaries.
TEST_F(HudTest, ComboTextsAndSpritesAtTheirBoundaries) {
  ASSERT_TRUE(Enter(1));
  EXPECT_EQ(UIGameView::ComboText(19), "Combo X19");
  EXPECT_EQ(UIGameView::ComboText(20), "MAX COMBO!");
  gc->Combo = 3;
  gc->ComboTimer = {1.f, 2.f};
  ZEventSystem::DispatchEvent(GameEventIds::OnGameComboChange);
  Step();
  EXPECT_TRUE(Shown(E::ComboRect));
  EXPECT_EQ(Text(E::ComboTmpu)->text(), "Combo X3");
  auto* fill = hud()->elements().Get<engine::UIImage>(E::ComboPro);
  EXPECT_FLOAT_EQ(fill->fillAmount(), 0.125f);
  gc->ComboTimer = {1.f, 0.f};
  Step();
  EXPECT_FLOAT_EQ(fill->fillAmount(), 0.f);
  gc->Combo = 0;
  ZEventSystem::DispatchEvent(GameEventIds::OnGameComboChange);
  EXPECT_FALSE(Shown(E::ComboRect));

  auto* combo = MakeWidget<UIGameShowComboTxt>(PrefabNames::UI_GAME_SHOW_COMBO_TXT);
  ASSERT_NE(combo, nullptr);
  combo->Init();
  const auto& sprites = UIGameShowComboTxt::ComboSprites();
  combo->SetCombo(2);
  EXPECT_EQ(combo->ShownSprite(), SpriteNames::UI_COMMON_COMBO_TEXT_1);
  combo->SetCombo(13);
  EXPECT_EQ(combo->ShownSprite(), SpriteNames::UI_COMMON_COMBO_TEXT_12);
  combo->SetCombo(1);
  EXPECT_TRUE(Logged("Invalid Combo 1"));
  EXPECT_EQ(combo->ShownSprite(), SpriteNames::UI_COMMON_COMBO_TEXT_12);
  std::set<SpriteName> seen;
  for (int i = 0; i < 60; ++i) {
    combo->SetCombo(25);
    seen.insert(combo->ShownSprite());
  }
  for (SpriteName s : seen) {
    const auto at = std::find(sprites.begin(), sprites.end(), s) - sprites.begin();
    EXPECT_GE(at, 5);
    EXPECT_LE(at, 11);
  }
  EXPECT_GT(seen.size(), 3u);
}

// A star flies from the cleared layer to the counter; the stars count only when it lands, and the
// next star reuses the icon.
TEST_F(HudTest, StarsAreAddedOnlyWhenTheirFlyInArrives) {
  ASSERT_TRUE(Enter(1));
  ASSERT_TRUE(harness->StepUntil([&] { return gc->State == GameState::Play; }, 600));
  const glm::vec3 boardPoint = gc->Boxes.front()->GetRoot()->position();
  ZEventSystem::DispatchEvent(GameEventIds::FlyGameStar, engine::Args{boardPoint, 2});
  engine::GameObject* show = hud()->elements().Object(E::ShowRect);
  const int icons = show->transform().childCount();
  Step(30);  // 0.5 s of the 0.8 s flight
  EXPECT_EQ(gc->Stars, 0);
  EXPECT_EQ(Text(E::TopStarTmpu)->text(), "0");
  Step(24);
  EXPECT_EQ(gc->Stars, 2);
  EXPECT_EQ(Text(E::TopStarTmpu)->text(), "2");
  ZEventSystem::DispatchEvent(GameEventIds::FlyGameStar, engine::Args{boardPoint, 1});
  EXPECT_EQ(show->transform().childCount(), icons) << "the landed star's icon is reused";
  Step(60);
  EXPECT_EQ(gc->Stars, 3);
}

// Combo texts pop where the combo happened and go back to their pool; closing the HUD finishes the
// running ones. With only the count, the text starts at the HUD point of the world origin.
TEST_F(HudTest, ComboTextsPopFromTheirPoolAndFinishWhenTheHudCloses) {
  ASSERT_TRUE(Enter(1));
  ZEventSystem::DispatchEvent(GameEventIds::OnShowCombo, engine::Args{3});
  ZEventSystem::DispatchEvent(GameEventIds::OnShowCombo, engine::Args{4, glm::vec3(100.f, 0.f, 0.f)});
  EXPECT_EQ(hud()->RunningComboTexts(), 2u);
  Step(90);  // 1.3 s: both done
  EXPECT_EQ(hud()->RunningComboTexts(), 0u);
  engine::GameObject* show = hud()->elements().Object(E::ShowRect);
  const int made = show->transform().childCount();
  ZEventSystem::DispatchEvent(GameEventIds::OnShowCombo, engine::Args{5});
  ZEventSystem::DispatchEvent(GameEventIds::OnShowCombo, engine::Args{6});
  EXPECT_EQ(show->transform().childCount(), made) << "no new text while the pool holds free ones";
  mgr().CloseViewImmediate(ViewIds::Game);
  EXPECT_EQ(hud()->RunningComboTexts(), 0u);
}

// Two collect pickups close together: two icons in flight, the counter rises once per arrival.
TEST_F(HudTest, CollectPickupsRaiseTheCounterOncePerArrival) {
  ASSERT_TRUE(Enter(1));
  UIGameView* view = hud();
  const int before = view->CollectCountShown();
  ZEventSystem::DispatchEvent(GameEventIds::OnShowGameCollectActivity, engine::Args{glm::vec3(270.f, 480.f, 0.f)});
  Step(6);
  ZEventSystem::DispatchEvent(GameEventIds::OnShowGameCollectActivity, engine::Args{glm::vec3(300.f, 500.f, 0.f)});
  EXPECT_EQ(view->CollectInFlight(), 2);
  EXPECT_TRUE(harness->StepUntil([&] { return view->CollectInFlight() < 2; }, 120));
  EXPECT_EQ(view->CollectCountShown(), before + 1);
  EXPECT_TRUE(harness->StepUntil([&] { return view->CollectInFlight() == 0; }, 120));
  EXPECT_EQ(view->CollectCountShown(), before + 2);
  EXPECT_EQ(Text(E::CollectActivityTmpu)->text(), "x" + std::to_string(before + 2));
}

// The seventeen events reach the view only while it is visible; hiding and showing twice leaves
// each handler registered once; a coin change is ignored by the prop buttons.
TEST_F(HudTest, RoutedEventsReachTheViewOnlyWhileItIsVisible) {
  ASSERT_TRUE(Enter(1));
  auto* ctrl = dynamic_cast<GameViewController*>(mgr().GetController(ViewIds::Game));
  ASSERT_NE(ctrl, nullptr);
  UIGameView* view = hud();
  ctrl->Hide();
  ctrl->Show();
  ctrl->Hide();
  ctrl->Show();
  ZEventSystem::DispatchEvent(GameEventIds::RequestGameBusyCount, engine::Args{true});
  EXPECT_EQ(view->BusyCount(), 1) << "a handler registered twice";
  ZEventSystem::DispatchEvent(GameEventIds::OnShowFreezeTime, engine::Args{true});
  EXPECT_TRUE(Shown(E::FreezeTimeRect));
  EXPECT_TRUE(Shown(E::GameFreezeGo));
  ZEventSystem::DispatchEvent(GameEventIds::OnAddProp, engine::Args{ItemId::Coin, 100});

  ctrl->Hide();
  gc->Stars = 7;
  ZEventSystem::DispatchEvent(GameEventIds::OnShowAddStar);
  ZEventSystem::DispatchEvent(GameEventIds::OnShowFreezeTime, engine::Args{false});
  ZEventSystem::DispatchEvent(GameEventIds::RequestGameBusyCount, engine::Args{true});
  EXPECT_EQ(Text(E::TopStarTmpu)->text(), "0");
  EXPECT_TRUE(Shown(E::FreezeTimeRect));
  EXPECT_EQ(view->BusyCount(), 1);
  ctrl->Show();
  ZEventSystem::DispatchEvent(GameEventIds::OnShowAddStar);
  EXPECT_EQ(Text(E::TopStarTmpu)->text(), "7");
}

// Titles by level kind; the settings button's image by difficulty.
TEST_F(HudTest, TitlesByKindAndThePauseImageByDifficulty) {
  ASSERT_TRUE(Enter(1));
  ChangeSession(*gc, [](LevelSession& s) {
    s.Kind = LevelKind::Challenge;
    s.ChallengeKey2 = 3;
    s.ChallengeKey3 = 14;
  });
  EXPECT_EQ(UIGameView::LevelTitle(), "March 14");
  ChangeSession(*gc, [](LevelSession& s) { s.Kind = LevelKind::Round; });
  PDS::SetInt(K::RoundCompCnt, 4);
  EXPECT_EQ(UIGameView::LevelTitle(), "Round 5");
  ChangeSession(*gc, [](LevelSession& s) { s.Kind = static_cast<LevelKind>(7); });
  EXPECT_EQ(UIGameView::LevelTitle(), "");
  ChangeSession(*gc, [](LevelSession& s) {
    s.Kind = LevelKind::Try;
    s.LevelId = 12;
  });
  EXPECT_EQ(UIGameView::LevelTitle(), "Level 12");

  mgr().CloseViewImmediate(ViewIds::Game);
  ChangeSession(*gc, [](LevelSession& s) {
    s.Kind = LevelKind::Normal;
    s.Difficulty = static_cast<levels::LevelDifficulty>(2);
  });
  mgr().OpenViewImmediate(ViewIds::Game, {});
  engine::UIImage* pause = hud()->GetSettingButton();
  ASSERT_NE(pause->sprite(), nullptr);
  EXPECT_EQ(pause->sprite(), ResMgr::InstanceIfAlive()->GetSprite(SpriteNames::UI_GAME_PAUSE_SUPER_HARD));
}

// The prop button's states: locked, free, in stock, to be bought.
TEST_F(HudTest, PropButtonStates) {
  ASSERT_TRUE(Enter(1));
  UICommonGamePropNode* node = hud()->GetPropNode(ItemId::Prop1);
  ASSERT_NE(node, nullptr);
  using N = UICommonGamePropNodeBinder;
  struct Case {
    const char* name;
    int level, count;
    bool free;
    bool lock, img, countBadge, buy, freeBadge, taps;
  };
  const int unlock = node->GetUnlockLevel();
  const Case cases[] = {
      {"locked", unlock - 1, 3, false, true, false, false, false, false, false},
      {"locked but free", unlock - 1, 0, true, true, false, false, false, true, false},
      {"in stock", unlock, 2, false, false, true, true, false, false, true},
      {"none left", unlock, 0, false, false, true, false, true, false, true},
      {"free with none", unlock + 5, 0, true, false, true, false, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PDS::SetInt(K::CurLevel, c.level);
    PDS::SetInt(K::Prop1, c.count);
    gc->InfiniteProps.clear();
    if (c.free) gc->AddPendingPreProp(ItemId::Prop1);
    node->Refresh(false);
    const ElementBinder& e = node->elements();
    EXPECT_EQ(Active(e, N::LockGo), c.lock);
    EXPECT_EQ(Active(e, N::PropImg), c.img);
    EXPECT_EQ(Active(e, N::PropCountGo), c.countBadge);
    EXPECT_EQ(Active(e, N::BuyFlagGo), c.buy);
    EXPECT_EQ(Active(e, N::FreeGo), c.freeBadge);
    EXPECT_EQ(node->GetImage()->raycastTarget, c.taps);
    EXPECT_EQ(e.Get<engine::RichText>(N::PropCountTmpu)->text(), std::to_string(c.count));
  }
  // Flying: the unlock popup's icons are on their way, the button still reads locked.
  PDS::SetInt(K::CurLevel, unlock + 1);
  node->Refresh(true);
  EXPECT_TRUE(Active(node->elements(), N::LockGo));
  EXPECT_FALSE(node->IsUnlocked());
}

// The pre-prop button's states and what counts as chosen; the item tile's two forms.
TEST_F(HudTest, PrePropButtonStatesAndItemTiles) {
  auto* node = MakeWidget<UICommonPrePropNode>(PrefabNames::UI_COMMON_PRE_PROP_NODE);
  ASSERT_NE(node, nullptr);
  node->Init(ItemId::PreProp1, 5);
  using N = UICommonPrePropNodeBinder;
  struct Case {
    const char* name;
    int level, count;
    bool timer, selected;
    bool lock, time, countBadge, add, selectBg, normalBg, tick, chosen;
  };
  const Case cases[] = {
      {"locked", 4, 2, false, false, true, false, false, false, false, true, false, false},
      {"timer with stock", 9, 2, true, false, false, true, false, false, true, false, false, true},
      {"selected", 9, 1, false, true, false, false, false, false, true, false, true, true},
      {"in stock", 9, 1, false, false, false, false, true, false, false, true, false, false},
      {"none left", 9, 0, false, false, false, false, false, true, false, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PDS::SetInt(K::CurLevel, c.level);
    PDS::SetInt(K::PreProp1, c.count);
    PDS::SetFloat(InfiniteItemTimer::ItemKey(ItemId::PreProp1), c.timer ? 600.f : 0.f);
    node->IsSelected = c.selected;
    node->Refresh();
    const ElementBinder& e = node->elements();
    EXPECT_EQ(Active(e, N::LockGo), c.lock);
    EXPECT_EQ(Active(e, N::PropImg), !c.lock);
    EXPECT_EQ(Active(e, N::TimeGo), c.time);
    EXPECT_EQ(Active(e, N::CountGo), c.countBadge);
    EXPECT_EQ(Active(e, N::AddGo), c.add);
    EXPECT_EQ(Active(e, N::SelectBgGo), c.selectBg);
    EXPECT_EQ(Active(e, N::NormalBgGo), c.normalBg);
    EXPECT_EQ(Active(e, N::SelectGo), c.tick);
    EXPECT_EQ(node->IsChosen(), c.chosen);
  }

  auto* tile = MakeWidget<UIPropQuadWidget>(PrefabNames::UI_PROP_QUAD_WIDGET);
  ASSERT_NE(tile, nullptr);
  using Q = UIPropQuadWidgetBinder;
  tile->SetProp({ItemId::Coin, 500});
  EXPECT_EQ(tile->elements().Get<engine::RichText>(Q::CoinTmpu)->text(), "500");
  EXPECT_FALSE(Active(tile->elements(), Q::CountTmpu));
  tile->SetProp({ItemId::Prop1, 3});
  EXPECT_EQ(tile->elements().Get<engine::RichText>(Q::CountTmpu)->text(), "x3");
  EXPECT_FALSE(Active(tile->elements(), Q::CoinTmpu));
  EXPECT_TRUE(Active(tile->elements(), Q::CountTmpu));
}
