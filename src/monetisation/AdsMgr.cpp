/*
 * Decides which ads may run, starts them, and books what the ad callbacks report. The gates
 * combine flags in SDKInterface::State(), set by ApplyDeviceAdPolicy, with rows of AdStrategy. A
 * play call stores the placement in that shared state before going to NativeBridge, and the shown,
 * completed, cancelled and tapped handlers read it back for their events. Counts and revenue go to
 * PlayerDataStore, UserSegmentCounters and AdRecords first, and the milestone trackers then work
 * from the updated totals. InstallAds connects the service, the ad records and the event tokens.
 */
#include "src/monetisation/AdsMgr.h"

#include <chrono>
#include <cmath>

#include "platform/NativeBridge.h"
#include "platform/PlatformSettings.h"
#include "platform/SelfMaxSDK.h"
#include "src/core/GameContext.h"
#include "src/core/GameEvents.h"
#include "src/core/Log.h"
#include "src/core/data/PackagedResources.h"
#include "src/core/scene/SceneId.h"
#include "src/core/ui/ScreenUtil.h"
#include "src/core/view/UIMgr.h"
#include "src/core/view/UIViewRoot.h"
#include "src/player/PlayerDataStore.h"
#include "src/player/config/GlobalConfigMgr.h"
#include "src/player/conversion/ConversionEventTracker.h"
#include "src/player/counters/UserSegmentCounters.h"
#include "src/player/items/UserDataMgr.h"
#include "src/player/strategy/StrategyTables.h"
#include "src/monetisation/AdRecords.h"

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"

namespace {

using K = PlayerDataKey;
using PDS = PlayerDataStore;

// The presence of a strategy row acts as an on switch; its contents are not read here.
bool HasAdRow(std::string_view name) { return AdStrategy::Instance().GetNode(name) != nullptr; }

void SetTaInt(const char* name, int value) {
  SDKInterface::SetTa([&](TaProperties& p) { p.Add(name, value); });
}
void SetTaFloat(const char* name, float value) {
  SDKInterface::SetTa([&](TaProperties& p) { p.Add(name, value); });
}

// Gives an empty name when no placement has been stored, so the tracking events keep their
// view_reason property.
std::string Placement(const std::optional<std::string>& p) { return p.value_or(std::string()); }

bool IsGameScene() {
  engine::Engine* e = engine::Engine::CurrentOrNull();
  engine::Scene* s = e ? e->scenes().GetActiveScene() : nullptr;
  return s && s->name() == SceneIdName(SceneId::Game);
}

std::string FormatUnits(const std::optional<std::vector<std::string>>& units) {
  if (!units) return "null";
  std::string out = "[";
  for (size_t i = 0; i < units->size(); ++i) out += (i ? ", " : "") + (*units)[i];
  return out + "]";
}

// A row's number: an integer or float node, else 0.
int RowInt(const nlohmann::json& row, const char* name) {
  auto it = row.find(name);
  if (it == row.end() || !it->is_number()) return 0;
  // Fractions are rounded to the nearest integer, with halves going away from zero: 2.5 gives 3.
  return it->is_number_integer() ? it->get<int>() : static_cast<int>(std::lround(it->get<double>()));
}
bool RowBool(const nlohmann::json& row, const char* name) {
  auto it = row.find(name);
  // Only a JSON true counts; a missing column, a number or a string reads as false.
  return it != row.end() && it->is_boolean() && it->get<bool>();
}
// The lower bound is exclusive and the upper inclusive, and a negative max means no upper limit:
// with 2 and 4, the values 3 and 4 match but 2 does not. Absent columns read as 0 and 0, which no
// positive value matches, so a row that gives only memory bounds cannot match through its version.
bool InRange(int value, int min, int max) { return min < value && (max < 0 || value <= max); }

}  // namespace

// ---- gates ----

