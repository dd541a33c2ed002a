/*
 * Exercises the shop popup, the newbie-gift view, the remove-ads view and the embeddable shop list
 * through real templates, simulated taps and drags, and a simulated store. A purchase goes from a
 * buy button to the store, through its confirm dialog unless the store is set to answer by itself,
 * and back as a success event that carries the product and the seller; the tests then check stored
 * counts, the recorded awards popup and the store's order log. Player state, strategy tables and
 * the season flag are shared inputs that the list reads when it is laid out, so tests set them
 * before opening the shop or call LayoutNodes again.
 */
#include <filesystem>

#include <nlohmann/json.hpp>

#include "BuildPaths.h"
#include "engine/input/Input.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/UITesting.h"
#include "platform/AdSDKListener.h"
#include "platform/NativeBridge.h"
#include "platform/PlatformContext.h"
#include "platform/PlatformServices.h"
#include "platform/SimulatedStore.h"
#include "src/core/ids/event/OnMainShopCoin.h"
#include "src/core/ids/event/OnPaySuccess.h"
#include "src/core/ids/event/OnVideoAdOver.h"
#include "src/core/ids/view/Awards.h"
#include "src/core/ids/view/BuyPass.h"
#include "src/core/ids/view/NewbieGift.h"
#include "src/core/ids/view/RemoveAds.h"
#include "src/core/ids/view/Shop.h"
#include "src/core/res/ResMgr.h"
#include "src/core/res/names/PrefabName/UI_SHOP_WIDGET.h"
#include "src/core/ui/LanguageMgr.h"
#include "src/core/ui/Layers.h"
#include "src/core/ui/ScreenUtil.h"
#include "src/core/view/UIMgr.h"
#include "src/core/view/UIViewRoot.h"
#include "src/core/view/ViewRegistry.h"
#include "src/monetisation/AdsMgr.h"
#include "src/monetisation/CommodityInfoMgr.h"
#include "src/monetisation/MonetisationViews.h"
#include "src/monetisation/PurchaseMgr.h"
#include "src/monetisation/UIGiftViews.h"
#include "src/monetisation/UIStoreConfirmView.h"
#include "src/player/events/EventManagerPorts.h"
#include "tests/src/items/PlayerTestSupport.h"
#include "tests/support/StandInView.h"

using namespace playertest;

namespace {

// What a popup of another subsystem was opened with.
class TestAwardsView : public StandInView {};
// The lists are static because the view system creates the controllers and tests hold no pointer
// to them. They outlive a test, so SetUp clears them; one entry is added per SetArgs call, in
// opening order.
struct OpenRecord {
  static inline std::vector<engine::Args> awards, buyPass;
};
// Keeps a copy of the opening arguments, so a test can still read the awards after the popup or
// its sender has gone. Argument 0 is the vector of PropConfig that the tests compare.
class RecordingAwardsController : public ViewController<TestAwardsView> {
  void SetArgs(const engine::Args& a) override { OpenRecord::awards.push_back(a); }
};
class RecordingBuyPassController : public ViewController<TestAwardsView> {
  void SetArgs(const engine::Args& a) override { OpenRecord::buyPass.push_back(a); }
};

// Takes the place of the season pass behind its port. A test flips the flag and the next
// LayoutNodes shows or hides the buy-pass node accordingly.
class SeasonRunning : public SeasonPassMgrPort {
 public:
  bool IsRunning() const override { return running; }
  bool running = false;
};

// The shop popup from its real templates over the real view root, with the desktop's simulated
// store behind the native bridge and its confirm dialog in the game window.
class ShopViewTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    // The old harness is destroyed first; with the assignment alone the new one would be
    // constructed while the old one still lived.
    harness.reset();
    // Taps, captures and pixel reads need graphics. The window is half the 1920-unit canvas
    // height, so one pixel covers two canvas units.
    harness = std::make_unique<engine::testing::Harness>(engine::testing::HarnessOptions{.graphics = true, .width = 540, .height = 960});
    // The clock is fixed before the install time is stored, so the player counts as installed at
    // this very moment and results do not depend on the day of the run.
    clock().SetUtcNow(Utc(2026, 3, 10, 12, 0, 0));
    clock().SetLocalOffset(std::chrono::hours(2));
    PDS::SetDateTime(K::AppInstallTime, clock().Now());
    UserSegmentCounters::Init();
    ViewRegistry::Clear();
    ComponentRegistry& r = ComponentRegistry::Instance();
    RegisterMonetisationViews(r);
    RegisterStandIn<TestAwardsView, RecordingAwardsController>(r, ViewIds::Awards, "UIAwardsView");
    ViewRegistry::Register<RecordingBuyPassController>(ViewIds::BuyPass);
    OpenRecord::awards.clear();
    OpenRecord::buyPass.clear();
    engine::GameObject::Create("ResMgr")->AddComponent<ResMgr>();
    root = UIViewRoot::Build();
    // Local services come before the first use of Store(), which looks the simulated store up in
    // the platform context.
    PlatformServices::InstallLocal();
    Store().ApplySettings();
    InstallStoreConfirm(r);
    InstallAds(GameContext::Current());
    InstallPurchases(GameContext::Current());
    Port<SeasonPassMgrPort>::Install(&season);
    Frame(0.02f);  // the view root takes the screen's size on its first frame
  }
  void TearDown() override {
    // The port holds a plain pointer to a member of this fixture, so it is emptied before the
    // fixture is destroyed.
    Port<SeasonPassMgrPort>::Install(nullptr);
    PlayerTest::TearDown();
  }
  static SimulatedStore& Store() { return PlatformContext::Current().Get<SimulatedStore>(); }

  // Passes the pay source as opening argument 0 and returns once the opening has finished, so
  // callers can tap at once. The check is an EXPECT because gtest's ASSERT macros do not compile
  // in a function that returns a value.
  UIShopView* OpenShop(PaySource source = PaySource::Main) {
    EXPECT_TRUE(UIMgr::Instance().OpenView(ViewIds::Shop, engine::Args{source}));
    Settle();
    return UIMgr::Instance().GetView<UIShopView>(ViewIds::Shop);
  }
  // Waits for the shop's controller only, for at most 240 steps; the other views need their own
  // wait. The extra frame lets the settled layout take effect before positions are read.
  void Settle() {
    harness->StepUntil([] { return !UIMgr::Instance().GetController(ViewIds::Shop)->IsBusy; }, 240);
    Frame(0.02f);
  }
  // Taps through the input system rather than calling a handler, so the object has to be on screen
  // with nothing over it. A failed assert leaves this helper only, and the calling test continues.
  void TapObject(engine::GameObject* go) {
    auto p = engine::uitest::CenterOf(go);
    ASSERT_TRUE(p.has_value());
    engine::uitest::Tap(*p, [this] { Frame(0.02f); });
    Frame(0.02f);
  }
  // Finds the store's dialog among the direct children of the view root, outside the shop's own
  // view. A destroyed object can still be listed, so it is passed over; null means that no dialog
  // is up.
  static engine::GameObject* Dialog() {
    engine::GameObject* top = UIViewRoot::InstanceIfAlive()->RootTransform->gameObject();
    for (engine::Transform* c : top->transform().children())
      if (c->gameObject()->name == "UIStoreConfirmView" && !c->gameObject()->IsDestroyed()) return c->gameObject();
    return nullptr;
  }
  // Positions run downwards as negative y, so the sign is turned to get a distance from the
  // content's top: y -300 gives 300.
  static float TopOf(IShopProductNode* n) { return -n->GetRect()->anchoredPosition().y; }
  // Writes a picture for people to look at; the assert covers the writing alone, and nothing
  // compares the image. Creating a folder that already exists is no error.
  void Capture(const std::string& name) {
    const std::string dir = std::string(GAME_BINARY_DIR) + "/test-artifacts";
    std::filesystem::create_directories(dir);
    ASSERT_TRUE(harness->CapturePng(dir + "/" + name));
  }

  UIViewRoot* root = nullptr;
  SeasonRunning season;
};

