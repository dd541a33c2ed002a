// The popups of a lost level (time up, no move) against a recording level port: their templates,
// the revive faces and prices, the hint panels the close button steps through before the give-up,
// the revives by coins and by a rewarded video played on the simulated ad network, and the fly-in
// of the extra seconds.
#include "src/board/GameController.h"
#include "src/board/LevelRevivePortImpl.h"
#include "src/core/ids/event/OnVideoAdOver.h"
#include "src/core/ids/view/NoMove.h"
#include "src/core/ids/view/Shop.h"
#include "src/core/ids/view/TimeUp.h"
#include "src/core/res/names/PrefabName/UI_GAME_LOSE_NODE.h"
#include "src/core/res/names/PrefabName/UI_NO_MOVE.h"
#include "src/core/res/names/PrefabName/UI_TIME_UP.h"
#include "src/core/res/names/PrefabName/UI_TIME_UP_SHOW.h"
#include "src/core/res/names/SpriteName/UI_COMMON_STAR_SINGLE.h"
#include "src/core/ui/LanguageMgr.h"
#include "src/levels/GameConst.h"
#include "src/monetisation/BannerGiftMgr.h"
#include "src/monetisation/UIGiftPackageScrollNode.h"
#include "src/player/strategy/StrategyTables.h"
#include "src/ui/level/popups/UIRevivePopups.h"
#include "tests/src/ui_level_popups/PopupTestSupport.h"

namespace {

using Show = SimulatedAdNetwork::ShowOutcome;

// The popups are opened through the view manager and tapped, and the cases then read what was
// asked of the recording level: calls holds the orders in sequence, counted the kinds of revive.
// The fields that shape a popup (paid, price, extra, lose) are set before it opens.
class RevivePopupTest : public popuptest::PopupTest {
 protected:
  void SetUp() override {
    PopupTest::SetUp();
    // One loss entry by default, so the close button has a panel to step through.
    level.lose.push_back({ResMgr::InstanceIfAlive()->GetSprite(SpriteNames::UI_COMMON_STAR_SINGLE), 12});
  }
  void ReadyVideos() { ReadyAds({"v_lv_revive_add_time", "v_lv_revive_shuffle"}); }
};

}  // namespace

TEST_F(RevivePopupTest, EveryBinderPathIsInItsTemplateWithItsKind) {
  popuptest::ExpectPathsInTemplate(PrefabNames::UI_TIME_UP, UITimeUpViewBinder::AllPaths());
  popuptest::ExpectPathsInTemplate(PrefabNames::UI_NO_MOVE, UINoMoveViewBinder::AllPaths());
  popuptest::ExpectPathsInTemplate(PrefabNames::UI_GAME_LOSE_NODE, {{UIGameLoseNodeBinder::kIcon, BindKind::Image},
                                                                    {UIGameLoseNodeBinder::kCount, BindKind::RichText}});
  popuptest::ExpectPathsInTemplate(PrefabNames::UI_TIME_UP_SHOW, {{UITimeUpShowBinder::kShow, BindKind::RichText}});
  EXPECT_FALSE(Logged("unknown")) << "template classes and fields are all known";
}

// The free face of the pay button speaks the player's language.
TEST_F(RevivePopupTest, TheFreeReviveLabelIsTranslated) {
  // A paid count of -1 stands for a pending free revive, which puts the free face on the pay
  // button in place of the price.
  level.paid = -1;
  for (const auto& [language, expected] : {std::pair{0, "Free"}, std::pair{4, "Gratis"}, std::pair{9, "무료"}}) {
    // Set before the popup opens, and with the number copied into the lambda, because the source
    // stays installed after this pass of the loop has ended.
    LanguageMgr::currentLanguageSource() = [language = language] { return language; };
    auto* v = Open<UITimeUpView>(ViewIds::TimeUp);
    ASSERT_TRUE(v);
    auto* label = v->pay_free_go()->transform().Find("free_tmpu")->gameObject()->GetComponent<engine::RichText>();
    EXPECT_NE(label->text().find(expected), std::string::npos) << language << ": " << label->text();
    mgr().CloseView(ViewIds::TimeUp);
    Step(30);
  }
  LanguageMgr::currentLanguageSource() = nullptr;
}

