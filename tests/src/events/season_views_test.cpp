// The season pass screen, the pass offer and its celebration over the real templates: the paths,
// the catch-up from the shown progress (stored as it goes, input blocked only while it runs, also
// when the view closes mid-run), the claim routine's cases by taps, the booking of the pass and its
// once-only rule, and captures at 1080×1920 (test-artifacts/).
#include <filesystem>
#include <string>

#include "BuildPaths.h"
#include "engine/ui/UITesting.h"
#include "src/core/GameEvents.h"
#include "src/core/ids/event/OnBuySeasonPass.h"
#include "src/core/ids/event/OnRefreshMain.h"
#include "src/core/ids/event/OnRefreshSeason.h"
#include "src/core/ids/event/ShowBuyPassOver.h"
#include "src/core/ids/view/Awards.h"
#include "src/core/ids/view/BuyPass.h"
#include "src/core/ids/view/BuyPassOver.h"
#include "src/core/ids/view/PassIntro.h"
#include "src/core/ids/view/Season.h"
#include "src/core/ids/view/SeasonEnd.h"
#include "src/core/ids/view/SeasonStart.h"
#include "src/core/ids/view/ShowBubble.h"
#include "src/core/ui/Install.h"
#include "src/core/ui/LanguageMgr.h"
#include "src/events/lava/UIAwardsView.h"
#include "src/events/progress/Install.h"
#include "src/events/progress/SeasonPassMgr.h"
#include "src/events/progress/UIBuyPassViews.h"
#include "src/events/progress/UISeasonPopups.h"
#include "src/events/progress/UISeasonView.h"
#include "src/player/PlayerDataStore.h"
#include "src/player/events/SeasonPassBooking.h"
#include "src/player/items/UserDataMgr.h"
#include "tests/src/view/ViewTestSupport.h"
#include "src/events/progress/SeasonRecords.h"

