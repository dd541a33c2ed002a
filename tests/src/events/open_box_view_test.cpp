// The chest-opening popup on the main screen: the drop from the icon (mirrored too), taps during
// the drop and the fan doing nothing, the fan's arc, the grant with its flights (coins to the
// counter, the rest to the play button), the video doubling, one grant whichever of tap and video
// comes first, the back key, and a capture of the fanned awards (test-artifacts/open_box_*.png).
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/Window.h"
#include "engine/ui/UITesting.h"
#include "src/core/GameEvents.h"
#include "src/core/ZEventSystem.h"
#include "src/core/ids/event/OnLevelBtnShake.h"
#include "src/core/ids/view/OpenBox.h"
#include "src/events/lava/UIOpenBoxView.h"
#include "src/levels/GameConst.h"
#include "src/player/gameutil/GameUtilItems.h"
#include "src/player/items/UserDataMgr.h"
#include "src/ui/main/UIMainView.h"
#include "tests/src/items/PlayerTestSupport.h"
#include "tests/src/ui_main/MainScreenTestSupport.h"
#include "tests/support/SimulatedAds.h"

namespace {

using mainscreen::MainScreenTest;

class OpenBoxViewTest : public MainScreenTest {
 protected:
  // Only OpenBoxCaptureTest reads pixels; the other cases draw a quarter of the screen.
  explicit OpenBoxViewTest(engine::testing::HarnessOptions o = {.graphics = true, .width = 270, .height = 480})
      : MainScreenTest(o) {}

  void SetUp() override {
    MainScreenTest::SetUp();
    ZEventSystem::Register(GameEventIds::OnLevelBtnShake, this, ZeventHandler(this, [this](const engine::Args&) { ++shakes; }));
    GameEvents::On<GameEvents::OnMainShopCoin>(this,
                                               [this](const GameEvents::OnMainShopCoin& e) { coinFlights.push_back(e.coins); });
  }
  void TearDown() override {
    ZEventSystem::UnregisterOwner(this);
    MainScreenTest::TearDown();
  }

  UIOpenBoxView* Open(OpenBoxKind kind, glm::vec3 point = {270.f, 700.f, 0.f}, glm::vec3 scale = {0.5f, 0.5f, 1.f}) {
    EXPECT_TRUE(
        mgr().OpenView(ViewIds::OpenBox, engine::Args{std::any(static_cast<int>(kind)), std::any(point), std::any(scale)}));
    Step();
    return mgr().GetView<UIOpenBoxView>(ViewIds::OpenBox);
  }
  bool WaitPhase(UIOpenBoxView* v, OpenBoxPhase p, float dt = 1.f / 60.f) {
    return harness->StepUntil([&] { return v->phase() == p && !v->IsBusy(); }, 400, dt);
  }
  // A tap on the lower middle of the screen, whatever the window's size.
  void TapScreen() {
    const glm::vec2 size = harness->engine().window()->size();
    TapScreen({size.x * 0.5f, size.y * (880.f / 960.f)});
  }
  void TapScreen(glm::vec2 at) {
    engine::uitest::Tap(at, [&] { Step(); });
    Step();
  }
  bool TapObject(engine::Component* c) {
    auto at = c ? engine::uitest::CenterOf(c->gameObject()) : std::nullopt;
    if (!at) return false;
    TapScreen(*at);
    return true;
  }
  bool Closed(float dt = 1.f / 60.f) {
    return harness->StepUntil([&] { return !mgr().IsViewOpen(ViewIds::OpenBox); }, 400, dt);
  }
  // Seeds the shared generator so that the next roll of the table gives `n` awards.
  static void SeedFor(const levels::OpenBoxSet& table, size_t n) {
    std::vector<std::vector<PropConfigWeight>> groups;
    for (const auto& list : table) {
      auto& g = groups.emplace_back();
      for (const auto& e : list) g.push_back({e.Item, e.Count, e.Weight});
    }
    for (uint32_t seed = 1; seed < 5000; ++seed) {
      engine::Random::Seed(seed);
      if (GameUtil::RollPropConfigs(groups).size() == n) {
        engine::Random::Seed(seed);
        return;
      }
    }
    FAIL() << "no seed gives " << n << " awards";
  }
  std::vector<int> Counts() const {
    std::vector<int> out;
    for (ItemId i : {ItemId::Coin, ItemId::Prop1, ItemId::Prop2, ItemId::Prop3, ItemId::Prop4, ItemId::PreProp1, ItemId::PreProp2,
                     ItemId::PreProp3})
      out.push_back(UserDataMgr::GetItemCount(i));
    return out;
  }
  // The counts after granting `awards` to `before` (in Counts() order).
  static std::vector<int> Plus(std::vector<int> before, const std::vector<PropConfig>& awards) {
    const ItemId order[] = {ItemId::Coin,  ItemId::Prop1,    ItemId::Prop2,    ItemId::Prop3,
                            ItemId::Prop4, ItemId::PreProp1, ItemId::PreProp2, ItemId::PreProp3};
    for (const PropConfig& a : awards)
      for (size_t i = 0; i < 8; ++i)
        if (order[i] == a.Type) before[i] += a.Count;
    return before;
  }
  std::vector<glm::vec3> WidgetPositions(UIOpenBoxView* v) const {
    std::vector<glm::vec3> out;
    for (const auto& w : v->widgets())
      if (engine::RectTransform* r = w.GetAlive(); r && r->gameObject()->activeSelf()) out.push_back(r->localPosition());
    return out;
  }

