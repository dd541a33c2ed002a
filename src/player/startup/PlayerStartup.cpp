/*
 * Prepares the player data store at start-up and reports the launch. The early step settles the
 * language, device memory and log switch; the later one writes first-run defaults or fills the
 * gaps of a partly set up store, then updates version, login and open counters. The launch event
 * goes out in the middle of that step, because it reports counters of the previous session that
 * are cleared right after. Facts about the previous login are kept in the current GameContext, so
 * a return from the background can send them again.
 */
#include "src/player/startup/PlayerStartup.h"

#include <chrono>
#include <cmath>
#include <string>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "platform/SDKInterface.h"
#include "src/core/GameContext.h"
#include "src/core/Log.h"
#include "src/core/gameutil/Calendar.h"
#include "src/player/PlayerDataStore.h"
#include "src/player/counters/UserSegmentCounters.h"
#include "src/player/events/EventManagerPorts.h"
#include "src/player/gameutil/GameUtilItems.h"
#include "src/player/items/UserDataMgr.h"
#include "src/player/records/PlayerNameGenerator.h"
#include "src/player/timed/PrivilegeRegistry.h"

using K = PlayerDataKey;

namespace {

// A portrait of 1..10 until the portrait catalogue picks one.
int RandomPortraitId() { return engine::Random::Range(1, 11); }

int64_t UnixSeconds(engine::DateTime local) { return UIUtil::ToUnixSeconds(local); }

// The coins, lives and props a new player starts with; `onlyAbsent` keeps every stored count.
void WriteItemDefaults(bool onlyAbsent) {
  // With onlyAbsent, a stored count of 0 is kept too, since the test is whether the key exists and
  // not its value.
  auto put = [&](K k, int v) {
    if (!onlyAbsent || !PlayerDataStore::HasKey(k)) PlayerDataStore::SetInt(k, v);
  };
  put(K::Coin, 1000);
  put(K::Life, GameUtil::GetMaxLives());
  for (K k : {K::Prop1, K::Prop2, K::Prop3, K::Prop4, K::PreProp1, K::PreProp2, K::PreProp3}) put(k, 3);
}

// A store that says it was set up but was never through a first run (no install time): a folder made
// by hand or by a tool with only `HasInit` and a level. The player keeps what the folder holds and
// gets a new player's defaults for the rest, so lives, coins, props and the timers that count from
// the install time work as after a real first run.
void CompleteHandMadeStore(engine::DateTime now, int version) {
  // The install time is the mark of a real first run, so a normal store leaves here at once.
  // Writing it below also means this completion happens only once per store.
  if (PlayerDataStore::HasKey(K::AppInstallTime)) return;
  Log::Warning("PlayerStartup: a store set up without an install time; writing the first-run defaults it lacks");
  PlayerDataStore::SetDateTime(K::AppInstallTime, now);
  if (!PlayerDataStore::HasKey(K::FirstVersionCode)) PlayerDataStore::SetInt(K::FirstVersionCode, version);
  if (!PlayerDataStore::HasKey(K::CurLevel)) PlayerDataStore::SetInt(K::CurLevel, 1);
  if (!PlayerDataStore::HasKey(K::RoundCompCnt)) PlayerDataStore::SetInt(K::RoundCompCnt, -1);
  WriteItemDefaults(true);
}

}  // namespace

void PlayerStartup::InitSettings() {
  // HasInit is written only by InitPlayerData, so this step has to run before it on a first run
  // for the default language to be set this early.
  if (!PlayerDataStore::HasKey(K::HasInit)) PlayerDataStore::SetInt(K::CurrentLanguage, GameUtil::GetSystemLanguageIndex());
  // A device memory of 0 means the native bridge has not answered (or there is none): keeping it
  // would stop every later start from storing the real value.
  if (!PlayerDataStore::HasKey(K::SystemMemory)) {
    int memory = SDKInterface::GetDeviceMemory();
    if (memory > 0) PlayerDataStore::SetInt(K::SystemMemory, memory);
  }
  // Without a stored switch, the log keeps the setting it already has.
  if (PlayerDataStore::HasKey(K::EnableLog)) Log::enabled() = PlayerDataStore::GetBool(K::EnableLog);
}

