#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/Paths.h"
#include "engine/storage/KeyValueStore.h"
#include "src/core/GameEvents.h"

#include "platform/AdSDKListener.h"
#include "platform/NativeBridge.h"
#include "platform/PlatformContext.h"
#include "platform/PlatformServices.h"
#include "platform/SimulatedStore.h"
#include "src/core/data/PackagedResources.h"
#include "src/core/ids/event/OnPaySuccess.h"
#include "src/monetisation/AdsMgr.h"
#include "src/monetisation/CommodityInfoMgr.h"
#include "src/monetisation/OrderRestore.h"
#include "src/monetisation/PurchaseMgr.h"
#include "src/monetisation/ShopCatalog.h"
#include "src/player/events/EventManagerPorts.h"
#include "src/player/events/SeasonPassBooking.h"
#include "src/player/timed/InfiniteItemTimer.h"
#include "tests/src/items/PlayerTestSupport.h"

using namespace playertest;
using namespace std::chrono;

namespace {

// ---- the product price table ----

class PriceTableTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    dir = std::filesystem::path(engine::Paths::DataDir()) / "price_assets";
    std::filesystem::create_directories(dir / "Resources");
    PackagedResources::SetAssetsDir(dir);
  }
  void TearDown() override {
    PackagedResources::SetAssetsDir({});
    PlayerTest::TearDown();
  }
  CommodityInfoMgr& TableFrom(const std::string& text) {
    std::ofstream(dir / "Resources" / "DefaultCommodityInfo.txt", std::ios::binary) << text;
    GameContext::Current().Destroy<CommodityInfoMgr>();
    return CommodityInfoMgr::Instance();
  }
  std::filesystem::path dir;
};

TEST_F(PriceTableTest, MessyTextParsesAsTheCleanTable) {
  const std::string clean = "BuyCoin1|id1|$|0.99\nGiftPackage1|id2|\xE2\x82\xAC|4,99\nBuyCoin2|id1|$|1.99\n";
  const std::string messy = "\r\n  BuyCoin1 |  id1 |$|| 0.99  \r\n\r\n\t\nGiftPackage1||id2 | \xE2\x82\xAC |4,99\r\n BuyCoin2|id1|$|1.99";
  for (const std::string& text : {clean, messy}) {
    SCOPED_TRACE(text);
    CommodityInfoMgr& t = TableFrom(text);
    ASSERT_EQ(t.Entries().size(), 3u);
    EXPECT_EQ(t.GetPriceText(IapProductId::BuyCoin1), "$ 0.99");
    EXPECT_FLOAT_EQ(t.GetPrice(IapProductId::BuyCoin1), 0.99f);
    // Any label but "$" is shown alone; an amount that is no number prices at 0.
    EXPECT_EQ(t.GetPriceText(IapProductId::GiftPackage1), "\xE2\x82\xAC");
    EXPECT_EQ(t.GetPriceAmount(IapProductId::GiftPackage1), "4,99");
    EXPECT_FLOAT_EQ(t.GetPrice(IapProductId::GiftPackage1), 0.f);
    EXPECT_EQ(t.GetProductIdList(), "id1,id2,id1");
    EXPECT_EQ(t.GetProductByStoreId("id1"), IapProductId::BuyCoin1);
    EXPECT_EQ(t.GetProductByStoreId("ID1"), IapProductId::None);
  }
}

TEST_F(PriceTableTest, DuplicatesAndBadRowsAreLoggedAndTheFirstRowStays) {
  CommodityInfoMgr& t = TableFrom("BuyCoin1|id1|$|0.99\nBuyCoin1|other|$|5\nNoSuchProduct|x|$|1\nBuyCoin3|short\n");
  EXPECT_EQ(t.Entries().size(), 1u);
  EXPECT_EQ(t.GetStoreProductId(IapProductId::BuyCoin1), "id1");
  EXPECT_TRUE(Logged("CommodityInfoMgr._loadDefaultInfo, 重复的 productid other"));
  EXPECT_EQ(logs->Count("CommodityInfoMgr._loadDefaultInfo, 无效的行"), 2);
}

TEST_F(PriceTableTest, StorePricesReplaceTheShownTextButNotThePrice) {
  CommodityInfoMgr& t = TableFrom("BuyCoin1|id1|$|0.99\nBuyCoin2|id1|$|0.99\nBuyCoin3|id3|$|9.99\n");
  t.ApplyStorePrices("");
  t.ApplyStorePrices("id1 | US$0.99 | 0.99\r\nid9|X|1\nid3|only two\n");
  EXPECT_EQ(t.GetPriceText(IapProductId::BuyCoin1), "US$0.99");
  EXPECT_EQ(t.GetPriceText(IapProductId::BuyCoin2), "US$0.99");  // both entries of the shared id
  EXPECT_FLOAT_EQ(t.GetPrice(IapProductId::BuyCoin1), 0.99f);
  EXPECT_EQ(t.GetPriceText(IapProductId::BuyCoin3), "$ 9.99");
  EXPECT_TRUE(Logged("CommodityInfoMgr._setCommodityInfo, 不存在本地productid id9"));
  EXPECT_TRUE(LoggedContaining("CommodityInfoMgr._setCommodityInfo, 无效的行 id3"));
}