// Kind of a child by its name's suffix.
void ExpectKind(ChildBinder& b, const std::string& path) {
  // Adds the path to each failure message below, since one loop checks many paths.
  SCOPED_TRACE(path);
  engine::GameObject* go = b.Object(path);
  ASSERT_NE(go, nullptr);
  // The length test comes first because the subtraction would wrap for a path shorter than the
  // suffix. For "a/buy_btn" and "_btn" it compares from position 9 - 4 = 5.
  auto ends = [&](const char* s) { return path.size() >= strlen(s) && path.compare(path.size() - strlen(s), strlen(s), s) == 0; };
  // A path with none of these endings is only required to exist.
  if (ends("_tmpu")) {
    EXPECT_NE(go->GetComponent<engine::RichText>(), nullptr);
  }
  if (ends("_btn") || ends("_img")) {
    EXPECT_NE(go->GetComponent<engine::UIImage>(), nullptr);
  }
  if (ends("_rect")) {
    EXPECT_NE(go->GetComponent<engine::RectTransform>(), nullptr);
  }
}

TEST_F(ShopViewTest, TemplatesHoldEveryBoundPathOfTheViewTheListAndItsNodes) {
  ASSERT_TRUE(harness->hasGraphics());
  UIShopView* view = OpenShop();
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->missingBindings().empty());
  for (const char* p : {UIShopView::kTitle, UIShopView::kClose, UIShopView::kMask, UIShopView::kTopBar})
    EXPECT_NE(view->BindObject(p), nullptr) << p;
  UIShopWidget* w = view->widget();
  ASSERT_NE(w, nullptr);
  for (const char* p : {UIShopWidget::kScroll, UIShopWidget::kDragArea, UIShopWidget::kContent}) ExpectKind(w->binder, p);

  // One node of each kind is enough for the coin rows, while the newbie gift is checked beside an
  // ordinary gift pack. dynamic_cast gives null for a node of another type, which the assert below
  // catches before the pointers are used.
  auto* coin = dynamic_cast<UIShopCoinNodeWidget*>(w->NodeOf(IapProductId::BuyCoin1));
  auto* gift = dynamic_cast<UIShopGiftNodeWidget*>(w->NodeOf(IapProductId::GiftPackage3));
  auto* newbie = dynamic_cast<UIShopGiftNodeWidget*>(w->NodeOf(IapProductId::NewbieGift));
  ASSERT_TRUE(coin && gift && newbie);
  for (const char* p : {UIShopCoinNodeWidget::kCoins, UIShopCoinNodeWidget::kBuy, UIShopCoinNodeWidget::kPrice}) ExpectKind(coin->binder, p);
  for (auto* g : {gift, newbie})
    for (const char* p : {UIShopGiftNodeWidget::kTitle, UIShopGiftNodeWidget::kCoins, UIShopGiftNodeWidget::kAwards, UIShopGiftNodeWidget::kProps,
                          UIShopGiftNodeWidget::kTimed, UIShopGiftNodeWidget::kTimedGrid, UIShopGiftNodeWidget::kDuration,
                          UIShopGiftNodeWidget::kClock, UIShopGiftNodeWidget::kDurationText, UIShopGiftNodeWidget::kLives,
                          UIShopGiftNodeWidget::kLivesText, UIShopGiftNodeWidget::kBuy, UIShopGiftNodeWidget::kPrice,
                          UIShopGiftNodeWidget::kFlag, UIShopGiftNodeWidget::kFlagText})
      ExpectKind(g->binder, p);
  for (const char* p : {UIShopRemoveAdNodeWidget::kBg, UIShopRemoveAdNodeWidget::kTitle, UIShopRemoveAdNodeWidget::kBuy,
                        UIShopRemoveAdNodeWidget::kPrice, UIShopRemoveAdNodeWidget::kAwards})
    ExpectKind(w->removeAdsNode()->binder, p);
  for (const char* p : {UIShopBuyPassNodeWidget::kTitle, UIShopBuyPassNodeWidget::kButton, UIShopBuyPassNodeWidget::kButtonText})
    ExpectKind(w->buyPassNode()->binder, p);
  for (const char* p : {UIShopFreeCoinNodeWidget::kAmount, UIShopFreeCoinNodeWidget::kFree, UIShopFreeCoinNodeWidget::kFreeText,
                        UIShopFreeCoinNodeWidget::kHint, UIShopFreeCoinNodeWidget::kWait, UIShopFreeCoinNodeWidget::kWaitText,
                        UIShopFreeCoinNodeWidget::kVideo, UIShopFreeCoinNodeWidget::kVideoText})
    ExpectKind(w->freeCoinNode()->binder, p);
  for (auto* g : {gift, newbie}) EXPECT_TRUE(g->binder.missing().empty());
  EXPECT_TRUE(coin->binder.missing().empty());
  EXPECT_TRUE(w->binder.missing().empty());
  EXPECT_TRUE(Logged("SDKInterface.TrackTA, name:enter_store\n{\"enter\":\"Main\"}") || LoggedContaining("enter_store"));
}

