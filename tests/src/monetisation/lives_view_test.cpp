// The buy-lives and free-lives popups from their real templates, over the real main screen (whose
// home page holds the lives icon the hearts fly to), with the desktop's simulated store.
#include "engine/ui/ScrollRect.h"
#include "src/backend/services/VelmoraHelper.h"
#include "src/core/ids/event/OnAddProp.h"
#include "src/core/ids/event/OnMainPop.h"
#include "src/core/ids/event/OnVideoAdOver.h"
#include "src/core/ids/view/Awards.h"
#include "src/core/ids/view/BuyLives.h"
#include "src/core/ids/view/FreeLives.h"
#include "src/core/ids/view/Level.h"
#include "src/core/ids/view/Main.h"
#include "src/core/ids/view/Shop.h"
#include "src/core/ui/LanguageMgr.h"
#include "src/core/view/CommonPop.h"
#include "src/monetisation/UILivesViews.h"
#include "src/player/timed/InfiniteItemTimer.h"
#include "tests/src/monetisation/StoreScreenTest.h"

namespace mainscreen {
namespace {

struct PopCatcher {
  std::vector<PopParam> pops;
};

class LivesViewTest : public StoreScreenTest {
 protected:
  void SetUp() override {
    StoreScreenTest::SetUp();
    Mails().clear();
    ZEventSystem::Register(GameEventIds::OnMainPop, &pops, ZeventHandler(&pops, [this](const engine::Args& a) {
                             pops.pops.push_back(engine::ArgAt<PopParam>(a, 0));
                           }));
    Step();
  }
  void TearDown() override {
    ZEventSystem::Unregister(GameEventIds::OnMainPop, &pops);
    Mails().clear();
    StoreScreenTest::TearDown();
  }

  static std::vector<VelmoraDefine::EmailData>& Mails() {
    return VelmoraHelper::GetInstance().GetEmailListByType(VelmoraDefine::EmailType::TeamGiveLife);
  }
  static void AddMail(const std::string& id, const std::string& sender) {
    VelmoraDefine::EmailData m;
    m.Id = id;
    m.Type = VelmoraDefine::EmailType::TeamGiveLife;
    m.TeamGiveLifeData = VelmoraDefine::EmailTeamGiveLifeData{sender};
    Mails().push_back(m);
  }
  static void OfferLifePack(bool on) {
    ActivityStrategy::Instance().Load(on ? playertest::TableText({{"store_node_life", "g", "", ""}}) : playertest::TableText(std::vector<std::vector<std::string>>{}));
  }
  UIBuyLivesView* OpenBuyLives(const engine::Args& args = {}) { return Open<UIBuyLivesView>(ViewIds::BuyLives, args); }
  UIFreeLivesView* OpenFreeLives() { return Open<UIFreeLivesView>(ViewIds::FreeLives); }
  static bool Shown(UIViewBase* v, const char* path) { return v->BindObject(path)->activeInHierarchy(); }
  static std::string Text(UIViewBase* v, const char* path) { return v->Bind<engine::RichText>(path)->text(); }
  static float X(UIViewBase* v, const char* path) { return v->Bind<engine::RectTransform>(path)->anchoredPosition().x; }
  // The return view was opened; the popup's close has ended.
  void CloseLevel() {
    SettleView(ViewIds::BuyLives);
    SettleView(ViewIds::Level);
    ASSERT_TRUE(mgr().CloseViewImmediate(ViewIds::Level));
  }
  int Lives() const { return UserDataMgr::GetItemCount(ItemId::Life); }