TEST_F(PriceTableTest, MissingAssetOrProductGivesTheFallbacks) {
  GameContext::Current().Destroy<CommodityInfoMgr>();
  CommodityInfoMgr& t = CommodityInfoMgr::Instance();
  EXPECT_TRUE(t.Entries().empty());
  EXPECT_EQ(t.GetPriceText(IapProductId::BuyCoin1), "");
  EXPECT_EQ(t.GetPriceAmount(IapProductId::BuyCoin1), "0");
  EXPECT_EQ(t.GetPrice(IapProductId::BuyCoin1), 0.f);
  EXPECT_EQ(t.GetStoreProductId(IapProductId::BuyCoin1), "");
  EXPECT_EQ(t.GetProductIdList(), "");
}

// ---- purchases through the simulated store ----

class PurchaseTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    UserSegmentCounters::Init();
    GameContext::Current().Destroy<CommodityInfoMgr>();  // the shipped table
    PlatformServices::InstallLocal();
    Store().ApplySettings();
    Store().deterministic = true;
    InstallAds(GameContext::Current());
    InstallPurchases(GameContext::Current());
    ZEventSystem::Register(GameEventIds::OnPaySuccess, this, ZeventHandler(this, [this](const engine::Args& a) {
                             paid.emplace_back(engine::ArgAt<IapProductId>(a, 0), engine::ArgAt<int>(a, 1));
                           }));
  }
  static SimulatedStore& Store() { return PlatformContext::Current().Get<SimulatedStore>(); }
  static PurchaseMgr& Purchases() { return GameContext::Current().Get<PurchaseMgr>(); }
  static nlohmann::json LastOrder() { return nlohmann::json::parse(Store().ReadOrderLog().back()); }
  static std::optional<AnalyticsRecord> Last(const std::string& event) {
    std::optional<AnalyticsRecord> found;
    for (auto& r : Records(AnalyticsRecord::Kind::Track))
      if (r.name == event) found = r;
    return found;
  }
  static int SetOnceCount(const std::string& name) {
    int n = 0;
    for (auto& r : Records(AnalyticsRecord::Kind::SetOnce)) n += r.properties.Contains(name);
    return n;
  }
  void TearDown() override {
    PDS::UseStore(nullptr);
    restarted.reset();
    PlayerTest::TearDown();
  }
  // The next start, twice: a fresh store connection, purchase manager and app store over the same
  // folder, and the store's report of the orders not finished.
  void StartTwice(const std::string& file) {
    for (int start = 0; start < 2; ++start) {
      restarted = engine::KeyValueStore::Open(file);
      PDS::UseStore(restarted.get());
      GameContext::Current().Destroy<PurchaseMgr>();
      InstallPurchases(GameContext::Current());
      PlatformContext::Current().Destroy<SimulatedStore>();
      Store().ApplySettings();
      Store().deterministic = true;
      SDKInterface::QueryUnfinishedOrders();
    }
  }
  std::vector<std::pair<IapProductId, int>> paid;
  std::unique_ptr<engine::KeyValueStore> restarted;
};

TEST_F(PurchaseTest, ThePayloadDescribesTheBuyer) {
  PDS::SetInt(K::CurLevel, 35);
  PDS::SetInt(K::PayCount, 2);
  UserDataMgr::AddItem(ItemId::Coin, 1200, ItemChangeReason::Shop, true);
  for (int i = 0; i < 3; ++i) UserDataMgr::AddLevelFailTimes(LevelKind::Normal);
  EXPECT_EQ(PurchaseMgr::BuildPayload(PaySource::Main), "35,2,1200,Main,3");
  Store().scriptedOutcomes = {SimulatedStore::Outcome::Decline};
  SDKInterface::BuyProduct(IapProductId::BuyCoin1, PaySource::Main);
  // The purchase's record waits for the store's answer (a declined one never comes).
  const PurchaseRecord* record = Purchases().Pending(IapProductId::BuyCoin1);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->source, PaySource::Main);
  const auto order = LastOrder();
  EXPECT_EQ(order["store_id"], "goodssort.coins_1000");
  EXPECT_EQ(order["payload"], "35,2,1200,Main,3");
  EXPECT_EQ(order["outcome"], "declined");
  EXPECT_TRUE(paid.empty());
  EXPECT_EQ(PDS::GetInt(K::PayCount), 2);
}

