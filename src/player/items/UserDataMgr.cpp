/*
 * Keeps the player's inventory, install attribution and seven-day usage on top of PlayerDataStore.
 * AddItem is the centre: it finds the item in ItemTable, checks the new count, reports the change,
 * stores it and then tells listeners. Spending also goes through ItemUseEvents to RunUseEvents,
 * which updates the usage counters and fires conversion events when thresholds are reached. Usage
 * lists and the run's values live in the UserDataCache of the current context, which DeleteAll
 * drops along with the stored data.
 */
#include "src/player/items/UserDataMgr.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <chrono>
#include <limits>
#include <string>

#include "engine/core/Args.h"
#include "platform/SDKInterface.h"
#include "src/core/GameContext.h"
#include "src/core/ZEventSystem.h"
#include "src/core/GameEvents.h"
#include "src/core/gameutil/Calendar.h"
#include "src/player/PlayerDataStore.h"
#include "src/player/config/GlobalConfigMgr.h"
#include "src/player/conversion/ConversionEventTracker.h"
#include "src/player/gameutil/GameUtilItems.h"
#include "src/player/items/UserDataCache.h"
#include "src/player/timed/InfiniteItemTimer.h"

using K = PlayerDataKey;
using PDS = PlayerDataStore;

namespace {

// Ties an item to its store key, its analytics user property and its backend field. An empty
// property or field means the count is not sent there: PreProp3 has a property but no backend
// field, Life has neither.
struct ItemInfo {
  ItemId item;
  K key;
  std::string_view property;
  std::string_view backendField;
};

const std::array<ItemInfo, 17>& ItemTable() {
  static const std::array<ItemInfo, 17> table = {{
      {ItemId::Coin, K::Coin, "u_coin", "Coin"},
      {ItemId::Life, K::Life, "", ""},
      {ItemId::PreProp1, K::PreProp1, "u_magnet", "PreProp1"},
      {ItemId::PreProp2, K::PreProp2, "u_clock", "PreProp2"},
      {ItemId::PreProp3, K::PreProp3, "u_double", ""},
      {ItemId::Prop1, K::Prop1, "u_find", "Prop1"},
      {ItemId::Prop2, K::Prop2, "u_magic", "Prop2"},
      {ItemId::Prop3, K::Prop3, "u_fan", "Prop3"},
      {ItemId::Prop4, K::Prop4, "u_freeze", "Prop4"},
      {ItemId::InfinityLife, K::InfinityLife, "", ""},
      {ItemId::InfinityPreProp1, K::InfinityPreProp1, "", ""},
      {ItemId::InfinityPreProp2, K::InfinityPreProp2, "", ""},
      {ItemId::InfinityPreProp3, K::InfinityPreProp3, "", ""},
      {ItemId::InfinityProp1, K::InfinityProp1, "", ""},
      {ItemId::InfinityProp2, K::InfinityProp2, "", ""},
      {ItemId::InfinityProp3, K::InfinityProp3, "", ""},
      {ItemId::InfinityProp4, K::InfinityProp4, "", ""},
  }};
  return table;
}

// Null for an id without a row, ItemId::None included; the getters below turn that into K::None or
// an empty text.
const ItemInfo* FindItemInfo(ItemId item) {
  for (const ItemInfo& i : ItemTable())
    if (i.item == item) return &i;
  return nullptr;
}

constexpr std::array<int, 6> kItemThresholds = {1, 2, 3, 5, 7, 9};
constexpr std::array<int, 5> kCoinThresholds = {1000, 2000, 3000, 5000, 10000};

// Puts the number in place of the first "{0}": "1_1d_item{0}_act" with 3 gives "1_1d_item3_act". A
// pattern without the placeholder comes back unchanged.
std::string Fill(std::string_view pattern, int value) {
  std::string out(pattern);
  const auto at = out.find("{0}");
  if (at != std::string::npos) out.replace(at, 3, std::to_string(value));
  return out;
}

// Whole 24-hour periods since install, truncated toward zero.
int DaysSinceInstall() {
  const auto install = PDS::GetDateTime(K::AppInstallTime, true);
  const auto now = GameUtil::Now();
  const auto secs = std::chrono::duration_cast<std::chrono::seconds>(now - install).count();
  // 90000 seconds after install give day 1. A clock set back before the install time can give a
  // negative day, which AddDailyUsage ignores.
  return static_cast<int>(secs / 86400);
}

template <size_t N>
void RunUseEvents(int n, K dailyKey, DailyUsageKind kind, const std::array<int, N>& thresholds,
                  std::string_view dailyName, std::string_view onceName, bool fan) {
  const int64_t old = PDS::GetInt(dailyKey);
  // Added in 64 bits and capped at the int32 maximum, so a huge total stays at the top instead of
  // wrapping to a negative one.
  const int64_t sum64 = old + n;
  const int32_t sum = static_cast<int32_t>(std::min<int64_t>(sum64, std::numeric_limits<int32_t>::max()));
  PDS::SetInt(dailyKey, sum);
  // An event fires only on the use that crosses its threshold. With 2 items used before and 2 more
  // now, the total goes from 2 to 4 and only the event for 3 is sent; a single large use can cross
  // several thresholds and send one event for each.
  for (int t : thresholds)
    if (old < t && sum >= t) ConversionEventTracker::TrackDaily(Fill(dailyName, t));
  const int day = DaysSinceInstall();
  // Days count from 0, so 0 to 6 are the first seven. Later uses still move the daily total above,
  // but neither the usage list nor the events below.
  if (day > 6) return;
  // Must come before the three-day check, which reads today's amount from the list.
  UserDataMgr::AddDailyUsage(kind, day, n);
  if (day >= 2) {
    for (int t : thresholds) {
      // Today and both days before it must each reach the threshold. With 3, 5 and 2 uses on days
      // 0 to 2, the events for 1 and 2 qualify but not the one for 3. The test holds again on
      // further uses the same day, so the event goes through TrackOnce.
      if (UserDataMgr::GetDailyUsage(kind, day) >= t && UserDataMgr::GetDailyUsage(kind, day - 1) >= t &&
          UserDataMgr::GetDailyUsage(kind, day - 2) >= t)
        ConversionEventTracker::TrackOnce(Fill(onceName, t));
    }
  }
  if (fan) {
    const int64_t oldFan = PDS::GetInt(K::D7UseFan);
    const int64_t newFan = oldFan + n;
    PDS::SetInt(K::D7UseFan, static_cast<int32_t>(std::min<int64_t>(newFan, std::numeric_limits<int32_t>::max())));
    // Fires when the total steps over 5, even if it skips the number itself: 3 used before and 3
    // now go from 3 to 6.
    if (oldFan <= 4 && newFan >= 5) ConversionEventTracker::TrackOnce("1_7d_3item5_act");
  }
}

// Takes the negative count of a cost and passes on the positive amount used. Items that are not
// listed, such as Life, PreProp3 and the timed ones, cause no usage events.
void ItemUseEvents(ItemId item, int32_t count) {
  // INT32_MIN has no positive counterpart in 32 bits, so it is mapped to the maximum instead of
  // being negated.
  const int n = count == std::numeric_limits<int32_t>::min() ? std::numeric_limits<int32_t>::max() : -count;
  switch (item) {
    case ItemId::Prop1: case ItemId::Prop2: case ItemId::Prop3: case ItemId::Prop4:
    case ItemId::PreProp1: case ItemId::PreProp2:
      RunUseEvents(n, K::DailyUseItem, DailyUsageKind::UseItem, kItemThresholds, "1_1d_item{0}_act",
                   "1_3d_item{0}_act", item == ItemId::Prop3);
      break;
    case ItemId::Coin:
      RunUseEvents(n, K::DailyUseCoin, DailyUsageKind::UseCoin, kCoinThresholds, "1_1d_cost_coin{0}_act",
                   "1_3d_cost_coin{0}_act", false);
      break;
    default:
      break;
  }
}

}  // namespace

