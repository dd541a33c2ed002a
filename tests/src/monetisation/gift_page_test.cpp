// The banner gift offers as pages of an offer carousel, from their real templates, sold through
// the simulated store's dialog.
#include "src/core/Port.h"
#include "src/core/ids/event/OnPaySuccess.h"
#include "src/core/ids/view/Awards.h"
#include "src/core/res/names/PrefabName/UI_HORIZON_SCROLL_WIDGET.h"
#include "src/monetisation/BannerGiftMgr.h"
#include "src/monetisation/ShopCatalog.h"
#include "src/monetisation/UIGiftPackageScrollNode.h"
#include "src/ui/widgets/GiftOfferPages.h"
#include "tests/src/monetisation/StoreScreenTest.h"

namespace mainscreen {
namespace {

using P = IapProductId;

class GiftPageTest : public StoreScreenTest {
 protected:
  void SetUp() override {
    StoreScreenTest::SetUp();
    ActivityStrategy::Instance().Load(playertest::TableText({{"store_node_novice_gift", "g", "", ""}}));
    BannerGiftMgr::ResetGifts();
    Port<GiftOfferPages>::Install(&GameContext::Current().Get<GiftPageMaker>());
    Step();
    auto tpl = ResMgr::InstanceIfAlive()->GetPrefab(PrefabNames::UI_HORIZON_SCROLL_WIDGET);
    ASSERT_NE(tpl, nullptr);
    carousel = tpl->Instantiate(root->RootTransform->gameObject())->GetComponent<UIHorizonScrollWidget>();
    ASSERT_NE(carousel, nullptr);
    carousel->Init(root->UICanvas.Get());
    carousel->rect()->SetAnchoredPosition({0.f, 200.f});
    ZEventSystem::Register(GameEventIds::OnPaySuccess, this, ZeventHandler(this, [this](const engine::Args& a) {
                             carousel->NotifyPaySuccess(engine::ArgAt<int>(a, 0), engine::ArgAt<int>(a, 1));
                           }));
  }
  void TearDown() override {
    ZEventSystem::Unregister(GameEventIds::OnPaySuccess, this);
    StoreScreenTest::TearDown();
  }
  // As the in-level popups fill their carousel: one page a slot while offers are due.
  std::vector<UIGiftPackageScrollNode*> FillCarousel(int slots) {
    std::vector<IHorizonScrollNode*> nodes;
    std::vector<UIGiftPackageScrollNode*> pages;
    for (int i = 0; i < slots; ++i)
      if (IHorizonScrollNode* n = Port<GiftOfferPages>::Get().MakeGiftPage(root->RootTransform->gameObject(), PaySource::BottomBannerSlotFull)) {
        nodes.push_back(n);
        pages.push_back(dynamic_cast<UIGiftPackageScrollNode*>(n));
      }
    carousel->SetNodes(nodes);
    carousel->Localize();
    Step();
    return pages;
  }

