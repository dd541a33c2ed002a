// The props from the HUD's buttons, tapped through the event path on a real level: free uses before
// stock, the tutorial's use without spending, one prop at a time, each prop's routine; the buy-prop
// popup's prices, coins check and pause; the pre-prop start show; the idle prop hint's turns and the
// no-move shuffle guide.
#include <stdexcept>

#include "engine/render/RenderSystem.h"
#include "engine/ui/UITesting.h"
#include "src/core/ZEventSystem.h"
#include "src/core/ids/event/OnGuideUseShuffle.h"
#include "src/core/ids/event/OnHandlePreProp.h"
#include "src/core/ids/event/OnVideoAdOver.h"
#include "src/core/ids/view/BuyProp.h"
#include "src/core/ids/view/Game.h"
#include "src/core/ids/view/NoMove.h"
#include "src/core/ids/view/Shop.h"
#include "src/core/res/names/PrefabName/UI_GAME_PROP.h"
#include "src/core/res/names/SpriteName/UI_ICON_COMMON_PROP_MAGNIFIER.h"
#include "src/core/ui/LanguageMgr.h"
#include "src/player/gameutil/GameUtilItems.h"
#include "src/player/strategy/StrategyTables.h"
#include "src/player/timed/InfiniteItemTimer.h"
#include "src/ui/level/LevelPropNodes.h"
#include "src/ui/level/UIBuyPropView.h"
#include "tests/src/ui/level/HudTestSupport.h"

using PDS = PlayerDataStore;
using K = PlayerDataKey;
using E = UIGameViewBinder;

namespace {

// A level past every unlock and without a tutorial of its own.
constexpr int kLevel = 11;

class PropsTest : public HudTest {
 protected:
  void SetUp() override {
    HudTest::SetUp();
    PDS::SetInt(K::CurLevel, kLevel);
    for (ItemId p : {ItemId::Prop1, ItemId::Prop2, ItemId::Prop3, ItemId::Prop4})
      UserDataMgr::AddItem(p, -UserDataMgr::GetItemCount(p), ItemChangeReason::None, true, true);
  }
  void SetCount(ItemId item, int count) {
    UserDataMgr::AddItem(item, count - UserDataMgr::GetItemCount(item), ItemChangeReason::None, true, true);
  }
  bool EnterPlay(int level = kLevel) {
    if (!Enter(level)) return false;
    harness->StepUntil([&] { return gc->State == GameState::Play && gc->AreAllBoxesIdle(); }, 600);
    gc->TimeLeft = 5000.f;
    return gc->State == GameState::Play;
  }
  engine::uitest::StepFn Stepper() {
    return [this] { Step(); };
  }
  void TapObject(engine::GameObject* go) {
    ASSERT_NE(go, nullptr);
    auto c = engine::uitest::CenterOf(go);
    ASSERT_TRUE(c.has_value());
    engine::uitest::Tap(*c, Stepper());
  }
  void TapProp(ItemId item) { TapObject(hud()->GetPropNode(item)->gameObject()); }
  // Runs the current prop use to its end.
  void FinishUse() {
    harness->StepUntil([&] { return !hud()->IsPropRunning(); }, 900);
    ASSERT_FALSE(hud()->IsPropRunning());
  }
  void CloseSettled(ViewId id) {
    SettleView(id);
    mgr().CloseView(id);
    SettleView(id);
  }
  UIBuyPropView* buy() { return mgr().GetView<UIBuyPropView>(ViewIds::BuyProp); }
  std::string TextOf(const ElementBinder& e, int i) {
    auto* t = e.Get<engine::RichText>(i);
    return t ? t->text() : std::string();
  }
};

}  // namespace