// ---------------- cache ----------------

UserDataCache& UserDataCache::Get() { return GameContext::Current().Get<UserDataCache>(); }

// These accessors return references into the current context's cache. Do not hold one across
// DeleteAll, which destroys that cache.
int& UserDataMgr::LastLevelResult() { return UserDataCache::Get().lastLevelResult; }
int& UserDataMgr::shownLevel() { return UserDataCache::Get().shownLevel; }
int& UserDataMgr::shownStar() { return UserDataCache::Get().shownStar; }
int& UserDataMgr::shownRoundCompCnt() { return UserDataCache::Get().shownRoundCompCnt; }
int& UserDataMgr::shownCrownLv() { return UserDataCache::Get().shownCrownLv; }
bool& UserDataMgr::endlessPopShown() { return UserDataCache::Get().endlessPopShown; }
bool& UserDataMgr::newbieGiftPopShown() { return UserDataCache::Get().newbieGiftPopShown; }
int& UserDataMgr::weekendGiftPopCount() { return UserDataCache::Get().weekendGiftPopCount; }
int& UserDataMgr::festivalGiftPopCount() { return UserDataCache::Get().festivalGiftPopCount; }
bool& UserDataMgr::removeAdsPopShown() { return UserDataCache::Get().removeAdsPopShown; }
int& UserDataMgr::interstitialsSinceRemoveAdsPop() { return UserDataCache::Get().interstitialsSinceRemoveAdsPop; }

