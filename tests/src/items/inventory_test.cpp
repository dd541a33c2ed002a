/*
 * Checks UserDataMgr's item counts and the usage, advertising and campaign records kept beside
 * them. A change made through AddItem reaches the saved count first of all, and may also show up
 * as an analytics record, a backend call, an OnAddProp event and a daily usage total; the tests
 * read each of these places. Timed items take another path, where seconds are added to a float
 * value and none of the usual reports follow. Saved values, the clock and the journals carry over
 * between the steps of a test, so later expectations build on earlier ones.
 */
#include <limits>

#include "src/core/ids/event/OnAddProp.h"
#include "src/player/timed/PrivilegeRegistry.h"
#include "tests/src/items/PlayerTestSupport.h"
#include "src/monetisation/AdRecords.h"

using namespace playertest;

namespace {

// Collects each OnAddProp event as a pair of item and number. The fallbacks None and -1 stand in
// for a missing argument and match no expected pair.
class InventoryTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    ZEventSystem::Register(GameEventIds::OnAddProp, this, ZeventHandler(this, [this](const engine::Args& a) {
                             addProp.emplace_back(engine::ArgAt<ItemId>(a, 0, ItemId::None), engine::ArgAt<int>(a, 1, -1));
                           }));
  }
  std::vector<std::pair<ItemId, int>> addProp;
};