TEST_F(PurchaseTest, FirstPurchaseThenASecondThatMakesThePlayerAdFree) {
  clock().SetUtcNow(Utc(2026, 3, 14, 12, 0, 0));  // four days after the install
  NativeBridge::State().bannerVisible = true;
  const int seller = SDKInterface::NewSellerId();
  SDKInterface::BuyProduct(IapProductId::NewbieGift, PaySource::NewbieGift, seller);
  ASSERT_EQ(paid.size(), 1u);
  EXPECT_EQ(paid[0], std::make_pair(IapProductId::NewbieGift, seller));
  EXPECT_FLOAT_EQ(PDS::GetFloat(K::TotalPay), 2.99f);
  EXPECT_TRUE(PDS::GetBool(K::HasBuyNewbieGift));
  EXPECT_EQ(SetOnceCount("first_pay_time"), 1);
  EXPECT_EQ(SetOnceCount("u_rfm_recency_first"), 1);
  EXPECT_EQ(std::get<int64_t>(PropertyValues("u_rfm_recency").back()), 4);
  auto first = Last("order_finish");
  ASSERT_TRUE(first);
  EXPECT_EQ(std::get<bool>(*first->properties.Find("is_first_pay")), true);
  EXPECT_EQ(std::get<int64_t>(*first->properties.Find("pay_count")), 0);
  EXPECT_EQ(std::get<std::string>(*first->properties.Find("enter")), "NewbieGift");
  EXPECT_EQ(std::get<std::string>(*first->properties.Find("order_id")), "goodssort.beginner_pack");
  EXPECT_TRUE(NativeBridge::State().bannerVisible);  // 2.99 is not ad-free yet

  clock().SetUtcNow(Utc(2026, 3, 14, 13, 0, 0));
  SDKInterface::BuyProduct(IapProductId::BuyCoin2, PaySource::Main, seller);
  EXPECT_FLOAT_EQ(PDS::GetFloat(K::TotalPay), 7.98f);
  EXPECT_FALSE(NativeBridge::State().bannerVisible);  // hidden in the same booking
  EXPECT_EQ(SetOnceCount("first_pay_time"), 1);
  auto second = Last("order_finish");
  EXPECT_EQ(std::get<bool>(*second->properties.Find("is_first_pay")), false);
  EXPECT_EQ(std::get<int64_t>(*second->properties.Find("pay_count")), 1);
  EXPECT_EQ(std::get<int64_t>(*second->properties.Find("lastpay_daycout")), 0);
  EXPECT_EQ(std::get<int64_t>(PropertyValues("u_rfm_recency").back()), 0);
  EXPECT_EQ(PDS::GetInt(K::PayCount), 2);
  EXPECT_FLOAT_EQ(PDS::GetFloat(K::MaxPay), 4.99f);
  EXPECT_NEAR(std::get<double>(PropertyValues("u_rfm_monetary").back()), 7.98, 1e-4);
  // The conversion events of the coin pack bought from the shop.
  auto names = ConversionNames();
  EXPECT_NE(std::find(names.begin(), names.end(), "2_coins_iap_pay_4.99"), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), "2_addcoins_pay_act"), names.end());
  EXPECT_EQ(std::count(names.begin(), names.end(), "1_all_iap_pay"), 1);
  EXPECT_EQ(std::count(names.begin(), names.end(), "2_all_iap_pay"), 2);
}

// Two purchases in flight at once, answered in the other order: each booking announces the seller
// and books the pay source that its own record carries; a booking nobody started has neither.
TEST_F(PurchaseTest, EachBookingAnnouncesTheSellerThatStartedIt) {
  std::vector<std::function<void(bool)>> answers;
  Store().deterministic = false;
  Store().presenter = [&](const SimulatedStore::Order&, std::function<void(bool)> decide) {
    answers.push_back(std::move(decide));
  };
  const int shop = SDKInterface::NewSellerId(), lives = SDKInterface::NewSellerId();
  SDKInterface::BuyProduct(IapProductId::BuyCoin1, PaySource::Main, shop);
  SDKInterface::BuyProduct(IapProductId::PayLife, PaySource::AddLife, lives);
  ASSERT_EQ(answers.size(), 2u);
  answers[1](true);
  Frame(0.02f);  // the store's answer arrives on the next frame
  answers[0](true);
  Frame(0.02f);
  const std::vector<std::pair<IapProductId, int>> want = {{IapProductId::PayLife, lives}, {IapProductId::BuyCoin1, shop}};
  EXPECT_EQ(paid, want);
  std::vector<std::string> enters;
  for (auto& r : Records(AnalyticsRecord::Kind::Track))
    if (r.name == "order_finish") enters.push_back(std::get<std::string>(*r.properties.Find("enter")));
  EXPECT_EQ(enters, (std::vector<std::string>{"AddLife", "Main"}));
  EXPECT_EQ(Purchases().Pending(IapProductId::BuyCoin1), nullptr) << "a booked purchase's record goes";
  EXPECT_EQ(Purchases().Pending(IapProductId::PayLife), nullptr);

  AdSDKListener::Receive("OnRestoreOver", "");
  ASSERT_EQ(paid.size(), 3u);
  EXPECT_EQ(paid[2], std::make_pair(IapProductId::RemoveAds, 0));
  EXPECT_EQ(std::get<std::string>(*Last("order_finish")->properties.Find("enter")), "UnKnown");
}

