// The top bar: rolls of its numbers, the lives text at its boundaries, the lives-full hint, and
// open, close, open leaving one handler per event.
#include "src/core/ids/event/NewFrameCountChange.h"
#include "src/core/ids/event/OnAddProp.h"
#include "src/core/ids/event/OnFrameChange.h"
#include "src/core/ids/event/OnPortraitChange.h"
#include "src/core/ids/event/OnRefreshFreeLife.h"
#include "src/player/timed/InfiniteItemTimer.h"
#include "tests/src/ui_main/MainScreenTestSupport.h"

namespace mainscreen {
namespace {

class TopWidgetTest : public MainScreenTest {
 protected:
  TopWidgetTest() : MainScreenTest({}) {}
  void SetUp() override {
    MainScreenTest::SetUp();
    PDS::SetInt(K::Coin, 100);
    PDS::SetInt(K::Life, 5);
    ITopWidget* created = ITopWidget::Create(root->RootTransform->gameObject());
    bar = dynamic_cast<UITopWidget*>(created);
    ASSERT_NE(bar, nullptr);
    bar->Init(true, true);
    bar->Localize();
    bar->Open();
  }
  std::string Coins() { return bar->Label(UITopWidgetBinder::kCoinText)->text(); }
  std::string Lives() { return bar->Label(UITopWidgetBinder::kLifeText)->text(); }
  std::string LifeTime() { return bar->Label(UITopWidgetBinder::kLifeTime)->text(); }
  bool Shown(const char* path) { return bar->binder().Object(path)->activeSelf(); }
  // Frames of 0.05 s, recording every coin text shown.
  std::vector<std::string> RollCoins(int frames) {
    std::vector<std::string> seen;
    for (int i = 0; i < frames; ++i) {
      harness->Step(1, 0.05f);
      if (seen.empty() || seen.back() != Coins()) seen.push_back(Coins());
    }
    return seen;
  }