// A free use from an active timed magnifier goes before the two in stock; a tap while the magnifier
// runs does nothing; the next use spends from stock. The magnifier clears one group of three under
// the common frame (prop in use, input blocked, counted once) and gives everything back at its end.
TEST_F(PropsTest, AFreeUseGoesFirstAndOnePropRunsAtATime) {
  SetCount(ItemId::Prop1, 2);
  PDS::SetFloat(InfiniteItemTimer::ItemKey(ItemId::Prop1), 600.f);
  ASSERT_TRUE(EnterPlay());
  ASSERT_TRUE(gc->HasPendingPreProp(ItemId::Prop1));
  const int goods = gc->GoodsLeft;
  TapProp(ItemId::Prop1);
  ASSERT_TRUE(hud()->IsPropRunning());
  EXPECT_FALSE(gc->HasPendingPreProp(ItemId::Prop1));
  EXPECT_EQ(UserDataMgr::GetItemCount(ItemId::Prop1), 2);
  EXPECT_EQ(gc->PropUses1, 1);
  EXPECT_TRUE(gc->IsPropInUse());
  EXPECT_EQ(root->GetBlockCount(), 1);
  // Another prop, or the same, while it runs: nothing.
  SetCount(ItemId::Prop4, 1);
  TapProp(ItemId::Prop4);
  TapProp(ItemId::Prop1);
  EXPECT_EQ(UserDataMgr::GetItemCount(ItemId::Prop4), 1);
  EXPECT_EQ(UserDataMgr::GetItemCount(ItemId::Prop1), 2);
  EXPECT_EQ(gc->PropUses1, 1);
  EXPECT_EQ(gc->PropUses4, 0);
  EXPECT_EQ(gc->FreezeTime, 0.f);
  FinishUse();
  EXPECT_EQ(gc->GoodsLeft, goods - 3);
  EXPECT_FALSE(gc->IsPropInUse());
  EXPECT_EQ(root->GetBlockCount(), 0);
  Step(5);
  TapProp(ItemId::Prop1);
  EXPECT_TRUE(hud()->IsPropRunning());
  EXPECT_EQ(UserDataMgr::GetItemCount(ItemId::Prop1), 1);
  FinishUse();
  EXPECT_EQ(gc->GoodsLeft, goods - 6);
  EXPECT_FALSE(mgr().IsViewOpen(ViewIds::BuyProp));
}

// During a tutorial the prop is used with none in stock and nothing is spent; without the tutorial
// the same tap opens the buy popup instead. Below the unlock level a tap does nothing.
TEST_F(PropsTest, TheTutorialUsesThePropWithoutSpending) {
  ASSERT_TRUE(EnterPlay());
  gc->GuideActive = true;
  TapProp(ItemId::Prop4);
  EXPECT_TRUE(hud()->IsPropRunning());
  FinishUse();
  EXPECT_GT(gc->FreezeTime, 14.f);
  EXPECT_EQ(UserDataMgr::GetItemCount(ItemId::Prop4), 0);
  EXPECT_FALSE(mgr().IsViewOpen(ViewIds::BuyProp));
  gc->GuideActive = false;
  // Frozen: a second freeze is refused, and with a shuffle in stock nothing is spent on a refusal.
  SetCount(ItemId::Prop4, 1);
  TapProp(ItemId::Prop4);
  EXPECT_FALSE(hud()->IsPropRunning());
  EXPECT_EQ(UserDataMgr::GetItemCount(ItemId::Prop4), 1);
  // Locked at level 8: nothing opens and nothing runs.
  PDS::SetInt(K::CurLevel, 8);
  SetCount(ItemId::Prop4, 0);
  TapProp(ItemId::Prop4);
  EXPECT_FALSE(mgr().IsViewOpen(ViewIds::BuyProp));
  EXPECT_FALSE(hud()->IsPropRunning());
}

// Each prop's routine through its button: the magic wand turns goods into one entity and they
// match; the shuffle flies every goods away and lays them out anew (none lost); the freeze stops the
// countdown for 15 s and its widget stays.
TEST_F(PropsTest, EachPropsRoutineThroughItsButton) {
  for (ItemId p : {ItemId::Prop2, ItemId::Prop3, ItemId::Prop4}) SetCount(p, 1);
  ASSERT_TRUE(EnterPlay());

  const int goods = gc->GoodsLeft;
  TapProp(ItemId::Prop2);
  ASSERT_TRUE(hud()->IsPropRunning());
  FinishUse();
  EXPECT_LT(gc->GoodsLeft, goods);
  EXPECT_EQ(gc->GoodsLeft % 3, goods % 3);
  EXPECT_EQ(UserDataMgr::GetItemCount(ItemId::Prop2), 0);
  harness->StepUntil([&] { return gc->AreAllBoxesIdle(); }, 300);

  const int before = gc->GoodsLeft;
  TapProp(ItemId::Prop3);
  ASSERT_TRUE(hud()->IsPropRunning());
  EXPECT_TRUE(Logged("screenPos "));
  EXPECT_TRUE(Logged("eliminateEffectPos "));
  FinishUse();
  EXPECT_EQ(gc->PropUses3, 1);
  EXPECT_LE(gc->GoodsLeft, before);
  EXPECT_EQ(gc->GoodsLeft % 3, before % 3);
  harness->StepUntil([&] { return gc->AreAllBoxesIdle(); }, 300);

  TapProp(ItemId::Prop4);
  ASSERT_TRUE(hud()->IsPropRunning());
  EXPECT_EQ(gc->FreezeTime, 0.f);  // the widget's show comes first
  FinishUse();
  EXPECT_GT(gc->FreezeTime, 14.f);
  EXPECT_TRUE(Shown(E::FreezeTimeRect));
  const float left = gc->TimeLeft;
  Step(60, 0.05f);
  EXPECT_FLOAT_EQ(gc->TimeLeft, left);
}