bool AdsMgr::IsAdFree() {
  // Either condition is enough. Banners and interstitials are withheld from such a player, but
  // PlayRewardedVideo does not ask, so rewarded videos stay available.
  return PDS::GetFloat(K::TotalPay) >= 4.99f || PDS::GetBool(K::HasRemoveAds);
}

bool AdsMgr::IsBannerEnabled() {
  return SDKInterface::State().deviceAdsAllowed && SDKInterface::State().bannerEnabled && HasAdRow("ad_load_banner");
}

bool AdsMgr::IsInterstitialEnabled() {
  return SDKInterface::State().deviceAdsAllowed && SDKInterface::State().interstitialEnabled && HasAdRow("ad_load_ngs");
}

// Unlike the two gates above, this one does not read deviceAdsAllowed; only the video flag and the
// row count.
bool AdsMgr::IsVideoEnabled() { return SDKInterface::State().videoEnabled && HasAdRow("ad_load_video"); }

bool AdsMgr::IsRewardedReady(const std::string& placement) {
  return NativeBridge::IsRewardedReady(placement) && HasAdRow(placement);
}

void AdsMgr::LoadBannerAds() {
  if (IsBannerEnabled()) SelfMaxSDK::CreateBanner();
}
void AdsMgr::LoadInterstitialAds() {
  if (IsInterstitialEnabled()) SelfMaxSDK::LoadInterstitialAds();
}
void AdsMgr::LoadRewardedAds() {
  if (IsVideoEnabled()) SelfMaxSDK::LoadRewardedAds();
}

void AdsMgr::ShowBanner() {
  // Two rows are needed: ad_load_banner, through IsBannerEnabled, permits loading, and ad_banner
  // permits showing. The visibility test avoids asking for a banner that is already up.
  if (IsBannerEnabled() && HasAdRow("ad_banner") && !IsAdFree() && !NativeBridge::State().bannerVisible)
    NativeBridge::ShowBanner();
}

// Tells whether space should be kept for a banner, so it asks for a loaded one rather than a
// visible one.
bool AdsMgr::IsBannerShowable() { return !IsAdFree() && HasAdRow("ad_banner") && NativeBridge::IsBannerLoaded(); }

void AdsMgr::UpdateBannerLayout() {
  if (IsGameScene()) {
    // In a level both heights follow what could be shown, not bannerOnScreen, so the layout has
    // its space before the banner appears.
    SDKInterface::State().bannerShown = IsBannerShowable();
    SDKInterface::State().bottomBannerHeight =
        SDKInterface::State().bannerShown ? static_cast<float>(ScreenUtil::GetBannerHeight(false)) : 0.f;
    SDKInterface::State().middleBannerHeight =
        SDKInterface::State().bannerShown ? static_cast<float>(ScreenUtil::GetBannerHeight(true)) : 0.f;
  } else {
    // Outside a level the scene keeps no banner; one a view shows anyway still covers the screen's
    // bottom, and the main view stands on it.
    SDKInterface::State().bannerShown = false;
    SDKInterface::State().middleBannerHeight = 0.f;
    SDKInterface::State().bottomBannerHeight = bannerOnScreen ? static_cast<float>(ScreenUtil::GetBannerHeight(false)) : 0.f;
  }
}

void AdsMgr::OnBannerShownOrHidden(bool shown) {
  // The flag must be set before the layout update below, since outside a level the bottom height
  // is derived from it.
  GameContext::Current().Get<AdsMgr>().bannerOnScreen = shown;
  // In a level only the flag changes; the heights there do not depend on it.
  if (IsGameScene()) return;
  if (shown) ScreenUtil::LoadBannerHeight(false);  // the network knows the height once it shows one
  // The old height is kept so that views are resized only when the bottom height really changes.
  const float before = SDKInterface::State().bottomBannerHeight;
  SDKInterface::UpdateBannerLayout();
  if (SDKInterface::State().bottomBannerHeight != before) UIMgr::Instance().ResizeAll();
}

// ---- flows ----