  PopCatcher pops;
};

TEST_F(LivesViewTest, TemplatesHoldEveryBoundPath) {
  OfferLifePack(true);
  AddMail("m1", "Ann");
  using B = UIBuyLivesView;
  UIBuyLivesView* buy = OpenBuyLives();
  ASSERT_NE(buy, nullptr);
  for (const char* p : {B::kBgClose, B::kPanel, B::kTitle, B::kClose, B::kLifeCount, B::kTime, B::kFull, B::kBuy, B::kBuyText, B::kFree,
                        B::kFreeText, B::kFreeLife, B::kFreeLifeText, B::kFreeLifeHint, B::kFestival})
    ExpectKind(buy->BindObject(p), p);
  EXPECT_TRUE(buy->missingBindings().empty()) << buy->missingBindings().front();
  UIPayLifeScrollNode* pack = buy->lifePack();
  ASSERT_NE(pack, nullptr);
  using P = UIPayLifeScrollNode;
  for (const char* p : {P::kBg, P::kLives, P::kCoins, P::kPay, P::kPrice}) ExpectKind(pack->binder.Object(p), p);
  EXPECT_TRUE(pack->binder.missing().empty());
  ASSERT_TRUE(mgr().CloseViewImmediate(ViewIds::BuyLives));

  using F = UIFreeLivesView;
  UIFreeLivesView* free = OpenFreeLives();
  ASSERT_NE(free, nullptr);
  for (const char* p : {F::kBgClose, F::kPanel, F::kTitle, F::kFestival, F::kClose, F::kTotalDesc, F::kTotal, F::kScroll, F::kViewport,
                        F::kContent, F::kFlyLayer})
    ExpectKind(free->BindObject(p), p);
  EXPECT_TRUE(free->missingBindings().empty()) << free->missingBindings().front();
  ASSERT_EQ(free->rows().size(), 1u);
  UIFreeLifeNode* row = free->rows()[0].GetAlive();
  using R = UIFreeLifeNode;
  for (const char* p : {R::kHeart, R::kSender, R::kDesc, R::kAdd, R::kAddText}) ExpectKind(row->binder.Object(p), p);
  EXPECT_TRUE(row->binder.missing().empty());
  EXPECT_GT(free->rowSize().y, 0.f);
}

// Refill for coins: enough coins, too few, and lives already full. The view was opened by the
// level-start popup, which gets its own arguments back.
TEST_F(LivesViewTest, RefillForCoinsWithEnoughAndTooFewCoins) {
  const engine::Args levelArgs{LevelKind::Normal, 12};
  PDS::SetInt(K::Life, 3);
  PDS::SetInt(K::Coin, 1000);
  PDS::SetFloat(K::LifeRecoverTime, 754.f);
  UIBuyLivesView* v = OpenBuyLives({ViewIds::Level, LevelKind::Normal, 12});
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->returnView(), ViewIds::Level);
  EXPECT_EQ(v->Bind<engine::Text>(UIBuyLivesView::kLifeCount)->text(), "3");
  EXPECT_TRUE(Shown(v, UIBuyLivesView::kTime));
  EXPECT_EQ(Text(v, UIBuyLivesView::kTime), "12:34");
  EXPECT_FALSE(Shown(v, UIBuyLivesView::kFull));
  Capture("buy_lives_view.png");
  EXPECT_NE(Text(v, UIBuyLivesView::kBuyText).find("900"), std::string::npos);
  Tap(v->BindObject(UIBuyLivesView::kBuy));
  EXPECT_EQ(Coins(), 100);
  EXPECT_EQ(Lives(), 5);
  EXPECT_FALSE(mgr().IsViewOpen(ViewIds::BuyLives));
  ASSERT_EQ(Opened::args[ViewIds::Level].size(), 1u);
  const engine::Args& back = Opened::args[ViewIds::Level][0];
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(engine::ArgAt<LevelKind>(back, 0), LevelKind::Normal);
  EXPECT_EQ(engine::ArgAt<int>(back, 1), 12);
  CloseLevel();

  // Too few coins: the shop opens over the popup and nothing changes.
  PDS::SetInt(K::Life, 2);
  PDS::SetInt(K::Coin, 899);
  v = OpenBuyLives({ViewIds::Level, LevelKind::Normal, 12});
  Tap(v->BindObject(UIBuyLivesView::kBuy));
  EXPECT_EQ(Coins(), 899);
  EXPECT_EQ(Lives(), 2);
  EXPECT_TRUE(mgr().IsViewOpen(ViewIds::BuyLives));
  ASSERT_EQ(Opened::args[ViewIds::Shop].size(), 1u);
  EXPECT_EQ(engine::ArgAt<PaySource>(Opened::args[ViewIds::Shop][0], 0), PaySource::AddLife);
  EXPECT_EQ(Opened::args[ViewIds::Level].size(), 1u);
  SettleView(ViewIds::Shop);
  ASSERT_TRUE(mgr().CloseViewImmediate(ViewIds::Shop));

  // Full lives: the button does nothing.
  PDS::SetInt(K::Life, 5);
  PDS::SetInt(K::Coin, 5000);
  PDS::SetFloat(K::LifeRecoverTime, 0.f);
  ZEventSystem::DispatchEvent(GameEventIds::OnAddProp, engine::Args{ItemId::Life, 5});
  Step(10);
  EXPECT_EQ(v->Bind<engine::Text>(UIBuyLivesView::kLifeCount)->text(), "5");
  EXPECT_TRUE(Shown(v, UIBuyLivesView::kFull));
  EXPECT_FALSE(Shown(v, UIBuyLivesView::kTime));
  Tap(v->BindObject(UIBuyLivesView::kBuy));
  EXPECT_EQ(Coins(), 5000);
  EXPECT_TRUE(mgr().IsViewOpen(ViewIds::BuyLives));
  EXPECT_EQ(Opened::args[ViewIds::Shop].size(), 1u);