TEST_F(PurchaseTest, ProductSideEffects) {
  const engine::DateTime before = PDS::GetDateTime(K::PayLifeTime);
  SDKInterface::OnPurchaseSucceeded(IapProductId::PayLife3);
  EXPECT_EQ(PDS::GetDateTime(K::PayLifeTime), before);
  SDKInterface::OnPurchaseSucceeded(IapProductId::PayLife);
  EXPECT_EQ(PDS::GetDateTime(K::PayLifeTime), clock().Now());
  SDKInterface::OnPurchaseSucceeded(IapProductId::RemoveAdsAward);
  EXPECT_TRUE(PDS::GetBool(K::HasRemoveAds));
  EXPECT_EQ(UserDataMgr::GetItemCount(ItemId::Coin), 1500);
  EXPECT_EQ(UserDataMgr::GetItemCount(ItemId::Prop3), 5);
  EXPECT_EQ(std::get<int64_t>(PropertyValues("u_ad_state").back()), 1);
}

TEST_F(PurchaseTest, StoreAnswersAreCheckedAndBookedOncePerOrder) {
  auto payOver = [](const std::string& text) { AdSDKListener::Receive("OnPayOver", text); };
  payOver("{not json");
  payOver("[1,2]");
  payOver(R"({"ProductId":"goodssort.unknown","OrderId":"A1"})");
  EXPECT_EQ(logs->Count("AdListener.OnPayOver failed"), 3);
  EXPECT_EQ(PDS::GetInt(K::PayCount), 0);
  EXPECT_TRUE(paid.empty());

  const std::string order = R"({"ProductId":"goodssort.coins_1000","OrderId":"GPA.1"})";
  payOver(order);
  payOver(order);
  // A restart (the purchases made anew) keeps the booked orders.
  GameContext::Current().Destroy<PurchaseMgr>();
  InstallPurchases(GameContext::Current());
  payOver(order);
  EXPECT_EQ(PDS::GetInt(K::PayCount), 1);
  ASSERT_EQ(paid.size(), 1u);
  EXPECT_EQ(paid[0], std::make_pair(IapProductId::BuyCoin1, 0));  // nobody started it: no seller
  EXPECT_TRUE(PurchaseMgr::WasOrderBooked("GPA.1"));
  payOver(R"({"ProductId":"goodssort.coins_1000","OrderId":"GPA.2"})");
  EXPECT_EQ(PDS::GetInt(K::PayCount), 2);
}

TEST_F(PurchaseTest, ARestoreIsBookedAsARemoveAdsPurchase) {
  AdSDKListener::Receive("OnRestoreOver", "ignored");
  EXPECT_FLOAT_EQ(PDS::GetFloat(K::TotalPay), 7.99f);
  EXPECT_EQ(PDS::GetInt(K::PayCount), 1);
  ASSERT_EQ(paid.size(), 1u);
  EXPECT_EQ(paid[0].first, IapProductId::RemoveAds);
  EXPECT_FALSE(PDS::GetBool(K::HasRemoveAds));  // the plain remove-ads product grants through its seller
}

// A restore gives back the remove-ads product paid in an earlier order of the store's log (also
// after a restart); a declined order or another product restores nothing.
TEST_F(PurchaseTest, RestoringPurchasesGivesBackAPaidRemoveAdsFromTheOrderLog) {
  Store().scriptedOutcomes = {SimulatedStore::Outcome::Decline};
  SDKInterface::BuyProduct(IapProductId::RemoveAds, PaySource::Main);
  SDKInterface::BuyProduct(IapProductId::BuyCoin1, PaySource::Main);
  paid.clear();
  SDKInterface::RestorePurchases();
  EXPECT_TRUE(paid.empty()) << "a declined order or a coin pack is no purchase to restore";

  SDKInterface::BuyProduct(IapProductId::RemoveAds, PaySource::Main);
  ASSERT_EQ(LastOrder()["outcome"], "acknowledged");
  PlatformContext::Current().Destroy<SimulatedStore>();  // a restart reads the log anew
  Store().ApplySettings();
  Store().deterministic = true;
  paid.clear();
  SDKInterface::RestorePurchases();
  ASSERT_EQ(paid.size(), 1u);
  EXPECT_EQ(paid[0].first, IapProductId::RemoveAds);
}

