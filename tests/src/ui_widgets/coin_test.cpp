// The coin flight layer and the reward label on their real templates.
#include <string>
#include <vector>

#include "engine/ui/UISystem.h"
#include "src/core/ZEventSystem.h"
#include "src/core/ids/event/OnAddProp.h"
#include "src/core/res/names/PrefabName/UI_COMMON_COIN_GROUP.h"
#include "src/core/res/names/PrefabName/UI_COMMON_SHOW_COIN.h"
#include "src/player/PlayerDataStore.h"
#include "src/player/items/UserDataMgr.h"
#include "src/ui/widgets/UICoinDisplays.h"
#include "tests/src/view/ViewTestSupport.h"

namespace {

// The top bar's part in a flight: its coin area and the rolls and shakes it was asked for.
class TestBar : public engine::Component, public ICoinBar {
 public:
  engine::RectTransform* GetCoinArea() override { return area.GetAlive(); }
  void AddCoinsRolled(ItemId item, int count) override {
    if (item == ItemId::Coin) rolls.push_back(count);
  }
  void ShakeItem(ItemId) override { ++shakes; }
  engine::Ref<engine::RectTransform> area;
  std::vector<int> rolls;
  int shakes = 0;
};

class CoinTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    Step();
    engine::GameObject* barGo = engine::UISystem::CreateUIObject("bar", root->RootTransform->gameObject());
    bar = barGo->AddComponent<TestBar>();
    engine::GameObject* areaGo = engine::UISystem::CreateUIObject("coin_area", barGo);
    auto* area = dynamic_cast<engine::RectTransform*>(&areaGo->transform());
    area->SetAnchoredPosition({-300.f, 850.f});
    bar->area = engine::Ref<engine::RectTransform>(area);
    auto tpl = ResMgr::InstanceIfAlive()->GetPrefab(PrefabNames::UI_COMMON_SHOW_COIN);
    ASSERT_NE(tpl, nullptr);
    layer = tpl->Instantiate(root->RootTransform->gameObject())->GetComponent<UICommonShowCoin>();
    ASSERT_NE(layer, nullptr);
    layer->Init(bar, root->UICanvas.Get(), 10);
    ZEventSystem::Register(GameEventIds::OnAddProp, this, ZeventHandler(this, [this](const engine::Args& a) {
                             addProp.push_back(engine::ArgAt<int>(a, 1, -1));
                           }));
  }
  void TearDown() override {
    ZEventSystem::Unregister(GameEventIds::OnAddProp, this);
    ViewTest::TearDown();
  }
  void Run(float seconds) { Step(static_cast<int>(seconds * 100.f + 0.5f), 0.01f); }
  static int Sum(const std::vector<int>& v) {
    int s = 0;
    for (int x : v) s += x;
    return s;
  }
  TestBar* bar = nullptr;
  UICommonShowCoin* layer = nullptr;
  std::vector<int> addProp;
};

}  // namespace

TEST_F(CoinTest, SharesAddUpToTheCount) {
  struct Case {
    int count;
    std::vector<int> shares;
  };
  for (const Case& c : {Case{5, {1, 1, 1, 1, 1}}, Case{12, std::vector<int>(12, 1)},
                        Case{13, {2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}}, Case{30, {3, 3, 3, 3, 3, 3, 2, 2, 2, 2, 2, 2}}}) {
    std::vector<int> got;
    for (int i = 0; i < std::min(c.count, 12); ++i) got.push_back(UICommonShowCoin::ShareOf(i, c.count));
    EXPECT_EQ(got, c.shares) << c.count;
  }
  EXPECT_EQ(layer->startOffsets(), (std::vector<float>{0, 0, -10, 10, -20, 20, -30, 30, -40, 40, -50, 50}));
}

// Five coins: the bar rises by one per arrival; the flight ends at 2 s with the stored count.
TEST_F(CoinTest, FlightRollsTheBarThenSettlesOnTheStoredCount) {
  PlayerDataStore::SetInt(PlayerDataKey::Coin, 1234);
  layer->Fly({200.f, 300.f, 0.f}, 5, false);
  EXPECT_TRUE(layer->IsPlaying());
  EXPECT_EQ(root->GetBlockCount(), 0);
  Run(0.95f);  // the first coin lands at 0.9 s
  EXPECT_EQ(bar->rolls, (std::vector<int>{1}));
  Run(0.5f);
  EXPECT_EQ(bar->rolls, (std::vector<int>(5, 1)));
  EXPECT_EQ(bar->shakes, 5);
  EXPECT_TRUE(addProp.empty());
  Run(0.6f);
  EXPECT_EQ(addProp, (std::vector<int>{1234}));
  EXPECT_FALSE(layer->IsPlaying());
  EXPECT_EQ(layer->coinPoolSize(), 5u);
  EXPECT_EQ(layer->textPoolSize(), 1u);
}

TEST_F(CoinTest, ThirtyCoinsFlyAsTwelve) {
  layer->Fly({200.f, 300.f, 0.f}, 30, false);
  Run(2.1f);
  EXPECT_EQ(bar->rolls.size(), 12u);
  EXPECT_EQ(Sum(bar->rolls), 30);
  EXPECT_EQ(layer->coinPoolSize(), 12u);
}