// The list per player state: ad-free, season pass running and not bought, newbie gift on offer or bought.
TEST_F(ShopViewTest, LayoutFollowsThePlayersState) {
  ASSERT_TRUE(harness->hasGraphics());
  struct Case {
    bool adFree, pass, newbie;
  };
  // This row puts the newbie gift on offer; with it in place, the bought flag alone switches the
  // gift on and off in the cases below.
  ActivityStrategy::Instance().Load(TableText({{"store_node_novice_gift", "g", "", ""}}));
  UIShopWidget* w = OpenShop()->widget();
  // All cases run on one open list, so nodes have to come back after being hidden as well as
  // disappear: the pass node goes on, off and on again.
  for (Case c : {Case{false, false, false}, Case{true, true, true}, Case{true, false, true}, Case{false, true, false}}) {
    SCOPED_TRACE(::testing::Message() << "adFree " << c.adFree << " pass " << c.pass << " newbie " << c.newbie);
    PDS::SetBool(K::HasRemoveAds, c.adFree);
    season.running = c.pass;
    PDS::SetBool(K::HasBuyNewbieGift, !c.newbie);
    // Layout reads the player's state afresh, so the three values above are set first and the shop
    // need not be reopened.
    w->LayoutNodes();
    const auto& list = w->orderedNodes();
    ASSERT_FALSE(list.empty());
    engine::RectTransform* first = list.front().GetAlive();
    // The top place goes to remove-ads, then the season pass, then the newbie gift or the first
    // gift pack. Ad-free with no pass and the gift on offer, for instance, puts the newbie gift
    // first.
    if (!c.adFree) EXPECT_EQ(first, w->removeAdsNode()->GetRect());
    else if (c.pass) EXPECT_EQ(first, w->buyPassNode()->GetRect());
    else EXPECT_EQ(first, w->NodeOf(c.newbie ? IapProductId::NewbieGift : IapProductId::GiftPackage1)->GetRect());
    EXPECT_FLOAT_EQ(first->anchoredPosition().y, 0.f);
    EXPECT_EQ(w->removeAdsNode()->gameObject()->activeSelf(), !c.adFree);
    EXPECT_EQ(w->buyPassNode()->gameObject()->activeSelf(), c.pass);
    EXPECT_EQ(w->NodeOf(IapProductId::NewbieGift)->GetRect()->gameObject()->activeSelf(), c.newbie);
    // The newbie gift and the first gift pack exclude each other: exactly one of the two is shown.
    EXPECT_EQ(w->NodeOf(IapProductId::GiftPackage1)->GetRect()->gameObject()->activeSelf(), !c.newbie);
    // The free-coins node follows the last gift pack, 10 apart.
    IShopProductNode* g5 = w->NodeOf(IapProductId::GiftPackage5);
    engine::RectTransform* fc = w->freeCoinNode()->GetRect();
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& r) { return r.GetAlive() == g5->GetRect(); });
    ASSERT_NE(it, list.end());
    // Guards the step to the next entry below: the last gift pack must not end the list.
    ASSERT_NE(it + 1, list.end());
    EXPECT_EQ((it + 1)->GetAlive(), fc);
    // The list stacks by top edge plus height plus gap: a pack at 1000 that is 300 high puts the
    // free-coins node at 1310.
    EXPECT_FLOAT_EQ(-fc->anchoredPosition().y, TopOf(g5) + g5->GetRect()->sizeDelta().y + 10.f);
  }
  // Bought: the newbie gift's place goes to the first gift pack on the next layout.
  PDS::SetBool(K::HasBuyNewbieGift, false);
  w->LayoutNodes();
  // Ad and pass state stay as the last case left them, so the same nodes stand above this place in
  // both layouts and the two positions can be compared.
  const float place = TopOf(w->NodeOf(IapProductId::NewbieGift));
  PDS::SetBool(K::HasBuyNewbieGift, true);
  w->LayoutNodes();
  EXPECT_FLOAT_EQ(TopOf(w->NodeOf(IapProductId::GiftPackage1)), place);
}