void UserDataMgr::DeleteAll() {
  PDS::DeleteAll();
  // The cache has to go with the store: a usage list left in memory would be written back over the
  // wiped data by the next SaveDailyUsage.
  GameContext::Current().Destroy<UserDataCache>();
  Port<RaceRecordsPort>::Get().Forget();
  Port<TeamRecordsPort>::Get().Forget();
  Port<LavaRecordsPort>::Get().Forget();
  Port<SeasonRecordsPort>::Get().Forget();
  Port<AdRecordsPort>::Get().Forget();
}

// ---------------- inventory ----------------

PlayerDataKey UserDataMgr::GetItemKey(ItemId item) {
  const ItemInfo* i = FindItemInfo(item);
  return i ? i->key : K::None;
}
std::string_view UserDataMgr::GetItemUserProperty(ItemId item) {
  const ItemInfo* i = FindItemInfo(item);
  return i ? i->property : std::string_view();
}
std::string_view UserDataMgr::GetItemBackendField(ItemId item) {
  const ItemInfo* i = FindItemInfo(item);
  return i ? i->backendField : std::string_view();
}

int32_t UserDataMgr::GetItemCount(ItemId item) {
  const K key = GetItemKey(item);
  if (key == K::None) return 0;
  return PDS::GetInt(key);
}