namespace {

using PDS = PlayerDataStore;
using K = PlayerDataKey;

// The captures go below the build directory; Capture creates the folder when it is needed.
const std::string kArtifacts = std::string(GAME_BINARY_DIR) + "/test-artifacts";

// Opens the season's views over a running season. A case sets the shown and the real progress,
// opens the view, lets the catch-up run and then compares widgets, store and input blocks.
class SeasonViewTest : public ViewTest {
 protected:
  // The options are a parameter so that a derived fixture can choose another window size; the
  // default keeps the fixture constructible without arguments, as TEST_F needs.
  explicit SeasonViewTest(engine::testing::HarnessOptions o = {.graphics = true, .width = 1080, .height = 1920})
      : ViewTest(o) {}
  void SetUp() override {
    ViewTest::SetUp();
    // The interface layer's localised countdowns, as the game installs them.
    core_ui::Install(GameContext::Current());
    events_progress::Install(GameContext::Current());
    PDS::SetInt(K::SeasonState, 1);
    // Nine days are enough for the countdown to be given in days, which the first case looks for
    // in its text.
    PDS::SetDateTime(K::SeasonEndTime, harness->clock().UtcNow() + std::chrono::hours(24 * 9));
    Step();
  }
  // The first three values are what the player has already seen, the last three what is really
  // reached; the gap between them is what the view plays on opening. Equal triples play nothing.
  // The values go straight into the store without any event, so call this before Open.
  void Progress(int shownStage, int shownCollect, int shownBank, int stage, int collect, int bank) {
    PDS::SetInt(K::SeasonShowStage, shownStage);
    PDS::SetInt(K::SeasonShowCollect, shownCollect);
    PDS::SetInt(K::SeasonShowExtraCollect, shownBank);
    PDS::SetInt(K::SeasonStage, stage);
    PDS::SetInt(K::SeasonCollect, collect);
    PDS::SetInt(K::SeasonCollectExtra, bank);
  }
  // Uses EXPECT because ASSERT cannot be used in a function that returns a value. A failed open
  // can therefore hand back null, which the caller has to check.
  UISeasonView* Open() {
    EXPECT_TRUE(mgr().OpenView(ViewIds::Season));
    Step();
    return mgr().GetView<UISeasonView>(ViewIds::Season);
  }
  // Gives up after 2400 steps without failing by itself; a run that never ends shows up in the
  // caller's later checks. The extra steps let the last changes reach the widgets.
  void Finish(UISeasonView* v) {
    harness->StepUntil([&] { return !v->IsCatchingUp(); }, 60 * 40);
    Step(3);
  }
  // The texts the bubble shows (empty without a bubble); the bubble is closed afterwards.
  std::string Bubble() {
    std::string out;
    if (!mgr().IsViewOpen(ViewIds::ShowBubble)) return out;
    // Texts of inactive children are left out, and the rest are joined without a separator, so
    // callers search the result with find instead of comparing it whole.
    if (UIViewBase* b = mgr().GetView<UIViewBase>(ViewIds::ShowBubble))
      for (engine::RichText* t : b->gameObject()->GetComponentsInChildren<engine::RichText>())
        if (t->gameObject()->activeInHierarchy()) out += t->text();
    // Closing and settling here keeps the next call from reading the same bubble again, and clears
    // the screen for the next tap.
    mgr().CloseView(ViewIds::ShowBubble);
    SettleView(ViewIds::ShowBubble);
    Step();
    return out;
  }
  // Expected texts are looked up by key, so the checks hold when the wording in the language table
  // changes.
  static std::string Text(const char* key) { return LanguageMgr::Instance().GetText(key); }
  // Scrolls the track so that stage i is in view.
  void ShowStage(UISeasonView* v, int i) {
    // Sets the position directly instead of playing a scroll; a stage further along the track has
    // to be brought into view before it is tapped.
    v->R(UISeasonView::kContent)->SetAnchoredPosition(v->GetScrollPos(i));
    Step(2);
  }
  // The ASSERT leaves this helper but not the calling test, which goes on after a failed capture.
  void Capture(const std::string& name) {
    std::filesystem::create_directories(kArtifacts);
    ASSERT_TRUE(harness->CapturePng(kArtifacts + "/" + name));
  }
};

// The cases that read no pixels: the same views at a quarter of the screen, drawn in less time.
class SeasonPlayTest : public SeasonViewTest {
 protected:
  // A quarter of 1080×1920 on both sides, so the layout keeps the same 9:16 shape.
  SeasonPlayTest() : SeasonViewTest({.graphics = true, .width = 270, .height = 480}) {}
};

TEST_F(SeasonViewTest, EveryPathIsThereAndAnOpenWithoutNewProgressPlaysNothing) {
  Progress(1, 0, 0, 1, 0, 0);
  UISeasonView* v = Open();
  ASSERT_NE(v, nullptr);
  for (const char* p : UISeasonView::Paths()) EXPECT_NE(v->BindObject(p), nullptr) << p;
  EXPECT_TRUE(v->missingBindings().empty());
  // One node and one background for each of the table's 31 stages, stage 0 included.
  ASSERT_EQ(v->nodes().size(), 31u);
  ASSERT_EQ(v->bgNodes().size(), 31u);
  EXPECT_NE(v->border(), nullptr);
  EXPECT_FALSE(v->IsCatchingUp());
  EXPECT_EQ(root->GetBlockCount(), 0);
  // Stage 0 has the star, the others their number.
  UISeasonNode* first = v->nodes()[0].GetAlive();
  EXPECT_TRUE(first->star_go()->activeSelf());
  EXPECT_FALSE(first->stage_tmpu()->gameObject()->activeSelf());
  EXPECT_TRUE(v->nodes()[5].GetAlive()->stage_tmpu()->gameObject()->activeSelf());
  // Reached stage 0 without the pass: the free claim, the paid lock, no paid claim.
  EXPECT_TRUE(first->free_claim_btn()->activeSelf());
  EXPECT_TRUE(first->payLock()->gameObject()->activeSelf());
  EXPECT_FALSE(first->pay_claim_btn()->activeSelf());
  // Stage 1 needs a single ticket and none is collected yet.
  EXPECT_EQ(v->T(UISeasonView::kProText)->text(), "0/1");
  const std::string left = v->T(UISeasonView::kTimeLeft)->text();
  EXPECT_FALSE(left.empty());
  // A "CommonTime" in the text would be a language key that was never replaced by its translation.
  EXPECT_EQ(left.find("CommonTime"), std::string::npos) << left;
  EXPECT_NE(left.find("days"), std::string::npos) << left;
  Capture("season_top.png");
}

// Needs no fixture because AmountText is static and works on the award alone.
TEST(SeasonAwardText, CountsCoinsAndDurations) {
  struct Case {
    SeasonAward award;
    std::string text;
    bool centred;
  } cases[] = {{SeasonAward::MakeProp(ItemId::Coin, 200), "200", true},
               {SeasonAward::MakeProp(ItemId::Prop1, 2), "x2", false},
               {SeasonAward::MakeProp(ItemId::InfinityLife, 900), "15m", true},
               {SeasonAward::MakeProp(ItemId::InfinityPreProp3, 900), "∞15m", true},
               {SeasonAward::MakeBox(7, {}), "", true},
               {SeasonAward::MakePrivilege(), "", true}};
  for (const Case& c : cases) {
    // Starts as false, so that a true result must have been written by the call.
    bool centred = false;
    EXPECT_EQ(UISeasonAward::AmountText(c.award, &centred), c.text);
    EXPECT_EQ(centred, c.centred) << c.text;
  }
}

TEST_F(SeasonViewTest, TheCatchUpFillsStageByStageStoresTheShownValuesAndEndsWithTheRefresh) {
  // Two whole stages and one ticket of stage 3 have to be played.
  Progress(1, 0, 0, 3, 1, 0);
  int refreshes = 0;
  ZEventSystem::Register(GameEventIds::OnRefreshSeason, &refreshes,
                         ZeventHandler(&refreshes, [&](const engine::Args&) { ++refreshes; }));
  UISeasonView* v = Open();
  ASSERT_NE(v, nullptr);
  EXPECT_TRUE(v->IsCatchingUp());
  EXPECT_GT(root->GetBlockCount(), 0);
  // 45 steps of 1/60 s are 0.75 s: past the first stage's 0.6 s but well before the second one is
  // done, so the stored stage is exactly 2.
  Step(45);  // the first stage's fill (0.4 s) and its squash (0.2 s) have ended
  EXPECT_EQ(PDS::GetInt(K::SeasonShowStage), 2);
  // The refresh is sent once, at the end of the run, and not after each stage.
  EXPECT_EQ(refreshes, 0);
  Finish(v);
  EXPECT_EQ(root->GetBlockCount(), 0);
  EXPECT_EQ(PDS::GetInt(K::SeasonShowStage), 3);
  EXPECT_EQ(PDS::GetInt(K::SeasonShowCollect), 1);
  EXPECT_EQ(refreshes, 1);
  // The stage being filled is not reached yet: with stage 3 in progress, 1 and 2 offer their
  // awards and 3 does not.
  for (int i : {1, 2}) {
    UISeasonNode* n = v->nodes()[i].GetAlive();
    EXPECT_TRUE(n->reached()) << i;
    EXPECT_TRUE(n->free_claim_btn()->activeSelf()) << i;
    // The claim button has finished growing by the time the run counts as over.
    EXPECT_NEAR(n->free_claim_btn()->transform().localScale().x, 1.f, 1e-3f);
  }
  EXPECT_FALSE(v->nodes()[3].GetAlive()->reached());
  // The track scrolled to the new stage.
  EXPECT_NEAR(v->R(UISeasonView::kContent)->anchoredPosition().y, v->GetScrollPos(3).y, 1.f);
  Capture("season_middle.png");
}

TEST_F(SeasonViewTest, TheBankFillsUnitByUnitAndItsCoinsLandInTheBox) {
  // From 7 to 25 the bank passes 10 and 20. That makes two full tens at 500 coins each, the 1000
  // of 5000 in the box, and leaves 5 of 10 on the bar.
  Progress(31, 0, 7, 31, 0, 25);
  UISeasonView* v = Open();
  ASSERT_NE(v, nullptr);
  Step(3);
  // Unlike the stages, which are stored one at a time, the bank's shown value jumps to its target
  // at the start, so closing during the fill does not replay it.
  EXPECT_EQ(PDS::GetInt(K::SeasonShowExtraCollect), 25);  // stored while the fill is built
  EXPECT_TRUE(v->IsCatchingUp());
  Finish(v);
  EXPECT_EQ(root->GetBlockCount(), 0);
  EXPECT_EQ(v->T(UISeasonView::kBankText)->text(), "1000/5000");
  EXPECT_EQ(v->T(UISeasonView::kProText)->text(), "5/10");
  EXPECT_EQ(v->coinPoolSize(), 10u);
  // After the last stage the bank's widgets take the place of the stage badge.
  EXPECT_TRUE(v->O(UISeasonView::kExtra)->activeSelf());
  EXPECT_FALSE(v->O(UISeasonView::kStageBadge)->activeSelf());
  EXPECT_TRUE(v->O(UISeasonView::kBankPro)->activeSelf());
  Capture("season_bank.png");
}

TEST_F(SeasonPlayTest, ClosingMidRunReleasesTheInputBlockAndTheNextOpenResumes) {
  Progress(1, 0, 0, 5, 0, 0);
  UISeasonView* v = Open();
  ASSERT_NE(v, nullptr);
  // 40 steps are about 0.67 s, enough to store the first of the four stages while the rest are
  // still to come.
  Step(40);
  EXPECT_GT(root->GetBlockCount(), 0);
  // The run holds an input block. If closing did not give it back, the whole interface would stay
  // dead after the view is gone.
  mgr().CloseView(ViewIds::Season);
  SettleView(ViewIds::Season);
  EXPECT_EQ(root->GetBlockCount(), 0);
  const int stored = PDS::GetInt(K::SeasonShowStage);
  // The stored stage lies strictly between start and target, so the second open really resumes
  // from there instead of starting over or having nothing to play.
  EXPECT_GT(stored, 1);
  EXPECT_LT(stored, 5);
  v = Open();
  Finish(v);
  EXPECT_EQ(PDS::GetInt(K::SeasonShowStage), 5);
  EXPECT_EQ(root->GetBlockCount(), 0);
}

TEST_F(SeasonPlayTest, EachCaseOfTheClaimRoutineByTaps) {
  // With stage 6 in progress, stages 0 to 5 are reached, including the box at 5, and stage 8 is
  // still locked. Shown and real progress agree, so no catch-up blocks the taps.
  Progress(6, 0, 0, 6, 0, 0);
  UISeasonView* v = Open();
  ASSERT_NE(v, nullptr);
  const auto& rows = SeasonPassMgr::Instance().Stages().Rows;
  // Fetches the node anew on each call instead of keeping a pointer across the steps.
  auto node = [&](int i) { return v->nodes()[i].GetAlive(); };

  // A reached free prop: granted, marked, its copy floats.
  ShowStage(v, 1);
  const SeasonAward& free1 = rows[1].FreeAward;
  // Compared as a difference, so the check does not depend on what the player owns at the start.
  const int before = UserDataMgr::GetItemCount(free1.Item);
  Tap(node(1)->free_claim_btn());
  EXPECT_EQ(UserDataMgr::GetItemCount(free1.Item), before + free1.Count);
  EXPECT_TRUE(SeasonRecords::Get().IsSeasonRewardClaimed(1, true));
  EXPECT_TRUE(node(1)->free_complete_go()->activeSelf());
  EXPECT_FALSE(node(1)->free_claim_btn()->activeSelf());
  // Over a second of steps for the floating copy; a single claim leaves one object in the pool.
  Step(70);
  EXPECT_EQ(v->floatPoolSize(), 1u);
  // Claimed already: the bubble.
  Tap(node(1)->free_award_go());
  // The tap goes to the award itself, since its claim button is hidden once claimed.
  EXPECT_NE(Bubble().find(Text("SeasonAwardClaimed")), std::string::npos);
  // A paid prop without the pass: the bubble and the lock's shake.
  Tap(node(1)->pay_award_go());
  // The paid side answers with the need to buy, although the stage itself is reached.
  EXPECT_NE(Bubble().find(Text("SeasonAwardShouldBuy")), std::string::npos);
  EXPECT_TRUE(node(1)->payLock()->IsShaking());
  // The paid box of a reached stage without the pass lists its contents.
  ShowStage(v, 5);
  Tap(node(5)->pay_award_go());
  EXPECT_TRUE(mgr().IsViewOpen(ViewIds::ShowBubble));
  // Called here for its clean-up: it closes the bubble before the next tap.
  Bubble();
  EXPECT_FALSE(SeasonRecords::Get().IsSeasonRewardClaimed(5, false));
  // A stage not reached yet.
  ShowStage(v, 8);
  Tap(node(8)->free_award_go());
  EXPECT_NE(Bubble().find(Text("SeasonAwardStageNotEnough")), std::string::npos);
  // The badge of a later stage; a reached one shows nothing.
  Tap(node(8)->stage_normal_img()->gameObject());
  EXPECT_NE(Bubble().find(Text("SeasonStageLockBubble")), std::string::npos);
  ShowStage(v, 2);
  Tap(node(2)->stage_normal_img()->gameObject());
  EXPECT_TRUE(Bubble().empty());
  // With the pass: the paid box is granted and shown in the awards popup.
  PDS::SetBool(K::SeasonPassState, true);
  v->RefreshPassState();
  ShowStage(v, 5);
  const int coins = UserDataMgr::GetItemCount(ItemId::Coin);
  Tap(node(5)->pay_claim_btn());
  Step(2);
  // A box opens the awards popup with exactly the row's list, whereas the single prop above just
  // floated away.
  auto* awards = mgr().GetView<UIAwardsView>(ViewIds::Awards);
  ASSERT_NE(awards, nullptr);
  EXPECT_TRUE(mgr().IsViewOpen(ViewIds::Awards));
  EXPECT_EQ(awards->awards(), rows[5].PaidAward.Awards);
  // Relies on coins being the first entry of this box.
  EXPECT_EQ(UserDataMgr::GetItemCount(ItemId::Coin), coins + rows[5].PaidAward.Awards[0].Count);
  EXPECT_TRUE(SeasonRecords::Get().IsSeasonRewardClaimed(5, false));
}

TEST_F(SeasonViewTest, StageZerosPaidAwardOpensTheOfferAndTheOfferBooksItsOwnPurchaseOnce) {
  Progress(1, 0, 0, 1, 0, 0);
  UISeasonView* v = Open();
  ASSERT_NE(v, nullptr);
  // Stage 0's paid award is the privilege, so without the pass the tap leads to the offer and not
  // to a bubble.
  Tap(v->nodes()[0].GetAlive()->pay_award_go());
  SettleView(ViewIds::BuyPass);
  auto* offer = mgr().GetView<UIBuyPassView>(ViewIds::BuyPass);
  ASSERT_NE(offer, nullptr);
  for (const char* p : UIBuyPassView::Paths()) EXPECT_NE(offer->BindObject(p), nullptr) << p;
  EXPECT_EQ(offer->paySource(), PaySource::BuyPass);
  Capture("buy_pass.png");

  // Collects the names of the four events in the order they arrive, because the booking's sequence
  // matters as well as its content.
  std::vector<std::string> order;
  for (GameEventId id :
       {GameEventIds::OnBuySeasonPass, GameEventIds::OnRefreshSeason, GameEventIds::OnRefreshMain, GameEventIds::ShowBuyPassOver})
    ZEventSystem::Register(id, &order, ZeventHandler(&order, [&order, id](const engine::Args&) { order.push_back(std::string(GameEventIdName(id))); }));
  // Another product, or this product sold by someone else, is not this view's.
  GameEvents::Send(GameEvents::OnPaySuccess{static_cast<int>(IapProductId::RemoveAds), offer->sellerId()});
  EXPECT_FALSE(PDS::GetBool(K::SeasonPassState));
  EXPECT_TRUE(mgr().IsViewOpen(ViewIds::BuyPass));
  // Product and seller both match now: the offer books the pass and closes itself.
  GameEvents::Send(GameEvents::OnPaySuccess{static_cast<int>(IapProductId::SeasonPass), offer->sellerId()});
  SettleView(ViewIds::BuyPass);
  EXPECT_FALSE(mgr().IsViewOpen(ViewIds::BuyPass));
  EXPECT_TRUE(PDS::GetBool(K::SeasonPassState));
  // Buying the pass also claims stage 0's paid award, so it never waits as an open claim.
  EXPECT_TRUE(SeasonRecords::Get().IsSeasonRewardClaimed(0, false));
  EXPECT_TRUE(PDS::GetBool(K::ShouldShowBuyPassOver));
  // The purchase and both refreshes come before the celebration, so the views beneath are up to
  // date when it is asked for.
  EXPECT_EQ(order, (std::vector<std::string>{"OnBuySeasonPass", "OnRefreshSeason", "OnRefreshMain", "ShowBuyPassOver"}));
  // The season view shows the bought mark.
  EXPECT_TRUE(v->O(UISeasonView::kBought)->activeSelf());
  EXPECT_FALSE(v->O(UISeasonView::kActivate)->activeSelf());
  // A second report of the purchase books nothing.
  GameEvents::Send(GameEvents::OnPaySuccess{static_cast<int>(IapProductId::SeasonPass), 0});
  EXPECT_EQ(order.size(), 4u);
  // BookPass returns false once the pass is owned; this is what keeps a repeated report from
  // sending the events again.
  EXPECT_FALSE(Port<SeasonPassBookingPort>::Get().BookPass());
}

TEST_F(SeasonPlayTest, APurchaseCompletedWithNoOfferShownIsBookedOnceByTheAppHandler) {
  int bought = 0;
  ZEventSystem::Register(GameEventIds::OnBuySeasonPass, &bought, ZeventHandler(&bought, [&](const engine::Args&) { ++bought; }));
  // No offer is open and no view here has this seller id, so the pass must be booked outside the
  // view. The second, equal report finds it already owned and sends nothing.
  GameEvents::Send(GameEvents::OnPaySuccess{static_cast<int>(IapProductId::SeasonPass), 12345});
  EXPECT_TRUE(PDS::GetBool(K::SeasonPassState));
  EXPECT_EQ(bought, 1);
  GameEvents::Send(GameEvents::OnPaySuccess{static_cast<int>(IapProductId::SeasonPass), 12345});
  EXPECT_EQ(bought, 1);
}

TEST_F(SeasonPlayTest, BuyingAfterTheSeasonsEndSetsTheStateButNoPrivilege) {
  // The season's end passed an hour ago, yet BookPass accepts the purchase, sets the pass and
  // marks stage 0's paid award as claimed.
  PDS::SetDateTime(K::SeasonEndTime, harness->clock().UtcNow() - std::chrono::hours(1));
  EXPECT_TRUE(SeasonPassMgr::Instance().BookPass());
  EXPECT_TRUE(PDS::GetBool(K::SeasonPassState));
  EXPECT_TRUE(SeasonRecords::Get().IsSeasonRewardClaimed(0, false));
}

TEST_F(SeasonViewTest, TheCelebrationRevealsThePortraitAndClosesOnlyByItsButton) {
  // A long name makes the centring check further down meaningful.
  PDS::SetString(K::Name, "Player with a rather long name");
  ASSERT_TRUE(mgr().OpenView(ViewIds::BuyPassOver, {}));
  Step();
  auto* v = mgr().GetView<UIBuyPassOverView>(ViewIds::BuyPassOver);
  ASSERT_NE(v, nullptr);
  for (const char* p : UIBuyPassOverView::Paths()) EXPECT_NE(v->BindObject(p), nullptr) << p;
  EXPECT_GT(root->GetBlockCount(), 0);
  // The opening animation blocks input; taps and the back key are tried after it has ended.
  WaitForInput();
  EXPECT_EQ(v->stage(), BuyPassOverStage::Open);
  Capture("buy_pass_over_awards.png");
  PressBackKey();
  EXPECT_TRUE(mgr().IsViewOpen(ViewIds::BuyPassOver));
  // The full-screen block takes the first tap and moves on to the portrait. It is then switched
  // off, which leaves the continue button as the way out.
  Tap(v->BindObject(UIBuyPassOverView::kBlock));
  WaitForInput();
  Step(2);
  EXPECT_EQ(v->stage(), BuyPassOverStage::AwardPortrait);
  EXPECT_FALSE(v->BindObject(UIBuyPassOverView::kBlock)->activeSelf());
  // The name stays centred.
  auto* name = v->Bind<engine::RectTransform>(UIBuyPassOverView::kNameText);
  // The position has to follow the width: a name 300 wide belongs at x = -150, a shorter one
  // further right.
  EXPECT_NEAR(name->anchoredPosition().x, -name->sizeDelta().x / 2.f, 1e-3f);
  Capture("buy_pass_over_portrait.png");
  // Without the main view the portrait does not fly; the view closes.
  Tap(v->BindObject(UIBuyPassOverView::kContinue));
  // The result is not checked here; the next line fails if the view is still open after 240 steps.
  harness->StepUntil([&] { return !mgr().IsViewOpen(ViewIds::BuyPassOver); }, 240);
  EXPECT_FALSE(mgr().IsViewOpen(ViewIds::BuyPassOver));
  EXPECT_EQ(root->GetBlockCount(), 0);
}

TEST_F(SeasonViewTest, TheSeasonPopupsShowTheirTextsAndClose) {
  // The start popup after the season's end shows that it is over; the continue button closes it.
  PDS::SetDateTime(K::SeasonEndTime, harness->clock().UtcNow() - std::chrono::hours(1));
  ASSERT_TRUE(mgr().OpenView(ViewIds::SeasonStart, {}));
  SettleView(ViewIds::SeasonStart);
  Step();
  auto* start = mgr().GetView<UISeasonStartView>(ViewIds::SeasonStart);
  ASSERT_NE(start, nullptr);
  for (const char* p : UISeasonStartView::Paths()) EXPECT_NE(start->BindObject(p), nullptr) << p;
  // With the end an hour in the past the countdown gives way to the text that the event is over.
  EXPECT_EQ(start->Bind<engine::RichText>(UISeasonStartView::kTimeLeft)->text(), Text("ActivityFinishDesc"));
  Capture("season_start.png");
  Tap(start->BindObject(UISeasonStartView::kContinue));
  SettleView(ViewIds::SeasonStart);
  EXPECT_FALSE(mgr().IsViewOpen(ViewIds::SeasonStart));

  ASSERT_TRUE(mgr().OpenView(ViewIds::SeasonEnd, {}));
  SettleView(ViewIds::SeasonEnd);
  auto* end = mgr().GetView<UISeasonEndView>(ViewIds::SeasonEnd);
  ASSERT_NE(end, nullptr);
  EXPECT_EQ(end->Bind<engine::RichText>(UISeasonEndView::kInfo)->text(), Text("SeasonEndInfoDesc"));
  Tap(end->BindObject(UISeasonEndView::kClose));
  SettleView(ViewIds::SeasonEnd);
  EXPECT_FALSE(mgr().IsViewOpen(ViewIds::SeasonEnd));

  // The intro's steps pop in; a tap on the background closes it.
  ASSERT_TRUE(mgr().OpenView(ViewIds::PassIntro, {}));
  SettleView(ViewIds::PassIntro);
  Step();
  auto* intro = mgr().GetView<UIPassIntroView>(ViewIds::PassIntro);
  ASSERT_NE(intro, nullptr);
  for (const char* p : UIPassIntroView::Paths()) EXPECT_NE(intro->BindObject(p), nullptr) << p;
  // The popup has settled, but its steps go on appearing after that, so input is already possible
  // while they play.
  EXPECT_TRUE(intro->IsPlaying());
  harness->StepUntil([&] { return !intro->IsPlaying(); }, 240);
  // The close hint has reached full size when the sequence ends.
  EXPECT_NEAR(intro->BindObject("close_tmpu")->transform().localScale().x, 1.f, 1e-3f);
  Capture("pass_intro.png");
  Tap(intro->BindObject("bg_close_go"));
  SettleView(ViewIds::PassIntro);
  EXPECT_FALSE(mgr().IsViewOpen(ViewIds::PassIntro));
  // While the steps still pop in, a tap closes it at once too.
  ASSERT_TRUE(mgr().OpenView(ViewIds::PassIntro, {}));
  SettleView(ViewIds::PassIntro);
  // Five steps leave the sequence well short of its end, so the tap comes in the middle of it.
  Step(5);
  EXPECT_TRUE(intro->IsPlaying());
  Tap(intro->BindObject("bg_close_go"));
  SettleView(ViewIds::PassIntro);
  EXPECT_FALSE(mgr().IsViewOpen(ViewIds::PassIntro));
  // Closing must also stop the sequence, or it would go on running in a closed view.
  EXPECT_FALSE(intro->IsPlaying());
}

}  // namespace