// One coin lands at 0.9 s but the add-prop event still waits for the flight's 2 s.
TEST_F(CoinTest, OneCoinStillTakesTheWholeFlight) {
  layer->Fly({200.f, 300.f, 0.f}, 1, false);
  Run(0.85f);
  EXPECT_TRUE(bar->rolls.empty());
  Run(0.1f);
  EXPECT_EQ(bar->rolls, (std::vector<int>{1}));
  Run(1.0f);
  EXPECT_TRUE(addProp.empty());
  Run(0.1f);
  EXPECT_EQ(addProp.size(), 1u);
}

// A blocking flight gives its block back once, at its last coin; another holder's block stays.
TEST_F(CoinTest, BlockIsGivenBackOncePerFlight) {
  root->BlockInput();  // someone else's block
  layer->Fly({200.f, 300.f, 0.f}, 8, true);
  EXPECT_EQ(root->GetBlockCount(), 2);
  Run(1.0f);  // some coins have landed, not all
  EXPECT_FALSE(bar->rolls.empty());
  EXPECT_EQ(root->GetBlockCount(), 2);
  Run(1.1f);
  EXPECT_EQ(root->GetBlockCount(), 1);
  root->UnblockInput();
}

// Stopping two overlapping flights ends both: every share reaches the bar, both events are sent
// and the input counter is back where it was.
TEST_F(CoinTest, StopAllEndsEveryFlightAndBalancesTheBlocks) {
  layer->Fly({200.f, 300.f, 0.f}, 30, true);
  Run(0.5f);
  layer->Fly({250.f, 300.f, 0.f}, 7, true);
  Run(0.3f);
  EXPECT_EQ(root->GetBlockCount(), 2);
  layer->StopAll();
  EXPECT_FALSE(layer->IsPlaying());
  EXPECT_EQ(root->GetBlockCount(), 0);
  EXPECT_EQ(Sum(bar->rolls), 37);
  EXPECT_EQ(addProp.size(), 2u);
  Run(2.5f);
  EXPECT_EQ(addProp.size(), 2u);
  EXPECT_EQ(root->GetBlockCount(), 0);
}

// A label given back by a stopped flight and taken by the next one is moved by the new flight only.
TEST_F(CoinTest, ReusedLabelIsDrivenByItsNewFlightOnly) {
  layer->Fly({200.f, 300.f, 0.f}, 3, false);
  Run(0.2f);
  layer->StopAll();
  UIShowCoinTxtNode* label = layer->TakeTextNode();
  ASSERT_NE(label, nullptr);
  label->rect()->SetAnchoredPosition({0.f, -500.f});
  Run(1.f);
  EXPECT_FLOAT_EQ(label->rect()->anchoredPosition().y, -500.f);
  label->SetCount(12);
  EXPECT_EQ(label->coin_tmpu()->text(), "+12");
}

TEST_F(CoinTest, NoCoinsOrNoCoinAreaChangeNothing) {
  layer->Fly({200.f, 300.f, 0.f}, 0, true);
  layer->Fly({200.f, 300.f, 0.f}, -3, true);
  bar->area = {};
  layer->Fly({200.f, 300.f, 0.f}, 5, true);
  EXPECT_FALSE(layer->IsPlaying());
  EXPECT_EQ(root->GetBlockCount(), 0);
  Run(2.5f);
  EXPECT_TRUE(addProp.empty());
  EXPECT_TRUE(bar->rolls.empty());
}

TEST_F(CoinTest, CoinGroupShowsCoinsOrAnItem) {
  auto tpl = ResMgr::InstanceIfAlive()->GetPrefab(PrefabNames::UI_COMMON_COIN_GROUP);
  ASSERT_NE(tpl, nullptr);
  auto* group = tpl->Instantiate(root->RootTransform->gameObject())->GetComponent<UICommonCoinGroup>();
  ASSERT_NE(group, nullptr);
  group->Bind();
  group->SetItem(0, ItemId::Coin, 250);
  EXPECT_TRUE(group->coin_go()->activeSelf());
  EXPECT_FALSE(group->prop_go()->activeSelf());
  EXPECT_EQ(group->coin_tmpu()->text(), "250");
  group->SetItem(0, ItemId::Prop1, 3);
  EXPECT_FALSE(group->coin_go()->activeSelf());
  EXPECT_TRUE(group->prop_go()->activeSelf());
  EXPECT_EQ(group->prop_tmpu()->text(), "x3");
  EXPECT_NE(group->prop_img()->sprite(), nullptr);
  group->SetItem(0, ItemId::None, 4);  // no icon: empty image, still "x4"
  EXPECT_EQ(group->prop_img()->sprite(), nullptr);
  EXPECT_EQ(group->prop_tmpu()->text(), "x4");
  group->SetMaskable(false);
  EXPECT_FALSE(group->prop_tmpu()->maskable());
  EXPECT_TRUE(group->binder().missing().empty());
}