  UIHorizonScrollWidget* carousel = nullptr;
};

TEST_F(GiftPageTest, TemplatesHoldEveryBoundPathAndTheNewbieGiftPage) {
  auto pages = FillCarousel(2);
  ASSERT_EQ(pages.size(), 2u);
  UIGiftPackageScrollNode* page = pages[0];
  using N = UIGiftPackageScrollNode;
  for (const char* p : {N::kBg, N::kTitle, N::kCoins, N::kAwards, N::kPay, N::kPrice, N::kFlag, N::kFlagText}) ExpectKind(page->binder.Object(p), p);
  EXPECT_TRUE(page->binder.missing().empty()) << page->binder.missing().front();
  ASSERT_FALSE(page->awards().empty());
  UIGiftPackageScrollAward* award = page->awards()[0].GetAlive();
  for (const char* p : {UIGiftPackageScrollAward::kIcon, UIGiftPackageScrollAward::kCount}) ExpectKind(award->binder.Object(p), p);
  EXPECT_TRUE(award->binder.missing().empty());

  // The newbie gift: purple, its coins, its awards followed by its lives, the flag hidden.
  EXPECT_EQ(page->gift().product, P::NewbieGift);
  EXPECT_TRUE(page->gift().purple);
  EXPECT_NE(page->binder.Get<engine::RichText>(N::kTitle)->text().find(N::kPurpleTitle), std::string::npos);
  EXPECT_EQ(page->binder.Get<engine::RichText>(N::kCoins)->text(), std::to_string(page->gift().coins));
  const size_t n = page->gift().awards.size() + page->gift().lives.size();
  size_t shown = 0;
  for (const auto& w : page->awards()) shown += w.GetAlive()->gameObject()->activeSelf() ? 1 : 0;
  EXPECT_EQ(shown, n);
  EXPECT_EQ(page->awards()[n - 1].GetAlive()->GetAward(), PropConfig(ItemId::InfinityLife, 7200));
  EXPECT_EQ(page->awards()[n - 1].GetAlive()->binder.Get<engine::RichText>(UIGiftPackageScrollAward::kCount)->text(), "2h");
  EXPECT_EQ(page->awards()[0].GetAlive()->binder.Get<engine::RichText>(UIGiftPackageScrollAward::kCount)->text(), "x2");
  EXPECT_FALSE(page->binder.Object(N::kFlag)->activeSelf());
  EXPECT_EQ(pages[1]->gift().product, P::GiftPackage2);
  EXPECT_FALSE(pages[1]->gift().purple);
  Capture("gift_package_page.png");
}

// Four a row; the entries of a partial last row are centred.
TEST_F(GiftPageTest, AwardGridOfFive) {
  const glm::vec2 want[] = {{-127.5f, 42.5f}, {-42.5f, 42.5f}, {42.5f, 42.5f}, {127.5f, 42.5f}, {0.f, -42.5f}};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_FLOAT_EQ(UIGiftPackageScrollNode::CellCentre(i, 5).x, want[i].x);
    EXPECT_FLOAT_EQ(UIGiftPackageScrollNode::CellCentre(i, 5).y, want[i].y);
  }
  // Six: 4 + 2, the pair centred.
  EXPECT_FLOAT_EQ(UIGiftPackageScrollNode::CellCentre(4, 6).x, -42.5f);
  EXPECT_FLOAT_EQ(UIGiftPackageScrollNode::CellCentre(5, 6).x, 42.5f);
}

// Bought from its page: the offer is granted in order and shown, rests 12 h, and the page takes the
// next due offer; with none left the page leaves the carousel.
TEST_F(GiftPageTest, APurchaseGrantsRestsAndSwapsThePage) {
  PDS::SetBool(K::HasBuyNewbieGift, true);
  BannerGiftMgr::ResetGifts();
  auto pages = FillCarousel(1);
  ASSERT_EQ(pages.size(), 1u);
  UIGiftPackageScrollNode* page = pages[0];
  ASSERT_EQ(page->gift().product, P::GiftPackage2);
  const BannerGiftOffer sold = page->gift();
  PDS::SetInt(K::Coin, 0);
  Tap(page->binder.Object(UIGiftPackageScrollNode::kPay));
  ConfirmPurchase();
  ASSERT_EQ(Opened::args[ViewIds::Awards].size(), 1u);
  const auto list = engine::ArgAt<std::vector<PropConfig>>(Opened::args[ViewIds::Awards][0], 0);
  std::vector<PropConfig> want{{ItemId::Coin, sold.coins}};
  want.insert(want.end(), sold.awards.begin(), sold.awards.end());
  want.insert(want.end(), sold.lives.begin(), sold.lives.end());
  EXPECT_EQ(list, want);
  EXPECT_EQ(Coins(), sold.coins);
  EXPECT_NEAR(BannerGiftMgr::Instance().queue()[1].nextShowTime, BannerGiftMgr::NowSeconds() + 43200, 1.0);
  EXPECT_EQ(page->gift().product, P::GiftPackage3);
  EXPECT_EQ(carousel->NodeCount(), 1);
  SettleView(ViewIds::Awards);
  ASSERT_TRUE(mgr().CloseViewImmediate(ViewIds::Awards));

  // The last due offer sold: the page goes.
  Tap(page->binder.Object(UIGiftPackageScrollNode::kPay));
  ConfirmPurchase();
  EXPECT_EQ(Opened::args[ViewIds::Awards].size(), 2u);
  EXPECT_EQ(carousel->NodeCount(), 0);
  EXPECT_FALSE(BannerGiftMgr::Instance().PopNextGift().has_value());
}

// The same product sold by another seller (the shop list, say) is that seller's to grant: the page
// keeps its offer.
TEST_F(GiftPageTest, AnotherSellersPurchaseOfTheSameProductLeavesThePage) {
  PDS::SetBool(K::HasBuyNewbieGift, true);
  BannerGiftMgr::ResetGifts();
  auto pages = FillCarousel(1);
  ASSERT_EQ(pages.size(), 1u);
  ASSERT_EQ(pages[0]->gift().product, P::GiftPackage2);
  PDS::SetInt(K::Coin, 0);
  SDKInterface::BuyProduct(P::GiftPackage2, PaySource::Main, SDKInterface::NewSellerId());
  ConfirmPurchase();
  EXPECT_EQ(PDS::GetInt(K::PayCount), 1) << "booked";
  EXPECT_TRUE(Opened::args[ViewIds::Awards].empty());
  // The page does not take it; the seller it was started with has no view, so the purchases grant
  // the product's row, once.
  EXPECT_EQ(Coins(), ShopCatalog::GetProductConfig(P::GiftPackage2).coins);
  EXPECT_EQ(pages[0]->gift().product, P::GiftPackage2);
  EXPECT_EQ(carousel->NodeCount(), 1);
}

// Closing the carousel releases an unsold offer, which the next fill shows again.
TEST_F(GiftPageTest, ClosingReleasesAnUnsoldOffer) {
  auto pages = FillCarousel(3);
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_FALSE(BannerGiftMgr::Instance().PopNextGift().has_value());
  carousel->Close();
  pages = FillCarousel(2);
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0]->gift().product, P::NewbieGift);
}

}  // namespace
}  // namespace mainscreen