void AdsMgr::PlayRewardedVideo(const std::string& placement) {
  // Tracked ahead of the gates, so a click counts even when no video can play.
  SDKInterface::TrackTA("ad_click_button", [&](TaProperties& p) { p.Add("view_reason", placement); });
  Log::InfoFormat("Play Video {0}", engine::Args{std::any(placement)});
  // A disabled format returns silently; the toast below is only for an enabled video that is not
  // ready.
  if (!IsVideoEnabled()) return;
  if (IsRewardedReady(placement)) {
    // Stored before the show call because the video handlers take the placement from here.
    SDKInterface::State().currentRewardedPlacement = placement;
    // A provisional start: OnVideoShown sets it again when the video appears, while LastVideoTime
    // keeps the moment of the request.
    videoStartTime = engine::Time::Now();
    PDS::SetInt(K::PlayVideoCountLogin, PDS::GetInt(K::PlayVideoCountLogin) + 1);
    PDS::SetBool(K::IsPlayingVideo, true);
    PDS::SetDateTime(K::LastVideoTime, videoStartTime);
    NativeBridge::ShowRewarded(placement);
  } else {
    Log::Info("failed");
    if (UIViewRoot* root = UIViewRoot::InstanceIfAlive()) root->ShowToast("NoAds", true);
  }
}

void AdsMgr::PlayInterstitial(const std::string& placement) {
  // Nothing is counted in this method; the interstitial bookings wait for OnInterstitialShown, so
  // a request that shows nothing leaves the counters alone.
  if (!IsInterstitialEnabled() || IsAdFree()) return;
  Log::InfoFormat("PlayInterstitial {0}", engine::Args{std::any(placement)});
  SDKInterface::State().currentInterstitialPlacement = placement;
  NativeBridge::ShowInterstitial(placement);
}

// ---- bookings ----

void AdsMgr::OnInterstitialShown() {
  PDS::SetInt(K::PlayInterstitialCountLogin, PDS::GetInt(K::PlayInterstitialCountLogin) + 1);
  PDS::SetBool(K::IsPlayingInterstitial, true);
  PDS::SetDateTime(K::LastInterstitialTime, engine::Time::Now());
  auto& ints = UserSegmentCounters::IntCounter();
  // One series feeds both properties, summed with 1 and with 3. The addition comes first so that
  // this ad is part of both sums.
  ints.AddToday("u_lv_times_nsg_d3", 1);
  SetTaInt("u_lv_times_nsg_d1", ints.Sum("u_lv_times_nsg_d3", 1));
  SetTaInt("u_lv_times_nsg_d3", ints.Sum("u_lv_times_nsg_d3", 3));
  // The daily and total counts must be stored before TrackAdCountEvents at the end, which reads
  // them back to detect milestones.
  PDS::SetInt(K::DailyInterstitialTimes, PDS::GetInt(K::DailyInterstitialTimes) + 1);
  PDS::SetInt(K::TotalInterstitialTimes, PDS::GetInt(K::TotalInterstitialTimes) + 1);
  interstitialCount += 1;
  UserDataMgr::interstitialsSinceRemoveAdsPop() += 1;
  SetTaInt("u_ad_ngs_times", PDS::GetInt(K::TotalInterstitialTimes));
  SDKInterface::TrackTA("ad_start", [](TaProperties& p) {
    p.Add("ad_type", 1);
    p.Add("view_reason", Placement(SDKInterface::State().currentInterstitialPlacement));
    p.Add("level_id", PDS::GetInt(K::CurLevel));
  });
  SDKInterface::TrackAdCountEvents(false);
}

void AdsMgr::OnInterstitialHidden() { PDS::SetBool(K::IsPlayingInterstitial, false); }

