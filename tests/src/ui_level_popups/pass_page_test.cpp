// The season pass page of the lost-level popups' offer carousel, over the real templates and the
// simulated store with its confirm dialog: when the page shows (and the gift slot it takes), its two
// looks, a purchase through the page's offer that books the pass once and removes the page, and a
// declined one that changes nothing. Captures at 1080x1920 (test-artifacts/).
#include "src/core/ids/event/OnBuySeasonPass.h"
#include "src/core/ids/view/BuyPass.h"
#include "src/core/ids/view/NoMove.h"
#include "src/core/ids/view/TimeUp.h"
#include "src/core/res/names/PrefabName/UI_BUY_PASS_SCROLL_NODE.h"
#include "src/core/ui/LanguageMgr.h"
#include "src/events/progress/Install.h"
#include "src/events/progress/UIBuyPassScrollNode.h"
#include "src/events/progress/UIBuyPassViews.h"
#include "src/monetisation/BannerGiftMgr.h"
#include "src/monetisation/UIGiftPackageScrollNode.h"
#include "src/player/items/UserDataMgr.h"
#include "src/player/strategy/StrategyTables.h"
#include "src/ui/level/popups/UIRevivePopups.h"
#include "tests/src/monetisation/StoreScreenTest.h"
#include "tests/src/ui_level_popups/PopupTestSupport.h"
#include "src/events/progress/SeasonRecords.h"

namespace {

using mainscreen::K;
using mainscreen::PDS;

class PassPageTest : public mainscreen::StoreScreenTest {
 protected:
  PassPageTest(int width = 1080, int height = 1920) : StoreScreenTest({.graphics = true, .width = width, .height = height}) {}
  void SetUp() override {
    StoreScreenTest::SetUp();
    Port<LevelRevivePort>::Install(&level);
    events_progress::Install(GameContext::Current());
    Port<GiftOfferPages>::Install(&GameContext::Current().Get<GiftPageMaker>());
    ActivityStrategy::Instance().Load(
        playertest::TableText({{"scroll_banner_no_move", "g", "", ""}, {"store_node_novice_gift", "g", "", ""}}));
    BannerGiftMgr::ResetGifts();
    PDS::SetInt(K::SeasonState, 1);
    PDS::SetDateTime(K::SeasonEndTime, harness->clock().UtcNow() + std::chrono::hours(24 * 9));
    ZEventSystem::Register(GameEventIds::OnBuySeasonPass, this, ZeventHandler(this, [this](const engine::Args&) { ++booked; }));
  }
  void TearDown() override {
    ZEventSystem::Unregister(GameEventIds::OnBuySeasonPass, this);
    Port<LevelRevivePort>::Install(nullptr);
    StoreScreenTest::TearDown();
  }
  template <class View>
  View* Open(ViewId id) {
    if (!mgr().OpenView(id)) return nullptr;
    harness->StepUntil([&] { return mgr().IsViewOpen(id) && !mgr().GetController(id)->IsBusy; }, 300);
    Step(5);
    return mgr().GetView<View>(id);
  }
  void CloseAndSettle(ViewId id) {
    mgr().CloseView(id);
    harness->StepUntil([&] { return !mgr().IsViewOpen(id); }, 300);
  }
  static UIHorizonScrollWidget* CarouselOf(UILostLevelPopup* v) {
    for (engine::Transform* t : v->main_rect()->children())
      if (auto* c = t->gameObject()->GetComponent<UIHorizonScrollWidget>()) return c;
    return nullptr;
  }
  static UIBuyPassScrollNode* PassPage(UIHorizonScrollWidget* c) {
    return c && c->NodeCount() > 0 ? dynamic_cast<UIBuyPassScrollNode*>(c->NodeAt(0)) : nullptr;
  }
  // Opens the time-up popup, taps its pass page and then the offer's buy button: the store's dialog shows.
  UIBuyPassScrollNode* StartPurchase(UIHorizonScrollWidget*& carousel) {
    auto* v = Open<UITimeUpView>(ViewIds::TimeUp);
    carousel = v ? CarouselOf(v) : nullptr;
    UIBuyPassScrollNode* page = PassPage(carousel);
    if (!page) return nullptr;
    harness->StepUntil([&] { return !carousel->IsSnapping(); }, 300);
    Tap(page->binder.Object(UIBuyPassScrollNode::kPay));
    SettleView(ViewIds::BuyPass);
    auto* offer = mgr().GetView<UIBuyPassView>(ViewIds::BuyPass);
    if (!offer || !mgr().IsViewOpen(ViewIds::BuyPass)) return nullptr;
    EXPECT_EQ(offer->paySource(), PaySource::BottomBannerSlotFull);
    Tap(offer->BindObject(UIBuyPassView::kBuy));
    EXPECT_NE(Dialog(), nullptr);
    return page;
  }