TEST_F(PurchaseTest, StorePricesArriveForTheRequestedIds) {
  SDKInterface::InitProductIds(CommodityInfoMgr::Instance().GetProductIdList());
  EXPECT_EQ(CommodityInfoMgr::Instance().GetPriceText(IapProductId::BuyCoin1), "US$1.99");
  EXPECT_FLOAT_EQ(CommodityInfoMgr::Instance().GetPrice(IapProductId::BuyCoin1), 1.99f);
}

TEST_F(PurchaseTest, AStoreFailureAndAnUnsoldIdBookNothing) {
  Store().scriptedOutcomes = {SimulatedStore::Outcome::Fail};
  SDKInterface::BuyProduct(IapProductId::BuyCoin1, PaySource::Main);
  EXPECT_EQ(LastOrder()["outcome"], "failed");
  SDKInterface::BuyProduct(IapProductId::GiftPackage6, PaySource::Main);  // no row, no store id
  EXPECT_EQ(LastOrder()["outcome"], "failed");
  EXPECT_TRUE(paid.empty());
  EXPECT_EQ(PDS::GetInt(K::PayCount), 0);
}

// A restart makes the store anew; an order of the same second, or of a clock set back, is another
// order and is booked and granted like the first.
TEST_F(PurchaseTest, OrderIdsStayUniqueAcrossRestartsAndAClockSetBack) {
  int64_t now = 1767052800;
  std::vector<std::string> ids;
  for (int start = 0; start < 3; ++start) {
    PlatformContext::Current().Destroy<SimulatedStore>();
    Store().ApplySettings();
    Store().deterministic = true;
    Store().unixSeconds = [&] { return now; };
    SDKInterface::BuyProduct(IapProductId::BuyCoin1, PaySource::Main);
    ids.push_back(LastOrder()["order_id"]);
    if (start == 1) now -= 3600;  // the clock set back an hour before the third start
  }
  EXPECT_NE(ids[0], ids[1]);
  EXPECT_NE(ids[1], ids[2]);
  EXPECT_NE(ids[0], ids[2]);
  EXPECT_EQ(PDS::GetInt(K::PayCount), 3);
  EXPECT_EQ(paid.size(), 3u);
}