// Prop1 with the default pack: 3 for 1500. With 1499 coins the shop opens over the popup for a game
// prop and nothing changes; with 1500 the pack is bought and the popup closes. The popup pauses the
// level while open and gives the pause back once, whichever way it closes.
TEST_F(PropsTest, TheBuyPopupSellsTheDefaultPackForCoins) {
  ASSERT_TRUE(EnterPlay());
  SetCount(ItemId::Coin, 1499);
  TapProp(ItemId::Prop1);
  SettleView(ViewIds::BuyProp);
  ASSERT_TRUE(mgr().IsViewOpen(ViewIds::BuyProp));
  UIBuyPropView* v = buy();
  ASSERT_NE(v, nullptr);
  EXPECT_TRUE(v->elements().missing().empty());
  EXPECT_TRUE(v->elements().wrongKinds().empty());
  EXPECT_EQ(v->count(), 3);
  EXPECT_EQ(v->PackPrice(), 1500);
  EXPECT_EQ(TextOf(v->elements(), UIBuyPropView::PropCountTmpu), "X3");
  EXPECT_NE(TextOf(v->elements(), UIBuyPropView::PriceTmpu).find("</size> 1500"), std::string::npos);
  EXPECT_EQ(gc->PauseCount, 1);
  EXPECT_FALSE(hud()->IsPropRunning());

  TapObject(v->elements().Object(UIBuyPropView::BuyBtn));
  EXPECT_TRUE(mgr().IsViewOpen(ViewIds::Shop));
  EXPECT_TRUE(Logged("GameProp"));
  EXPECT_TRUE(mgr().IsViewOpen(ViewIds::BuyProp));
  EXPECT_EQ(UserDataMgr::GetItemCount(ItemId::Coin), 1499);
  EXPECT_EQ(UserDataMgr::GetItemCount(ItemId::Prop1), 0);
  CloseSettled(ViewIds::Shop);

  // A video for another placement grants nothing.
  ZEventSystem::DispatchEvent(GameEventIds::OnVideoAdOver, engine::Args{std::string("v_other")});
  EXPECT_TRUE(mgr().IsViewOpen(ViewIds::BuyProp));
  EXPECT_EQ(UserDataMgr::GetItemCount(ItemId::Prop1), 0);

  SetCount(ItemId::Coin, 1500);
  TapObject(v->elements().Object(UIBuyPropView::BuyBtn));
  SettleView(ViewIds::BuyProp);
  EXPECT_FALSE(mgr().IsViewOpen(ViewIds::BuyProp));
  EXPECT_EQ(UserDataMgr::GetItemCount(ItemId::Coin), 0);
  EXPECT_EQ(UserDataMgr::GetItemCount(ItemId::Prop1), 3);
  EXPECT_EQ(gc->PauseCount, 0);

  // The background and the close button each give the pause back once.
  for (int closer : {int(UIBuyPropView::BgCloseGo), int(UIBuyPropView::CloseBtn)}) {
    SetCount(ItemId::Prop2, 0);
    TapProp(ItemId::Prop2);
    SettleView(ViewIds::BuyProp);
    ASSERT_TRUE(mgr().IsViewOpen(ViewIds::BuyProp));
    EXPECT_EQ(gc->PauseCount, 1);
    engine::GameObject* go = buy()->elements().Object(closer);
    if (closer == UIBuyPropView::BgCloseGo) {
      // Away from the panel.
      engine::uitest::Tap({40.f, 40.f}, Stepper());
    } else {
      TapObject(go);
    }
    SettleView(ViewIds::BuyProp);
    EXPECT_FALSE(mgr().IsViewOpen(ViewIds::BuyProp)) << closer;
    EXPECT_EQ(gc->PauseCount, 0) << closer;
  }
}

