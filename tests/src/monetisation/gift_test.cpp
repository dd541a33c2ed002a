/*
 * Checks when the banner gifts and the weekend gift are on offer, using the test clock and values
 * stored in PDS. For the banner gifts, ResetGifts plays the part of a new start: it rebuilds the
 * queue from the saved schedule, and popping then hands out the offers that are due. For the
 * weekend gift, Tick opens and closes the window as the clock moves, while SelectGift picks an
 * offer from the pay history, level and active days.
 */
#include "src/core/ids/event/OnRefreshWeekEndGift.h"
#include "src/monetisation/BannerGiftMgr.h"
#include "src/monetisation/ShopCatalog.h"
#include "tests/src/items/PlayerTestSupport.h"

using namespace playertest;
using namespace std::chrono;

namespace {

class BannerGiftTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    ActivityStrategy::Instance().Load(TableText({{"store_node_novice_gift", "g", "", ""}}));
  }
  // Popping takes an offer out of circulation until it is released or the gifts are reset, so the
  // loop ends and a second call returns only what came back in between.
  static std::vector<IapProductId> PopAll() {
    std::vector<IapProductId> out;
    while (auto o = BannerGiftMgr::Instance().PopNextGift()) out.push_back(o->product);
    return out;
  }
  using P = IapProductId;
};

TEST_F(BannerGiftTest, FirstStartOffersAllThreeThenNone) {
  BannerGiftMgr::ResetGifts();
  const auto& q = BannerGiftMgr::Instance().queue();
  ASSERT_EQ(q.size(), 3u);
  EXPECT_TRUE(q[0].purple);
  EXPECT_EQ(q[0].lives, std::vector<PropConfig>{PropConfig(ItemId::InfinityLife, 7200)});
  EXPECT_EQ(q[2].coins, 10000);
  EXPECT_EQ(q[1].awards.size(), 7u);  // four props, three timed items
  EXPECT_EQ(PopAll(), (std::vector<P>{P::NewbieGift, P::GiftPackage2, P::GiftPackage3}));
  // Released, an offer shows again in the same run.
  BannerGiftMgr::Instance().ReleaseGift(P::GiftPackage2);
  EXPECT_EQ(PopAll(), std::vector<P>{P::GiftPackage2});
  // Bought, the newbie gift is skipped for good.
  PDS::SetBool(K::HasBuyNewbieGift, true);
  BannerGiftMgr::ResetGifts();
  EXPECT_EQ(PopAll(), (std::vector<P>{P::GiftPackage2, P::GiftPackage3}));
}

TEST_F(BannerGiftTest, ABoughtOfferRestsTwelveHoursAcrossARestart) {
  BannerGiftMgr::ResetGifts();
  // The purchase is reported directly, without a pop before it, and the schedule is saved at once.
  BannerGiftMgr::Instance().OnGiftBought(P::GiftPackage2);
  const nlohmann::json saved = nlohmann::json::parse(PDS::GetString(K::BannerGiftData));
  ASSERT_EQ(saved["Datas"].size(), 3u);
  EXPECT_EQ(saved["Datas"][1]["Pay"], 8);
  // The saved value is a point in time, not a remaining wait: now plus 12 * 3600 = 43200 s. That
  // is why the rest outlasts the reset below.
  EXPECT_NEAR(saved["Datas"][1]["NextPopTime"].get<double>(), BannerGiftMgr::NowSeconds() + 43200, 1.0);
  BannerGiftMgr::ResetGifts();  // the next start
  EXPECT_EQ(PopAll(), (std::vector<P>{P::NewbieGift, P::GiftPackage3}));
  // The extra second puts the clock clearly past the saved time.
  clock().SetUtcNow(clock().UtcNow() + hours(12) + seconds(1));
  BannerGiftMgr::ResetGifts();
  EXPECT_EQ(PopAll(), (std::vector<P>{P::NewbieGift, P::GiftPackage2, P::GiftPackage3}));
}