// Adds a positive count or takes a negative one. For a counted item the result says whether the
// change was booked. `silent` leaves out analytics, usage events and the backend save, while
// `noEvent` leaves out only the OnAddProp event; the store is written in either case.
bool UserDataMgr::AddItem(ItemId item, int32_t count, ItemChangeReason reason, bool silent, bool noEvent) {
  ResourceChangeRecord record{item, count, reason, 0, 0};
  // For a timed item `count` is seconds added to the remaining time. This branch sends no reports
  // or events and returns false even when the time was stored, so its result must not be read as a
  // refusal.
  if (InfiniteItemTimer::IsTimedItem(item)) {
    const K key = GetItemKey(item);
    const double now = static_cast<double>(PDS::GetFloat(key)) + count;
    if (now < 0) return false;  // never leave a negative remaining time
    PDS::SetFloat(key, static_cast<float>(now));
    // Gaining unlimited life also fills the ordinary lives to the current maximum.
    if (item == ItemId::InfinityLife) PDS::SetInt(K::Life, GameUtil::GetMaxLives());
    return false;
  }
  const K key = GetItemKey(item);
  if (key == K::None) return false;
  const int32_t before = GetItemCount(item);
  const int64_t after64 = static_cast<int64_t>(before) + count;
  // A cost above the balance is refused, not cut down: 3 held and -5 asked gives -2, so nothing
  // changes and the result is false. A gain beyond the int32 maximum is refused the same way. The
  // check sits before the reports, so a refused change is not reported.
  if (after64 < 0 || after64 > std::numeric_limits<int32_t>::max()) return false;
  const int32_t after = static_cast<int32_t>(after64);
  record.before = before;
  record.after = after;

  if (!silent) {
    SDKInterface::TrackTA("resource_change", [&](TaProperties& p) {
      p.Add("resource_id", ItemIdName(record.item));
      p.Add("change_type", record.count < 0 ? "cost" : "get");
      // The amount is sent without its sign, since change_type already tells cost from gain. It is
      // widened before the negation so that the lowest int32 value cannot overflow.
      p.Add("change_num", static_cast<int64_t>(record.count < 0 ? -static_cast<int64_t>(record.count) : record.count));
      p.Add("change_before", record.before);
      p.Add("change_after", record.after);
      p.Add("change_reason", ItemChangeReasonName(record.reason));
      p.Add("level_id", PDS::GetInt(K::CurLevel));
    });
    const std::string_view property = GetItemUserProperty(item);
    if (!property.empty()) SDKInterface::SetTa([&](TaProperties& p) { p.Add(std::string(property), after); });
    if (count < 0) ItemUseEvents(item, count);
    const std::string_view field = GetItemBackendField(item);
    if (!field.empty()) Port<PlayerBackend>::Get().SaveData({VelmoraDefine::IntDataField{std::string(field), after}});
  }
  PDS::SetInt(key, after);
  if (noEvent) return true;
  // Sent after the store is written, so a listener that calls GetItemCount reads the new count.
  GameEvents::Send(GameEvents::OnAddProp{item, after});
  return true;
}

bool UserDataMgr::AddReward(const PropConfig& reward, ItemChangeReason reason, bool silent, bool noEvent) {
  return AddItem(reward.Type, reward.Count, reason, silent, noEvent);
}

// ---------------- install attribution ----------------

namespace {
// Tells a value that was never stored (false, `out` cleared) from one stored as an empty text
// (true).
bool TryGet(K key, std::string& out) {
  if (!PDS::HasKey(key)) {
    out.clear();
    return false;
  }
  out = PDS::GetString(key);
  return true;
}
}  // namespace

bool UserDataMgr::TryGetCampaign(std::string& out) { return TryGet(K::CampaignInformation, out); }
bool UserDataMgr::TryGetChannel(std::string& out) { return TryGet(K::ChannelInfomation, out); }
bool UserDataMgr::TryGetAdGroup(std::string& out) { return TryGet(K::AdGroupInfomation, out); }
bool UserDataMgr::TryGetCreative(std::string& out) { return TryGet(K::CreativeInfomation, out); }

void UserDataMgr::SetCampaign(std::string_view value) {
  PDS::SetString(K::CampaignInformation, value);
  SDKInterface::SetTAOnce([&](TaProperties& p) { p.Add("u_origin_campaign", value); });
}
void UserDataMgr::SetChannel(std::string_view value) {
  PDS::SetString(K::ChannelInfomation, value);
  SDKInterface::SetTAOnce([&](TaProperties& p) { p.Add("u_origin_network", value); });
}
void UserDataMgr::SetAdGroup(std::string_view value) {
  PDS::SetString(K::AdGroupInfomation, value);
  SDKInterface::SetTa([&](TaProperties& p) { p.Add("u_origin_adgroup", value); });
}
void UserDataMgr::SetCreative(std::string_view value) {
  PDS::SetString(K::CreativeInfomation, value);
  SDKInterface::SetTa([&](TaProperties& p) { p.Add("u_origin_creative", value); });
}