  int shakes = 0;
  std::vector<int> coinFlights;
};

TEST_F(OpenBoxViewTest, AStarChestDropsOpensFansOutAndGrantsOnceWithItsFlights) {
  ASSERT_NE(OpenMain(), nullptr);
  WaitForInput();
  SeedFor(levels::GameConst::OpenBoxRewards1(), 3);
  UIOpenBoxView* v = Open(OpenBoxKind::Star);
  ASSERT_NE(v, nullptr);
  EXPECT_TRUE(v->missingBindings().empty());
  for (const char* p : UIOpenBoxView::Paths()) EXPECT_NE(v->BindObject(p), nullptr) << p;
  ASSERT_EQ(v->awards().size(), 3u);
  EXPECT_EQ(v->awards()[0].Type, ItemId::Coin);
  ASSERT_NE(v->chestAnimation(), nullptr);
  EXPECT_EQ(v->chestAnimation()->GetCurrent(0)->animation, "enter");
  EXPECT_FALSE(v->videoReady());
  EXPECT_FALSE(v->ad_btn_pos_rect()->gameObject()->activeSelf());

  // Taps during the drop do nothing; the chest lands in the middle at full size.
  EXPECT_GT(root->GetBlockCount(), 0);
  TapScreen();
  ASSERT_TRUE(WaitPhase(v, OpenBoxPhase::Open));
  EXPECT_EQ(root->GetBlockCount(), 0);
  EXPECT_NEAR(v->chest()->anchoredPosition().x, 0.f, 1e-3f);
  EXPECT_NEAR(v->chest()->anchoredPosition().y, 0.f, 1e-3f);
  EXPECT_NEAR(v->chest()->localScale().x, 1.f, 1e-3f);
  EXPECT_NEAR(v->bg_img()->color().a, UIOpenBoxView::kBgAlpha, 1e-3f);
  EXPECT_EQ(v->chestAnimation()->GetCurrent(0)->animation, "idle");

  // The open: the fan on an arc of 450 above the chest, 40 degrees apart; taps during it do nothing.
  const std::vector<int> before = Counts();
  TapScreen();
  EXPECT_EQ(v->chestAnimation()->GetCurrent(0)->animation, "open");
  Step(10);
  TapScreen();
  EXPECT_NE(v->phase(), OpenBoxPhase::Drop);
  ASSERT_TRUE(WaitPhase(v, OpenBoxPhase::Claim));
  EXPECT_EQ(Counts(), before) << "nothing is granted before the claim";
  const glm::vec3 from = v->show_rect()->InverseTransformPoint(v->box_awards_rect()->position());
  const std::vector<glm::vec3> fan = WidgetPositions(v);
  ASSERT_EQ(fan.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    const float theta = glm::radians(40.f * i - 40.f);
    EXPECT_NEAR(fan[i].x - from.x, 450.f * std::sin(theta), 0.5f) << i;
    EXPECT_NEAR(fan[i].y - from.y, 450.f * std::cos(theta), 0.5f) << i;
  }
  EXPECT_NEAR(v->claim_tmpu()->transform().localScale().x, 1.f, 1e-3f);

  // The claim: every award granted once; coins fly to the counter, the others to the play button.
  const std::vector<PropConfig> awards = v->awards();
  TapScreen();
  TapScreen();
  ASSERT_TRUE(Closed());
  EXPECT_EQ(Counts(), Plus(before, awards));
  EXPECT_EQ(coinFlights, std::vector<int>{awards[0].Count});
  EXPECT_EQ(shakes, 2);
  EXPECT_EQ(root->GetBlockCount(), 0);
  // A video ending after the claim grants nothing more.
  GameEvents::Send(GameEvents::OnVideoAdOver{UIOpenBoxView::kPlacement});
  Step(5);
  EXPECT_EQ(Counts(), Plus(before, awards));
}

TEST_F(OpenBoxViewTest, ALoneCoinSitsAtTheTopAndAMirroredLevelChestLandsAtOneHundred) {
  SeedFor(levels::GameConst::OpenBoxRewards1(), 1);
  UIOpenBoxView* v = Open(OpenBoxKind::Star);
  ASSERT_NE(v, nullptr);
  ASSERT_EQ(v->awards().size(), 1u);
  ASSERT_TRUE(WaitPhase(v, OpenBoxPhase::Open));
  TapScreen();
  ASSERT_TRUE(WaitPhase(v, OpenBoxPhase::Claim));
  const glm::vec3 from = v->show_rect()->InverseTransformPoint(v->box_awards_rect()->position());
  ASSERT_EQ(WidgetPositions(v).size(), 1u);
  EXPECT_NEAR(WidgetPositions(v)[0].x, from.x, 0.5f);
  EXPECT_NEAR(WidgetPositions(v)[0].y, from.y + 450.f, 0.5f);
  // Without the main view the awards vanish in place; the coin still flies to the counter.
  TapScreen();
  ASSERT_TRUE(Closed());
  EXPECT_EQ(coinFlights.size(), 1u);
  EXPECT_EQ(v->chest(), nullptr) << "the chest object goes with the close";

  // A level chest always gives two or three awards; a mirrored icon lands at x = 100, mirrored.
  for (int round = 0; round < 4; ++round) {
    v = Open(OpenBoxKind::Level, {100.f, 800.f, 0.f}, {-0.4f, 0.4f, 1.f});
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->kind(), OpenBoxKind::Level);
    EXPECT_GE(v->awards().size(), 2u);
    EXPECT_LE(v->awards().size(), 3u);
    ASSERT_TRUE(WaitPhase(v, OpenBoxPhase::Open));
    EXPECT_NEAR(v->chest()->anchoredPosition().x, 100.f, 1e-3f);
    EXPECT_NEAR(v->chest()->localScale().x, -1.f, 1e-3f);
    PressBackKey();
    EXPECT_TRUE(mgr().IsViewOpen(ViewIds::OpenBox)) << "the back key never closes it";
    mgr().CloseView(ViewIds::OpenBox);
    ASSERT_TRUE(Closed());
    EXPECT_EQ(root->GetBlockCount(), 0);
  }
}