void AdsMgr::OnVideoShown(const std::string& networkName) {
  // The comparison is exact and case-sensitive; a network with another name sends no impression
  // event but still gets ad_start.
  if (networkName == "facebook") ConversionEventTracker::TrackRepeat("2_facebook_video_imp");
  else if (networkName == "admob") ConversionEventTracker::TrackRepeat("2_admob_video_imp");
  SDKInterface::TrackTA("ad_start", [](TaProperties& p) {
    p.Add("ad_type", 2);
    p.Add("view_reason", Placement(SDKInterface::State().currentRewardedPlacement));
    p.Add("level_id", PDS::GetInt(K::CurLevel));
  });
  // Restarts the clock so that ad_duration leaves out the wait between the request and the video
  // appearing.
  videoStartTime = engine::Time::Now();
}

void AdsMgr::TrackAdEnd(bool complete) {
  // Uses videoStartTime, so it measures from the display of the video, or from the request if
  // OnVideoShown did not run.
  const double seconds = std::chrono::duration<double>(engine::Time::Now() - videoStartTime).count();
  SDKInterface::TrackTA("ad_end", [&](TaProperties& p) {
    p.Add("ad_duration", seconds);
    p.Add("view_reason", Placement(SDKInterface::State().currentRewardedPlacement));
    p.Add("view_complete", complete);
    p.Add("level_id", PDS::GetInt(K::CurLevel));
  });
}

void AdsMgr::OnVideoCompleted() {
  TrackAdEnd(true);
  PDS::SetBool(K::IsPlayingVideo, false);
  // Only completed videos raise these counts; a cancelled one reports ad_end and its cancel event.
  // As with interstitials, they are stored before the milestone check reads them.
  PDS::SetInt(K::DailyVideoTimes, PDS::GetInt(K::DailyVideoTimes) + 1);
  PDS::SetInt(K::TotalVideoTimes, PDS::GetInt(K::TotalVideoTimes) + 1);
  auto& ints = UserSegmentCounters::IntCounter();
  ints.AddToday("u_lv_times_video_d3", 1);
  SetTaInt("u_lv_times_video_d1", ints.Sum("u_lv_times_video_d3", 1));
  SetTaInt("u_lv_times_video_d3", ints.Sum("u_lv_times_video_d3", 3));
  // One copy serves both the play record and the final event, so both carry the same name.
  const std::string placement = Placement(SDKInterface::State().currentRewardedPlacement);
  AdRecords::Get().RecordVideoPlay(placement);
  SDKInterface::TrackAdCountEvents(true);
  SetTaInt("u_ad_video_times", PDS::GetInt(K::TotalVideoTimes));
  // Sent last, so listeners that read the counters or the play record find this video already
  // included.
  GameEvents::Send(GameEvents::OnVideoAdOver{placement});
}

void AdsMgr::OnVideoCancelled() {
  TrackAdEnd(false);
  GameEvents::Send(GameEvents::OnVideoAdCancel{Placement(SDKInterface::State().currentRewardedPlacement)});
}

void AdsMgr::OnVideoTapped() {
  SDKInterface::TrackTA("ad_tap",
                        [](TaProperties& p) { p.Add("view_reason", Placement(SDKInterface::State().currentRewardedPlacement)); });
}