TEST_F(ShopViewTest, APurchaseAcceptedInTheStoreDialogGrantsAndOpensTheAwards) {
  ASSERT_TRUE(harness->hasGraphics());
  // The level comes back as the first field of the order's payload, checked at the end.
  PDS::SetInt(K::CurLevel, 12);
  UIShopView* view = OpenShop(PaySource::AddLife);
  UIShopWidget* w = view->widget();
  TapObject(w->NodeOf(IapProductId::GiftPackage2)->GetBuyButton());
  ASSERT_NE(Dialog(), nullptr);
  // The order exists as soon as the dialog is up, but it stays pending: the pay count below is
  // still 0 until the dialog is answered.
  EXPECT_EQ(Store().PendingOrders(), 1);
  Frame(0.02f);
  Capture("shop_store_confirm.png");
  EXPECT_EQ(PDS::GetInt(K::PayCount), 0);
  TapObject(Dialog()->Find(UIStoreConfirmView::kBuyPath));
  Frame(0.02f);
  EXPECT_EQ(Dialog(), nullptr);
  EXPECT_EQ(PDS::GetInt(K::PayCount), 1);
  EXPECT_EQ(UserDataMgr::GetItemCount(ItemId::Coin), 5000);
  EXPECT_EQ(UserDataMgr::GetItemCount(ItemId::Prop1), 4);
  ASSERT_EQ(OpenRecord::awards.size(), 1u);
  const auto awards = engine::ArgAt<std::vector<PropConfig>>(OpenRecord::awards[0], 0);
  ASSERT_EQ(awards.size(), 8u);  // coins, four props, three timed items
  EXPECT_EQ(awards[0], PropConfig(ItemId::Coin, 5000));
  // Timed items are counted in seconds: 43200 is 12 hours.
  EXPECT_EQ(awards[7], PropConfig(ItemId::InfinityPreProp3, 43200));
  EXPECT_TRUE(Logged("购买成功 Gift2"));
  // Accepted, then acknowledged once the goods were granted.
  const auto log = Store().ReadOrderLog();
  // Makes sure that size() - 2 below cannot wrap when the log is too short.
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(nlohmann::json::parse(log[log.size() - 2])["outcome"], "accepted");
  EXPECT_EQ(nlohmann::json::parse(log.back())["outcome"], "acknowledged");
  // The payload keeps the state at the time of purchase: level 12 first, and AddLife, the source
  // the shop was opened with, fourth.
  EXPECT_EQ(nlohmann::json::parse(log.back())["payload"], "12,0,0,AddLife,0");
  // An order left unfinished could be reported again, so granting must end with none open.
  EXPECT_TRUE(Store().UnfinishedOrders().empty());
}

// The player closes the shop while the store's dialog is still up, then pays: the shop is gone,
// so the purchases grant the order, once.
TEST_F(ShopViewTest, APurchasePaidAfterTheShopClosedIsGrantedOnce) {
  ASSERT_TRUE(harness->hasGraphics());
  UIShopWidget* w = OpenShop()->widget();
  TapObject(w->NodeOf(IapProductId::GiftPackage2)->GetBuyButton());
  ASSERT_NE(Dialog(), nullptr);
  // The order is already with the store at this point. Waiting until the controller is no longer
  // open makes sure the shop list cannot take the answer.
  UIMgr::Instance().CloseView(ViewIds::Shop);
  harness->StepUntil([] { return !UIMgr::Instance().GetController(ViewIds::Shop)->IsOpen; }, 240);
  // The dialog hangs on the view root and not on the shop, so it outlives the popup and can still
  // be accepted.
  ASSERT_NE(Dialog(), nullptr);
  TapObject(Dialog()->Find(UIStoreConfirmView::kBuyPath));
  Frame(0.02f);
  EXPECT_EQ(PDS::GetInt(K::PayCount), 1);
  EXPECT_EQ(UserDataMgr::GetItemCount(ItemId::Coin), 5000);
  EXPECT_EQ(UserDataMgr::GetItemCount(ItemId::Prop1), 4);
  // The log line tells this path from a grant by the shop: the coins and props match the ordinary
  // purchase, but no seller claimed the order.
  EXPECT_TRUE(LoggedContaining("an order of GiftPackage2 that no seller took is granted"));
  EXPECT_TRUE(Store().UnfinishedOrders().empty());
  // Reopened, the shop does not grant the booked order again.
  OpenShop();
  // A frame for the reopened list to act on a leftover order, if there were one; the coins must
  // stay at 5000.
  Frame(0.02f);
  EXPECT_EQ(UserDataMgr::GetItemCount(ItemId::Coin), 5000);
}

TEST_F(ShopViewTest, ADeclineInTheStoreDialogChangesNothing) {
  ASSERT_TRUE(harness->hasGraphics());
  UIShopWidget* w = OpenShop()->widget();
  TapObject(w->NodeOf(IapProductId::GiftPackage2)->GetBuyButton());
  ASSERT_NE(Dialog(), nullptr);
  TapObject(Dialog()->Find(UIStoreConfirmView::kCancelPath));
  Frame(0.02f);
  EXPECT_EQ(Dialog(), nullptr);
  EXPECT_EQ(PDS::GetInt(K::PayCount), 0);
  EXPECT_EQ(UserDataMgr::GetItemCount(ItemId::Coin), 0);
  EXPECT_TRUE(OpenRecord::awards.empty());
  // A refusal is logged as well, so the order ends with an outcome and not as one still pending.
  EXPECT_EQ(nlohmann::json::parse(Store().ReadOrderLog().back())["outcome"], "declined");
}