TEST_F(RevivePopupTest, TheTimeUpFaceFollowsTheFreeReviveAndTheVideo) {
  // Readied once for all three openings, as none of them plays the video. The first case therefore
  // proves that a free revive hides the video button even with a video at hand.
  ReadyVideos();
  struct Case {
    int paid, price;
    bool free, video;
  } cases[] = {{-1, 0, true, false}, {0, 900, false, true}, {2, 900, false, true}};
  for (const Case& c : cases) {
    level.paid = c.paid;
    level.price = c.price;
    auto* v = Open<UITimeUpView>(ViewIds::TimeUp);
    ASSERT_TRUE(v);
    EXPECT_EQ(Active(v->pay_free_go()), c.free) << c.paid;
    EXPECT_EQ(Active(v->pay_price_go()), !c.free) << c.paid;
    EXPECT_EQ(v->price_tmpu()->text(), std::to_string(c.price));
    EXPECT_EQ(Active(v->ad_btn()), c.video) << c.paid;
    mgr().CloseView(ViewIds::TimeUp);
    Step(30);
  }
  // Each opening counts as one offer, free or paid, while the button event is tracked just for the
  // two openings that show the video.
  EXPECT_EQ(level.offers, 3);
  EXPECT_EQ(Tracked("ad_show_button").size(), 2u);
}

TEST_F(RevivePopupTest, TheCloseButtonStepsThroughTheLossPanelThenGivesUp) {
  // The round without a loss goes first and empties the list from SetUp, so the second round
  // starts from nothing and its pushed entry is the one node expected below.
  for (bool withLoss : {false, true}) {
    if (!withLoss) level.lose.clear();
    else level.lose.push_back({nullptr, 3});
    level.calls.clear();
    auto* v = Open<UITimeUpView>(ViewIds::TimeUp);
    ASSERT_TRUE(v);
    EXPECT_TRUE(Active(v->clock_rect()->gameObject()));
    EXPECT_FALSE(Active(v->lose_rect()->gameObject()));
    // With a loss to show, the first tap swaps the clock panel for the loss panel and orders
    // nothing from the level. An entry without a sprite still gets its node and its count, 3 read
    // as x3.
    if (withLoss) {
      ASSERT_TRUE(Tap(v->close_btn()));
      EXPECT_TRUE(Active(v->lose_rect()->gameObject()));
      EXPECT_FALSE(Active(v->clock_rect()->gameObject()));
      EXPECT_EQ(v->loseNodes().size(), 1u);
      EXPECT_EQ(v->loseNodes()[0]->count_tmpu()->text(), "x3");
      EXPECT_TRUE(level.calls.empty());
    }
    ASSERT_TRUE(Tap(v->close_btn()));
    Step(30);
    EXPECT_FALSE(mgr().IsViewOpen(ViewIds::TimeUp)) << withLoss;
    EXPECT_EQ(level.calls, std::vector<std::string>{"EndLevel lost"}) << withLoss;
  }
}

TEST_F(RevivePopupTest, PayingRevivesWithTheWholeTimeAndTooFewCoinsOpensTheShop) {
  // The revive grants a base of 120 seconds plus the extra ones, here 120 + 30 = 150, which is the
  // AddTime expected below.
  level.extra = 30;
  UserDataMgr::AddItem(ItemId::Coin, 500, ItemChangeReason::Shop, false, false);
  auto* v = Open<UITimeUpView>(ViewIds::TimeUp);
  ASSERT_TRUE(v);
  // The price is 900, so 500 coins fall short: the shop opens over the popup, which stays open
  // with no coins taken and no order to the level. With another 500 the second tap can pay,
  // leaving 1000 - 900 = 100.
  ASSERT_TRUE(Tap(v->pay_btn()));
  EXPECT_TRUE(mgr().IsViewOpen(ViewIds::Shop));
  EXPECT_TRUE(mgr().IsViewOpen(ViewIds::TimeUp));
  EXPECT_TRUE(level.calls.empty());
  EXPECT_EQ(Coins(), 500);
  // The shop is closed after its opening has finished and then waited for until it is gone, so the
  // second tap lands on the popup beneath it.
  harness->StepUntil([&] { return !mgr().GetController(ViewIds::Shop)->IsBusy; }, 300);
  mgr().CloseView(ViewIds::Shop);
  harness->StepUntil([&] { return !mgr().IsViewOpen(ViewIds::Shop); }, 300);
  ASSERT_FALSE(mgr().IsViewOpen(ViewIds::Shop));
  ASSERT_TRUE(Active(v->pay_btn()));

  UserDataMgr::AddItem(ItemId::Coin, 500, ItemChangeReason::Shop, false, false);
  ASSERT_TRUE(Tap(v->pay_btn()));
  EXPECT_EQ(Coins(), 100);
  // The coins bar at the top: coins only, no lives.
  ASSERT_TRUE(v->topBar());
  EXPECT_TRUE(Active(v->topBar()->GetCoinRect()->gameObject()));
  EXPECT_FALSE(Active(v->topBar()->GetLifeRect()->gameObject()));
  // The comparison is exact, order included: the time is added before the level revives, and each
  // happens once.
  EXPECT_EQ(level.calls, (std::vector<std::string>{"AddTime 150", "Revive"}));
  EXPECT_EQ(level.counted, std::vector<ReviveWay>{ReviveWay::CoinTime});
  EXPECT_FALSE(mgr().IsViewOpen(ViewIds::TimeUp));
  ASSERT_EQ(Tracked("level_revive").size(), 1u);
  EXPECT_NE(Tracked("level_revive")[0].find("no_time"), std::string::npos);
}