void AdsMgr::OnAdRevenue(AdFormatKind kind, float r) {
  auto& floats = UserSegmentCounters::FloatCounter();
  // Shared by interstitials and videos, which differ only in store key, record method and property
  // names. It raises the format's running amount, reports this ad's own price if it is among the
  // first three, and then updates the sums.
  auto book = [&](K amountKey, int (AdRecords::*add)(float), const char* const prices[3], const char* series, const char* ltv,
                  const char* d1) {
    const float a = PDS::GetFloat(amountKey) + r;
    PDS::SetFloat(amountKey, a);
    const int n = (AdRecords::Get().*add)(r);
    // The returned count before adding picks the property: for the second interstitial n is 1,
    // which gives u_lv_time_nsg_price_2. From the fourth ad on n is 3 and no price is sent.
    if (n >= 0 && n < 3) SetTaFloat(prices[n], r);
    floats.AddToday(series, r);
    SetTaFloat(ltv, a);
    SetTaFloat(d1, floats.Sum(series, 1));
    SetTaFloat(series, floats.Sum(series, 3));
  };
  static const char* const kNgsPrices[3] = {"u_lv_time_nsg_price_1", "u_lv_time_nsg_price_2", "u_lv_time_nsg_price_3"};
  static const char* const kVideoPrices[3] = {"u_lv_time_video_price_1", "u_lv_time_video_price_2",
                                              "u_lv_time_video_price_3"};
  if (kind == AdFormatKind::Interstitial)
    book(K::InterstitialAdAmount, &AdRecords::AddInterstitialAdAmount, kNgsPrices, "u_lv_time_nsg_ltv_d3", "u_ad_ngs_ltv",
         "u_lv_time_nsg_ltv_d1");
  else if (kind == AdFormatKind::RewardedVideo)
    book(K::VideoAdAmount, &AdRecords::AddVideoAdAmount, kVideoPrices, "u_lv_time_video_ltv_d3", "u_ad_video_ltv",
         "u_lv_time_video_ltv_d1");
  // The overall ad total takes revenue of every kind, including those that the branches above do
  // not book.
  const float t = PDS::GetFloat(K::TotalAdAmount) + r;
  PDS::SetFloat(K::TotalAdAmount, t);
  if (kind == AdFormatKind::Interstitial || kind == AdFormatKind::RewardedVideo) {
    const float o = PDS::GetFloat(K::AdjustAdAmount);
    // The thresholds need the amount before and after this ad, so the old value is read before the
    // new one is stored. Only interstitials and rewarded videos feed this amount.
    SDKInterface::TrackAdValueThresholds(o, o + r);
    PDS::SetFloat(K::AdjustAdAmount, o + r);
  }
  SetTaFloat("u_ad_ltv", t);
  // Adds payments and ad revenue, using the total that already includes this ad.
  SetTaFloat("u_ltv", PDS::GetFloat(K::TotalPay) + t);
}

// ---- device policy ----