// Two shop lists on screen (the popup over the main screen's shop page): one purchase, one grant.
TEST_F(ShopViewTest, OnlyTheListThatSoldAProductGrantsIt) {
  ASSERT_TRUE(harness->hasGraphics());
  UIShopWidget* popup = OpenShop()->widget();
  // The main screen's shop page, as it drives its list: the product's number and the seller.
  engine::GameObject* pageGo =
      ResMgr::InstanceIfAlive()->GetPrefab(PrefabNames::UI_SHOP_WIDGET)->Instantiate(root->BackCanvas->gameObject());
  UIShopWidget* page = pageGo->GetComponent<UIShopWidget>();
  IShopWidget* pageList = page;
  // The page is driven through its interface without callbacks, and Init comes before the other
  // calls.
  pageList->Init(nullptr, nullptr, nullptr, nullptr, nullptr, false);
  pageList->SetPaySource(static_cast<int>(PaySource::Main));
  // The page's owner has to pass the event on: argument 0 is the product's number, argument 1 the
  // seller's id. Both lists therefore hear about each sale, and the seller id is what keeps the
  // second one from granting it too.
  ZEventSystem::Register(GameEventIds::OnPaySuccess, page, ZeventHandler(page, [pageList](const engine::Args& a) {
                           pageList->OnPurchaseSuccess(engine::ArgAt<int>(a, 0, 0), engine::ArgAt<int>(a, 1, 0));
                         }));
  // Lets the store answer by itself, without the dialog, so the counts can be read straight after
  // BuyProduct with no frame in between.
  Store().deterministic = true;
  SDKInterface::BuyProduct(IapProductId::BuyCoin3, PaySource::Main, popup->sellerId());
  EXPECT_EQ(UserDataMgr::GetItemCount(ItemId::Coin), 10000);
  EXPECT_EQ(OpenRecord::awards.size(), 1u);
  // The same product sold by the other list: the total rises by one pack, from 10000 to 20000. A
  // grant by both lists would have shown 20000 already after the first sale.
  SDKInterface::BuyProduct(IapProductId::BuyCoin3, PaySource::Main, page->sellerId());
  EXPECT_EQ(UserDataMgr::GetItemCount(ItemId::Coin), 20000);
  // A store answer nobody here started (an order reported again after a restart) is granted once,
  // by the purchases and not by either list.
  AdSDKListener::Receive("OnPayOver", R"({"ProductId":"goodssort.coins_10000","OrderId":"X.1"})");
  // The report names no seller, so the order is matched by its product id alone and adds one pack
  // of 10000.
  EXPECT_EQ(UserDataMgr::GetItemCount(ItemId::Coin), 30000);
  // The order reported from outside counts as a payment like the two that were bought here.
  EXPECT_EQ(PDS::GetInt(K::PayCount), 3);
}

TEST_F(ShopViewTest, FreeCoinsNodeStatesAndClaims) {
  ASSERT_TRUE(harness->hasGraphics());
  // Three claims and a cooldown of 600 seconds; the steps below rely on both numbers.
  MiscStrategy::Instance().Load(TableText({{"d_free_coin_count", "g", "", "[count=3]"}, {"d_free_coin_cd", "g", "", "[count=600]"}}));
  // The free-coin settings are taken over from the table by this call, so it has to follow the
  // Load and come before the shop opens.
  ShopCatalog::LoadFreeCoinConfig();
  UIShopWidget* w = OpenShop()->widget();
  UIShopFreeCoinNodeWidget* fc = w->freeCoinNode();
  // Scrolled so that the node is on screen.
  w->binder.Object(UIShopWidget::kContent)->GetComponent<engine::RectTransform>()->SetAnchoredPosition({0.f, -fc->GetRect()->anchoredPosition().y - 300.f});
  // The tap below aims at the node's place on screen, so the scrolled position needs a frame
  // first.
  Frame(0.02f);
  using S = UIShopFreeCoinNodeWidget::State;
  fc->Refresh();
  EXPECT_EQ(fc->state(), S::Free);
  // Adds up the amounts announced for the flying coins, argument 1 of the event, to compare them
  // with the coins really added.
  int flown = 0;
  ZEventSystem::Register(GameEventIds::OnMainShopCoin, this,
                         ZeventHandler(this, [&](const engine::Args& a) { flown += engine::ArgAt<int>(a, 1); }));

  // Settings are replaced as a whole, so a copy is changed and set again; the other values stay as
  // they were.
  PlatformSettings offline = PlatformSettings::Get();
  offline.device.networkReachable = false;
  PlatformSettings::Set(offline);
  TapObject(fc->binder.Object(UIShopFreeCoinNodeWidget::kFree));
  // An offline tap must not use up the claim: the same button still gives 80 coins once the
  // network is back.
  EXPECT_EQ(UserDataMgr::GetItemCount(ItemId::Coin), 0);
  offline.device.networkReachable = true;
  PlatformSettings::Set(offline);
  TapObject(fc->binder.Object(UIShopFreeCoinNodeWidget::kFree));
  EXPECT_EQ(UserDataMgr::GetItemCount(ItemId::Coin), 80);
  EXPECT_EQ(flown, 80);
  EXPECT_EQ(fc->state(), S::Waiting);
  EXPECT_NE(fc->binder.Get<engine::RichText>(UIShopFreeCoinNodeWidget::kWaitText)->text(), "");

  // After the cooldown, no video ready: waiting with "FreeCoinNoAds".
  clock().SetUtcNow(clock().UtcNow() + std::chrono::minutes(11));
  // 11 minutes are 660 seconds, past the 600 of the cooldown. The clock was moved by hand, so the
  // node is asked to work out its state again.
  fc->Refresh();
  EXPECT_EQ(fc->state(), S::Waiting);
  EXPECT_EQ(fc->binder.Get<engine::RichText>(UIShopFreeCoinNodeWidget::kWaitText)->text(), LanguageMgr::Instance().GetText("FreeCoinNoAds"));
  // A finished video of another placement is ignored; of the free-coin one, it claims.
  ZEventSystem::DispatchEvent(GameEventIds::OnVideoAdOver, engine::Args{std::string("v_get_life")});
  EXPECT_EQ(UserDataMgr::GetItemCount(ItemId::Coin), 80);
  // The placement name decides: this one claims 80 more although the node still showed Waiting.
  ZEventSystem::DispatchEvent(GameEventIds::OnVideoAdOver, engine::Args{std::string("v_free_coin")});
  EXPECT_EQ(UserDataMgr::GetItemCount(ItemId::Coin), 160);
  // Two of the three claims are used, one by the button and one by the video; the ignored video
  // and the offline tap are not counted.
  EXPECT_EQ(PDS::GetInt(K::ShopFreeCoinCount), 2);
}

