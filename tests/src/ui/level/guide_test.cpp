// The tutorial guides and the unlock-prop popup over real levels: which guide the first levels
// open and what closes each, through injected mouse input; the lifted HUD elements coming back;
// the unlock flight and its callback; the prop guide without a button and the flight without icons.
#include <array>
#include <optional>

#include "engine/ui/UISystem.h"
#include "src/board/Goods.h"
#include "src/board/GoodsBox.h"
#include "src/core/FrameTask.h"
#include "src/core/ZEventSystem.h"
#include "src/core/ids/event/OnEnterGame.h"
#include "src/core/ids/event/OnLevelBtnShake.h"
#include "src/core/ids/event/OnPauseMainLoop.h"
#include "src/core/ids/view/Game.h"
#include "src/core/ids/view/GuideEntity.h"
#include "src/core/ids/view/GuidePreProp.h"
#include "src/core/ids/view/GuideProp.h"
#include "src/core/ids/view/GuideTime.h"
#include "src/core/ids/view/Level.h"
#include "src/core/ids/view/ShowFly.h"
#include "src/core/ids/view/UnlockProp.h"
#include "src/core/ui/ZEventListener.h"
#include "src/player/gameutil/GameUtilItems.h"
#include "src/ui/level/LevelPropNodes.h"
#include "src/ui/level/guide/UIGuideViews.h"
#include "src/ui/level/guide/UIUnlockPropView.h"
#include "src/ui/level/popups/UILevelView.h"
#include "src/ui/main/Install.h"
#include "src/ui/main/widgets/UIShowFlyView.h"
#include "src/core/ui/LanguageMgr.h"
#include "tests/src/ui/level/HudTestSupport.h"
#include "tests/support/ScriptedPlayer.h"

using PDS = PlayerDataStore;
using K = PlayerDataKey;

namespace {

engine::RectTransform* RectOf(engine::Component* c) {
  return c ? dynamic_cast<engine::RectTransform*>(&c->transform()) : nullptr;
}
engine::RectTransform* RectOf(engine::GameObject* go) {
  return go ? dynamic_cast<engine::RectTransform*>(&go->transform()) : nullptr;
}

glm::vec2 ScreenPoint(engine::RectTransform* rt) {
  engine::Canvas* canvas = rt->gameObject()->GetComponentInParent<engine::Canvas>();
  return engine::RectTransformUtility::WorldToScreenPoint(canvas ? canvas->worldCamera() : nullptr, rt->position());
}

class GuideTest : public HudTest {
 protected:
  void TearDown() override {
    Port<ItemFlyView>::Install(nullptr);
    HudTest::TearDown();
  }
  // A press and release of the left button at a screen point.
  void ClickAt(glm::vec2 p) {
    engine::Input& in = engine::Input::Current();
    in.InjectMouseMove(p);
    Step();
    in.InjectMouseButton(0, true);
    Step();
    in.InjectMouseButton(0, false);
    Step();
  }
  void Click(engine::RectTransform* rt) {
    ASSERT_NE(rt, nullptr);
    ClickAt(ScreenPoint(rt));
  }
  bool Open(ViewId id) { return mgr().IsViewOpen(id); }
  template <class T>
  T* View(ViewId id) { return mgr().GetView<T>(id); }
  // The fly view as the main screen's install connects it.
  void OpenFlyView() {
    ui_main::InstallFlyView();
    mgr().OpenViewImmediate(ViewIds::ShowFly, {});
  }
  // Level 3 from its start to the prop guide: the claim of the unlock popup and its flight.
  void EnterLevelThreeUpToThePropGuide() {
    PDS::SetInt(K::CurLevel, 3);
    ASSERT_TRUE(Enter(3));
    ASSERT_TRUE(
        harness->StepUntil([&] { return Open(ViewIds::UnlockProp) && !mgr().GetController(ViewIds::UnlockProp)->IsBusy; }, 300));
    Click(RectOf(View<UIUnlockPropView>(ViewIds::UnlockProp)->continue_btn()));
    ASSERT_TRUE(harness->StepUntil([&] { return Open(ViewIds::GuideProp); }, 600));
    SettleView(ViewIds::GuideProp);
  }
};

}  // namespace