// A pre-prop pack of 5 for 2000 from "d_buy_prop_count"; a video for "v_buy_prop" grants it too. A
// "times" so large that the price leaves the coin range sells nothing.
TEST_F(PropsTest, TheBuyPopupsPackFromTheMiscTableAndItsLimits) {
  ASSERT_TRUE(EnterPlay());
  MiscStrategy::Instance().Load(
      R"({"Lines":[{"Datas":["d_buy_prop_count","g","","[times=5]"]}]})");
  const int pack = GameUtil::GetBuyPropCount(ItemId::PreProp2);
  ASSERT_EQ(pack, 5);
  SetCount(ItemId::Coin, 2000);
  SetCount(ItemId::PreProp2, 0);
  ASSERT_TRUE(mgr().OpenView(ViewIds::BuyProp, engine::Args{ItemId::PreProp2, pack, GameUtil::GetPropPrice(ItemId::PreProp2)}));
  SettleView(ViewIds::BuyProp);
  EXPECT_EQ(buy()->PackPrice(), 2000);
  TapObject(buy()->elements().Object(UIBuyPropView::BuyBtn));
  EXPECT_EQ(UserDataMgr::GetItemCount(ItemId::PreProp2), 5);
  EXPECT_EQ(UserDataMgr::GetItemCount(ItemId::Coin), 0);
  EXPECT_TRUE(Logged("BuyPreProp"));
  SettleView(ViewIds::BuyProp);

  ASSERT_TRUE(mgr().OpenView(ViewIds::BuyProp, engine::Args{ItemId::Prop3, pack, 600}));
  SettleView(ViewIds::BuyProp);
  ZEventSystem::DispatchEvent(GameEventIds::OnVideoAdOver, engine::Args{std::string("v_buy_prop")});
  EXPECT_EQ(UserDataMgr::GetItemCount(ItemId::Prop3), 5);
  SettleView(ViewIds::BuyProp);
  EXPECT_FALSE(mgr().IsViewOpen(ViewIds::BuyProp));

  SetCount(ItemId::Coin, 2000000000);
  ASSERT_TRUE(mgr().OpenView(ViewIds::BuyProp, engine::Args{ItemId::Prop1, 100000000, 500}));
  SettleView(ViewIds::BuyProp);
  EXPECT_EQ(buy()->PackPrice(), 50000000000LL);
  TapObject(buy()->elements().Object(UIBuyPropView::BuyBtn));
  EXPECT_TRUE(Logged("beyond the coin range"));
  EXPECT_EQ(UserDataMgr::GetItemCount(ItemId::Coin), 2000000000);
  EXPECT_EQ(UserDataMgr::GetItemCount(ItemId::Prop1), 0);
  // A pack of none or fewer from a caller sells one at the unit price, never coins for props.
  CloseSettled(ViewIds::BuyProp);
  ASSERT_TRUE(mgr().OpenView(ViewIds::BuyProp, engine::Args{ItemId::Prop1, -3, 500}));
  SettleView(ViewIds::BuyProp);
  EXPECT_EQ(buy()->count(), 1);
  EXPECT_EQ(buy()->PackPrice(), 500);
}

// The effect widgets are made hidden under "show_rect" at the view's start, each with its effect; the
// wand's ray origin and the pre-prop icon's image resolve in their templates.
TEST_F(PropsTest, TheEffectWidgetTemplatesHoldWhatTheyBind) {
  ASSERT_TRUE(EnterPlay());
  engine::GameObject* show = hud()->elements().Object(E::ShowRect);
  ASSERT_NE(show, nullptr);
  int widgets = 0;
  for (engine::Transform* c : show->transform().children()) {
    auto* w = c->gameObject()->GetComponent<UIGamePropWidget>();
    if (!w) continue;
    ++widgets;
    EXPECT_FALSE(c->gameObject()->activeSelf()) << c->gameObject()->name;
    EXPECT_NE(w->Effect(), nullptr) << c->gameObject()->name;
    if (auto* wand = dynamic_cast<UIGameShowMagicWand*>(w)) { EXPECT_NE(wand->GetPointRect(), nullptr); }
  }
  EXPECT_EQ(widgets, 3);
  std::shared_ptr<PrefabTemplate> tpl = ResMgr::InstanceIfAlive()->GetPrefab(PrefabNames::UI_GAME_PROP);
  ASSERT_NE(tpl, nullptr);
  UIGameProp* icon = tpl->Instantiate(show)->GetComponent<UIGameProp>();
  ASSERT_NE(icon, nullptr);
  ASSERT_NE(icon->GetImage(), nullptr);
  for (ItemId item : {ItemId::PreProp1, ItemId::PreProp2, ItemId::PreProp3, ItemId::Prop2, ItemId::Prop1}) {
    icon->SetItem(item);
    EXPECT_EQ(icon->GetImage()->sprite(), ResMgr::InstanceIfAlive()->GetSprite(UIGameProp::IconOf(item)));
  }
  EXPECT_EQ(UIGameProp::IconOf(ItemId::Prop1), SpriteNames::UI_ICON_COMMON_PROP_MAGNIFIER);
}