  // Closed by its close button: back to the level-start popup too. Opened with the return view
  // alone, it reopens that view with no arguments.
  Tap(v->BindObject(UIBuyLivesView::kClose));
  EXPECT_FALSE(mgr().IsViewOpen(ViewIds::BuyLives));
  ASSERT_EQ(Opened::args[ViewIds::Level].size(), 2u);
  CloseLevel();
  PDS::SetInt(K::Life, 4);
  v = OpenBuyLives({ViewIds::Level});
  EXPECT_TRUE(v->returnArgs().empty());
  ZEventSystem::DispatchEvent(GameEventIds::OnVideoAdOver, engine::Args{std::string(UIBuyLivesView::kPlacement)});
  EXPECT_EQ(Lives(), 5);
  SettleView(ViewIds::BuyLives);
  EXPECT_FALSE(mgr().IsViewOpen(ViewIds::BuyLives));
  ASSERT_EQ(Opened::args[ViewIds::Level].size(), 3u);
  EXPECT_TRUE(Opened::args[ViewIds::Level][2].empty());
}

// Which of the video and team-lives buttons shows, and where the buy button stands.
TEST_F(LivesViewTest, ButtonsByMailsAndVideo) {
  PDS::SetInt(K::Life, 1);
  PDS::SetFloat(K::LifeRecoverTime, 1234.f);
  UIBuyLivesView* v = OpenBuyLives();
  const float templateX = -215.f;
  // No mails and no video: the buy button alone, in the middle.
  EXPECT_FALSE(Shown(v, UIBuyLivesView::kFree));
  EXPECT_FALSE(Shown(v, UIBuyLivesView::kFreeLife));
  EXPECT_FLOAT_EQ(X(v, UIBuyLivesView::kBuy), 0.f);
  Capture("buy_lives_view_alone.png");
  ASSERT_TRUE(mgr().CloseViewImmediate(ViewIds::BuyLives));
  // Two mails: the team-lives button with its count; the buy button keeps its place.
  AddMail("m1", "Ann");
  AddMail("m2", "Bob");
  v = OpenBuyLives();
  EXPECT_TRUE(Shown(v, UIBuyLivesView::kFreeLife));
  EXPECT_FALSE(Shown(v, UIBuyLivesView::kFree));
  EXPECT_EQ(Text(v, UIBuyLivesView::kFreeLifeHint), "2");
  EXPECT_FLOAT_EQ(X(v, UIBuyLivesView::kBuy), templateX);
  Capture("buy_lives_view_mails.png");
  // Its tap swaps the popup for the free-lives view under one mask.
  Tap(v->BindObject(UIBuyLivesView::kFreeLife));
  harness->StepUntil([&] { return mgr().IsViewOpen(ViewIds::FreeLives); }, 120);
  EXPECT_FALSE(mgr().IsViewOpen(ViewIds::BuyLives));
  EXPECT_TRUE(mgr().IsViewOpen(ViewIds::FreeLives));
  EXPECT_FALSE(mgr().HoldMask);
}

// The pack follows what the player spent; it rests 3 h after a purchase; buying it grants its
// contents, shows them, empties the carousel and closes the popup.
TEST_F(LivesViewTest, LifePackBySpendingAndItsWait) {
  OfferLifePack(true);
  PDS::SetInt(K::Life, 2);
  PDS::SetFloat(K::LifeRecoverTime, 1500.f);
  struct Case {
    float totalPay;
    IapProductId product;
    int seconds, coins;
    const char* lives;
  } cases[] = {{0.f, IapProductId::PayLife, 3600, 500, "1h"},
               {5.f, IapProductId::PayLife2, 7200, 800, "2h"},
               {10.5f, IapProductId::PayLife3, 10800, 1000, "3h"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.totalPay);
    PDS::SetFloat(K::TotalPay, c.totalPay);
    UIBuyLivesView* v = OpenBuyLives();
    UIPayLifeScrollNode* pack = v->lifePack();
    ASSERT_NE(pack, nullptr);
    EXPECT_EQ(pack->product(), c.product);
    EXPECT_EQ(pack->livesSeconds(), c.seconds);
    EXPECT_EQ(pack->coins(), c.coins);
    EXPECT_EQ(pack->binder.Get<engine::RichText>(UIPayLifeScrollNode::kLives)->text(), c.lives);
    EXPECT_EQ(pack->binder.Get<engine::RichText>(UIPayLifeScrollNode::kCoins)->text(), "+" + std::to_string(c.coins));
    EXPECT_TRUE(v->carousel()->gameObject()->activeSelf());
    const float h = v->carousel()->rect()->size().y;
    EXPECT_FLOAT_EQ(v->rect() ? v->Bind<engine::RectTransform>(UIBuyLivesView::kPanel)->anchoredPosition().y : 0.f, (h + 30.f) * 0.5f - 50.f);
    if (c.totalPay == 0.f) Capture("buy_lives_view_pack.png");
    ASSERT_TRUE(mgr().CloseViewImmediate(ViewIds::BuyLives));
  }
  // The wait: one second short of 3 h no pack; at 3 h it is back. Without its strategy row, none.
  PDS::SetFloat(K::TotalPay, 0.f);
  const engine::DateTime now = engine::Time::Now();
  PDS::SetDateTime(K::PayLifeTime, now - std::chrono::seconds(10799));
  UIBuyLivesView* v = OpenBuyLives();
  EXPECT_EQ(v->lifePack(), nullptr);
  EXPECT_FALSE(v->carousel()->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(v->Bind<engine::RectTransform>(UIBuyLivesView::kPanel)->anchoredPosition().y, 0.f);
  ASSERT_TRUE(mgr().CloseViewImmediate(ViewIds::BuyLives));
  PDS::SetDateTime(K::PayLifeTime, now - std::chrono::seconds(10800));
  OfferLifePack(false);
  EXPECT_EQ(OpenBuyLives()->lifePack(), nullptr);
  ASSERT_TRUE(mgr().CloseViewImmediate(ViewIds::BuyLives));
  OfferLifePack(true);
  v = OpenBuyLives({ViewIds::Level, LevelKind::Normal, 3});
  UIPayLifeScrollNode* pack = v->lifePack();
  ASSERT_NE(pack, nullptr);

  // Bought through the store dialog.
  PDS::SetInt(K::Coin, 100);
  PDS::SetInt(K::Life, 0);
  Tap(pack->binder.Object(UIPayLifeScrollNode::kPay));
  ConfirmPurchase();
  EXPECT_EQ(Coins(), 600);
  EXPECT_GT(InfiniteItemTimer::GetRemaining(ItemId::InfinityLife), 3500.f);
  ASSERT_EQ(Opened::args[ViewIds::Awards].size(), 1u);
  const auto list = engine::ArgAt<std::vector<PropConfig>>(Opened::args[ViewIds::Awards][0], 0);
  EXPECT_EQ(list, (std::vector<PropConfig>{{ItemId::InfinityLife, 3600}, {ItemId::Coin, 500}}));
  EXPECT_EQ(v->carousel()->NodeCount(), 0);
  EXPECT_FALSE(v->carousel()->gameObject()->activeSelf());
  EXPECT_FALSE(mgr().IsViewOpen(ViewIds::BuyLives));
  EXPECT_EQ(Opened::args[ViewIds::Level].size(), 1u);
  // The booking started the rest.
  SettleView(ViewIds::BuyLives);
  EXPECT_EQ(OpenBuyLives()->lifePack(), nullptr);
}

// Three mails: the rows stand one under the other; each claim completes its mail and a heart flies
// to the home page's lives icon, where the life arrives. At full lives the claim only shows a hint.
TEST_F(LivesViewTest, FreeLivesFromSeveralMails) {
  ASSERT_NE(OpenMain(), nullptr);
  WaitForInput();
  PDS::SetInt(K::Life, 3);
  AddMail("m1", "Ann");
  AddMail("m2", "Bob");
  AddMail("m3", "Cyd");
  UIFreeLivesView* v = OpenFreeLives();
  ASSERT_NE(v, nullptr);
  const float h = v->rowSize().y;
  EXPECT_EQ(Text(v, UIFreeLivesView::kTotal), "3");
  EXPECT_FLOAT_EQ(v->Bind<engine::RectTransform>(UIFreeLivesView::kContent)->sizeDelta().y, 3 * (h + 10.f) + 20.f);
  ASSERT_EQ(v->rows().size(), 3u);
  const float ys[] = {-10.f, -(h + 20.f), -(2 * h + 30.f)};
  const char* names[] = {"Ann", "Bob", "Cyd"};
  for (int i = 0; i < 3; ++i) {
    UIFreeLifeNode* row = v->rows()[static_cast<size_t>(i)].GetAlive();
    EXPECT_FLOAT_EQ(row->gameObject()->GetComponent<engine::RectTransform>()->anchoredPosition().y, ys[i]);
    EXPECT_EQ(row->binder.Get<engine::RichText>(UIFreeLifeNode::kSender)->text(), names[i]);
  }
  Capture("free_lives_view.png");

  Tap(v->rows()[0].GetAlive()->binder.Object(UIFreeLifeNode::kAdd));
  // The mail went at once, and the life is booked with it (one write with the mail's paid mark);
  // the heart flies to show it.
  ASSERT_EQ(Mails().size(), 2u);
  EXPECT_EQ(Mails()[0].Id, "m2");
  EXPECT_EQ(Text(v, UIFreeLivesView::kTotal), "2");
  EXPECT_FALSE(v->rows()[2].GetAlive()->gameObject()->activeSelf());
  EXPECT_EQ(v->rows()[0].GetAlive()->binder.Get<engine::RichText>(UIFreeLifeNode::kSender)->text(), "Bob");
  EXPECT_EQ(Lives(), 4);
  Step(10, 0.02f);
  Capture("free_lives_view_heart.png");
  Step(30, 0.02f);
  EXPECT_EQ(Lives(), 4);
  EXPECT_EQ(v->pooledHearts(), 1u);
  Tap(v->rows()[0].GetAlive()->binder.Object(UIFreeLifeNode::kAdd));
  Step(40, 0.02f);
  EXPECT_EQ(Lives(), 5);
  EXPECT_EQ(v->pooledHearts(), 1u);  // the same heart flew again

  // Lives full: a hint at the row's button, the mail stays.
  Tap(v->rows()[0].GetAlive()->binder.Object(UIFreeLifeNode::kAdd));
  Step(40, 0.02f);
  EXPECT_EQ(Lives(), 5);
  ASSERT_EQ(Mails().size(), 1u);
  EXPECT_EQ(Mails()[0].Id, "m3");
  ASSERT_EQ(pops.pops.size(), 1u);
  EXPECT_EQ(pops.pops[0].text, "LifeFullHintDesc");
  EXPECT_TRUE(pops.pops[0].isKey);
  EXPECT_EQ(pops.pops[0].target.GetAlive(), &v->rows()[0].GetAlive()->binder.Object(UIFreeLifeNode::kAdd)->transform());
}

// Without the main screen there is nothing to fly to: the completed mail's life arrives at once.
TEST_F(LivesViewTest, AClaimWithoutAFlyTargetStillGrantsTheLife) {
  PDS::SetInt(K::Life, 1);
  AddMail("m1", "Ann");
  UIFreeLivesView* v = OpenFreeLives();
  ASSERT_FALSE(mgr().IsViewOpen(ViewIds::Main));
  EXPECT_FALSE(v->_getLifePosAndScale().has_value());
  Tap(v->rows()[0].GetAlive()->binder.Object(UIFreeLifeNode::kAdd));
  EXPECT_TRUE(Mails().empty());
  EXPECT_EQ(Lives(), 2);
  EXPECT_EQ(v->pooledHearts(), 0u);
  EXPECT_EQ(Text(v, UIFreeLivesView::kTotal), "0");
  Step(40, 0.02f);
  EXPECT_EQ(Lives(), 2);
}

}  // namespace
}  // namespace mainscreen

namespace mainscreen {
namespace {

// The longest texts, Russian and German, in both popups.
TEST_F(LivesViewTest, CapturesInTheLongestLanguages) {
  PDS::SetInt(K::Life, 2);
  PDS::SetFloat(K::LifeRecoverTime, 1234.f);
  AddMail("m1", "Анастасия");
  for (auto [language, tag] : {std::pair{2, "ru"}, std::pair{4, "de"}}) {
    LanguageMgr::currentLanguageSource() = [language = language] { return language; };
    UIMgr::Instance().RefreshAll();
    OpenBuyLives();
    Capture(std::string("buy_lives_view_") + tag + ".png");
    ASSERT_TRUE(mgr().CloseViewImmediate(ViewIds::BuyLives));
    OpenFreeLives();
    Capture(std::string("free_lives_view_") + tag + ".png");
    ASSERT_TRUE(mgr().CloseViewImmediate(ViewIds::FreeLives));
  }
  LanguageMgr::currentLanguageSource() = nullptr;
}

}  // namespace
}  // namespace mainscreen