TEST_F(ShopViewTest, GiftNodesShareOutTheirAwardArea) {
  ASSERT_TRUE(harness->hasGraphics());
  UIShopWidget* w = OpenShop()->widget();
  auto* lives = dynamic_cast<UIShopGiftNodeWidget*>(w->NodeOf(IapProductId::GiftPackage3));
  auto* plain = dynamic_cast<UIShopGiftNodeWidget*>(w->NodeOf(IapProductId::GiftPackage2));
  // A lives part of 160 narrows both neighbours by 75: the props go from 334 to 259 and the timed
  // items from 307 to 232, as the plain pack below shows.
  EXPECT_EQ(lives->propsWidth, 259.f);
  EXPECT_EQ(lives->timedWidth, 232.f);
  EXPECT_EQ(lives->livesWidth, 160.f);
  EXPECT_TRUE(lives->binder.Object(UIShopGiftNodeWidget::kLives)->activeSelf());
  EXPECT_EQ(plain->propsWidth, 334.f);
  EXPECT_EQ(plain->timedWidth, 307.f);
  EXPECT_FALSE(plain->binder.Object(UIShopGiftNodeWidget::kLives)->activeSelf());
  EXPECT_EQ(lives->binder.Get<engine::RichText>(UIShopGiftNodeWidget::kDurationText)->text(), "24h");
  // Three timed items: two rows, the single one of the last row centred.
  engine::GameObject* grid = lives->binder.Object(UIShopGiftNodeWidget::kTimedGrid);
  // Inactive children of the grid are skipped, so only the cells that show an item are measured.
  std::vector<engine::RectTransform*> cells;
  for (engine::Transform* c : grid->transform().children())
    if (c->gameObject()->activeSelf()) cells.push_back(dynamic_cast<engine::RectTransform*>(c));
  ASSERT_EQ(cells.size(), 3u);
  // The first two cells lie mirrored around the grid's centre, x and -x, and the third sits at 0
  // in the row beneath. A tolerance is used because the positions are computed floats.
  EXPECT_NEAR(cells[0]->anchoredPosition().x, -cells[1]->anchoredPosition().x, 1e-3);
  EXPECT_NEAR(cells[2]->anchoredPosition().x, 0.f, 1e-3);
  EXPECT_GT(cells[0]->anchoredPosition().y, cells[2]->anchoredPosition().y);
  // The flag shows exactly on rows with a flag key.
  EXPECT_TRUE(lives->binder.Object(UIShopGiftNodeWidget::kFlag)->activeSelf());
  EXPECT_FALSE(plain->binder.Object(UIShopGiftNodeWidget::kFlag)->activeSelf());
}

// Drags through the real input path on a list embedded with page-swipe callbacks.
TEST_F(ShopViewTest, ASidewaysDragTurnsPagesAVerticalOneScrolls) {
  ASSERT_TRUE(harness->hasGraphics());
  OpenShop();
  // Takes the popup away at once so that it does not lie over the embedded list and catch the
  // drags.
  UIMgr::Instance().CloseViewImmediate(ViewIds::Shop);
  // The main screen's shop page makes the list from its template and drives it as an IShopWidget.
  engine::GameObject* go =
      ResMgr::InstanceIfAlive()->GetPrefab(PrefabNames::UI_SHOP_WIDGET)->Instantiate(root->BackCanvas->gameObject());
  auto* rt = go->GetComponent<engine::RectTransform>();
  // Anchors at both corners with zero offsets make the list fill its parent, whatever size the
  // template has.
  rt->SetAnchors({0, 0}, {1, 1});
  rt->SetOffsetMin({0, 0});
  rt->SetOffsetMax({0, 0});
  int pageDrags = 0;
  IShopWidget* shop = go->GetComponent<IShopWidget>();
  ASSERT_NE(shop, nullptr);
  // The fourth callback is the one counted: it runs for the drag events that the list hands on to
  // the page swipe.
  shop->Init(nullptr, nullptr, [](engine::PointerEventData&) {}, [&](engine::PointerEventData&) { ++pageDrags; },
             [](engine::PointerEventData&) {}, false);
  shop->SetPaySource(static_cast<int>(PaySource::Main));
  // The popup does this by itself on opening; an embedded list has to be laid out by its owner
  // before its nodes have places.
  shop->LayoutNodes();
  UIShopWidget* w = go->GetComponent<UIShopWidget>();
  EXPECT_EQ(w->paySource(), PaySource::Main);
  Frame(0.02f);
  engine::RectTransform* content = w->binder.Object(UIShopWidget::kContent)->GetComponent<engine::RectTransform>();
  // Both gestures start on a buy button, so the list has to receive a drag even when it begins on
  // one of its children.
  const glm::vec2 from = *engine::uitest::CenterOf(w->NodeOf(IapProductId::GiftPackage2)->GetBuyButton());
  // Six per cent of the window's width, 32.4 pixels. The gestures are built from multiples of it:
  // the sideways drag covers two, 64.8 pixels.
  const float step = 0.06f * 540.f;
  const float start = content->anchoredPosition().y;
  auto step1 = [this] { Frame(0.02f); };
  engine::uitest::Drag(from, from + glm::vec2(step * 2, 0.f), 4, step1);
  EXPECT_GT(pageDrags, 0);
  // State 2 stands for a sideways drag and state 1 for a vertical one, as the two gestures here
  // show. While the page turns, the content must hardly move.
  EXPECT_EQ(w->dragState(), 2);
  EXPECT_NEAR(content->anchoredPosition().y, start, 1.f);
  // Starts the count again, so a page drag in the second gesture cannot hide behind those of the
  // first.
  pageDrags = 0;
  // Up first (content scrolls down the list), then sideways: it keeps scrolling.
  engine::uitest::Press(from, step1);
  engine::uitest::MoveTo(from + glm::vec2(0.f, step), step1);
  engine::uitest::MoveTo(from + glm::vec2(0.f, step * 2), step1);
  // The pointer is now further sideways (three steps) than up (two), so a list that judged the
  // whole distance again would switch to page turning. The direction is settled by the first move
  // and kept until release.
  engine::uitest::MoveTo(from + glm::vec2(step * 3, step * 2), step1);
  engine::uitest::Release(from + glm::vec2(step * 3, step * 2), step1);
  EXPECT_EQ(w->dragState(), 1);
  EXPECT_EQ(pageDrags, 0);
  // A loose bound that proves scrolling without fixing the distance: two steps are 64.8 pixels,
  // about 130 canvas units.
  EXPECT_GT(content->anchoredPosition().y, start + 20.f);
}