  popuptest::RecordingLevel level;
  int booked = 0;
};

// The window players see: half the design size.
class PassPageSmallWindowTest : public PassPageTest {
 protected:
  PassPageSmallWindowTest() : PassPageTest(540, 960) {}
};

}  // namespace

TEST_F(PassPageTest, TheTemplateHoldsEveryPathTheNodeBinds) {
  auto t = ResMgr::InstanceIfAlive()->GetPrefab(PrefabNames::UI_BUY_PASS_SCROLL_NODE);
  ASSERT_TRUE(t);
  engine::GameObject* root = t->Instantiate();
  ASSERT_TRUE(root);
  EXPECT_NE(root->GetComponent<UIBuyPassScrollNode>(), nullptr);
  for (const char* p : UIBuyPassScrollNode::kPaths) mainscreen::ExpectKind(root->Find(p), p);
  engine::GameObject::Destroy(root);
  EXPECT_FALSE(Logged("unknown")) << "template classes and fields are all known";
}

// The page goes first and takes one of the two gift slots, while the season runs and the pass is
// not bought; the time-up popup shows the time look, the no-move popup the shuffle look.
TEST_F(PassPageTest, ThePageShowsWhileTheSeasonRunsAndThePassIsNotBought) {
  struct Case {
    const char* name;
    ViewId popup;
    int seasonState;
    bool bought, page, sweep;
  } cases[] = {
      {"time up", ViewIds::TimeUp, 1, false, true, false},
      {"no move", ViewIds::NoMove, 1, false, true, true},
      {"pass bought", ViewIds::TimeUp, 1, true, false, false},
      {"no season", ViewIds::TimeUp, 0, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BannerGiftMgr::ResetGifts();
    PDS::SetInt(K::SeasonState, c.seasonState);
    PDS::SetBool(K::SeasonPassState, c.bought);
    UILostLevelPopup* v = c.popup == ViewIds::TimeUp ? static_cast<UILostLevelPopup*>(Open<UITimeUpView>(c.popup))
                                                     : static_cast<UILostLevelPopup*>(Open<UINoMoveView>(c.popup));
    ASSERT_TRUE(v);
    UIHorizonScrollWidget* carousel = CarouselOf(v);
    ASSERT_TRUE(carousel);
    ASSERT_EQ(carousel->NodeCount(), 2);
    UIBuyPassScrollNode* page = PassPage(carousel);
    EXPECT_EQ(page != nullptr, c.page);
    EXPECT_NE(dynamic_cast<UIGiftPackageScrollNode*>(carousel->NodeAt(1)), nullptr);
    if (page) {
      EXPECT_EQ(page->paySource(), PaySource::BottomBannerSlotFull);
      EXPECT_EQ(page->sweepVariant(), c.sweep);
      EXPECT_EQ(page->binder.Object(UIBuyPassScrollNode::kAwardSweep)->activeSelf(), c.sweep);
      EXPECT_EQ(page->binder.Object(UIBuyPassScrollNode::kAwardTime)->activeSelf(), !c.sweep);
      EXPECT_EQ(page->binder.Get<engine::RichText>(UIBuyPassScrollNode::kDesc)->text(),
                LanguageMgr::Instance().GetText(c.sweep ? "BuyPassScrollSweepDesc" : "BuyPassScrollTimeDesc"));
      EXPECT_EQ(page->binder.Get<engine::RichText>(UIBuyPassScrollNode::kPrice)->text(),
                LanguageMgr::Instance().GetText("SeasonActivateBtn"));
      harness->StepUntil([&] { return !carousel->IsSnapping(); }, 300);
      Step(2);
      ASSERT_TRUE(harness->CapturePng(ArtifactDir() + (c.sweep ? "/no_move_pass_page.png" : "/time_up_pass_page.png")));
    }
    CloseAndSettle(c.popup);
    Step(10);
  }
}

// Accepted in the store: the pass is booked once (the offer's and the app's handlers both hear the
// purchase), the page leaves the carousel and the offer closes.
TEST_F(PassPageTest, BuyingThroughThePageBooksThePassOnceAndRemovesThePage) {
  UIHorizonScrollWidget* carousel = nullptr;
  UIBuyPassScrollNode* page = StartPurchase(carousel);
  ASSERT_TRUE(page);
  engine::Ref<UIHorizonScrollWidget> kept(carousel);
  engine::Ref<engine::GameObject> pageObject = page->gameObject()->ref();
  ConfirmPurchase();
  EXPECT_TRUE(PDS::GetBool(K::SeasonPassState));
  EXPECT_EQ(booked, 1);
  EXPECT_TRUE(SeasonRecords::Get().IsSeasonRewardClaimed(0, false));
  if (UIHorizonScrollWidget* c = kept.GetAlive()) {
    EXPECT_EQ(c->NodeCount(), 1);
    EXPECT_EQ(PassPage(c), nullptr);
  }
  Step(2);
  EXPECT_FALSE(pageObject.GetAlive()) << "the removed page's object goes";
  SettleView(ViewIds::BuyPass);
  EXPECT_FALSE(mgr().IsViewOpen(ViewIds::BuyPass));
  // A later lost level offers no pass.
  harness->StepUntil([&] { return !mgr().IsViewOpen(ViewIds::TimeUp); }, 300);
  BannerGiftMgr::ResetGifts();
  auto* v = Open<UITimeUpView>(ViewIds::TimeUp);
  ASSERT_TRUE(v);
  EXPECT_EQ(PassPage(CarouselOf(v)), nullptr);
  EXPECT_EQ(booked, 1);
}

TEST_F(PassPageTest, DecliningInTheStoreChangesNothing) {
  UIHorizonScrollWidget* carousel = nullptr;
  UIBuyPassScrollNode* page = StartPurchase(carousel);
  ASSERT_TRUE(page);
  Tap(Dialog()->Find(UIStoreConfirmView::kCancelPath));
  Step(5);
  EXPECT_FALSE(PDS::GetBool(K::SeasonPassState));
  EXPECT_EQ(booked, 0);
  EXPECT_FALSE(SeasonRecords::Get().IsSeasonRewardClaimed(0, false));
  EXPECT_TRUE(mgr().IsViewOpen(ViewIds::BuyPass));
  EXPECT_TRUE(mgr().IsViewOpen(ViewIds::TimeUp));
  EXPECT_EQ(carousel->NodeCount(), 2);
  EXPECT_EQ(PassPage(carousel), page);
  EXPECT_TRUE(level.calls.empty()) << "no revive";
}

// In a window half the design size, a slow drag across most of the page pages the time-up
// popup's carousel (the finger's pixels are the canvas's half units), and a tap on the shown page's
// button goes to that page: the gift's buy button asks the store, not the hidden pass page.
TEST_F(PassPageSmallWindowTest, ASlowDragPagesTheCarouselAndTapsReachTheShownPage) {
  auto* v = Open<UITimeUpView>(ViewIds::TimeUp);
  ASSERT_TRUE(v);
  UIHorizonScrollWidget* carousel = CarouselOf(v);
  ASSERT_TRUE(carousel);
  ASSERT_EQ(carousel->NodeCount(), 2);
  harness->StepUntil([&] { return !carousel->IsSnapping(); }, 300);
  auto* gift = dynamic_cast<UIGiftPackageScrollNode*>(carousel->NodeAt(1));
  ASSERT_TRUE(gift);
  auto from = engine::uitest::CenterOf(carousel->show_rect()->gameObject());
  ASSERT_TRUE(from.has_value());
  // 200 pixels are 400 canvas units, more than a quarter page, over half a second: no flick.
  engine::uitest::Press(*from, [&] { Step(1, 0.05f); });
  for (int i = 1; i <= 10; ++i) {
    engine::uitest::MoveTo(*from - glm::vec2(20.f * i, 0.f), [&] { Step(1, 0.05f); });
    // The drag begins at the first move, 20 pixels in: 80 more pixels are 160 units.
    if (i == 5) {
      EXPECT_NEAR(gift->GetRect()->anchoredPosition().x, carousel->pageWidth() - 160.f, 1.f) << "the pages follow the finger";
    }
  }
  engine::uitest::Release(*from - glm::vec2(200.f, 0.f), [&] { Step(1, 0.05f); });
  harness->StepUntil([&] { return !carousel->IsSnapping(); }, 300);
  EXPECT_EQ(carousel->current(), 1);
  EXPECT_FLOAT_EQ(gift->GetRect()->anchoredPosition().x, 0.f);
  Tap(gift->binder.Object(UIGiftPackageScrollNode::kPay));
  Step(5);
  EXPECT_FALSE(mgr().IsViewOpen(ViewIds::BuyPass)) << "the hidden pass page took the tap";
  EXPECT_NE(Dialog(), nullptr) << "the gift's purchase asks the store";
}

// Left alone, the strip moves on by itself 5 s after showing a page: a tap on the gift's buy button
// held through that moment keeps the gift and buys it, and once the strip has wrapped back to the
// pass page, a tap at the same place opens the pass offer (the page shown takes it).
TEST_F(PassPageSmallWindowTest, AHeldTapKeepsItsPageAndLaterTapsGoToThePageTheAdvanceShows) {
  auto* v = Open<UITimeUpView>(ViewIds::TimeUp);
  ASSERT_TRUE(v);
  UIHorizonScrollWidget* carousel = CarouselOf(v);
  ASSERT_TRUE(carousel);
  ASSERT_EQ(carousel->NodeCount(), 2);
  auto* gift = dynamic_cast<UIGiftPackageScrollNode*>(carousel->NodeAt(1));
  ASSERT_TRUE(gift);
  auto settleOn = [&](int page) {
    return harness->StepUntil([&] { return carousel->current() == page && !carousel->IsSnapping(); }, 200, 0.1f);
  };
  ASSERT_TRUE(settleOn(1)) << "the advance brings the gift";
  const auto button = engine::uitest::CenterOf(gift->binder.Object(UIGiftPackageScrollNode::kPay));
  ASSERT_TRUE(button.has_value());
  engine::uitest::Press(*button, [&] { Step(1, 0.05f); });
  Step(70, 0.1f);  // 7 s, past the advance
  EXPECT_EQ(carousel->current(), 1);
  EXPECT_FALSE(carousel->IsSnapping());
  engine::uitest::Release(*button, [&] { Step(1, 0.05f); });
  Step(5);
  ASSERT_NE(Dialog(), nullptr) << "the held tap was lost";
  EXPECT_FALSE(mgr().IsViewOpen(ViewIds::BuyPass));
  Tap(Dialog()->Find(UIStoreConfirmView::kCancelPath));
  Step(5);
  ASSERT_TRUE(settleOn(0)) << "the advance wraps to the pass page";
  engine::uitest::Tap(*button, [&] { Step(1, 0.05f); });
  SettleView(ViewIds::BuyPass);
  EXPECT_TRUE(mgr().IsViewOpen(ViewIds::BuyPass));
  EXPECT_EQ(Dialog(), nullptr);
}