TEST_F(BannerGiftTest, ACorruptScheduleIsLoggedAndEveryOfferIsDue) {
  // The inputs are broken JSON, valid JSON that is not an object, and an entry whose "Pay" is a
  // string. The last one's huge time would hold its offer back if the entry were accepted.
  for (const char* text : {"{not json", "[1]", R"({"Datas":[{"Pay":"8","NextPopTime":1e300}]})"}) {
    SCOPED_TRACE(text);
    PDS::SetString(K::BannerGiftData, text);
    BannerGiftMgr::ResetGifts();
    EXPECT_EQ(PopAll().size(), 3u);
  }
  EXPECT_TRUE(Logged("解析BannerData出错:{not json"));
}

// The local clock runs 2 hours ahead of UTC; 2026-03-12 is a Thursday.
class WeekendGiftTest : public PlayerTest {
 protected:
  void Config(const std::string& text) { GlobalConfigMgr::Instance().LoadSection(OnlineParamSection::gift, text, true); }
  // Takes local time and sets UTC: AtLocal(16, 0) becomes Sunday the 15th, 22:00 UTC.
  void AtLocal(int day, int hour) { clock().SetUtcNow(Utc(2026, 3, day, hour) - hours(2)); }
};

TEST_F(WeekendGiftTest, TheWindowByWeekdayAndPurchaseHistory) {
  Config(R"({"weekend_gift":{"time_after_last_buy":7},"weekend_gift_free":{"lv":10,"active_days":3}})");
  int refreshed = 0;
  ZEventSystem::Register(GameEventIds::OnRefreshWeekEndGift, this,
                         ZeventHandler(this, [&](const engine::Args&) { ++refreshed; }));
  auto& mgr = WeekendGiftMgr::Instance();
  // A payer whose last purchase was long ago.
  PDS::SetFloat(K::TotalPay, 4.99f);
  // 41 days before the Saturday below, far beyond the configured 7.
  PDS::SetDateTime(K::PayTime, Utc(2026, 2, 1));
  AtLocal(12, 23);  // Thursday
  mgr.Tick();
  EXPECT_EQ(PDS::GetInt(K::WeekendGiftState), 0);
  AtLocal(14, 10);  // Saturday
  mgr.Tick();
  EXPECT_EQ(PDS::GetInt(K::WeekendGiftState), 1);
  EXPECT_EQ(PDS::GetInt(K::WeekendGiftType), 1);
  EXPECT_EQ(PDS::GetDateTime(K::WeekendGiftEndTime), Utc(2026, 3, 16));  // Monday 00:00 local
  // An open window does not imply a current gift: with type 1 this stays null.
  EXPECT_EQ(mgr.GetCurrentGift(), nullptr);
  // Exactly the stored end time, so the window is already closed at that moment.
  AtLocal(16, 0);
  mgr.Tick();
  EXPECT_EQ(PDS::GetInt(K::WeekendGiftState), 0);
  // Three ticks but two events, matching the two state changes.
  EXPECT_EQ(refreshed, 2);

  // A recent payer and a non-payer below the level get none; one above it gets the free record.
  PDS::SetDateTime(K::PayTime, Utc(2026, 3, 13));
  AtLocal(14, 10);
  EXPECT_EQ(WeekendGiftMgr::SelectGift(), nullptr);
  PDS::SetFloat(K::TotalPay, 0.f);
  // Active days are above the required 3, so the level alone decides: 9 fails and 10, the
  // configured value itself, passes.
  PDS::SetInt(K::CurLevel, 9);
  PDS::SetInt(K::ActiveDays, 5);
  EXPECT_EQ(WeekendGiftMgr::SelectGift(), nullptr);
  PDS::SetInt(K::CurLevel, 10);
  // Compares addresses: the result is the shared free record, not a copy.
  EXPECT_EQ(WeekendGiftMgr::SelectGift(), &WeekendGiftOffer::Free());
  EXPECT_EQ(WeekendGiftOffer::Free().awards.back(), PropConfig(ItemId::InfinityLife, 3600));
}

}  // namespace