// The list below a header, as the main screen's shop page sets it (a title and the coin counter
// above it, the list given the rest, its viewport mask off): scrolled down, the cards stay inside
// the list's rectangle and the header shows whole.
TEST_F(ShopViewTest, AScrolledListNeverDrawsOverTheHeaderAboveIt) {
  ASSERT_TRUE(harness->hasGraphics());
  engine::GameObject* parent = root->BackCanvas->gameObject();
  engine::GameObject* header = engine::UISystem::CreateUIObject("header", parent);
  auto* hr = header->GetComponent<engine::RectTransform>();
  // A strip across the full width, held to the top edge by its pivot and 400 units high.
  hr->SetAnchors({0, 1}, {1, 1});
  hr->SetPivot({0.5f, 1.f});
  hr->SetAnchoredPosition({0, 0});
  hr->SetSizeDelta({0, 400});
  // Plain red serves as the marker that the pixel checks below look for.
  header->AddComponent<engine::UIImage>()->SetColor(engine::Color(1, 0, 0, 1));
  // Created after the header under the same parent, so a card that left the list's rectangle would
  // paint over the red and be noticed.
  engine::GameObject* go = ResMgr::InstanceIfAlive()->GetPrefab(PrefabNames::UI_SHOP_WIDGET)->Instantiate(parent);
  auto* rt = go->GetComponent<engine::RectTransform>();
  rt->SetAnchors({0, 0}, {1, 1});
  rt->SetOffsetMin({0, 0});
  // Keeps the list's upper edge 400 units below the parent's, exactly where the header ends.
  rt->SetOffsetMax({0, -400});
  UIShopWidget* w = go->GetComponent<UIShopWidget>();
  w->Init(nullptr, nullptr, nullptr, nullptr, nullptr, false);
  w->LayoutNodes();
  engine::RectTransform* content = w->binder.Object(UIShopWidget::kContent)->GetComponent<engine::RectTransform>();
  // Moves the content 1200 units up, three times the header's height, so cards that are not
  // clipped would reach well into it.
  content->SetAnchoredPosition({content->anchoredPosition().x, content->anchoredPosition().y + 1200.f});
  Frame(0.02f);
  Frame(0.02f);
  Capture("shop_list_under_a_header.png");
  // 400 of 1920 units: the window's top 200 pixels are the header's.
  for (int y : {10, 100, 190}) {
    // Samples the middle column near the header's top, centre and lower edge, which lies at pixel
    // 200. High red with low green means that the header is what shows.
    const auto px = harness->ReadPixel(270, y);
    EXPECT_GT(px.r, 200) << "row " << y;
    EXPECT_LT(px.g, 60) << "row " << y;
  }
  // The counter-check at pixel 400, well below the header: if this were red too, the rows above
  // would prove nothing about clipping.
  const auto below = harness->ReadPixel(270, 400);
  EXPECT_FALSE(below.r > 200 && below.g < 60) << "the list draws below the header";
}

TEST_F(ShopViewTest, CaptureOfTheShop) {
  ASSERT_TRUE(harness->hasGraphics());
  ActivityStrategy::Instance().Load(TableText({{"store_node_novice_gift", "g", "", ""}}));
  // With the newbie gift and the season pass on, the picture holds the nodes that depend on the
  // player's state.
  season.running = true;
  SDKInterface::InitProductIds(CommodityInfoMgr::Instance().GetProductIdList());
  Frame(0.02f);
  OpenShop();
  Frame(0.1f);
  Capture("shop_view.png");
  UIShopWidget* w = UIMgr::Instance().GetView<UIShopView>(ViewIds::Shop)->widget();
  engine::RectTransform* content = w->binder.Object(UIShopWidget::kContent)->GetComponent<engine::RectTransform>();
  // Scrolls far enough down for the coin packs to come into the second picture.
  content->SetAnchoredPosition({0.f, 2300.f});
  Frame(0.1f);
  Capture("shop_view_coins.png");
  // The longest texts: Russian and German.
  for (auto [language, file] : {std::pair{2, "shop_view_ru.png"}, std::pair{4, "shop_view_de.png"}}) {
    // The language gets a name of its own in the capture because C++17 lambdas cannot capture a
    // structured binding directly.
    LanguageMgr::currentLanguageSource() = [language = language] { return language; };
    // Open views keep their old texts until they are refreshed, so changing the language source is
    // not enough for the picture.
    UIMgr::Instance().RefreshAll();
    content->SetAnchoredPosition({0.f, 0.f});
    Frame(0.1f);
    Capture(file);
  }
  // The source is static, so a language left here would carry over to later tests. A failed assert
  // inside Capture returns from Capture alone, so this line is still reached.
  LanguageMgr::currentLanguageSource() = nullptr;
}


// ---- the newbie-gift and remove-ads views ----