void PlayerStartup::InitPlayerData() {
  // One moment is used for the whole step, so the install time, day counts and login time written
  // below agree with each other.
  const engine::DateTime now = engine::Time::Now();
  const int version = SDKInterface::GetAppVersionCode();

  if (!PlayerDataStore::HasKey(K::HasInit)) {
    PlayerDataStore::SetDateTime(K::AppInstallTime, now);
    PlayerDataStore::SetInt(K::CurrentLanguage, GameUtil::GetSystemLanguageIndex());
    PlayerDataStore::SetInt(K::FirstVersionCode, version);
    PlayerDataStore::SetInt(K::CurLevel, 1);
    SDKInterface::SetTa([](TaProperties& p) { p.Add("u_lv_max", 1); });
    SDKInterface::SetTa([](TaProperties& p) { p.Add("c_iap_gap_lv", -1); });

    // Writes every count without looking at what is stored. It must come before the properties
    // below, which read the counts back from the store.
    WriteItemDefaults(false);
    SDKInterface::SetTa([](TaProperties& p) {
      p.Add("u_coin", PlayerDataStore::GetInt(K::Coin));
      p.Add("u_find", PlayerDataStore::GetInt(K::Prop1));
      p.Add("u_magic", PlayerDataStore::GetInt(K::Prop2));
      p.Add("u_fan", PlayerDataStore::GetInt(K::Prop3));
      p.Add("u_freeze", PlayerDataStore::GetInt(K::Prop4));
      p.Add("u_magnet", PlayerDataStore::GetInt(K::PreProp1));
      p.Add("u_clock", PlayerDataStore::GetInt(K::PreProp2));
      p.Add("u_double", PlayerDataStore::GetInt(K::PreProp3));
    });

    const engine::DateTime install = PlayerDataStore::GetDateTime(K::AppInstallTime);
    const GameUtil::DateParts d = GameUtil::Parts(install);
    // Packs the date into eight digits with zeros kept: 1 July 2024 gives 20240000 + 700 + 1 =
    // 20240701.
    const std::string installDate = std::to_string(d.year * 10000 + d.month * 100 + d.day);
    SDKInterface::SetTAOnce([&](TaProperties& p) { p.Add("first_login_time", UnixSeconds(install)); });
    SDKInterface::SetTAOnce([](TaProperties& p) { p.Add("u_player_id", SDKInterface::GetUniqueId()); });
    SDKInterface::SetTAOnce([](TaProperties& p) { p.Add("u_device_model", SDKInterface::GetDeviceInfo()); });
    SDKInterface::SetTAOnce([](TaProperties& p) { p.Add("cg_lanuage", SDKInterface::GetLanguage()); });
    SDKInterface::SetTAOnce([&](TaProperties& p) { p.Add("cg_install_data", installDate); });
    SDKInterface::SetTAOnce([](TaProperties& p) { p.Add("cg_platform", SDKInterface::GetPlatform()); });
    SDKInterface::SetTAOnce([](TaProperties& p) { p.Add("cg_country", SDKInterface::GetCountry()); });
    SDKInterface::SetTAOnce([&](TaProperties& p) { p.Add("cg_version_code_first", version); });
    SDKInterface::SetTAOnce([](TaProperties& p) { p.Add("cg_android_version", SDKInterface::GetSystemVersion()); });

    PlayerDataStore::SetInt(K::RoundCompCnt, -1);
    // Set after the other first-run values, so a run that ends before this point takes the
    // first-run branch again at the next start.
    PlayerDataStore::SetInt(K::HasInit, 1);
  } else {
    CompleteHandMadeStore(now, version);
  }

  // The native bridge is up now; a memory that could not be read at the first frame is read here.
  if (!PlayerDataStore::HasKey(K::SystemMemory)) {
    int memory = SDKInterface::GetDeviceMemory();
    if (memory > 0) PlayerDataStore::SetInt(K::SystemMemory, memory);
  }
  // The flag makes this a one-time report. If the memory is still unknown, the flag stays unset
  // and a later start sends it once the value is stored.
  if (!PlayerDataStore::GetBool(K::SystemMemoryUpload) && PlayerDataStore::HasKey(K::SystemMemory)) {
    SDKInterface::SetTa([](TaProperties& p) { p.Add("cg_device_memory", PlayerDataStore::GetInt(K::SystemMemory)); });
    PlayerDataStore::SetBool(K::SystemMemoryUpload, true);
  }

  // Stands outside the first-run branch, so an older or hand-made store without a name gets one as
  // well.
  if (!PlayerDataStore::HasKey(K::Name)) {
    PlayerDataStore::SetString(K::Name, PlayerNameGenerator::Generate());
    SDKInterface::SetTa([](TaProperties& p) { p.Add("u_player_name", PlayerDataStore::GetString(K::Name)); });
  }

  // Runs only when the version code rises; the same or a lower code leaves the stored code and the
  // counters as they are.
  if (PlayerDataStore::GetInt(K::CurVersionCode) < version) {
    PlayerDataStore::SetInt(K::GraduateActivityCycle, 0);
    PlayerDataStore::SetInt(K::CurVersionCode, version);
    PlayerDataStore::SetInt(K::UpdateShowTimes, 0);
    SDKInterface::SetTa([&](TaProperties& p) { p.Add("cg_version_code", version); });
  }

  // On a device that cannot vibrate the setting is turned to disabled. The check for 0 avoids
  // writing it again at each start.
  if (!SDKInterface::CanVibrate() && PlayerDataStore::GetInt(K::DisableShake) == 0)
    PlayerDataStore::SetInt(K::DisableShake, 1);

  if (!PlayerDataStore::HasKey(K::PortraitId)) PlayerDataStore::SetInt(K::PortraitId, RandomPortraitId());
  // The privilege matters only at the moment the default is chosen; a frame already stored is
  // never replaced here.
  if (!PlayerDataStore::HasKey(K::FrameId)) PlayerDataStore::SetInt(K::FrameId, PrivilegeRegistry::GoldPortraitPrivilege().IsActive() ? 6 : 1);

  const int curLevel = PlayerDataStore::GetInt(K::CurLevel);
  // A star total below the level number is replaced by an estimate of 1.8 to 2.3 stars per level.
  // At level 50 a factor of 2.0 gives 100. From level 1 up the floored result is at least the
  // level, so the estimate is not drawn again at the next start unless the level has overtaken the
  // total.
  if (PlayerDataStore::GetInt(K::TotalStar) < curLevel) {
    float r = engine::Random::Range(1.8f, 2.3f);
    PlayerDataStore::SetInt(K::TotalStar, static_cast<int>(std::floor(r * static_cast<float>(curLevel))));
  }

  UserDataMgr::shownCrownLv() = PlayerDataStore::GetInt(K::CrownLv);

  SDKInterface::SetTa([&](TaProperties& p) { p.Add("last_login_time", UnixSeconds(now)); });

  const engine::DateTime install = PlayerDataStore::GetDateTime(K::AppInstallTime, true);
  SDKInterface::SetTa([&](TaProperties& p) { p.Add("u_day", UIUtil::DaysBetween(now, install)); });

  // Counted before the launch event is sent, so playgame_count includes this start.
  const int openTimes = PlayerDataStore::GetInt(K::OpenTimes) + 1;
  PlayerDataStore::SetInt(K::OpenTimes, openTimes);
  SDKInterface::SetTa([&](TaProperties& p) { p.Add("u_open_times", openTimes); });
  PlayerDataStore::SetInt(K::OpenTimesDaily, PlayerDataStore::GetInt(K::OpenTimesDaily) + 1);

  // Today's open is added before the two sums are read, so both include it. The d1 figure has no
  // counter of its own: it is a shorter sum over the d3 counter.
  UserSegmentCounters::IntCounter().AddToday("u_lv_time_open_d3", 1);
  SDKInterface::SetTa([](TaProperties& p) { p.Add("u_lv_time_open_d1", UserSegmentCounters::IntCounter().Sum("u_lv_time_open_d3", 1)); });
  SDKInterface::SetTa([](TaProperties& p) { p.Add("u_lv_time_open_d3", UserSegmentCounters::IntCounter().Sum("u_lv_time_open_d3", 3)); });

  // Compares calendar days, not elapsed hours: a login at 23:50 followed by one at 00:10 counts a
  // new active day, while a second start on the same day does not. LoginTime must still hold the
  // previous login here.
  if (UIUtil::DateOnly(now) > UIUtil::DateOnly(PlayerDataStore::GetDateTime(K::LoginTime, true))) {
    const int activeDays = PlayerDataStore::GetInt(K::ActiveDays) + 1;
    PlayerDataStore::SetInt(K::ActiveDays, activeDays);
    SDKInterface::SetTa([&](TaProperties& p) { p.Add("u_day_n", activeDays); });
  }

  // A player who has no recorded login is measured from the install time instead.
  const engine::DateTime previous = PlayerDataStore::HasKey(K::LoginTime)
                                        ? PlayerDataStore::GetDateTime(K::LoginTime, true)
                                        : PlayerDataStore::GetDateTime(K::AppInstallTime, true);
  const int gap = UIUtil::DaysBetween(now, previous);
  PlayerDataStore::SetInt(K::LoginGap, gap);
  SDKInterface::SetTa([&](TaProperties& p) { p.Add("u_day_gap", gap); });

  // Keeps fractions of an hour until the floor below, so 90 minutes is 1.5 here and is reported as
  // 1.
  const double hours = std::chrono::duration<double, std::ratio<3600>>(now - previous).count();
  LaunchFacts& launch = Launch();
  launch.HoursSinceLastLogin = static_cast<float>(std::floor(hours));
  // Whole minutes only: a stored 150 gives 2.
  launch.LastLoginPlayMinutes = std::floor(PlayerDataStore::GetFloat(K::GameTimeLogin) / 60.f);

  // Must stay after the launch facts are filled and before the resets below. Sent later, the event
  // would report zero levels, wins and videos for the last session.
  TrackLaunch(true);

  PlayerDataStore::SetInt(K::EnterLevelCountLogin, 0);
  PlayerDataStore::SetInt(K::WinCountLogin, 0);
  PlayerDataStore::SetBool(K::IsPlayingVideo, false);
  PlayerDataStore::SetBool(K::IsPlayingInterstitial, false);
  PlayerDataStore::SetInt(K::PlayVideoCountLogin, 0);
  PlayerDataStore::SetInt(K::PlayInterstitialCountLogin, 0);
  // Written after everything that reads the previous login; any earlier and the day gap, the hours
  // and the active-day check would compare now with itself.
  PlayerDataStore::SetDateTime(K::LoginTime, now);

  // The season of the first summer ended at a fixed moment: an end time stored before it is moved
  // to that moment while it has not passed yet.
  const engine::DateTime seasonCut = GameUtil::MakeDate(2024, 7, 1, 8, 0, 0);
  // The time test comes first, so once the moment has passed the port is no longer asked. An end
  // time at or after the cut is left alone.
  if (engine::Time::UtcNow() < seasonCut && Port<SeasonPassMgrPort>::Get().IsRunning() &&
      PlayerDataStore::GetDateTime(K::SeasonEndTime, true) < seasonCut)
    PlayerDataStore::SetDateTime(K::SeasonEndTime, seasonCut);
}