TEST_F(OpenBoxViewTest, TheVideoDoublesEveryAwardAndATapAfterItGrantsNothingMore) {
  ReadySimulatedAds(playertest::TableText({{"ad_load_video", "", ""}, {UIOpenBoxView::kPlacement, "", ""}}));
  SeedFor(levels::GameConst::OpenBoxRewards2(), 3);
  UIOpenBoxView* v = Open(OpenBoxKind::Level);
  ASSERT_NE(v, nullptr);
  ASSERT_TRUE(v->videoReady());
  EXPECT_TRUE(v->ad_btn_pos_rect()->gameObject()->activeSelf());
  ASSERT_EQ(Tracked("ad_show_button").size(), 1u);
  EXPECT_NE(Tracked("ad_show_button")[0].find("view_reason,v_box_again\n"), std::string::npos);
  ASSERT_TRUE(WaitPhase(v, OpenBoxPhase::Open));
  TapScreen();
  // The hint grows a second after the video button.
  ASSERT_TRUE(harness->StepUntil([&] { return v->ad_btn()->localScale().x >= 0.999f; }, 200));
  int hintFrames = 0;
  while (v->claim_tmpu()->transform().localScale().x <= 0.f && hintFrames < 200) {
    Step();
    ++hintFrames;
  }
  EXPECT_NEAR(hintFrames / 60.f, 1.f, 0.05f);
  ASSERT_TRUE(WaitPhase(v, OpenBoxPhase::Claim));

  const std::vector<int> before = Counts();
  std::vector<PropConfig> doubledAwards = v->awards();
  for (PropConfig& a : doubledAwards) a.Count *= 2;
  // Another placement is ignored; the video of this one doubles and claims.
  GameEvents::Send(GameEvents::OnVideoAdOver{std::string("v_lv_revive_shuffle")});
  Step();
  EXPECT_FALSE(v->claimed());
  ASSERT_TRUE(TapObject(v->ad_btn()));
  Step(5);
  EXPECT_TRUE(Logged("v_box_again"));
  EXPECT_TRUE(v->doubled());
  EXPECT_EQ(v->awards(), doubledAwards);
  TapScreen();
  ASSERT_TRUE(Closed());
  EXPECT_EQ(Counts(), Plus(before, doubledAwards));
  EXPECT_EQ(coinFlights, std::vector<int>{doubledAwards[0].Count});
  EXPECT_EQ(root->GetBlockCount(), 0);
}