  UITopWidget* bar = nullptr;
};

TEST_F(TopWidgetTest, NumbersRollAUnitPerTenthOfASecondAtMostSixTenths) {
  EXPECT_EQ(Coins(), "100");
  bar->RollItem(ItemId::Coin, 103);
  harness->Step(1, 0.15f);
  EXPECT_TRUE(bar->IsRolling(ItemId::Coin));
  harness->Step(1, 0.16f);
  EXPECT_FALSE(bar->IsRolling(ItemId::Coin));  // 0.3 s in all
  EXPECT_EQ(Coins(), "103");

  bar->RollItem(ItemId::Coin, 1103);
  harness->Step(1, 0.55f);
  EXPECT_TRUE(bar->IsRolling(ItemId::Coin));
  harness->Step(1, 0.06f);
  EXPECT_FALSE(bar->IsRolling(ItemId::Coin));  // capped at 0.6 s
  EXPECT_EQ(Coins(), "1103");

  // Same target: zero length, done on the next update.
  bar->RollItem(ItemId::Coin, 1103);
  harness->Step();
  EXPECT_FALSE(bar->IsRolling(ItemId::Coin));
  EXPECT_EQ(Coins(), "1103");
}

TEST_F(TopWidgetTest, RollingDownShowsValuesRoundedUp) {
  bar->RollItem(ItemId::Coin, 10);
  harness->Step(1, 1.f);
  ASSERT_EQ(Coins(), "10");
  bar->RollItem(ItemId::Coin, 5);
  const std::vector<std::string> seen = RollCoins(12);
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back(), "5");
  for (size_t i = 1; i < seen.size(); ++i) EXPECT_LT(std::stoi(seen[i]), std::stoi(seen[i - 1]));
  EXPECT_EQ(bar->displayedCoins(), 5);
}

TEST_F(TopWidgetTest, NewRollStartsFromTheShownNumber) {
  bar->RollItem(ItemId::Coin, 110);
  harness->Step(1, 0.3f);
  const int shown = bar->displayedCoins();
  EXPECT_GT(shown, 100);
  EXPECT_LT(shown, 110);
  // The flight's coins arrive: five more than what is shown now, whatever is stored.
  bar->AddCoinsRolled(ItemId::Coin, 5);
  harness->Step(1, 1.f);
  EXPECT_EQ(Coins(), std::to_string(shown + 5));
  // Then the stored count's event rolls to the stored count.
  ASSERT_TRUE(UserDataMgr::AddItem(ItemId::Coin, 20, ItemChangeReason::None));
  harness->Step(1, 1.f);
  EXPECT_EQ(Coins(), "120");
  // Other items are ignored.
  bar->RollItem(ItemId::Prop1, 3);
  bar->AddCoinsRolled(ItemId::Life, 3);
  EXPECT_EQ(Lives(), "5");
}

TEST_F(TopWidgetTest, LivesTextAtItsBoundaries) {
  struct Case {
    const char* what;
    int lives;
    float infinite;      // seconds of infinite lives
    double recoverIn;    // seconds to the next life
    const char* text;    // countdown, or "" for the full text
    bool infiniteIcon;
  } cases[] = {
      {"infinite lives for a day and an hour", 5, 90000.f, 0, "1d 1h", true},
      {"infinite lives for 59 s", 5, 59.f, 0, "00:59", true},
      {"one life missing, 1800 s to the next", 4, 0.f, 1800, "30:00", false},
      {"full lives", 5, 0.f, 0, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PDS::SetInt(K::Life, c.lives);
    PDS::SetFloat(InfiniteItemTimer::ItemKey(ItemId::InfinityLife), c.infinite);
    PDS::SetFloat(K::LifeRecoverTime, static_cast<float>(c.recoverIn));
    harness->Step(1, 0.2f);
    bar->UpdateLives();
    EXPECT_EQ(Shown(UITopWidgetBinder::kInfinityLife), c.infiniteIcon);
    EXPECT_EQ(Shown(UITopWidgetBinder::kLifeGo), !c.infiniteIcon);
    if (*c.text) {
      EXPECT_TRUE(Shown(UITopWidgetBinder::kLifeTime));
      EXPECT_FALSE(Shown(UITopWidgetBinder::kLifeTimeFull));
      EXPECT_EQ(LifeTime(), c.text);
    } else {
      EXPECT_FALSE(Shown(UITopWidgetBinder::kLifeTime));
      EXPECT_TRUE(Shown(UITopWidgetBinder::kLifeTimeFull));
      EXPECT_EQ(bar->Label(UITopWidgetBinder::kLifeTimeFull)->text(), "Full");
    }
  }
}

TEST_F(TopWidgetTest, LivesAreRefreshedAtMostTenTimesASecond) {
  PDS::SetInt(K::Life, 4);
  PDS::SetFloat(K::LifeRecoverTime, 1800.f);
  harness->Step(1, 0.2f);
  bar->UpdateLives();
  ASSERT_EQ(LifeTime(), "30:00");
  PDS::SetFloat(K::LifeRecoverTime, 1700.f);
  harness->Step(1, 0.05f);
  bar->UpdateLives();
  EXPECT_EQ(LifeTime(), "30:00");  // too early
  harness->Step(1, 0.06f);
  bar->UpdateLives();
  EXPECT_EQ(LifeTime(), "28:20");
}

TEST_F(TopWidgetTest, OpenCloseOpenLeavesOneHandlerPerEvent) {
  bar->Open();  // a second open without a close (the page's refresh)
  for (GameEventId id : {GameEventIds::OnAddProp, GameEventIds::OnRefreshFreeLife, GameEventIds::OnPortraitChange,
                         GameEventIds::OnFrameChange, GameEventIds::NewFrameCountChange})
    EXPECT_EQ(ZEventSystem::HandlerCount(id), 1u) << static_cast<int>(id);
  bar->Close();
  EXPECT_EQ(ZEventSystem::HandlerCount(GameEventIds::OnAddProp), 0u);
  ZEventSystem::DispatchEvent(GameEventIds::OnAddProp, engine::Args{std::any(ItemId::Coin), std::any(500)});
  harness->Step(1, 1.f);
  EXPECT_EQ(Coins(), "100");  // closed: not listening
  bar->Open();
  EXPECT_EQ(ZEventSystem::HandlerCount(GameEventIds::OnAddProp), 1u);
  ZEventSystem::DispatchEvent(GameEventIds::OnAddProp, engine::Args{std::any(ItemId::Coin), std::any(130)});
  harness->Step(1, 1.f);
  EXPECT_EQ(Coins(), "130");
  // A dispatch without arguments changes nothing.
  ZEventSystem::DispatchEvent(GameEventIds::OnAddProp);
  EXPECT_EQ(Coins(), "130");
}

TEST_F(TopWidgetTest, LifeFullHintShowsAgainWhenAskedTwice) {
  engine::CanvasGroup* group = bar->GetLifeFullGroup();
  bar->ShowLifeFullHint();
  EXPECT_FLOAT_EQ(group->alpha, 1.f);
  harness->Step(1, 0.5f);
  bar->ShowLifeFullHint();
  EXPECT_FLOAT_EQ(group->alpha, 1.f);
  harness->Step(1, 1.5f);
  EXPECT_FLOAT_EQ(group->alpha, 1.f);  // 1.6 s visible from the second show
  harness->Step(1, 0.6f);
  EXPECT_LT(group->alpha, 1.f);
  harness->Step(1, 1.f);
  EXPECT_FLOAT_EQ(group->alpha, 0.f);
  EXPECT_FALSE(bar->lifeFullHintRunning());
  bar->ShowLifeFullHint();
  bar->Close();
  EXPECT_FLOAT_EQ(group->alpha, 0.f);
}

TEST_F(TopWidgetTest, PlusSignPortraitAndBadges) {
  EXPECT_TRUE(Shown(UITopWidgetBinder::kCoinAdd));
  EXPECT_TRUE(Shown(UITopWidgetBinder::kPortraitPos));
  EXPECT_FALSE(Shown(UITopWidgetBinder::kFreeLifeHint));  // no give-life mail
  ASSERT_NE(bar->GetPortraitNode(), nullptr);
  EXPECT_EQ(bar->GetPortraitNode()->gameObject()->transform().GetSiblingIndex(), 0);

  ITopWidget* coinsOnly = ITopWidget::Create(root->RootTransform->gameObject());
  coinsOnly->Init(false, false);
  auto* plain = dynamic_cast<UITopWidget*>(coinsOnly);
  EXPECT_FALSE(plain->binder().Object(UITopWidgetBinder::kCoinAdd)->activeSelf());
  EXPECT_FALSE(plain->binder().Object(UITopWidgetBinder::kPortraitPos)->activeSelf());
  EXPECT_EQ(plain->GetPortraitNode(), nullptr);
  plain->Open();  // no portrait: the portrait refreshes do nothing
}

}  // namespace
}  // namespace mainscreen