// Every guide's and the popup's template holds every path its class binds; the hand carries its
// effect with particle renderers and an animator, sorted above the guide's canvas.
TEST_F(GuideTest, TemplatesHoldEveryBoundPath) {
  ASSERT_TRUE(Enter(4));  // no guide runs on level 4
  for (const auto& [id, paths] : GuideViewPaths()) {
    ASSERT_TRUE(mgr().OpenViewImmediate(id, {ItemId::Prop1})) << ViewIdName(id);
    auto* view = mgr().GetController(id)->GetView();
    ASSERT_NE(view, nullptr) << ViewIdName(id);
    for (const char* p : paths) EXPECT_NE(view->BindObject(p), nullptr) << ViewIdName(id) << " " << p;
    EXPECT_TRUE(view->missingBindings().empty()) << ViewIdName(id);
    if (auto* guide = dynamic_cast<UIGuideViewBase*>(view); guide && id != ViewIds::GuideTime) {
      UIGuideHand* hand = guide->hand();
      ASSERT_NE(hand, nullptr) << ViewIdName(id);
      EXPECT_NE(hand->effect(), nullptr);
      EXPECT_FALSE(hand->particleRenderers().empty());
      EXPECT_NE(hand->animator(), nullptr);
      const engine::Canvas* canvas = view->GetCanvas();
      for (const auto& r : hand->particleRenderers()) EXPECT_EQ(r.GetAlive()->sortingOrder(), canvas->sortingOrder() + 2);
      hand->SetVisible(false);
      EXPECT_FALSE(hand->animator()->enabled());
      hand->SetVisible(true);
      EXPECT_TRUE(hand->animator()->enabled());
    }
    mgr().CloseViewImmediate(id);
  }
  ASSERT_TRUE(mgr().OpenViewImmediate(ViewIds::UnlockProp, {ItemId::Prop2, 3}));
  auto* unlock = View<UIUnlockPropView>(ViewIds::UnlockProp);
  for (const char* p : UIUnlockPropViewBinder::Paths()) EXPECT_NE(unlock->BindObject(p), nullptr) << p;
  EXPECT_TRUE(unlock->missingBindings().empty());
  EXPECT_EQ(unlock->prop_count_tmpu()->text(), "X3");
  EXPECT_NE(unlock->prop_img()->sprite(), nullptr);
}

// Level 1: the entity guide lets only the guided goods move (its only free slot completes the match);
// the drop that completes the match closes the guide and the level runs on its clock.
TEST_F(GuideTest, LevelOnesEntityGuideMovesOnlyTheGuidedGoodsAndClosesOnAMatch) {
  ASSERT_TRUE(Enter(1));
  ASSERT_TRUE(harness->StepUntil([&] { return Open(ViewIds::GuideEntity); }, 300));
  SettleView(ViewIds::GuideEntity);
  auto* guide = View<UIGuideEntityView>(ViewIds::GuideEntity);
  EXPECT_EQ(guide->sourceBox(), 1);
  EXPECT_EQ(guide->sourceSlot(), 1);
  EXPECT_EQ(guide->targetBox(), 0);
  EXPECT_EQ(guide->targetSlot(), 2);
  Goods* guided = gc->Boxes[1]->GetGoods(0, 1);
  ASSERT_NE(guided, nullptr);
  EXPECT_EQ(gc->GuideGoods, guided);
  EXPECT_TRUE(gc->GuideActive);
  EXPECT_TRUE(guide->handMoving());
  EXPECT_NE(guide->handFrom(), guide->handTo());
  const float timeLeft = gc->TimeLeft;

  testplay::ScriptedPlayer player(*harness, *gc);
  ASSERT_TRUE(player.WaitUntilReady());
  // Another goods: the press does not pick it up.
  std::optional<testplay::PlannedMove> other;
  for (GoodsBox* from : gc->Boxes)
    for (int s = 0; s < from->GetSlotCount() && !other; ++s)
      if (Goods* g = from->GetGoods(0, s); g && g != guided && !g->IsCovered())
        for (GoodsBox* to : gc->Boxes)
          for (int t = 0; t < to->GetSlotCount() && !other; ++t)
            if (to != from && !to->GetGoods(0, t) && player.SlotScreenPoint(to, t)) other = testplay::PlannedMove{from, s, to, t};
  ASSERT_TRUE(other);
  EXPECT_FALSE(player.MakeMove(*other));
  EXPECT_TRUE(Open(ViewIds::GuideEntity));

  // The player's own choice with the guided goods completes a match: the guide closes.
  std::optional<testplay::PlannedMove> match = player.ChooseMove();
  ASSERT_TRUE(match);
  EXPECT_EQ(match->from->GetGoods(0, match->fromSlot), guided);
  ASSERT_TRUE(match->completesTriple);
  ASSERT_TRUE(player.MakeMove(*match));
  ASSERT_TRUE(harness->StepUntil([&] { return !Open(ViewIds::GuideEntity); }, 120));
  EXPECT_EQ(gc->GuideGoods, nullptr);
  EXPECT_NEAR(gc->TimeLeft, timeLeft, 0.02f) << "the clock stood while the guide showed";
  Step(5);
  EXPECT_FALSE(gc->GuideActive);
  Step(60);
  EXPECT_LT(gc->TimeLeft, timeLeft);
}