TEST_F(RevivePopupTest, AVideoWatchedToTheEndRevives) {
  ReadyVideos();
  auto* v = Open<UITimeUpView>(ViewIds::TimeUp);
  ASSERT_TRUE(v && Active(v->ad_btn()));
  SimulatedNetwork().scriptedShows = {Show::Watched};
  ASSERT_TRUE(Tap(v->ad_btn()));
  EXPECT_TRUE(Logged("Play Video v_lv_revive_add_time"));
  EXPECT_EQ(level.calls, (std::vector<std::string>{"AddTime 120", "Revive"}));
  EXPECT_EQ(level.counted, std::vector<ReviveWay>{ReviveWay::VideoTime});
  EXPECT_FALSE(mgr().IsViewOpen(ViewIds::TimeUp));
}

TEST_F(RevivePopupTest, ASkippedVideoOrAnotherPlacementLeavesThePopupOpen) {
  ReadyVideos();
  auto* v = Open<UITimeUpView>(ViewIds::TimeUp);
  ASSERT_TRUE(v && Active(v->ad_btn()));
  SimulatedNetwork().scriptedShows = {Show::Skipped};
  ASSERT_TRUE(Tap(v->ad_btn()));
  // The event says which placement has ended. Sending the shuffle one by hand proves that the
  // popup compares the name with its own placement and does not revive on just any finished video.
  ZEventSystem::DispatchEvent(GameEventIds::OnVideoAdOver, engine::Args{std::any(std::string("v_lv_revive_shuffle"))});
  Step(5);
  EXPECT_TRUE(mgr().IsViewOpen(ViewIds::TimeUp));
  EXPECT_TRUE(level.calls.empty());
  EXPECT_TRUE(level.counted.empty());
}

TEST_F(RevivePopupTest, TheExtraSecondsFlyIntoTheClockLabel) {
  for (int extra : {0, 30}) {
    level.extra = extra;
    auto* v = Open<UITimeUpView>(ViewIds::TimeUp);
    ASSERT_TRUE(v);
    // Lets the fly-in play before the checks. With extra seconds the flown label has then taken
    // the clock label's place; without them the clock label stays and the fly-in node exists but
    // is inactive.
    Step(150);
    EXPECT_EQ(Active(v->time_tmpu()->gameObject()), extra == 0) << extra;
    ASSERT_TRUE(v->showNode());
    EXPECT_EQ(Active(v->showNode()->gameObject()), extra > 0) << extra;
    if (extra > 0) { EXPECT_EQ(v->showNode()->text(), "+150"); }
    mgr().CloseView(ViewIds::TimeUp);
    Step(30);
  }
}

TEST_F(RevivePopupTest, TheNoMoveReviveAlwaysCostsTheFirstPriceAndShuffles) {
  level.paid = -1;  // a free revive pending: it belongs to the time-up popup
  UserDataMgr::AddItem(ItemId::Coin, 5000, ItemChangeReason::Shop, false, false);
  const int first = levels::GameConst::RevivePrices()[0];
  // Two rounds, because a first revive that moved the price on would show up in the second, which
  // must ask the same first price again.
  for (int round = 0; round < 2; ++round) {
    level.calls.clear();
    auto* v = Open<UINoMoveView>(ViewIds::NoMove);
    ASSERT_TRUE(v);
    EXPECT_TRUE(Active(v->pay_price_go()));
    EXPECT_FALSE(Active(v->pay_free_go()));
    EXPECT_EQ(v->price_tmpu()->text(), std::to_string(first));
    EXPECT_FALSE(Active(v->add_time_rect()->gameObject()));
    EXPECT_TRUE(Active(v->no_time_rect()->gameObject()));
    const int before = Coins();
    ASSERT_TRUE(Tap(v->pay_btn()));
    EXPECT_EQ(Coins(), before - first);
    EXPECT_EQ(level.calls, (std::vector<std::string>{"Shuffle", "Revive"}));
    EXPECT_FALSE(mgr().IsViewOpen(ViewIds::NoMove));
  }
  EXPECT_EQ(level.counted, (std::vector<ReviveWay>{ReviveWay::CoinShuffle, ReviveWay::CoinShuffle}));
}