// The process is killed at each step of a purchase; the next start grants a paid order exactly
// once, and an order never paid not at all.
TEST_F(PurchaseTest, AKillAtAnyStepOfAPurchaseNeverLosesAPaidOrder) {
  std::vector<PropConfig> pack;
  ShopOrderGrants().AddProductGrants(IapProductId::BuyCoin1, pack);
  int packCoins = 0;
  for (const PropConfig& p : pack) packCoins += p.Type == ItemId::Coin ? p.Count : 0;
  ASSERT_GT(packCoins, 0);
  const std::string file = PDS::Store().path();
  ASSERT_FALSE(file.empty());
  struct Case {
    const char* step;
    bool paid;
  };
  const Case cases[] = {{"requested", false}, {"accepted", true},  {"booked", true},
                        {"granted", true},    {"committed", true}, {"", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("killed at: ") + (*c.step ? c.step : "(not killed)"));
    const int coins0 = UserDataMgr::GetItemCount(ItemId::Coin), pays0 = PDS::GetInt(K::PayCount);
    const pid_t pid = fork();
    if (pid == 0) {
      // The child buys as a player does: the shop view grants its own purchase when it is booked.
      auto own = engine::KeyValueStore::Open(file);
      PDS::UseStore(own.get());
      const std::string step = c.step;
      auto kill = [step](const std::string& at) {
        if (at == step) raise(SIGKILL);
      };
      Store().deterministic = false;
      Store().presenter = nullptr;
      Store().faultPoint = kill;
      Purchases().faultPoint = kill;
      const int seller = SDKInterface::NewSellerId();
      GameEvents::On<GameEvents::OnPaySuccess>(this, [&](const GameEvents::OnPaySuccess& e) {
        if (e.seller != seller || !PurchaseMgr::TakeSale(seller)) return;
        for (const PropConfig& p : pack) UserDataMgr::AddItem(p.Type, p.Count, ItemChangeReason::Shop);
      });
      SDKInterface::BuyProduct(IapProductId::BuyCoin1, PaySource::Main, seller);
      Frame(0.02f);
      Frame(0.02f);
      _exit(UserDataMgr::GetItemCount(ItemId::Coin) == coins0 + packCoins ? 0 : 3);
    }
    ASSERT_GT(pid, 0);
    int status = 0;
    waitpid(pid, &status, 0);
    if (*c.step) {
      ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    } else {
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    StartTwice(file);
    EXPECT_EQ(UserDataMgr::GetItemCount(ItemId::Coin), coins0 + (c.paid ? packCoins : 0));
    EXPECT_EQ(PDS::GetInt(K::PayCount), pays0 + (c.paid ? 1 : 0));
    EXPECT_TRUE(Store().UnfinishedOrders().empty());
  }
}

// Sellers as views hold them: a listener for the announcement that takes its own sale and grants
// the product's catalogue goods; closing the view removes the listener.
struct TestSeller {
  explicit TestSeller(IapProductId sold) : product(sold), id(SDKInterface::NewSellerId()) { Open(); }
  ~TestSeller() { Close(); }
  void Open() {
    GameEvents::On<GameEvents::OnPaySuccess>(this, [this](const GameEvents::OnPaySuccess& e) {
      if (e.product != static_cast<int>(product) || e.seller != id || !PurchaseMgr::TakeSale(id)) return;
      ++grants;
      for (const PropConfig& p : ShopCatalog::AwardList(ShopCatalog::GetProductConfig(product)))
        UserDataMgr::AddItem(p.Type, p.Count, ItemChangeReason::Shop);
    });
  }
  void Close() { ZEventSystem::Unregister(GameEventIds::OnPaySuccess, this); }
  IapProductId product;
  int id;
  int grants = 0;
};

// A seller whose view closed before the store answered is gone: its order is granted by the
// purchases, once. A seller still on screen grants its own, and nobody else does.
TEST_F(PurchaseTest, AnOrderWhoseSellerClosedIsGrantedOnceByThePurchases) {
  std::vector<std::function<void(bool)>> answers;
  Store().deterministic = false;
  Store().presenter = [&](const SimulatedStore::Order&, std::function<void(bool)> decide) { answers.push_back(std::move(decide)); };
  TestSeller closed(IapProductId::BuyCoin2), open(IapProductId::BuyCoin3);
  SDKInterface::BuyProduct(IapProductId::BuyCoin2, PaySource::Main, closed.id);
  SDKInterface::BuyProduct(IapProductId::BuyCoin3, PaySource::Main, open.id);
  closed.Close();
  ASSERT_EQ(answers.size(), 2u);
  answers[0](true);
  answers[1](true);
  Frame(0.02f);
  EXPECT_EQ(closed.grants, 0);
  EXPECT_EQ(open.grants, 1);
  EXPECT_EQ(UserDataMgr::GetItemCount(ItemId::Coin), 5000 + 10000);
  EXPECT_EQ(PDS::GetInt(K::PayCount), 2);
  EXPECT_TRUE(LoggedContaining("PurchaseMgr: an order of BuyCoin2 that no seller took is granted:"));
  EXPECT_FALSE(LoggedContaining("an order of BuyCoin3"));
  EXPECT_TRUE(Store().UnfinishedOrders().empty());
}

// Two sellers of one product with purchases in flight at once: each keeps its own record, each
// booking announces its own seller, and each grants once.
TEST_F(PurchaseTest, TwoSellersOfOneProductKeepTheirOwnOrders) {
  std::vector<std::function<void(bool)>> answers;
  Store().deterministic = false;
  Store().presenter = [&](const SimulatedStore::Order&, std::function<void(bool)> decide) { answers.push_back(std::move(decide)); };
  TestSeller shop(IapProductId::BuyCoin1), page(IapProductId::BuyCoin1);
  SDKInterface::BuyProduct(IapProductId::BuyCoin1, PaySource::Main, shop.id);
  SDKInterface::BuyProduct(IapProductId::BuyCoin1, PaySource::AddLife, page.id);
  ASSERT_NE(Purchases().Pending(IapProductId::BuyCoin1), nullptr);
  EXPECT_EQ(Purchases().Pending(IapProductId::BuyCoin1)->seller, shop.id) << "the oldest record answers first";
  ASSERT_EQ(answers.size(), 2u);
  answers[0](true);
  answers[1](true);
  Frame(0.02f);
  const std::vector<std::pair<IapProductId, int>> want = {{IapProductId::BuyCoin1, shop.id}, {IapProductId::BuyCoin1, page.id}};
  EXPECT_EQ(paid, want);
  EXPECT_EQ(shop.grants, 1);
  EXPECT_EQ(page.grants, 1);
  EXPECT_EQ(UserDataMgr::GetItemCount(ItemId::Coin), 2000);
  std::vector<std::string> enters;
  for (auto& r : Records(AnalyticsRecord::Kind::Track))
    if (r.name == "order_finish") enters.push_back(std::get<std::string>(*r.properties.Find("enter")));
  EXPECT_EQ(enters, (std::vector<std::string>{"Main", "AddLife"}));
  EXPECT_EQ(Purchases().Pending(IapProductId::BuyCoin1), nullptr);
}

// ---- every product sold, replayed after a kill ----

// The event managers as the purchases reach them: each paid endless offer grants its bundle the
// first time only, the pass is booked once.
class OnceEndless : public EndlessTreasureMgrPort {
 public:
  std::vector<PropConfig> RestorePaidOffer(IapProductId product) override {
    if (taken[product]++ > 0) return {};
    const PropConfig bundle(ItemId::Prop2, 10 + static_cast<int>(product));
    UserDataMgr::AddItem(bundle.Type, bundle.Count, ItemChangeReason::EndlessTresure);
    return {bundle};
  }
  std::map<IapProductId, int> taken;
};
class OncePass : public SeasonPassBookingPort {
 public:
  bool BookPass() override { return calls++ == 0; }
  int calls = 0;
};

// Every product the price table sells is bought, the process killed once the store accepted the
// order (paid, nothing booked), and started twice: the store reports the order again, and its
// goods are granted exactly once with no seller on screen.
TEST_F(PurchaseTest, EveryProductSoldIsGrantedOnceWhenItsOrderIsReplayedAfterAKill) {
  OnceEndless endless;
  OncePass pass;
  Port<EndlessTreasureMgrPort>::Install(&endless);
  Port<SeasonPassBookingPort>::Install(&pass);
  const std::string file = PDS::Store().path();
  const std::vector<ItemId> goods = {ItemId::Coin,         ItemId::Prop1,           ItemId::Prop2,           ItemId::Prop3,
                                     ItemId::Prop4,        ItemId::PreProp1,        ItemId::PreProp2,        ItemId::PreProp3,
                                     ItemId::InfinityLife, ItemId::InfinityPreProp1, ItemId::InfinityPreProp2, ItemId::InfinityPreProp3};
  auto holdings = [&] {
    std::map<ItemId, double> h;
    for (ItemId i : goods)
      h[i] = InfiniteItemTimer::IsTimedItem(i) ? PDS::GetFloat(UserDataMgr::GetItemKey(i)) : UserDataMgr::GetItemCount(i);
    return h;
  };
  // What each product holds. Life packs as the lives view sells them; products with no seller and
  // no contents in this build (the festival gifts) grant nothing but are booked.
  auto contents = [&](IapProductId p) -> std::vector<PropConfig> {
    using P = IapProductId;
    if (p == P::PayLife) return {{ItemId::Coin, 500}, {ItemId::InfinityLife, 3600}};
    if (p == P::PayLife2) return {{ItemId::Coin, 800}, {ItemId::InfinityLife, 7200}};
    if (p == P::PayLife3) return {{ItemId::Coin, 1000}, {ItemId::InfinityLife, 10800}};
    if (p == P::RemoveAds || p == P::RemoveAdsAward) return ShopCatalog::RemoveAdsAwards();
    if (p >= P::EndlessTreasure1 && p <= P::EndlessTreasure5) return {{ItemId::Prop2, 10 + static_cast<int>(p)}};
    return ShopCatalog::AwardList(ShopCatalog::GetProductConfig(p));
  };
  std::vector<IapProductId> sold;
  for (const auto& [product, info] : CommodityInfoMgr::Instance().Entries()) sold.push_back(product);
  ASSERT_GE(sold.size(), 26u);
  int emptyProducts = 0;
  for (IapProductId product : sold) {
    SCOPED_TRACE(std::string(IapProductIdName(product)));
    const std::map<ItemId, double> before = holdings();
    const int pays0 = PDS::GetInt(K::PayCount), passBookings0 = pass.calls;
    const pid_t pid = fork();
    if (pid == 0) {
      auto own = engine::KeyValueStore::Open(file);
      PDS::UseStore(own.get());
      Store().deterministic = true;
      Store().faultPoint = [](const std::string& at) {
        if (at == "accepted") raise(SIGKILL);
      };
      SDKInterface::BuyProduct(product, PaySource::Main, SDKInterface::NewSellerId());
      _exit(3);
    }
    ASSERT_GT(pid, 0);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    StartTwice(file);
    std::map<ItemId, double> want = before;
    const std::vector<PropConfig> holds = contents(product);
    for (const PropConfig& p : holds) want[p.Type] += p.Count;
    emptyProducts += holds.empty() && product != IapProductId::SeasonPass;
    EXPECT_EQ(holdings(), want);
    EXPECT_EQ(PDS::GetInt(K::PayCount), pays0 + 1);
    EXPECT_EQ(pass.calls - passBookings0, product == IapProductId::SeasonPass ? 1 : 0);
    if (product == IapProductId::NewbieGift) EXPECT_TRUE(PDS::GetBool(K::HasBuyNewbieGift));
    if (product == IapProductId::RemoveAds) EXPECT_TRUE(PDS::GetBool(K::HasRemoveAds));
    if (product >= IapProductId::EndlessTreasure1 && product <= IapProductId::EndlessTreasure5)
      EXPECT_EQ(endless.taken[product], 1);
    EXPECT_TRUE(Store().UnfinishedOrders().empty());
  }
  EXPECT_EQ(emptyProducts, 3) << "only the three festival gifts hold nothing";
  Port<EndlessTreasureMgrPort>::Install(nullptr);
  Port<SeasonPassBookingPort>::Install(nullptr);
}

// ---- the shop catalogue and free coins ----

class FreeCoinTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    UserSegmentCounters::Init();
    auto& s = TimeResetScheduler::Instance();
    s.Init();
    s.Stop();  // the test runs the checks itself
  }
  void Strategy(std::vector<std::vector<std::string>> rows) {
    MiscStrategy::Instance().Load(TableText(rows));
    ShopCatalog::LoadFreeCoinConfig();
  }
};