// Any drop of the guided goods that completes no match starts the hand again and keeps the guide
// (shown on a level with room for such a drop); a guide whose goods is missing closes itself.
TEST_F(GuideTest, ADropWithoutAMatchRestartsTheHandAndAMissingGoodsClosesTheGuide) {
  ASSERT_TRUE(Enter(4));
  testplay::ScriptedPlayer player(*harness, *gc);
  ASSERT_TRUE(player.WaitUntilReady());
  std::optional<std::array<int, 4>> pick;
  for (int i = 0; i < int(gc->Boxes.size()) && !pick; ++i)
    for (int s = 0; s < gc->Boxes[i]->GetSlotCount() && !pick; ++s) {
      Goods* g = gc->Boxes[i]->GetGoods(0, s);
      if (!g || g->IsCovered() || !player.SlotScreenPoint(gc->Boxes[i], s)) continue;
      for (int j = 0; j < int(gc->Boxes.size()) && !pick; ++j)
        for (int t = 0; t < gc->Boxes[j]->GetSlotCount() && !pick; ++t) {
          GoodsBox* to = gc->Boxes[j];
          if (j == i || to->GetGoods(0, t) || to->IsLocked() || !player.SlotScreenPoint(to, t)) continue;
          int same = 0;
          for (int u = 0; u < to->GetSlotCount(); ++u)
            if (Goods* o = to->GetGoods(0, u); o && o->EntityName == g->EntityName) ++same;
          if (same < to->GetSlotCount() - 1) pick = std::array<int, 4>{i, s, j, t};
        }
    }
  ASSERT_TRUE(pick);
  const auto [i, s, j, t] = *pick;
  Goods* guided = gc->Boxes[i]->GetGoods(0, s);
  // The hand points back at the goods' first place, so it moves once the goods left it.
  ASSERT_TRUE(mgr().OpenView(ViewIds::GuideEntity, {i, s, i, s}));
  SettleView(ViewIds::GuideEntity);
  auto* guide = View<UIGuideEntityView>(ViewIds::GuideEntity);
  EXPECT_EQ(gc->GuideGoods, guided);
  const glm::vec2 firstPlace = guide->handFrom();
  EXPECT_EQ(guide->handTo(), firstPlace);
  ASSERT_TRUE(player.MakeMove(testplay::PlannedMove{gc->Boxes[i], s, gc->Boxes[j], t}));
  Step(30);
  EXPECT_TRUE(Open(ViewIds::GuideEntity));
  EXPECT_EQ(gc->GuideGoods, guided);
  // Started again from the goods' new place towards the target.
  EXPECT_TRUE(guide->handMoving());
  EXPECT_GT(glm::distance(guide->handFrom(), firstPlace), 50.f);
  EXPECT_EQ(guide->handTo(), firstPlace);
  mgr().CloseViewImmediate(ViewIds::GuideEntity);
  EXPECT_EQ(gc->GuideGoods, nullptr);

  ASSERT_TRUE(mgr().OpenView(ViewIds::GuideEntity, {40, 0, 0, 2}));
  ASSERT_TRUE(harness->StepUntil([&] { return !Open(ViewIds::GuideEntity); }, 30));
  EXPECT_TRUE(Logged("找不到引导商品"));
  EXPECT_EQ(gc->GuideGoods, nullptr);
}