TEST_F(InventoryTest, GrantsAndSpendsTable) {
  // Counts are limited to int32. The table goes up to the limit (kMax - 1 plus 1) and one past it,
  // which must be refused with the old count kept rather than wrapped around.
  constexpr int kMax = std::numeric_limits<int32_t>::max();
  struct Case {
    const char* what;
    ItemId item;
    int start;
    int count;
    bool silent, noEvent;
    bool ok;
    int after;        // stored count afterwards
    bool tracked;     // "resource_change" sent
    const char* property;  // user property set, "" none
    const char* backend;   // backend field copied, "" none
    bool event;       // OnAddProp dispatched
  } cases[] = {
      {"spend exactly to 0", ItemId::Coin, 100, -100, false, false, true, 0, true, "u_coin", "Coin", true},
      {"one more is refused", ItemId::Coin, 100, -101, false, false, false, 100, false, "", "", false},
      {"change of 0", ItemId::Prop1, 4, 0, false, false, true, 4, true, "u_find", "Prop1", true},
      {"life has no property or copy", ItemId::Life, 2, 1, false, false, true, 3, true, "", "", true},
      {"pre-prop 3 has no copy", ItemId::PreProp3, 2, -1, false, false, true, 1, true, "u_double", "", true},
      {"silent life on entering", ItemId::Life, 5, -1, true, false, true, 4, false, "", "", true},
      {"no event for box rewards", ItemId::Prop2, 0, 2, false, true, true, 2, true, "u_magic", "Prop2", false},
      {"no key", ItemId::None, 0, 5, false, false, false, 0, false, "", "", false},
      {"overflow refused", ItemId::Coin, kMax, 1, false, false, false, kMax, false, "", "", false},
      {"up to the int32 maximum", ItemId::Coin, kMax - 1, 1, false, false, true, kMax, true, "u_coin", "Coin", true},
      {"smallest int spend refused", ItemId::Coin, 5, std::numeric_limits<int32_t>::min(), false, false, false, 5, false, "", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // All rows share one fixture, so what the previous row left behind has to go, or the size
    // checks below would count it too.
    AnalyticsJournal::Clear();
    backend().calls.clear();
    addProp.clear();
    // ItemId::None has no key and so nothing to store a start value under; its count must still
    // read as 0.
    const K key = UserDataMgr::GetItemKey(c.item);
    if (key != K::None) PDS::SetInt(key, c.start);
    EXPECT_EQ(UserDataMgr::AddItem(c.item, c.count, ItemChangeReason::Shop, c.silent, c.noEvent), c.ok);
    EXPECT_EQ(UserDataMgr::GetItemCount(c.item), c.after);
    EXPECT_EQ(Records(AnalyticsRecord::Kind::Track).size(), c.tracked ? 1u : 0u);
    const auto sets = Records(AnalyticsRecord::Kind::Set);
    // An empty string in the row means that no user property may be set at all, not that its name
    // is unchecked.
    if (*c.property) {
      ASSERT_EQ(sets.size(), 1u);
      // Checked with ASSERT because the next line dereferences the result.
      ASSERT_TRUE(sets[0].properties.Find(c.property));
      // The property carries the new total, not the change: spending 100 of 100 coins sets u_coin
      // to 0.
      EXPECT_EQ(std::get<int64_t>(*sets[0].properties.Find(c.property)), c.after);
    } else {
      EXPECT_TRUE(sets.empty());
    }
    const auto& calls = BackendCalls();
    if (*c.backend) {
      ASSERT_EQ(calls.size(), 1u);
      ASSERT_EQ(calls[0].fields.size(), 1u);
      // std::get throws if the field holds another type, so this line also checks that the count
      // was sent as an integer field.
      const auto& f = std::get<VelmoraDefine::IntDataField>(calls[0].fields[0]);
      EXPECT_EQ(f.name, c.backend);
      EXPECT_EQ(f.value, c.after);
    } else {
      EXPECT_TRUE(calls.empty());
    }
    if (c.event) {
      ASSERT_EQ(addProp.size(), 1u);
      // The event's number is the count after the change as well, so a listener needs no second
      // lookup.
      EXPECT_EQ(addProp[0], std::make_pair(c.item, c.after));
    } else {
      EXPECT_TRUE(addProp.empty());
    }
  }
}

TEST_F(InventoryTest, ResourceChangeCarriesItsPropertiesInOrder) {
  PDS::SetInt(K::CurLevel, 17);
  PDS::SetInt(K::Prop3, 4);
  ASSERT_TRUE(UserDataMgr::AddItem(ItemId::Prop3, -3, ItemChangeReason::UseProp));
  auto tracks = Records(AnalyticsRecord::Kind::Track);
  ASSERT_EQ(tracks.size(), 1u);
  EXPECT_EQ(tracks[0].name, "resource_change");
  // Comparing the text fixes the order of the properties along with their values. The sign moves
  // into change_type: a change of -3 from 4 is sent as "cost" with change_num 3, before 4 and
  // after 1.
  EXPECT_EQ(tracks[0].properties.ToText(),
            R"({"resource_id":"Prop3","change_type":"cost","change_num":3,"change_before":4,"change_after":1,)"
            R"("change_reason":"UseProp","level_id":17})");
  EXPECT_TRUE(Logged("SDKInterface.TrackTA, name:resource_change\n" + SDKInterface::FormatProperties(tracks[0].properties)));
  AnalyticsJournal::Clear();
  // A change of 0 is still recorded, and counts as "get".
  ASSERT_TRUE(UserDataMgr::AddItem(ItemId::Coin, 0, ItemChangeReason::ChristmasGift));
  tracks = Records(AnalyticsRecord::Kind::Track);
  ASSERT_EQ(tracks.size(), 1u);
  EXPECT_EQ(std::get<std::string>(*tracks[0].properties.Find("change_type")), "get");
  EXPECT_EQ(std::get<std::string>(*tracks[0].properties.Find("change_reason")), "ChristmasGift");
}

TEST_F(InventoryTest, TimedItemsAddSecondsAndInfiniteLivesFillLives) {
  PDS::SetInt(K::Life, 1);
  PDS::SetFloat(K::InfinityLife, 10.f);
  // False does not mean refused here: the 3600 seconds are added to the 10 that were left, giving
  // 3610. A caller cannot tell from the result whether a timed item was granted.
  EXPECT_FALSE(UserDataMgr::AddItem(ItemId::InfinityLife, 3600, ItemChangeReason::Shop));
  EXPECT_FLOAT_EQ(PDS::GetFloat(K::InfinityLife), 3610.f);
  // Infinite lives also fill the ordinary lives to the maximum, from 1 to 5.
  EXPECT_EQ(PDS::GetInt(K::Life), 5);
  EXPECT_TRUE(addProp.empty());
  EXPECT_TRUE(AnalyticsJournal::Records().empty());

  // A timed prop extends its own timer only: the plain Prop3 count and the timer of Prop1 stay at
  // 0.
  EXPECT_FALSE(UserDataMgr::AddItem(ItemId::InfinityProp3, 600, ItemChangeReason::Shop));
  EXPECT_FLOAT_EQ(PDS::GetFloat(K::InfinityProp3), 600.f);
  EXPECT_EQ(PDS::GetFloat(K::InfinityProp1), 0.f);
  EXPECT_EQ(PDS::GetInt(K::Prop3), 0);

  // While the life privilege runs the maximum is 8.
  PDS::SetInt(K::LifePrivilegeState, 1);
  EXPECT_FALSE(UserDataMgr::AddItem(ItemId::InfinityLife, 60, ItemChangeReason::Shop));
  EXPECT_EQ(PDS::GetInt(K::Life), 8);
}

TEST_F(InventoryTest, OneDayItemEventsForEachThresholdInOrder) {
  PDS::SetInt(K::Prop1, 10);
  ASSERT_TRUE(UserDataMgr::AddItem(ItemId::Prop1, -3, ItemChangeReason::UseProp));
  // One spend of 3 passes the thresholds 1, 2 and 3 together, and each sends its own event, lowest
  // first.
  EXPECT_EQ(ConversionNames(), (std::vector<std::string>{"1_1d_item1_act", "1_1d_item2_act", "1_1d_item3_act"}));
  EXPECT_EQ(PDS::GetInt(K::DailyUseItem), 3);
  EXPECT_EQ(UserDataMgr::GetDailyUsage(DailyUsageKind::UseItem, 0), 3);
  // Once per day: the same thresholds are not sent again.
  PDS::SetInt(K::DailyUseItem, 0);
  // Takes the counter from 0 to 1 again, which would reach the first threshold, yet the list stays
  // at three names.
  ASSERT_TRUE(UserDataMgr::AddItem(ItemId::Prop1, -1, ItemChangeReason::UseProp));
  EXPECT_EQ(ConversionNames().size(), 3u);
  // Pre-prop 3 and lives count for nothing.
  PDS::SetInt(K::PreProp3, 4);
  ASSERT_TRUE(UserDataMgr::AddItem(ItemId::PreProp3, -4, ItemChangeReason::UsePreProp));
  // Still the 1 from the Prop1 spend above; the four pre-props added nothing.
  EXPECT_EQ(PDS::GetInt(K::DailyUseItem), 1);
  // Coins: 2500 spent reaches 1000 and 2000.
  PDS::SetInt(K::Coin, 5000);
  ASSERT_TRUE(UserDataMgr::AddItem(ItemId::Coin, -2500, ItemChangeReason::BuyProp));
  auto names = ConversionNames();
  // The first three names are the item events sent earlier in this test, so only what follows them
  // is compared.
  EXPECT_EQ(std::vector<std::string>(names.begin() + 3, names.end()),
            (std::vector<std::string>{"1_1d_cost_coin1000_act", "1_1d_cost_coin2000_act"}));
}

TEST_F(InventoryTest, ThreeDayAndFanEventsAndTheSevenDayLimit) {
  using namespace std::chrono;
  const auto install = clock().Now();
  // Usage days are counted from this time, so it must be stored before the first spend.
  PDS::SetDateTime(K::AppInstallTime, install);
  PDS::SetInt(K::Prop3, 100);
  // Day 0 and 1: 5 items each; no three-day event yet.
  ASSERT_TRUE(UserDataMgr::AddItem(ItemId::Prop3, -5, ItemChangeReason::UseProp));
  clock().SetUtcNow(clock().UtcNow() + hours(24));
  ASSERT_TRUE(UserDataMgr::AddItem(ItemId::Prop3, -5, ItemChangeReason::UseProp));
  // Returns how often a name was sent, not just whether, so that a repeated event shows up.
  auto has = [&](const std::string& n) {
    auto v = ConversionNames();
    return std::count(v.begin(), v.end(), n);
  };
  EXPECT_EQ(has("1_7d_3item5_act"), 1);  // D7UseFan went 0 -> 5 on day 0
  EXPECT_EQ(has("1_3d_item5_act"), 0);
  clock().SetUtcNow(clock().UtcNow() + hours(24));
  ASSERT_TRUE(UserDataMgr::AddItem(ItemId::Prop3, -5, ItemChangeReason::UseProp));
  // The third day completes three days with 5 items each, which is enough for the event with 5 but
  // not for the one with 7.
  EXPECT_EQ(has("1_3d_item5_act"), 1);
  EXPECT_EQ(has("1_3d_item7_act"), 0);
  // One entry for each day since the install, holding that day's total.
  EXPECT_EQ(UserDataMgr::GetDailyUsageList(DailyUsageKind::UseItem), (std::vector<int>{5, 5, 5}));
  EXPECT_EQ(has("1_7d_3item5_act"), 1);

  // Day 7: no seven-day list change, but the one-day events still go out.
  clock().SetUtcNow(Utc(2026, 3, 10, 12) + hours(24 * 7));
  PDS::SetInt(K::DailyUseItem, 0);
  // Without this the once-a-day rule would hold back the event expected below. Setting the counter
  // to 0 is needed too, so that one item reaches the first threshold again.
  UserDataMgr::ClearDailyEvents();
  ASSERT_TRUE(UserDataMgr::AddItem(ItemId::Prop3, -1, ItemChangeReason::UseProp));
  EXPECT_EQ(UserDataMgr::GetDailyUsageList(DailyUsageKind::UseItem), (std::vector<int>{5, 5, 5}));
  // Once on day 0 and once now.
  EXPECT_EQ(has("1_1d_item1_act"), 2);
}

TEST_F(InventoryTest, VideoPlaysRevenuesAndCampaignValues) {
  Port<AdRecordsPort>::Install(&GameContext::Current().Get<AdRecords>());  // as the ads' install puts them
  // Names and counts alternate. "x" is no number and the last "c" has no count, so both read as 0;
  // of the two entries for "a" the first one counts.
  PDS::SetString(K::VideoPlayTimesRecord, "a,2,b,x,a,5,c");
  EXPECT_EQ(UserDataMgr::GetVideoPlayCount("a"), 2);
  EXPECT_EQ(UserDataMgr::GetVideoPlayCount("b"), 0);
  EXPECT_EQ(UserDataMgr::GetVideoPlayCount("c"), 0);
  UserDataMgr::RecordVideoPlay("b");
  UserDataMgr::RecordVideoPlay("d");
  // Writing the record tidies it: the second "a" and the unfinished "c" are gone, "b" starts over
  // at 1 and "d" is added at the end.
  EXPECT_EQ(PDS::GetString(K::VideoPlayTimesRecord), "a,2,b,1,d,1");
  UserDataMgr::ClearVideoPlayRecord();
  EXPECT_EQ(UserDataMgr::GetVideoPlayCount("a"), 0);
  UserDataMgr::RecordVideoPlay("a");
  EXPECT_EQ(UserDataMgr::GetVideoPlayCount("a"), 1);

  // The result is the index of the amount just added, counting from 0.
  EXPECT_EQ(UserDataMgr::AddInterstitialAdAmount(0.5f), 0);
  EXPECT_EQ(UserDataMgr::AddInterstitialAdAmount(0.25f), 1);
  EXPECT_EQ(UserDataMgr::AddInterstitialAdAmount(1.f), 2);
  EXPECT_EQ(UserDataMgr::AddInterstitialAdAmount(2.f), 3);
  EXPECT_FLOAT_EQ(UserDataMgr::GetInterstitialAdAmount(2), 1.f);
  // The fourth amount got index 3 but cannot be read back; that index gives 0, as a negative one
  // does.
  EXPECT_EQ(UserDataMgr::GetInterstitialAdAmount(3), 0.f);
  EXPECT_EQ(UserDataMgr::GetInterstitialAdAmount(-1), 0.f);

  int32_t v = -1;
  // Without a policy section there is nothing to answer from, and the call returns false.
  EXPECT_FALSE(UserDataMgr::GetCampaignAdValue(0, v));
  GlobalConfigMgr::Instance().LoadSection(OnlineParamSection::campaign_ad_policy, R"({"campaign_keys":[
      {"key":"","free":{"banner":1,"interstitial":2,"video":3},"pay":{"banner":4}},
      {"key":"FB","free":{"banner":10,"interstitial":20,"video":30}},
      {"key":"gg","free":{"banner":99}}]})", true);
  EXPECT_TRUE(UserDataMgr::GetCampaignAdValue(0, v));
  EXPECT_EQ(v, 0);  // no campaign stored: the fallback is not used
  UserDataMgr::SetCampaign("my_fb_campaign");
  // The key "FB" is found inside "my_fb_campaign", so the campaign's letter case does not matter,
  // while a key in lower case finds nothing. Index 0 reads the banner value, 1 the interstitial
  // value, and 7 here gives the video value.
  EXPECT_TRUE(UserDataMgr::GetCampaignAdValue(1, v));
  EXPECT_EQ(v, 20);
  EXPECT_TRUE(UserDataMgr::GetCampaignAdValue(7, v));
  EXPECT_EQ(v, 30);
  UserDataMgr::SetCampaign("gg_campaign");  // lower-case keys never match: the fallback
  EXPECT_TRUE(UserDataMgr::GetCampaignAdValue(0, v));
  EXPECT_EQ(v, 1);
  // Any payment on record moves the lookup from "free" to "pay". The fallback's "pay" has banner 4
  // and no interstitial, which then reads as 0.
  PDS::SetFloat(K::TotalPay, 4.99f);
  EXPECT_TRUE(UserDataMgr::GetCampaignAdValue(0, v));
  EXPECT_EQ(v, 4);
  EXPECT_TRUE(UserDataMgr::GetCampaignAdValue(1, v));
  EXPECT_EQ(v, 0);

  std::string text;
  EXPECT_FALSE(UserDataMgr::TryGetChannel(text));
  // An empty channel counts as set: the lookup changes from false to true although the text is
  // empty.
  UserDataMgr::SetChannel("");
  EXPECT_TRUE(UserDataMgr::TryGetChannel(text));
  EXPECT_EQ(text, "");
  auto once = Records(AnalyticsRecord::Kind::SetOnce);
  ASSERT_FALSE(once.empty());
  EXPECT_TRUE(once.back().properties.Find("u_origin_network"));
}

}  // namespace
