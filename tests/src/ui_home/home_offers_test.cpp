// The home page's offers as the shop answers them (the monetisation's HomeOffers over the packaged
// strategy): a player from level 4 who has not paid yet sees the newbie gift's entry, its popup is
// queued once, a tap opens the gift, and the entry goes once the gift is bought.
#include "src/core/ZEventSystem.h"
#include "src/core/ids/event/OnRefreshNewbieGiftShowState.h"
#include "src/core/ids/view/Main.h"
#include "src/core/ids/view/NewbieGift.h"
#include "src/monetisation/HomeOffers.h"
#include "src/monetisation/UIGiftViews.h"
#include "src/ui/home/HomeEntryPaths.h"
#include "tests/src/ui_home/HomeTestSupport.h"

namespace mainscreen {
namespace {

namespace P = HomePaths;

class HomeOffersTest : public HomeTest {
 protected:
  void SetUp() override {
    HomeTest::SetUp();
    sources.Install(false);  // the event managers back to their inert defaults, the offers real
    Port<HomeOffersPort>::Install(&GameContext::Current().Get<HomeOffers>());
  }
  std::vector<ViewId> NewbieCandidates(UIMainHomePageWidget* home) {
    UIMainHomePageWidget::EntryList list;
    home->CheckNewbieGiftPopup(list);
    std::vector<ViewId> ids;
    for (const MainPopupEntry& e : list) ids.push_back(e.viewId);
    return ids;
  }
};

TEST_F(HomeOffersTest, ANewPlayerIsOfferedTheNewbieGiftUntilBuyingIt) {
  ASSERT_TRUE(harness->hasGraphics());
  // The packaged row opens the gift from level 4 for a player who never paid.
  struct Case {
    int level, payments;
    bool offered;
  } cases[] = {{2, 0, false}, {4, 0, true}, {12, 0, true}, {12, 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "level " << c.level << ", payments " << c.payments);
    PlayerAt(c.level);
    PDS::SetInt(K::PayCount, c.payments);
    UIMainHomePageWidget* home = OpenHome();
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(Active(home, P::kNewbieGift), c.offered);
    EXPECT_EQ(NewbieCandidates(home), c.offered ? std::vector<ViewId>{ViewIds::NewbieGift} : std::vector<ViewId>{});
    mgr().CloseViewImmediate(ViewIds::Main);
    Step(2);
  }

  // A level-5 player with coins: the entry sits in the right column with the product's name.
  PlayerAt(5);
  PDS::SetInt(K::PayCount, 0);
  PDS::SetInt(K::Coin, 1250);
  UIMainHomePageWidget* home = OpenHome();
  ASSERT_NE(home, nullptr);
  Step(10);
  ASSERT_TRUE(Shown(home, P::kNewbieGift));
  EXPECT_EQ(Text(home, P::kNewbieGiftText), "Starter Pack");
  ASSERT_TRUE(harness->CapturePng(ArtifactDir() + "/home_newbie_gift.png"));
  PDS::SetInt(K::CurrentLanguage, 2);
  mgr().RefreshAll();
  Step(3);
  EXPECT_EQ(Text(home, P::kNewbieGiftText), "Набор новичка");
  ASSERT_TRUE(harness->CapturePng(ArtifactDir() + "/home_newbie_gift_ru.png"));
  PDS::SetInt(K::CurrentLanguage, 0);
  mgr().RefreshAll();
  Step(3);

  // The queue's entry opens the gift once per run.
  UIMainHomePageWidget::EntryList list;
  home->CheckNewbieGiftPopup(list);
  ASSERT_EQ(list.size(), 1u);
  list.front().openAction();
  EXPECT_TRUE(mgr().IsViewOpen(ViewIds::NewbieGift));
  SettleView(ViewIds::NewbieGift);
  ASSERT_TRUE(harness->CapturePng(ArtifactDir() + "/home_newbie_gift_popup.png"));
  mgr().CloseViewImmediate(ViewIds::NewbieGift);
  Step(3);
  EXPECT_EQ(NewbieCandidates(home), std::vector<ViewId>{}) << "shown once per run";

  // A player's tap on the entry opens it too.
  ASSERT_TRUE(TapOn(home, P::kNewbieGift));
  EXPECT_TRUE(mgr().IsViewOpen(ViewIds::NewbieGift));
  SettleView(ViewIds::NewbieGift);
  mgr().CloseViewImmediate(ViewIds::NewbieGift);
  Step(3);

  // Bought: the purchase booking sets the flag and tells the page, which hides the entry.
  PDS::SetBool(K::HasBuyNewbieGift, true);
  ZEventSystem::DispatchEvent(GameEventIds::OnRefreshNewbieGiftShowState);
  Step();
  EXPECT_FALSE(Active(home, P::kNewbieGift));
}

}  // namespace
}  // namespace mainscreen