// Level 2: the time guide lifts the HUD's timer block; the first press anywhere closes it and the
// block goes back to its place in the HUD.
TEST_F(GuideTest, LevelTwosTimeGuideClosesOnTheFirstPressAndGivesTheTimerBack) {
  PDS::SetInt(K::CurLevel, 2);
  ASSERT_TRUE(Enter(2));
  ASSERT_TRUE(harness->StepUntil([&] { return Open(ViewIds::GuideTime); }, 300));
  SettleView(ViewIds::GuideTime);
  auto* guide = View<UIGuideTimeView>(ViewIds::GuideTime);
  engine::RectTransform* block = hud()->GetTimeRect();
  engine::Transform* home = hud()->elements().Rect(UIGameViewBinder::TopContentRect);
  const glm::vec2 before = block->anchoredPosition();
  EXPECT_EQ(block->parent(), guide->guide_ui_rect());
  EXPECT_TRUE(gc->GuideActive);
  // Its text fits its box in every shipped language.
  for (int language = 0; language < LanguageMgr::kLanguageCount; ++language) {
    LanguageMgr::currentLanguageSource() = [language] { return language; };
    guide->OnRefresh();
    engine::RichText* desc = guide->desc_tmpu();
    ASSERT_NE(desc, nullptr);
    const engine::TextLayoutResult& l = desc->layout();
    EXPECT_FALSE(l.overflow) << "language " << language << ": " << desc->text();
    EXPECT_LE(l.width, desc->rectTransform()->size().x + 1.f) << "language " << language << ": " << desc->text();
    EXPECT_LE(l.height, desc->rectTransform()->size().y + 1.f) << "language " << language << ": " << desc->text();
  }
  LanguageMgr::currentLanguageSource() = {};
  guide->OnRefresh();
  Step(30);
  EXPECT_TRUE(Open(ViewIds::GuideTime)) << "nothing closes it but a press";
  ClickAt({20.f, 20.f});
  ASSERT_TRUE(harness->StepUntil([&] { return !Open(ViewIds::GuideTime); }, 120));
  EXPECT_EQ(block->parent(), home);
  EXPECT_EQ(block->anchoredPosition(), before);
  Step(3);
  EXPECT_FALSE(gc->GuideActive);
}