// The props aim at the board point under the effect layer's centre: with the board's camera far from
// the world's origin, that point still lies on the camera's ray through the screen point.
TEST_F(PropsTest, TheBoardPointUnderTheScreenCentreRoundTrips) {
  ASSERT_TRUE(EnterPlay());
  ASSERT_GT(glm::length(gc->GetCamera()->transform().position()), 20.f) << "the fixture's camera sits near the origin";
  const glm::ivec2 screen = engine::RenderSystem::ScreenSize();
  for (glm::vec3 s : {glm::vec3(screen.x * 0.5f, screen.y * 0.5f, 0.f), glm::vec3(100.f, 300.f, 0.f)}) {
    const glm::vec3 board = gc->ScreenToBoardPoint(std::nullopt, s);
    EXPECT_NEAR(board.z, -3.f, 1e-3f);
    const glm::vec3 back = gc->WorldToScreenPoint(board);
    EXPECT_NEAR(back.x, s.x, 0.5f);
    EXPECT_NEAR(back.y, s.y, 0.5f);
  }
}

// Icon positions: the centre for one, +-125 for two, the circle of 250 for more, errors outside.
TEST_F(PropsTest, PrePropIconPositions) {
  struct Case {
    int i, n;
    glm::vec2 at;
  };
  for (const Case& c : {Case{0, 1, {0, 0}}, Case{0, 2, {-125, 0}}, Case{1, 2, {125, 0}}, Case{0, 5, {0, 0}},
                        Case{1, 5, {250, 0}}, Case{2, 5, {0, 250}}, Case{3, 5, {-250, 0}}, Case{4, 5, {0, -250}},
                        Case{1, 3, {250, 0}}, Case{2, 3, {-250, 0}}}) {
    const glm::vec2 p = UIGameView::GetPrePropIconPosition(c.i, c.n);
    EXPECT_NEAR(p.x, c.at.x, 1e-3f) << c.i << "/" << c.n;
    EXPECT_NEAR(p.y, c.at.y, 1e-3f) << c.i << "/" << c.n;
  }
  try {
    UIGameView::GetPrePropIconPosition(0, 14);
    ADD_FAILURE();
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "计算位置最多支持13个");
  }
  try {
    UIGameView::GetPrePropIconPosition(3, 3);
    ADD_FAILURE();
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "非法参数:index(3) total(3)个");
  }
}