TEST_F(FreeCoinTest, WithoutARowFreeCoinsAreNeverClaimable) {
  Strategy({});
  EXPECT_EQ(ShopCatalog::FreeCoinDailyCount(), 0);
  // Local 14:00: ten hours to midnight.
  EXPECT_NEAR(ShopCatalog::GetFreeCoinSeconds(), 10 * 3600.0, 1.0);
}

TEST_F(FreeCoinTest, CooldownDailyCountAndTheMidnightReset) {
  Strategy({{"d_free_coin_count", "g", "", "[count=2]"}, {"d_free_coin_cd", "g", "", "[count=600]"}});
  ASSERT_EQ(ShopCatalog::FreeCoinDailyCount(), 2);
  ASSERT_EQ(ShopCatalog::FreeCoinCooldown(), 600);
  EXPECT_LE(ShopCatalog::GetFreeCoinSeconds(), 0.0);  // no claim yet: the install time, claimable
  ShopCatalog::RecordFreeCoinClaim();
  EXPECT_NEAR(ShopCatalog::GetFreeCoinSeconds(), 600.0, 1.0);
  clock().SetUtcNow(clock().UtcNow() + minutes(11));
  EXPECT_LT(ShopCatalog::GetFreeCoinSeconds(), 0.0);
  ShopCatalog::RecordFreeCoinClaim();
  EXPECT_NEAR(ShopCatalog::GetFreeCoinSeconds(), 10 * 3600.0 - 11 * 60.0, 1.0);  // to local midnight
  // Past local midnight the scheduler's daily reset frees the claims again.
  auto& resets = TimeResetScheduler::Instance();
  Frame(1.5f);
  resets.OnTick();
  clock().SetUtcNow(Utc(2026, 3, 10, 22, 0, 5));
  Frame(1.5f);
  resets.OnTick();
  EXPECT_EQ(PDS::GetInt(K::ShopFreeCoinCount), 0);
  EXPECT_LE(ShopCatalog::GetFreeCoinSeconds(), 0.0);
}