// Level 3: the unlock popup shows Prop1, its HUD button reads locked until the icons landed, then
// the prop guide pauses the level and lifts the button; the tap on it closes the guide, unpauses
// and runs the button's own tap; the button is back on the HUD.
TEST_F(GuideTest, LevelThreeUnlocksProp1AndItsGuideEndsWithTheButtonsOwnTap) {
  OpenFlyView();
  PDS::SetInt(K::CurLevel, 3);
  ASSERT_TRUE(Enter(3));
  ASSERT_TRUE(harness->StepUntil([&] { return Open(ViewIds::UnlockProp); }, 300));
  auto* unlock = View<UIUnlockPropView>(ViewIds::UnlockProp);
  EXPECT_EQ(unlock->item(), ItemId::Prop1);
  EXPECT_EQ(unlock->count(), 3);
  UICommonGamePropNode* button = hud()->GetPropNode(ItemId::Prop1);
  ASSERT_EQ(unlock->hudButton(), button);
  EXPECT_TRUE(PDS::GetBool(K::UnlockProp1));
  EXPECT_TRUE(gc->IsPaused());
  SettleView(ViewIds::UnlockProp);
  EXPECT_FALSE(button->IsUnlocked()) << "locked while the popup shows";
  Click(RectOf(unlock->continue_btn()));
  ASSERT_TRUE(harness->StepUntil([&] { return unlock->flying(); }, 60));
  EXPECT_GT(root->GetBlockCount(), 0) << "input is blocked during the flight";
  EXPECT_FALSE(button->IsUnlocked());
  // Three icons 0.2 s apart, 0.5 s each: about 0.9 s of flight.
  int frames = 0;
  while (unlock->flying() && frames < 120) {
    Step();
    ++frames;
  }
  EXPECT_GE(frames, 50);
  EXPECT_LT(frames, 120);
  EXPECT_TRUE(button->IsUnlocked());
  EXPECT_EQ(root->GetBlockCount(), 0);

  ASSERT_TRUE(harness->StepUntil([&] { return Open(ViewIds::GuideProp); }, 60));
  SettleView(ViewIds::GuideProp);
  auto* guide = View<UIGuidePropView>(ViewIds::GuideProp);
  engine::Transform* former = hud()->elements().Rect(UIGameViewBinder::Prop1PosRect);
  ASSERT_EQ(guide->button().element(), RectOf(button));
  EXPECT_EQ(button->transform().parent(), guide->hand_pos_rect());
  EXPECT_TRUE(gc->IsPaused());
  int taps = 0;
  ZEventListener::Get(button->gameObject())->OnClick = [&] {
    ++taps;
    EXPECT_FALSE(gc->IsPaused()) << "the level runs again before the prop is used";
  };
  Step(120);
  EXPECT_TRUE(Open(ViewIds::GuideProp)) << "only the tap ends it";
  EXPECT_TRUE(gc->IsPaused());
  Click(guide->hand_pos_rect());
  EXPECT_EQ(taps, 1);
  ASSERT_TRUE(harness->StepUntil([&] { return !Open(ViewIds::GuideProp); }, 120));
  EXPECT_EQ(button->transform().parent(), former);
  EXPECT_FALSE(gc->IsPaused());
  Step(3);
  EXPECT_FALSE(gc->GuideActive);
  EXPECT_EQ(gc->State, GameState::Play);
}

// A description box next to a screen edge keeps 50 units from it.
TEST_F(GuideTest, ThePropGuidesTextKeepsFiftyUnitsFromTheEdges) {
  ASSERT_NO_FATAL_FAILURE(EnterLevelThreeUpToThePropGuide());
  auto* guide = View<UIGuidePropView>(ViewIds::GuideProp);
  engine::RectTransform* desc = guide->desc_rect();
  const float W = guide->rect()->size().x, w = desc->size().x;
  const float x = desc->anchoredPosition().x;
  EXPECT_GE(x - w / 2.f, -W / 2.f + 50.f - 0.01f);
  EXPECT_LE(x + w / 2.f, W / 2.f - 50.f + 0.01f);
  EXPECT_FLOAT_EQ(desc->anchoredPosition().y,
                  guide->hand_pos_rect()->anchoredPosition().y + 120.f + desc->size().y / 2.f);
  Click(guide->hand_pos_rect());
}

// Without the HUD's button nothing can be lifted, so nothing could end the guide: it closes at
// once and gives the pause back (else the level would stay paused for ever).
TEST_F(GuideTest, APropGuideWithoutItsHudButtonClosesAtOnceAndUnpauses) {
  ASSERT_TRUE(Enter(4));
  ASSERT_TRUE(harness->StepUntil([&] { return gc->State == GameState::Play; }, 300));
  for (ItemId item : {ItemId::None, ItemId::PreProp1}) {
    ASSERT_TRUE(mgr().OpenView(ViewIds::GuideProp, {item}));
    ASSERT_TRUE(harness->StepUntil([&] { return !Open(ViewIds::GuideProp); }, 30)) << ItemIdName(item);
    EXPECT_FALSE(gc->IsPaused());
  }
  EXPECT_TRUE(Logged("no HUD button"));
  // With no HUD open at all.
  mgr().CloseViewImmediate(ViewIds::Game);
  ASSERT_TRUE(mgr().OpenView(ViewIds::GuideProp, {ItemId::Prop1}));
  ASSERT_TRUE(harness->StepUntil([&] { return !Open(ViewIds::GuideProp); }, 30));
  EXPECT_FALSE(gc->IsPaused());
}