void AdsMgr::ApplyDeviceAdPolicy() {
  const int v = SDKInterface::GetSystemVersion();
  const int m = SDKInterface::GetDeviceMemory();
  Log::InfoFormat("SystemVersion {0} DeviceMemory {1}", engine::Args{std::any(v), std::any(m)});
  // Starts from "allowed, no unit list" so that nothing remains from an earlier run. The three
  // format flags are not reset here: without a usable matching row they keep their present values.
  SDKInterface::State().deviceAdsAllowed = true;
  SDKInterface::State().DeviceAdUnits.reset();
  const GlboalConfigData policy = GlobalConfigMgr::Instance().Get(OnlineParamSection::device_level_policy, {"policy"});
  // A version or memory of zero or less counts as unknown, and then no row is tried.
  if (v > 0 && m > 0 && policy.IsArray()) {
    const nlohmann::json& rows = *policy.Node();
    for (size_t i = 0; i < rows.size(); ++i) {
      const nlohmann::json& row = rows[i];
      if (!row.is_object()) continue;
      // One matching range is enough: with memory bounds 0 and 3, a memory of 2 selects the row
      // whatever the version is.
      const bool match = InRange(m, RowInt(row, "memory_min"), RowInt(row, "memory_max")) ||
                         InRange(v, RowInt(row, "version_min"), RowInt(row, "version_max"));
      if (!match) continue;
      auto showAd = row.find("show_ad");
      if (showAd == row.end() || !showAd->is_array()) {
        // A row that cannot say which units to use is no verdict: the next matching row decides.
        Log::ErrorFormat("device_level_policy第{0}档没有show_ad数组，跳过", engine::Args{std::any(static_cast<int>(i))});
        continue;
      }
      Log::InfoFormat("device_level_policy选择第{0}档", engine::Args{std::any(static_cast<int>(i))});
      // An empty array is a valid verdict meaning no ads, unlike a missing one, which passes the
      // choice to a later row.
      SDKInterface::State().deviceAdsAllowed = !showAd->empty();
      Log::InfoFormat("设备允许广告:{0}", engine::Args{std::any(SDKInterface::State().deviceAdsAllowed)});
      // Exactly one entry "all" leaves DeviceAdUnits unset, and Init then receives a null pointer
      // instead of a list.
      const bool builtIn = showAd->size() == 1 && (*showAd)[0].is_string() && (*showAd)[0].get<std::string>() == "all";
      if (SDKInterface::State().deviceAdsAllowed && !builtIn) {
        std::vector<std::string> units;
        // An entry that is not a string is kept as its JSON text, so the number 123 becomes "123".
        for (const auto& u : *showAd) units.push_back(u.is_string() ? u.get<std::string>() : u.dump());
        SDKInterface::State().DeviceAdUnits = units;
      }
      Log::InfoFormat("设备广告单元:{0}", engine::Args{std::any(FormatUnits(SDKInterface::State().DeviceAdUnits))});
      SDKInterface::State().bannerEnabled = RowBool(row, "enable_banner");
      SDKInterface::State().interstitialEnabled = RowBool(row, "enable_interstitial");
      SDKInterface::State().videoEnabled = RowBool(row, "enable_video");
      // The first usable match decides, so the order of the rows matters.
      break;
    }
  }
  // Checked after the policy so that the device list overrides a row that allowed ads.
  if (SDKInterface::IsForbiddenDevice()) {
    Log::Info("设备列表存在该设备，禁用广告");
    SDKInterface::State().deviceAdsAllowed = false;
  }
  // Runs in every case, even with ads disallowed; the gates do the blocking. The pointer refers to
  // the list inside the shared state, not to a local copy.
  SelfMaxSDK::Init(SDKInterface::State().DeviceAdUnits ? &*SDKInterface::State().DeviceAdUnits : nullptr);
}