TEST_F(FreeCoinTest, CatalogueRowsAndTheNewbieGiftRule) {
  const auto& rows = ShopCatalog::Products();
  ASSERT_EQ(rows.size(), 12u);
  EXPECT_EQ(rows[0].product, IapProductId::NewbieGift);
  EXPECT_EQ(rows[5].product, IapProductId::GiftPackage5);
  EXPECT_EQ(rows[11].coins, 100000);
  EXPECT_FALSE(rows[11].props.has_value());
  EXPECT_EQ(ShopCatalog::AwardList(rows[3]).size(), 9u);  // coins, lives, four props, three timed
  const ProductConfig none = ShopCatalog::GetProductConfig(IapProductId::GiftPackage6);
  EXPECT_EQ(none.product, IapProductId::None);
  EXPECT_FALSE(none.nameKey.has_value());
  EXPECT_FALSE(none.props.has_value());

  EXPECT_FALSE(ShopCatalog::IsNewbieGiftAvailable());
  ActivityStrategy::Instance().Load(TableText({{"store_node_novice_gift", "g", "", ""}}));
  EXPECT_TRUE(ShopCatalog::IsNewbieGiftAvailable());
  PDS::SetBool(K::HasBuyNewbieGift, true);
  EXPECT_FALSE(ShopCatalog::IsNewbieGiftAvailable());

  ShopCatalog::GrantRemoveAds();
  ShopCatalog::GrantRemoveAds();
  EXPECT_TRUE(PDS::GetBool(K::HasRemoveAds));
  EXPECT_EQ(UserDataMgr::GetItemCount(ItemId::Coin), 3000);
}

}  // namespace