// The flight's handle is empty when no fly view is open or nothing is to fly: no icon is pending,
// so the flight ends at once, input comes back and the callback runs.
TEST_F(GuideTest, AnUnlockFlightWithoutIconsEndsAtOnceAndCallsBack) {
  ASSERT_TRUE(Enter(4));
  struct Case {
    const char* name;
    bool flyView;
    int count;
  };
  for (const Case& c : {Case{"no fly view", false, 3}, Case{"count 0", true, 0}}) {
    if (c.flyView) OpenFlyView();
    int called = 0;
    ASSERT_TRUE(mgr().OpenView(ViewIds::UnlockProp, {ItemId::Prop2, c.count, ActionWrapper{[&] { ++called; }}}));
    SettleView(ViewIds::UnlockProp);
    mgr().CloseView(ViewIds::UnlockProp);
    ASSERT_TRUE(harness->StepUntil([&] { return called > 0; }, 60)) << c.name;
    EXPECT_EQ(called, 1) << c.name;
    EXPECT_EQ(root->GetBlockCount(), 0) << c.name;
  }
}

// A pre-prop's icons fly to the home page's play button: without a HUD the main loop is paused for
// the flight; with no home page either it is paused and resumed at once, with no flight. The
// background closes the popup like the claim button.
TEST_F(GuideTest, APrePropFlightPausesTheMainLoopAndWithoutAHomePageFliesNowhere) {
  OpenFlyView();
  std::vector<bool> pauses;
  int shakes = 0;
  int owner = 0;
  ZEventSystem::Register(GameEventIds::OnPauseMainLoop, &owner, ZeventHandler(&owner, [&](const engine::Args& a) {
                           pauses.push_back(engine::ArgAt<bool>(a, 0, false));
                         }));
  ZEventSystem::Register(GameEventIds::OnLevelBtnShake, &owner, ZeventHandler(&owner, [&](const engine::Args&) { ++shakes; }));
  int called = 0;
  ASSERT_TRUE(mgr().OpenView(ViewIds::UnlockProp, {ItemId::PreProp1, 3, ActionWrapper{[&] { ++called; }}}));
  auto* unlock = View<UIUnlockPropView>(ViewIds::UnlockProp);
  EXPECT_EQ(unlock->hudButton(), nullptr);
  SettleView(ViewIds::UnlockProp);
  ClickAt({20.f, 20.f});  // the background, outside the panel
  ASSERT_TRUE(harness->StepUntil([&] { return called > 0; }, 120));
  EXPECT_EQ(pauses, (std::vector<bool>{true, false}));
  EXPECT_EQ(shakes, 0);
  EXPECT_FALSE(Open(ViewIds::UnlockProp));
  ZEventSystem::Unregister(GameEventIds::OnPauseMainLoop, &owner);
  ZEventSystem::Unregister(GameEventIds::OnLevelBtnShake, &owner);
}