// The three chosen pre-props at the level's start: the controller waits while the show runs with
// input blocked; the magnet pulls whole groups, the clock adds 60 s, the double star doubles the
// stars; then play goes on.
TEST_F(PropsTest, ThePrePropShowAppliesEachIconAndThenLetsPlayGoOn) {
  PDS::SetInt(K::CurLevel, 15);
  for (ItemId p : {ItemId::PreProp1, ItemId::PreProp2, ItemId::PreProp3}) SetCount(p, 1);
  const std::vector<ItemId> chosen = {ItemId::PreProp1, ItemId::PreProp2, ItemId::PreProp3};
  ASSERT_TRUE(gc->EnterLevel(true, kLevel, &chosen, nullptr, ItemId::None));
  harness->StepUntil([&] { return gc->PrePropShowActive; }, 300);
  ASSERT_TRUE(gc->PrePropShowActive);
  const int goods = gc->GoodsLeft;
  const float time = gc->TimeLeft;
  EXPECT_GT(root->GetBlockCount(), 0);
  EXPECT_EQ(hud()->PendingPrePropEffects(), 3u);
  ASSERT_GE(hud()->PrePropIcons().size(), 3u);
  const glm::vec2 at[3] = {{0, 0}, {250, 0}, {-250, 0}};
  for (int i = 0; i < 3; ++i) {
    UIGameProp* icon = hud()->PrePropIcons()[static_cast<size_t>(i)].GetAlive();
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->GetItem(), chosen[static_cast<size_t>(i)]);
    EXPECT_TRUE(icon->gameObject()->activeSelf());
    EXPECT_NEAR(icon->GetRoot()->anchoredPosition().x, at[i].x, 1e-3f);
  }
  EXPECT_EQ(gc->State, GameState::Prepare);
  harness->StepUntil([&] { return !gc->PrePropShowActive; }, 900);
  EXPECT_FALSE(gc->PrePropShowActive);
  EXPECT_EQ(root->GetBlockCount(), 0);
  EXPECT_EQ(hud()->PendingPrePropEffects(), 0u);
  EXPECT_TRUE(gc->DoubleStar);
  EXPECT_TRUE(Shown(E::TopDoubleStarIconRect));
  EXPECT_NEAR(gc->TimeLeft, time + 60.f, 1.f);
  EXPECT_LT(gc->GoodsLeft, goods);
  EXPECT_EQ((goods - gc->GoodsLeft) % 3, 0);
  for (const auto& ref : hud()->PrePropIcons()) EXPECT_FALSE(ref.GetAlive()->gameObject()->activeSelf());
  harness->StepUntil([&] { return gc->State == GameState::Play; }, 300);
  EXPECT_EQ(gc->State, GameState::Play);
}

// A crown bonus record adds its seconds; a record of another item, or an empty list, starts no effect
// and the show ends at once instead of waiting for an icon that never flies.
TEST_F(PropsTest, TheShowWaitsOnlyForIconsThatFly) {
  ASSERT_TRUE(EnterPlay());
  const float time = gc->TimeLeft;
  ZEventSystem::DispatchEvent(GameEventIds::OnHandlePreProp, engine::Args{std::vector<PropRecord>{{ItemId::PreProp2, 20, true}}});
  EXPECT_TRUE(gc->PrePropShowActive);
  harness->StepUntil([&] { return !gc->PrePropShowActive; }, 900);
  // The countdown runs on meanwhile (the level is in play here).
  EXPECT_NEAR(gc->TimeLeft, time + 20.f, 3.f);
  EXPECT_GT(gc->TimeLeft, time + 16.f);
  for (const std::vector<PropRecord>& list : {std::vector<PropRecord>{{ItemId::Prop1, 0, false}},
                                              std::vector<PropRecord>{}}) {
    ZEventSystem::DispatchEvent(GameEventIds::OnHandlePreProp, engine::Args{list});
    EXPECT_FALSE(gc->PrePropShowActive);
    EXPECT_EQ(root->GetBlockCount(), 0);
    EXPECT_EQ(hud()->PendingPrePropEffects(), 0u);
  }
}

// The idle hint's turns by level: from level 9 the shuffle first, then the magnifier and the wand
// alternating; at 5-8 those two; at 3-4 the magnifier alone; below 3 none. A hint stays until a
// touch is released, and no idle time counts while the level is paused.
TEST_F(PropsTest, TheIdleHintTakesTurnsByLevel) {
  struct Case {
    int level;
    std::vector<ItemId> order;
  };
  const ItemId P1 = ItemId::Prop1, P2 = ItemId::Prop2, P3 = ItemId::Prop3;
  for (const Case& c : {Case{9, {P3, P1, P2, P1, P2}}, Case{8, {P1, P2, P1}}, Case{4, {P1, P1}}, Case{2, {}}}) {
    SCOPED_TRACE(c.level);
    PDS::SetInt(K::CurLevel, c.level);
    ASSERT_TRUE(EnterPlay());
    for (ItemId expected : c.order) {
      Step(15, 1.01f);
      ASSERT_EQ(hud()->HintedProp(), expected);
      EXPECT_TRUE(Shown(E::HintPropRect));
      EXPECT_EQ(TextOf(hud()->elements(), E::HintPropDescTmpu),
                LanguageMgr::Instance().GetText(GameUtil::GetPropDescKey(expected)));
      // It stays, and no other is counted, until the touch.
      const int count = hud()->HintCount();
      Step(20, 1.f);
      EXPECT_EQ(hud()->HintCount(), count);
      engine::uitest::Tap({540.f, 1900.f}, Stepper());
      EXPECT_EQ(hud()->HintedProp(), ItemId::None);
      EXPECT_FALSE(Shown(E::HintPropRect));
    }
    Step(16, 1.f);
    if (c.order.empty()) { EXPECT_EQ(hud()->HintedProp(), ItemId::None); }
    engine::uitest::Tap({540.f, 1900.f}, Stepper());
    mgr().CloseViewImmediate(ViewIds::Game);
    gc->DestroyScene();
  }
  PDS::SetInt(K::CurLevel, 9);
  ASSERT_TRUE(EnterPlay());
  gc->SetPaused(true);
  Step(30, 1.f);
  EXPECT_EQ(hud()->HintedProp(), ItemId::None);
  gc->SetPaused(false);
}

