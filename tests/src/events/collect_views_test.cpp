// The collect activity's track, info and claim popups over the real templates: the paths, the
// track's rows and clamped scroll, the info popup's return to the track, the three claim modes
// played to their end by taps (what is granted when, the events, input released), and captures at
// 1080×1920 (test-artifacts/).
#include <filesystem>
#include <string>

#include "BuildPaths.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UITesting.h"
#include "src/core/GameEvents.h"
#include "src/core/ZEventSystem.h"
#include "src/core/ids/event/OnLevelBtnShake.h"
#include "src/core/ids/view/CollectActivity.h"
#include "src/core/ids/view/CollectActivityClaim.h"
#include "src/core/ids/view/CollectActivityInfo.h"
#include "src/core/ui/LanguageMgr.h"
#include "src/events/progress/CollectActivityMgr.h"
#include "src/events/progress/Install.h"
#include "src/events/progress/UICollectActivityViews.h"
#include "src/player/PlayerDataStore.h"
#include "src/player/items/UserDataMgr.h"
#include "tests/src/view/ViewTestSupport.h"

namespace {

using PDS = PlayerDataStore;
using K = PlayerDataKey;

const std::string kArtifacts = std::string(GAME_BINARY_DIR) + "/test-artifacts";

class CollectViewTest : public ViewTest {
 protected:
  CollectViewTest() : ViewTest({.graphics = true, .width = 1080, .height = 1920}) {}
  void SetUp() override {
    ViewTest::SetUp();
    events_progress::Install(GameContext::Current());
    // State and end time are written directly, so the activity runs without TryStart and each test
    // can choose its own stage. Thirty hours ahead keeps the window open throughout.
    PDS::SetInt(K::CollectActivityState, 1);
    PDS::SetDateTime(K::CollectEndTime, harness->clock().UtcNow() + std::chrono::hours(30));
    Step();
  }
  // Returns void because ASSERT_TRUE needs it; a failed capture leaves this helper only, and the
  // calling test goes on.
  void Capture(const std::string& name) {
    std::filesystem::create_directories(kArtifacts);
    ASSERT_TRUE(harness->CapturePng(kArtifacts + "/" + name));
  }
  // Opens the claim popup the way its callers do: mode as an int, the reward, the point it starts
  // from, then the list. An empty list is left out altogether, so single modes get three
  // arguments. The one step afterwards leaves the opening sequence still playing, which lets a
  // test check that input is blocked.
  UICollectActivityClaimView* Claim(CollectClaimMode mode, PropConfig reward, std::vector<PropConfig> list = {}) {
    engine::Args args{std::any(static_cast<int>(mode)), std::any(reward), std::any(glm::vec3(200.f, -500.f, 0.f))};
    if (!list.empty()) args.push_back(std::any(list));
    EXPECT_TRUE(mgr().OpenView(ViewIds::CollectActivityClaim, args));
    Step();
    return mgr().GetView<UICollectActivityClaimView>(ViewIds::CollectActivityClaim);
  }
  // Plays the running sequence to its end, for at most 300 steps, and then one step more before
  // the caller looks at the result or taps.
  void WaitSequence(UICollectActivityClaimView* v) {
    harness->StepUntil([&] { return !v->IsRunning(); }, 60 * 5);
    Step();
  }
};

TEST(CollectAwardText, CoinsDurationsAndCounts) {
  // Coins show the bare number and other counted items an "x". Timed items hold seconds and show a
  // duration: 3600 is "1h", 900 is "15m", and 1800 of InfinityPreProp3 is "∞30m". An item of type
  // None still gets a text but no material.
  struct Case {
    PropConfig award;
    std::string text;
    const char* material;
  } cases[] = {{{ItemId::Coin, 10000}, "10000", "font_en SDF - red - outline"},
               {{ItemId::Coin, 50}, "50", "font_en SDF - red - outline"},
               {{ItemId::InfinityLife, 3600}, "1h", "font_en SDF - green - outline"},
               {{ItemId::InfinityLife, 900}, "15m", "font_en SDF - green - outline"},
               {{ItemId::InfinityPreProp3, 1800}, "∞30m", "font_en SDF - red - outline"},
               {{ItemId::Prop1, 1}, "x1", "font_en SDF - green - outline"},
               {{ItemId::Life, 2}, "x2", "font_en SDF - green - outline"},
               {{ItemId::None, 3}, "x3", ""}};
  for (const Case& c : cases) {
    EXPECT_EQ(UICollectActivityAward::AmountText(c.award), c.text) << static_cast<int>(c.award.Type);
    EXPECT_STREQ(UICollectActivityAward::MaterialOf(c.award.Type), c.material) << static_cast<int>(c.award.Type);
  }
  // Starts as true so that the check proves IconOf wrote false: Life has an amount text but no
  // icon of its own here.
  bool known = true;
  UICollectActivityAward::IconOf(ItemId::Life, &known);
  EXPECT_FALSE(known);
}

TEST(CollectTrackScroll, CentresTheCurrentStageWithinTheContent) {
  // 25 rows of pitch 170 (4250) in a viewport of 1140: stage 1 clamps to the bottom, the last to the top.
  EXPECT_FLOAT_EQ(UICollectActivityView::ScrollOffset(0, 25, 170.f, 150.f, 1140.f), 4250.f - 1140.f);
  // Index 0 and index 24 fix the direction: the first stage sits at the bottom of the content, the
  // last at the top. Index 12 is the middle row, equally far from both ends, and couldn't show a
  // reversed order.
  EXPECT_FLOAT_EQ(UICollectActivityView::ScrollOffset(24, 25, 170.f, 150.f, 1140.f), 0.f);
  // 2040 + 10 − 570 + 75 = 1555 centres the row, 570 being half the viewport and 75 half the row.
  // It lies between 0 and the limit of 3110, so nothing is clamped.
  EXPECT_FLOAT_EQ(UICollectActivityView::ScrollOffset(12, 25, 170.f, 150.f, 1140.f), 170.f * 12 + 10.f - 570.f + 75.f);
  // Content shorter than the viewport stays at the top.
  EXPECT_FLOAT_EQ(UICollectActivityView::ScrollOffset(0, 3, 170.f, 150.f, 1140.f), 0.f);
}

TEST_F(CollectViewTest, TheTrackShowsEveryStageInItsStateAndScrollsToTheCurrentOne) {
  // Stored stages count from zero, so 0 is stage 1. Both keys are set before the view is opened,
  // which builds its rows from them.
  PDS::SetInt(K::CollectStage, 0);
  PDS::SetInt(K::CollectPro, 0);
  auto* v = Open<UICollectActivityView>(ViewIds::CollectActivity);
  ASSERT_NE(v, nullptr);
  for (const char* p : UICollectActivityView::Paths()) EXPECT_NE(v->BindObject(p), nullptr) << p;
  EXPECT_TRUE(v->missingBindings().empty());
  ASSERT_EQ(v->nodes().size(), 25u);
  ASSERT_EQ(v->dots().size(), 25u);
  UICollectActivityNode* first = v->nodes()[0].GetAlive();
  UICollectActivityBigDot* dot0 = v->dots()[0].GetAlive();
  EXPECT_FALSE(first->lock_go()->activeSelf());
  EXPECT_TRUE(first->award()->gameObject()->activeSelf());
  EXPECT_TRUE(dot0->light_go()->activeSelf());
  // Sprites are compared by pointer. The checks after the loop, that the two sprites exist and
  // differ, give this meaning: two null or equal sprites would pass here as well.
  EXPECT_EQ(dot0->image()->sprite(), dot0->UnlockSp);
  for (int i = 1; i < 25; ++i) {
    EXPECT_TRUE(v->nodes()[i].GetAlive()->lock_go()->activeSelf()) << i;
    EXPECT_EQ(v->dots()[i].GetAlive()->image()->sprite(), v->dots()[i].GetAlive()->LockSp) << i;
  }
  EXPECT_NE(dot0->LockSp, nullptr);
  EXPECT_NE(dot0->LockSp, dot0->UnlockSp);
  // Stage 1 is the lowest row; the content is scrolled fully down.
  EXPECT_LT(first->rect()->anchoredPosition().y, v->nodes()[24].GetAlive()->rect()->anchoredPosition().y);
  auto* content = v->Bind<engine::RectTransform>(UICollectActivityView::kContent);
  const float view = v->Bind<engine::RectTransform>(UICollectActivityView::kScroll)->size().y;
  // Content height less viewport height is the furthest the list can scroll.
  EXPECT_FLOAT_EQ(content->anchoredPosition().y, content->sizeDelta().y - view);
  EXPECT_EQ(v->Bind<engine::RichText>(UICollectActivityView::kBarText)->text(), "0/1");
  EXPECT_FALSE(v->Bind<engine::RichText>(UICollectActivityView::kTimeLeft)->text().empty());
  Capture("collect_track_stage1.png");
  mgr().CloseView(ViewIds::CollectActivity);
  // The closing has to finish before the next Open, which is meant to be a fresh opening that
  // reads the new stage.
  SettleView(ViewIds::CollectActivity);

  // Stage 13 with 5 collected: rows 1-12 done, their rewards gone; the header reads 5/12.
  PDS::SetInt(K::CollectStage, 12);
  PDS::SetInt(K::CollectPro, 5);
  v = Open<UICollectActivityView>(ViewIds::CollectActivity);
  // A second opening that added rows instead of reusing them would give 50 here.
  ASSERT_EQ(v->nodes().size(), 25u);  // the pools are reused
  EXPECT_EQ(v->Bind<engine::RichText>(UICollectActivityView::kBarText)->text(), "5/12");
  EXPECT_NEAR(v->Bind<engine::UIImage>(UICollectActivityView::kBar)->fillAmount(), 5.f / 12.f, 1e-5f);
  for (int i = 0; i < 12; ++i) {
    UICollectActivityNode* n = v->nodes()[i].GetAlive();
    EXPECT_TRUE(n->complete_go()->activeSelf()) << i;
    EXPECT_FALSE(n->award()->gameObject()->activeSelf()) << i;
  }
  for (int i = 0; i < 25; ++i) {
    UICollectActivityBigDot* d = v->dots()[i].GetAlive();
    // Dots are unlocked up to and including the current stage, index 12, while the completed rows
    // above end one earlier, at index 11.
    EXPECT_EQ(d->image()->sprite(), i <= 12 ? d->UnlockSp : d->LockSp) << i;
  }
  Capture("collect_track_stage13.png");
}

TEST_F(CollectViewTest, TheInfoPopupReturnsToTheTrackOnlyWhenOpenedFromIt) {
  PDS::SetInt(K::CollectStage, 3);
  PDS::SetInt(K::CollectPro, 1);
  auto* track = Open<UICollectActivityView>(ViewIds::CollectActivity);
  ASSERT_NE(track, nullptr);
  Tap(track->BindObject(UICollectActivityView::kInfo));
  SettleView(ViewIds::CollectActivity);
  // The tap closes one view and opens another, so both have to settle before their states are
  // compared.
  SettleView(ViewIds::CollectActivityInfo);
  Step();
  EXPECT_FALSE(mgr().IsViewOpen(ViewIds::CollectActivity));
  ASSERT_TRUE(mgr().IsViewOpen(ViewIds::CollectActivityInfo));
  auto* info = mgr().GetView<CollectActivityInfoView>(ViewIds::CollectActivityInfo);
  for (const char* p : CollectActivityInfoView::Paths()) EXPECT_NE(info->BindObject(p), nullptr) << p;
  EXPECT_TRUE(info->missingBindings().empty());
  // Stage 3 is an index from zero, so this is the need of the fourth stage, the one in progress.
  const int need = CollectActivityMgr::Instance().GetTasks()[3].need;
  EXPECT_EQ(info->Bind<engine::RichText>(CollectActivityInfoView::kBarText)->text(), "1/" + std::to_string(need));
  EXPECT_FALSE(info->Bind<engine::RichText>(CollectActivityInfoView::kDesc)->text().empty());
  Capture("collect_info.png");
  Tap(info->BindObject(CollectActivityInfoView::kClose));
  // The track comes back only some frames after the tap, hence a wait rather than an immediate
  // check.
  harness->StepUntil([&] { return mgr().IsViewOpen(ViewIds::CollectActivity); }, 120);
  EXPECT_TRUE(mgr().IsViewOpen(ViewIds::CollectActivity));
  EXPECT_FALSE(mgr().IsViewOpen(ViewIds::CollectActivityInfo));
  SettleView(ViewIds::CollectActivity);
  // The track is closed again so that the second half starts with neither view open; a leftover
  // track would fail its last checks.
  mgr().CloseView(ViewIds::CollectActivity);
  SettleView(ViewIds::CollectActivity);

  // Opened without a view to return to, closing only closes.
  info = Open<CollectActivityInfoView>(ViewIds::CollectActivityInfo);
  auto outside = engine::uitest::CenterOf(info->BindObject(CollectActivityInfoView::kBg));
  ASSERT_TRUE(outside.has_value());
  // 800 from the centre of the background falls outside the panel, so this tap takes the other way
  // out than the close button above.
  engine::uitest::Tap(*outside + glm::vec2(0.f, 800.f), [this] { Step(); });  // below the panel
  SettleView(ViewIds::CollectActivityInfo);
  // Gives a track that reopened late the time to appear before its absence is checked.
  Step(5);
  EXPECT_FALSE(mgr().IsViewOpen(ViewIds::CollectActivityInfo));
  EXPECT_FALSE(mgr().IsViewOpen(ViewIds::CollectActivity));
  EXPECT_EQ(root->GetBlockCount(), 0);
}

TEST_F(CollectViewTest, ACoinRewardIsGrantedAtTheTapWithoutAFlight) {
  const int coins = UserDataMgr::GetItemCount(ItemId::Coin);
  UICollectActivityClaimView* v = Claim(CollectClaimMode::SingleClaim, {ItemId::Coin, 50});
  ASSERT_NE(v, nullptr);
  for (const char* p : UICollectActivityClaimView::Paths()) EXPECT_NE(v->BindObject(p), nullptr) << p;
  EXPECT_GT(root->GetBlockCount(), 0);  // blocked while the reward comes to the centre
  WaitSequence(v);
  EXPECT_EQ(root->GetBlockCount(), 0);
  // Claim starts the reward at x = 200, so an x near 0 shows that it has travelled to the centre.
  EXPECT_NEAR(v->mainAward()->rect()->anchoredPosition().x, 0.f, 0.5f);
  EXPECT_TRUE(v->BindObject(UICollectActivityClaimView::kTitle)->activeSelf());
  EXPECT_EQ(UserDataMgr::GetItemCount(ItemId::Coin), coins);
  Capture("collect_claim_single.png");
  Tap(v->BindObject(UICollectActivityClaimView::kClaim));
  // Checked before anything else is waited for: coins are paid by the tap itself, not at the end
  // of the closing.
  EXPECT_EQ(UserDataMgr::GetItemCount(ItemId::Coin), coins + 50);
  SettleView(ViewIds::CollectActivityClaim);
  WaitForInput();
  EXPECT_FALSE(mgr().IsViewOpen(ViewIds::CollectActivityClaim));
  // Repeated after the close to show that closing doesn't pay a second time.
  EXPECT_EQ(UserDataMgr::GetItemCount(ItemId::Coin), coins + 50);
}

TEST_F(CollectViewTest, APropFliesToThePlayButtonAndIsGrantedOnArrivalOnce) {
  int shakes = 0;
  // The address of a local serves as the owner key. The handlers capture locals by reference, so
  // both owners are unregistered before the test returns; a later event would otherwise reach
  // variables that no longer exist.
  ZEventSystem::Register(GameEventIds::OnLevelBtnShake, &shakes, ZeventHandler(&shakes, [&](const engine::Args&) { ++shakes; }));
  std::vector<bool> shown;
  GameEvents::On<GameEvents::OnActivityCollectShowAward>(
      &shown, [&](const GameEvents::OnActivityCollectShowAward& e) { shown.push_back(e.shown); });
  const int props = UserDataMgr::GetItemCount(ItemId::Prop1);
  UICollectActivityClaimView* v = Claim(CollectClaimMode::SingleClaim, {ItemId::Prop1, 1});
  // The entry is told to hide its icon as soon as the popup opens, since that icon is what travels
  // to the centre.
  EXPECT_EQ(shown, std::vector<bool>{false});
  WaitSequence(v);
  auto* claim = v->BindObject(UICollectActivityClaimView::kClaim);
  Tap(claim);
  Tap(claim);  // a second tap while it flies grants nothing more
  // Unlike coins, a prop is still not counted after the tap; the grant comes with the button's
  // shake on arrival.
  EXPECT_EQ(UserDataMgr::GetItemCount(ItemId::Prop1), props);
  EXPECT_GT(root->GetBlockCount(), 0);
  harness->StepUntil([&] { return shakes > 0; }, 120);
  EXPECT_EQ(UserDataMgr::GetItemCount(ItemId::Prop1), props + 1);
  EXPECT_EQ(shakes, 1);
  EXPECT_GT(root->GetBlockCount(), 0);  // 0.2 s longer
  WaitForInput();
  SettleView(ViewIds::CollectActivityClaim);
  EXPECT_FALSE(mgr().IsViewOpen(ViewIds::CollectActivityClaim));
  // The final count covers the second tap too: one more prop, not two.
  EXPECT_EQ(UserDataMgr::GetItemCount(ItemId::Prop1), props + 1);
  ZEventSystem::UnregisterOwner(&shakes);
  ZEventSystem::UnregisterOwner(&shown);
}

TEST_F(CollectViewTest, APreviewFliesToTheEntryAndShowsItsIconAgain) {
  std::vector<bool> shown;
  GameEvents::On<GameEvents::OnActivityCollectShowAward>(
      &shown, [&](const GameEvents::OnActivityCollectShowAward& e) { shown.push_back(e.shown); });
  const int coins = UserDataMgr::GetItemCount(ItemId::Coin);
  UICollectActivityClaimView* v = Claim(CollectClaimMode::SingleShow, {ItemId::InfinityLife, 900});
  ASSERT_NE(v, nullptr);
  EXPECT_GT(root->GetBlockCount(), 0);
  // Fifty steps bring the sequence to the moment of the pop, where the burst shows and the capture
  // is taken.
  Step(50);
  EXPECT_TRUE(v->mainAward()->EffectShown(2));  // the burst while it pops
  Capture("collect_claim_show.png");
  // Nothing is tapped in this mode: the preview flies to the entry and closes by itself.
  harness->StepUntil([&] { return !mgr().IsViewOpen(ViewIds::CollectActivityClaim); }, 60 * 4);
  // Only true is sent. A preview never takes the icon away from the entry, so no false comes first
  // as it does with a claim.
  EXPECT_EQ(shown, std::vector<bool>{true});
  EXPECT_EQ(root->GetBlockCount(), 0);
  EXPECT_EQ(UserDataMgr::GetItemCount(ItemId::Coin), coins);
  ZEventSystem::UnregisterOwner(&shown);
}

TEST_F(CollectViewTest, SeveralRewardsPopInAndOneTapGrantsThemAll) {
  const int coins = UserDataMgr::GetItemCount(ItemId::Coin), props = UserDataMgr::GetItemCount(ItemId::Prop2);
  UICollectActivityClaimView* v =
      Claim(CollectClaimMode::MultiAward, {}, {{ItemId::Coin, 100}, {ItemId::Prop2, 2}, {ItemId::InfinityLife, 1800}});
  ASSERT_NE(v, nullptr);
  WaitSequence(v);
  // The awards go on growing for a moment after the sequence has ended; these steps let them reach
  // their resting scale of 0.7.
  Step(30);
  ASSERT_EQ(v->pool().size(), 3u);
  for (const auto& a : v->pool()) EXPECT_NEAR(a.GetAlive()->transform().localScale().x, 0.7f, 1e-3f);
  EXPECT_EQ(root->GetBlockCount(), 0);
  Capture("collect_claim_multi.png");
  Tap(v->BindObject(UICollectActivityClaimView::kClaim));
  EXPECT_EQ(UserDataMgr::GetItemCount(ItemId::Coin), coins + 100);
  EXPECT_EQ(UserDataMgr::GetItemCount(ItemId::Prop2), props + 2);
  SettleView(ViewIds::CollectActivityClaim);
  EXPECT_FALSE(mgr().IsViewOpen(ViewIds::CollectActivityClaim));

  // A second opening with fewer rewards reuses the pool and hides the rest.
  v = Claim(CollectClaimMode::MultiAward, {}, {{ItemId::Coin, 5}});
  WaitSequence(v);
  // The pool keeps its size of 3 and never shrinks, so code that counts the rewards on show has to
  // test which entries are active.
  ASSERT_EQ(v->pool().size(), 3u);
  EXPECT_TRUE(v->pool()[0].GetAlive()->gameObject()->activeSelf());
  EXPECT_FALSE(v->pool()[1].GetAlive()->gameObject()->activeSelf());
}

TEST_F(CollectViewTest, TheCollectedItemShowsItsCountFromTwo) {
  // The cast gives the item a parent of the rect type that Create takes, as the root hands out a
  // plain transform.
  auto* holder = dynamic_cast<engine::RectTransform*>(&root->transform());
  CollectActivityItem* item = CollectActivityItem::Create(holder);
  ASSERT_NE(item, nullptr);
  item->SetCount(1);
  // A single item shows an empty text and not "x1".
  EXPECT_EQ(item->count_tmpu()->text(), "");
  item->SetCount(4);
  EXPECT_EQ(item->count_tmpu()->text(), "x4");
  item->SetSorting(0, 10);
  // The arguments 0 and 10 come out as 23, so a caller can't take the second argument for the
  // final sorting order.
  EXPECT_EQ(item->canvas()->sortingOrder(), 23);
  // Hiding an effect that was never shown has to be harmless, so it is called before any effect is
  // turned on. The last step then runs a frame with the idle effect showing.
  item->ShowTrailEffect(false);  // nothing made yet
  item->ShowIdleEffect(true);
  Step();
}

}  // namespace