class OpenBoxCaptureTest : public OpenBoxViewTest {
 protected:
  OpenBoxCaptureTest() : OpenBoxViewTest({.graphics = true, .width = 1080, .height = 1920}) {}
  // Frames at full size are costly on the software rasteriser: the animations are stepped coarsely.
  static constexpr float kCoarse = 0.1f;
};

TEST_F(OpenBoxCaptureTest, TheFannedAwardsOfBothChests) {
  ReadySimulatedAds(playertest::TableText({{"ad_load_video", "", ""}, {UIOpenBoxView::kPlacement, "", ""}}));
  ASSERT_NE(OpenMain(), nullptr);
  harness->StepUntil([&] { return root->GetBlockCount() == 0; }, 240, kCoarse);
  for (OpenBoxKind kind : {OpenBoxKind::Star, OpenBoxKind::Level}) {
    SeedFor(kind == OpenBoxKind::Star ? levels::GameConst::OpenBoxRewards1() : levels::GameConst::OpenBoxRewards2(), 3);
    UIOpenBoxView* v = Open(kind, {200.f, 1500.f, 0.f}, {0.4f, 0.4f, 1.f});
    ASSERT_NE(v, nullptr);
    ASSERT_TRUE(WaitPhase(v, OpenBoxPhase::Open, kCoarse));
    TapScreen({540.f, 1700.f});
    ASSERT_TRUE(WaitPhase(v, OpenBoxPhase::Claim, kCoarse));
    Step(2);
    harness->CapturePng(ArtifactDir() + (kind == OpenBoxKind::Star ? "/open_box_star_fanned.png" : "/open_box_level_fanned.png"));
    TapScreen({540.f, 1700.f});
    ASSERT_TRUE(Closed(kCoarse));
  }
}

}  // namespace