// At a dead end the guide dims the screen around the shuffle button and holds the level. Declining
// loses the level and opens the no-move popup once; using the shuffle ends the guide without it;
// with none in stock the buy popup opens and the guide steps aside until it closes.
TEST_F(PropsTest, TheNoMoveGuideAndItsDecline) {
  ASSERT_TRUE(EnterPlay());
  UICommonGamePropNode* shuffle = hud()->GetPropNode(ItemId::Prop3);
  engine::Transform* slot = shuffle->gameObject()->transform().parent();
  ZEventSystem::DispatchEvent(GameEventIds::OnGuideUseShuffle);
  EXPECT_TRUE(hud()->NoMoveGuideActive());
  EXPECT_TRUE(Shown(E::GuideNoMoveRect));
  EXPECT_EQ(shuffle->gameObject()->transform().parent(), &hud()->elements().Rect(E::GuideNoMoveRect)->transform());
  EXPECT_EQ(gc->PauseCount, 1);
  ZEventSystem::DispatchEvent(GameEventIds::OnGuideUseShuffle);  // a second one does nothing
  EXPECT_EQ(gc->PauseCount, 1);
  TapObject(hud()->elements().Object(E::RefuseUseShuffleBtn));
  Step();
  EXPECT_FALSE(hud()->NoMoveGuideActive());
  EXPECT_FALSE(Shown(E::GuideNoMoveRect));
  EXPECT_EQ(shuffle->gameObject()->transform().parent(), slot);
  EXPECT_TRUE(mgr().IsViewOpen(ViewIds::NoMove));
  EXPECT_EQ(gc->State, GameState::Lose);
  EXPECT_EQ(gc->PauseCount, 0);
  CloseSettled(ViewIds::NoMove);
  gc->State = GameState::Play;

  // No shuffle in stock: the buy popup, the guide out of its way, then back.
  ZEventSystem::DispatchEvent(GameEventIds::OnGuideUseShuffle);
  TapProp(ItemId::Prop3);
  SettleView(ViewIds::BuyProp);
  ASSERT_TRUE(mgr().IsViewOpen(ViewIds::BuyProp));
  Step();
  EXPECT_FALSE(Shown(E::GuideNoMoveRect));
  EXPECT_TRUE(hud()->NoMoveGuideActive());
  CloseSettled(ViewIds::BuyProp);
  Step();
  EXPECT_TRUE(Shown(E::GuideNoMoveRect));

  // With one: the shuffle runs and the guide ends without the popup.
  SetCount(ItemId::Prop3, 1);
  TapProp(ItemId::Prop3);
  EXPECT_TRUE(hud()->IsPropRunning());
  Step();
  EXPECT_FALSE(hud()->NoMoveGuideActive());
  EXPECT_FALSE(mgr().IsViewOpen(ViewIds::NoMove));
  EXPECT_EQ(UserDataMgr::GetItemCount(ItemId::Prop3), 0);
  FinishUse();
  EXPECT_EQ(gc->PauseCount, 0);

  // Used but refused (the level is not in play): the dead end is looked for again.
  SetCount(ItemId::Prop3, 1);
  ZEventSystem::DispatchEvent(GameEventIds::OnGuideUseShuffle);
  gc->State = GameState::Lose;
  const int checks = logs->Count("请求检查死局");
  TapProp(ItemId::Prop3);
  EXPECT_FALSE(hud()->IsPropRunning());
  EXPECT_EQ(UserDataMgr::GetItemCount(ItemId::Prop3), 1);
  EXPECT_EQ(logs->Count("请求检查死局"), checks + 1);
  Step();
  EXPECT_FALSE(hud()->NoMoveGuideActive());
  EXPECT_FALSE(mgr().IsViewOpen(ViewIds::NoMove));
}