bool AdsMgr::IsForbiddenDevice() {
  const std::string d = SDKInterface::GetDeviceInfo();
  // Without a device name or list text the answer is no, so a failed lookup does not switch ads
  // off.
  if (d.empty()) return false;
  const std::optional<std::string> text = PackagedResources::LoadText("AdsForbiddenDevice");
  if (!text || text->empty()) return false;
  auto lower = [](std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  const std::string device = lower(d);
  size_t start = 0;
  // The bound includes the text's size so that a last line without a newline is read. For "a\nb"
  // the starts are 0 and 2, then 4 ends the loop.
  while (start <= text->size()) {
    size_t end = text->find('\n', start);
    if (end == std::string::npos) end = text->size();
    std::string line = text->substr(start, end - start);
    // Lists with CRLF line ends would otherwise never match, because the comparison covers the
    // whole line and ignores only case.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && lower(line) == device) return true;
    start = end + 1;
  }
  return false;
}

// ---- attribution milestones ----

void AdsMgr::TrackAdCountEvents(bool video) {
  // Expects the counts to include the ad being booked, which is why both callers store them first.
  const int vd = PDS::GetInt(K::DailyVideoTimes), vt = PDS::GetInt(K::TotalVideoTimes);
  const int id = PDS::GetInt(K::DailyInterstitialTimes), it = PDS::GetInt(K::TotalInterstitialTimes);
  const engine::DateTime now = engine::Time::Now();
  const engine::DateTime install = PDS::GetDateTime(K::AppInstallTime, true);
  // A clock set to or before the install time fails the first test, so a negative age does not
  // pass as the first day.
  const bool firstDay = now > install && now - install < std::chrono::hours(24);
  // Sends on equality, not on "at least", which works because the callers raise a count by one per
  // ad. A jump from 4 to 6 would skip the milestone at 5.
  auto pick = [](int value, std::initializer_list<std::pair<int, const char*>> table, auto send) {
    for (const auto& [n, name] : table)
      if (value == n) send(name);
  };
  auto once = [](const char* n) { ConversionEventTracker::TrackOnce(n); };
  auto daily = [](const char* n) { ConversionEventTracker::TrackDaily(n); };
  if (video) {
    // Video milestones use the daily tracker for today's count and the once tracker for totals
    // within the first 24 hours.
    pick(vd, {{1, "1_watch1_video_act"}, {3, "1_watch3_video_act"}, {5, "1_watch5_video_act"}, {10, "1_watch10_video_act"},
              {15, "1_watch15_video_act"}, {20, "1_watch20_video_act"}},
         daily);
    if (firstDay)
      pick(vt, {{10, "1_24h_watch10_video_act"}, {15, "1_24h_watch15_video_act"}, {20, "1_24h_watch20_video_act"}}, once);
  }
  // From here videos and interstitials count together, so either kind can complete a milestone: 3
  // videos and 2 interstitials reach 5.
  if (firstDay)
    pick(vt + it, {{5, "1_24h_watch5_ad_act"}, {10, "1_24h_watch10_ad_act"}, {15, "1_24h_watch15_ad_act"}, {20, "1_24h_watch20_ad_act"}},
         once);
  pick(vd + id, {{5, "1_watch5_ad_act"}, {10, "1_watch10_ad_act"}, {15, "1_watch15_ad_act"}, {20, "1_watch20_ad_act"}}, once);
  pick(vt + it, {{10, "1_ad_all_10"}, {15, "1_ad_all_15"}, {20, "1_ad_all_20"}, {25, "1_ad_all_25"}}, once);
}

void AdsMgr::TrackStepCrossings(int a, int b, int step, float value, const std::string& eventName) {
  // Integer division counts the whole steps below each amount, and one event goes out per step
  // newly reached. From 4 to 11 with step 5 the quotients are 0 and 2, so two events are sent. An
  // unchanged or lower amount sends none; step must not be zero.
  for (int k = a / step; k < b / step; ++k) ConversionEventTracker::TrackValue(eventName, value);
}

void AdsMgr::TrackAdValueThresholds(float oldAmount, float newAmount) {
  // Works on running totals in whole hundredths, so tiny revenues add up: going from 0.008 to
  // 0.012 crosses the first hundredth. From 0.034 to 0.052 the bounds are 3 and 5, which sends two
  // events for step 1, one each for steps 2, 4 and 5, and none for step 3.
  const int a = static_cast<int>(std::floor(oldAmount * 100.f));
  const int b = static_cast<int>(std::floor(newAmount * 100.f));
  struct Step {
    int cents;
    float value;
    const char* name;
  };
  static constexpr Step kSteps[] = {{1, 0.01f, "2_ad_value_001"}, {2, 0.02f, "2_ad_value_002"}, {3, 0.03f, "2_ad_value_003"},
                                    {4, 0.04f, "2_ad_value_004"}, {5, 0.05f, "2_ad_value_005"}, {10, 0.1f, "2_ad_value_010"},
                                    {50, 0.5f, "2_ad_value_050"}, {100, 1.0f, "2_ad_value_100"}};
  for (const Step& s : kSteps) TrackStepCrossings(a, b, s.cents, s.value, s.name);
}

// ---- install ----

void InstallAds(GameContext& game) {
  // Both objects belong to the game context and are handed over by address, so calls through the
  // service and the port reach the same instances as Get.
  SDKInterface::SetAdService(&game.Get<AdsMgr>());
  Port<AdRecordsPort>::Install(&game.Get<AdRecords>());
  // Clearing first keeps tokens of an earlier install from surviving when the current settings no
  // longer list them.
  ConversionEventTracker::tokens().clear();
  for (const auto& [name, token] : PlatformSettings::Get().attribution.eventTokens)
    ConversionEventTracker::tokens()[name] = token;
}