// The pre-prop guide over the level-start popup: the popup's PreProp1 button is selected and lifted,
// a tap on it ends the guide with OnEnterGame (the pre-prop) and gives the button back; without the
// popup only the hand shows and continue ends it the same way.
TEST_F(GuideTest, ThePrePropGuideSelectsAndLiftsTheButtonAndEntersTheGameWithIt) {
  std::vector<ItemId> entered;
  int owner = 0;
  ZEventSystem::Register(GameEventIds::OnEnterGame, &owner, ZeventHandler(&owner, [&](const engine::Args& a) {
                           entered.push_back(engine::ArgAt<ItemId>(a, 0, ItemId::None));
                         }));
  PDS::SetInt(K::CurLevel, 15);
  ASSERT_TRUE(mgr().OpenView(ViewIds::Level, engine::Args{LevelStart::Normal(15)}));
  SettleView(ViewIds::Level);
  auto* level = View<UILevelView>(ViewIds::Level);
  ASSERT_NE(level, nullptr);
  UICommonPrePropNode* node = level->FindPrePropButton(ItemId::PreProp1);
  ASSERT_NE(node, nullptr);
  engine::GameObject* go = node->gameObject();
  engine::Transform* former = go->transform().parent();

  ASSERT_TRUE(mgr().OpenView(ViewIds::GuidePreProp, {ItemId::PreProp1}));
  SettleView(ViewIds::GuidePreProp);
  auto* guide = View<UIGuidePrePropView>(ViewIds::GuidePreProp);
  EXPECT_TRUE(node->IsSelected);
  EXPECT_EQ(go->transform().parent(), guide->hand_pos_rect());
  EXPECT_EQ(guide->desc_rect()->anchoredPosition().x, 0.f);
  EXPECT_LT(guide->desc_rect()->anchoredPosition().y, guide->hand_pos_rect()->anchoredPosition().y);
  Click(guide->hand_pos_rect());
  ASSERT_TRUE(harness->StepUntil([&] { return !Open(ViewIds::GuidePreProp); }, 120));
  EXPECT_EQ(entered, std::vector<ItemId>{ItemId::PreProp1});
  EXPECT_EQ(go->transform().parent(), former);
  EXPECT_TRUE(go->GetComponent<engine::Graphic>()->raycastTarget);
  EXPECT_TRUE(node->IsSelected) << "taken into the start";
  Step(30);

  // Without the level-start popup there is no button: the hand shows, nothing is lifted, continue
  // ends it the same way.
  if (Open(ViewIds::Level)) mgr().CloseViewImmediate(ViewIds::Level);
  ASSERT_TRUE(mgr().OpenView(ViewIds::GuidePreProp, {ItemId::PreProp2}));
  SettleView(ViewIds::GuidePreProp);
  EXPECT_FALSE(guide->button().lifted());
  EXPECT_TRUE(guide->hand()->gameObject()->activeSelf());
  Click(RectOf(guide->continue_btn()));
  ASSERT_TRUE(harness->StepUntil([&] { return !Open(ViewIds::GuidePreProp); }, 120));
  EXPECT_EQ(entered, (std::vector<ItemId>{ItemId::PreProp1, ItemId::PreProp2}));
  ZEventSystem::Unregister(GameEventIds::OnEnterGame, &owner);
}

// Which guide runs on which level: 1 entity, 2 time, 3/5/7/9 the prop guides after their unlock
// popups, none on the others (the pre-prop guides belong to the level-start popup).
TEST_F(GuideTest, GuidesByLevel) {
  struct Case {
    int level;
    std::optional<ViewId> first;
  };
  for (const Case& c :
       {Case{1, ViewIds::GuideEntity}, Case{2, ViewIds::GuideTime}, Case{3, ViewIds::UnlockProp}, Case{4, std::nullopt},
        Case{5, ViewIds::UnlockProp}, Case{7, ViewIds::UnlockProp}, Case{9, ViewIds::UnlockProp}, Case{10, std::nullopt}}) {
    PDS::SetInt(K::CurLevel, c.level);
    PDS::SetInt(K::Life, 5);
    ASSERT_TRUE(Enter(c.level)) << c.level;
    Step(20);
    for (ViewId id : {ViewIds::GuideEntity, ViewIds::GuideTime, ViewIds::UnlockProp})
      EXPECT_EQ(Open(id), c.first == id) << c.level << " " << ViewIdName(id);
    EXPECT_EQ(gc->GuideActive, c.first.has_value()) << c.level;
    for (ViewId id : {ViewIds::GuideEntity, ViewIds::GuideTime, ViewIds::UnlockProp, ViewIds::GuideProp})
      if (Open(id)) mgr().CloseViewImmediate(id);
    Step(5);
    gc->DestroyScene();
    mgr().CloseViewImmediate(ViewIds::Game);
  }
}