// The board's side: a no-move revive never moves the time-up price on.
TEST_F(RevivePopupTest, TheControllerCountsOnlyTimeRevivesTowardsTheNextPrice) {
  InstallLevelRevivePort();
  GameController& gc = GameController::Instance();
  LevelRevivePort& port = Port<LevelRevivePort>::Get();
  gc.FreeRevive = true;
  EXPECT_EQ(port.GetPaidReviveCount(), -1);
  EXPECT_EQ(port.GetRevivePrice(), 0);
  port.CountRevive(ReviveWay::CoinShuffle);
  port.CountRevive(ReviveWay::VideoShuffle);
  // Both shuffle revives raise the total, but TimeRevives, which the time-up price follows, stays
  // at 0.
  EXPECT_EQ(gc.TimeRevives, 0);
  EXPECT_EQ(gc.Revives, 2);
  // This brings the coin count to 2 (shuffle and time) and leaves the video count at 1 (shuffle).
  // The free revive stood at -1, so one time revive leads to price index 0, not 1.
  port.CountRevive(ReviveWay::CoinTime);
  EXPECT_EQ(gc.TimeRevives, 1);
  EXPECT_EQ(gc.CoinRevives, 2);
  EXPECT_EQ(gc.VideoRevives, 1);
  EXPECT_EQ(port.GetRevivePrice(), levels::GameConst::RevivePrice(0));
}

// With its strategy row, the carousel holds the first two due gift offers and the panel moves up;
// closing the popup releases them. Without the row there is no carousel.
TEST_F(RevivePopupTest, TheCarouselOffersTheDueGifts) {
  Port<GiftOfferPages>::Install(&GameContext::Current().Get<GiftPageMaker>());
  ActivityStrategy::Instance().Load(playertest::TableText({{"scroll_banner_no_move", "g", "", ""}, {"store_node_novice_gift", "g", "", ""}}));
  BannerGiftMgr::ResetGifts();
  auto carouselOf = [](UILostLevelPopup* v) {
    for (engine::Transform* t : v->main_rect()->children())
      if (auto* c = t->gameObject()->GetComponent<UIHorizonScrollWidget>()) return c;
    return static_cast<UIHorizonScrollWidget*>(nullptr);
  };
  auto* v = Open<UITimeUpView>(ViewIds::TimeUp);
  ASSERT_TRUE(v);
  UIHorizonScrollWidget* c = carouselOf(v);
  ASSERT_TRUE(c);
  EXPECT_TRUE(c->gameObject()->activeSelf());
  ASSERT_EQ(c->NodeCount(), 2);
  EXPECT_EQ(dynamic_cast<UIGiftPackageScrollNode*>(c->NodeAt(0))->gift().product, IapProductId::NewbieGift);
  EXPECT_EQ(dynamic_cast<UIGiftPackageScrollNode*>(c->NodeAt(1))->gift().product, IapProductId::GiftPackage2);
  // The panel rises by half of the carousel's height plus 45: a height of 255 would give (255 +
  // 45) * 0.5 = 150.
  EXPECT_FLOAT_EQ(v->main_rect()->anchoredPosition().y, (c->rect()->rect().height + 45.f) * 0.5f);
  harness->StepUntil([&] { return !c->IsSnapping(); }, 300);
  // The pages are a canvas width apart.
  EXPECT_FLOAT_EQ(c->pageWidth(), v->GetCanvas()->rectTransform()->size().x);
  ASSERT_TRUE(harness->CapturePng(mainscreen::MainScreenTest::ArtifactDir() + "/time_up_gift_offers.png"));
  mgr().CloseView(ViewIds::TimeUp);
  Step(30);
  // The popup held the first two gifts while it was open. Getting NewbieGift again shows that
  // closing made it due once more.
  EXPECT_EQ(BannerGiftMgr::Instance().PopNextGift()->product, IapProductId::NewbieGift);

  // Loading replaces the whole table, so leaving the row out switches the carousel off. The widget
  // is still found under the panel, just inactive, and the panel is back at 0.
  ActivityStrategy::Instance().Load(playertest::TableText({{"store_node_novice_gift", "g", "", ""}}));
  v = Open<UITimeUpView>(ViewIds::TimeUp);
  EXPECT_FALSE(carouselOf(v)->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(v->main_rect()->anchoredPosition().y, 0.f);
}