// Reads the store at the time of the call. After a return from the background the level and video
// counts are therefore those gathered since the cold start, while the two launch facts still
// describe the login before it.
void PlayerStartup::TrackLaunch(bool cold) {
  const LaunchFacts& launch = Launch();
  SDKInterface::TrackTA("launch_custom", [cold, &launch](TaProperties& p) {
    p.Add("level_id", PlayerDataStore::GetInt(K::CurLevel));
    p.Add("activity_day", PlayerDataStore::GetInt(K::ActiveDays));
    p.Add("playgame_count", PlayerDataStore::GetInt(K::OpenTimes));
    // Zero if InitPlayerData has not yet run in this context, as is the play time below.
    p.Add("distance_last_launch", launch.HoursSinceLastLogin);
    p.Add("last_play_time", launch.LastLoginPlayMinutes);
    p.Add("last_play_level_count", PlayerDataStore::GetInt(K::EnterLevelCountLogin));
    p.Add("last_win_count", PlayerDataStore::GetInt(K::WinCountLogin));
    p.Add("last_failed_count", PlayerDataStore::GetInt(K::FailCount));
    p.Add("last_life_count", UserDataMgr::GetItemCount(ItemId::Life));
    p.Add("last_is_play_video", PlayerDataStore::GetBool(K::IsPlayingVideo));
    p.Add("last_is_play_interstial", PlayerDataStore::GetBool(K::IsPlayingInterstitial));
    p.Add("last_play_video_count", PlayerDataStore::GetInt(K::PlayVideoCountLogin));
    p.Add("last_play_interstial_count", PlayerDataStore::GetInt(K::PlayInterstitialCountLogin));
    p.Add("launch_mode", cold ? "cold" : "hot");
  });
}

// Returns a reference to the one record of the current context, which is how values set by
// InitPlayerData reach later TrackLaunch calls.
PlayerStartup::LaunchFacts& PlayerStartup::Launch() { return GameContext::Current().Get<LaunchFacts>(); }