// False only when the config has no campaign_keys array. With the array present but no stored
// campaign, or no entry that fits, the result is true and `value` stays 0.
bool UserDataMgr::GetCampaignAdValue(int adKind, int32_t& value) {
  value = 0;
  auto keys = GlobalConfigMgr::Instance().Get(OnlineParamSection::campaign_ad_policy, {"campaign_keys"}).GetArray();
  if (!keys) return false;
  std::optional<GlboalConfigData> chosen;
  std::string campaign;
  if (TryGetCampaign(campaign)) {
    // Only the campaign is upper-cased, so keys in the config must be in upper case to match:
    // "us_video" becomes "US_VIDEO" and contains the key "US".
    std::transform(campaign.begin(), campaign.end(), campaign.begin(),
                   [](unsigned char c) { return char(std::toupper(c)); });
    std::optional<GlboalConfigData> fallback;
    for (const GlboalConfigData& entry : *keys) {
      const std::string k = entry.Item("key").GetString();
      // An entry with an empty key is the default, used only when no other key is found in the
      // campaign. It needs its own branch because find with an empty text matches everything.
      // Among the other entries the first match wins, so their order in the config matters.
      if (k.empty()) {
        fallback = entry;
      } else if (campaign.find(k) != std::string::npos) {
        chosen = entry;
        break;
      }
    }
    if (!chosen) chosen = fallback;
  }
  if (!chosen) return true;
  // Players with a recorded payment read the "pay" side of the entry, the rest the "free" side.
  const GlboalConfigData side = chosen->Item(PDS::GetFloat(K::TotalPay) > 0 ? "pay" : "free");
  const char* member = adKind == 0 ? "banner" : (adKind == 1 ? "interstitial" : "video");
  value = side.Item(member).GetInt();
  return true;
}

// ---------------- seven-day usage ----------------

PlayerDataKey UserDataMgr::GetDailyUsageKey(DailyUsageKind kind) {
  switch (kind) {
    case DailyUsageKind::Victory: return K::D7DailyVictory;
    case DailyUsageKind::PlayTime: return K::D7DailyPlayTime;
    case DailyUsageKind::UseItem: return K::D7DailyUseItem;
    case DailyUsageKind::UseCoin: return K::D7DailyUseCoin;
  }
  return K::None;
}

std::vector<int>& UserDataMgr::GetDailyUsageList(DailyUsageKind kind) {
  auto& map = UserDataCache::Get().dailyUsage;
  auto it = map.find(kind);
  // The list is read from the store on first use and served from memory afterwards. An entry is
  // made even for a kind without a key, which then simply stays unsaved.
  if (it == map.end()) {
    it = map.emplace(kind, std::vector<int>{}).first;
    const K key = GetDailyUsageKey(kind);
    if (key != K::None) PDS::GetIntList(it->second, key, ',');
  }
  return it->second;
}

int UserDataMgr::GetDailyUsage(DailyUsageKind kind, int day) {
  const auto& list = GetDailyUsageList(kind);
  // Days beyond the end of the list have no recorded use and read as 0, so callers need not check
  // the length.
  if (day < 0 || day >= static_cast<int>(list.size())) return 0;
  return list[static_cast<size_t>(day)];
}

void UserDataMgr::AddDailyUsage(DailyUsageKind kind, int day, int amount) {
  if (day < 0) return;
  auto& list = GetDailyUsageList(kind);
  // The position in the list is the day since install, so skipped days are filled with 0: adding 4
  // on day 3 to the list 2,1 gives 2,1,0,4.
  if (static_cast<int>(list.size()) <= day) list.resize(static_cast<size_t>(day) + 1, 0);
  const int64_t v = static_cast<int64_t>(list[static_cast<size_t>(day)]) + amount;
  list[static_cast<size_t>(day)] = static_cast<int>(std::clamp<int64_t>(v, std::numeric_limits<int>::min(),
                                                                        std::numeric_limits<int>::max()));
  SaveDailyUsage(kind);
}

void UserDataMgr::SaveDailyUsage(DailyUsageKind kind) {
  auto& map = UserDataCache::Get().dailyUsage;
  auto it = map.find(kind);
  // A list that was never loaded has no changes to save, and returning here leaves its stored text
  // as it is.
  if (it == map.end()) return;
  const K key = GetDailyUsageKey(kind);
  if (key != K::None) PDS::SetIntList(it->second, key, ",");
}