TEST_F(ShopViewTest, NewbieGiftViewSellsAndGrantsItsRowInOrder) {
  ASSERT_TRUE(harness->hasGraphics());
  ActivityStrategy::Instance().Load(TableText({{"store_node_novice_gift", "g", "", ""}}));
  ASSERT_TRUE(UIMgr::Instance().OpenView(ViewIds::NewbieGift));
  // Settle watches the shop's controller, so this view gets a wait of its own.
  harness->StepUntil([] { return !UIMgr::Instance().GetController(ViewIds::NewbieGift)->IsBusy; }, 240);
  Frame(0.02f);
  auto* view = UIMgr::Instance().GetView<UINewbieGiftView>(ViewIds::NewbieGift);
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->missingBindings().empty());
  EXPECT_EQ(view->Bind<engine::RichText>(UINewbieGiftView::kCoins)->text(), "5000");
  // The bytes are the UTF-8 infinity sign. The literal is split because the 2 would otherwise be
  // read as another digit of the hex escape.
  EXPECT_EQ(view->Bind<engine::RichText>(UINewbieGiftView::kDuration)->text(), "\xE2\x88\x9E" "2h");
  EXPECT_EQ(view->Bind<engine::RichText>(UINewbieGiftView::kPrice)->text(), "$ 2.99");
  Capture("newbie_gift_view.png");
  // Another product's success changes nothing here.
  ZEventSystem::DispatchEvent(GameEventIds::OnPaySuccess,
                              engine::Args{static_cast<int>(IapProductId::GiftPackage1), view->sellerId()});
  // The event carried this view's own seller id, so the product alone was wrong: both have to
  // match before anything is granted.
  EXPECT_TRUE(OpenRecord::awards.empty());
  // Switched on just before the tap, so the store answers without its dialog and the awards can be
  // checked at once.
  Store().deterministic = true;
  TapObject(view->BindObject(UINewbieGiftView::kPay));
  ASSERT_EQ(OpenRecord::awards.size(), 1u);
  const auto awards = engine::ArgAt<std::vector<PropConfig>>(OpenRecord::awards[0], 0);
  // Order counts in this comparison. The 7200 seconds of the timed items are the 2h that the view
  // shows.
  const std::vector<PropConfig> expected = {{ItemId::Coin, 5000}, {ItemId::InfinityLife, 7200}, {ItemId::Prop1, 2}, {ItemId::Prop2, 2},
                                            {ItemId::Prop3, 2}, {ItemId::Prop4, 2}, {ItemId::InfinityPreProp1, 7200},
                                            {ItemId::InfinityPreProp2, 7200}, {ItemId::InfinityPreProp3, 7200}};
  EXPECT_EQ(awards, expected);
  EXPECT_EQ(UserDataMgr::GetItemCount(ItemId::Coin), 5000);
  EXPECT_TRUE(PDS::GetBool(K::HasBuyNewbieGift));
  // The sale both stores the bought flag and takes the gift off offer, although the strategy row
  // is still loaded.
  EXPECT_FALSE(ShopCatalog::IsNewbieGiftAvailable());
  // Nothing here closes the view: it has to close itself after its sale, within 240 steps.
  harness->StepUntil([] { return !UIMgr::Instance().GetController(ViewIds::NewbieGift)->IsOpen; }, 240);
  EXPECT_FALSE(UIMgr::Instance().IsViewOpen(ViewIds::NewbieGift));
}

TEST_F(ShopViewTest, RemoveAdsViewShowsItsAwardsAndOpensTheAwardsOnceWithTheShopOpen) {
  ASSERT_TRUE(harness->hasGraphics());
  ASSERT_TRUE(UIMgr::Instance().OpenView(ViewIds::RemoveAds));
  harness->StepUntil([] { return !UIMgr::Instance().GetController(ViewIds::RemoveAds)->IsBusy; }, 240);
  Frame(0.02f);
  auto* view = UIMgr::Instance().GetView<UIRemoveAdsView>(ViewIds::RemoveAds);
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->missingBindings().empty());
  std::vector<std::string> amounts;
  // Reads the amounts from the award cells in the order of the children, so a wrong order fails as
  // well as a wrong amount.
  for (engine::Transform* c : view->BindObject(UIRemoveAdsView::kAwards)->transform().children())
    amounts.push_back(c->gameObject()->GetComponent<UIRemoveAdsAward>()->binder.Get<engine::RichText>("count_tmpu")->text());
  EXPECT_EQ(amounts, (std::vector<std::string>{"1500", "x5", "\xE2\x88\x9E" "1h"}));
  EXPECT_EQ(view->Bind<engine::RichText>(UIRemoveAdsView::kTitle)->text(), LanguageMgr::Instance().GetText("RemoveAdsTittle"));
  EXPECT_EQ(view->Bind<engine::RichText>(UIRemoveAdsView::kInfo)->text(), LanguageMgr::Instance().GetText("RemoveAdsDesc3"));
  EXPECT_EQ(view->Bind<engine::RichText>(UIRemoveAdsView::kPrice)->text(), "$ 9.99");
  Capture("remove_ads_view.png");
  // Bought from the remove-ads view; the shop is opened over it before the store's dialog is answered.
  TapObject(view->BindObject(UIRemoveAdsView::kPay));
  ASSERT_NE(Dialog(), nullptr);
  // From here the remove-ads view and the shop list are both alive and both sell this product, so
  // the success event could be taken twice.
  ASSERT_TRUE(UIMgr::Instance().OpenView(ViewIds::Shop, engine::Args{PaySource::Main}));
  Settle();
  TapObject(Dialog()->Find(UIStoreConfirmView::kBuyPath));
  Frame(0.02f);
  EXPECT_TRUE(PDS::GetBool(K::HasRemoveAds));
  // One grant gives 1500 coins; if the shop list took the order as well, this would be 3000.
  EXPECT_EQ(UserDataMgr::GetItemCount(ItemId::Coin), 1500);
  ASSERT_EQ(OpenRecord::awards.size(), 1u);  // the seller only, not the shop list under it as well
  EXPECT_EQ(engine::ArgAt<std::vector<PropConfig>>(OpenRecord::awards[0], 0), ShopCatalog::RemoveAdsAwards());
  // The seller's view closes itself after the sale even with the shop opened over it.
  harness->StepUntil([] { return !UIMgr::Instance().GetController(ViewIds::RemoveAds)->IsOpen; }, 240);
  EXPECT_FALSE(UIMgr::Instance().IsViewOpen(ViewIds::RemoveAds));
}

}  // namespace
