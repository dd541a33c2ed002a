/*
 * Decides when a graduate cycle may start, joins it, supplies its round levels and ends it with a
 * reward. The cycle's state, end time, number and round count live in PlayerDataStore, while the
 * rivals' rows come from RaceGroups under kSlot. JoinTask stores the new cycle only after a group
 * was joined; the cycle then stays running, even past its end time, until Finish pays and clears
 * it. Remote settings for the app's version code give the end date and the cycle limit.
 */
#include "src/events/races/GraduateMgr.h"

#include <charconv>
#include <sstream>
#include <string>

#include "platform/SDKInterface.h"
#include "src/core/FrameTask.h"
#include "src/core/Log.h"
#include "src/core/ZEventSystem.h"
#include "src/core/data/DataFileLoader.h"
#include "src/core/gameutil/Calendar.h"
#include "src/core/gameutil/PopupAnim.h"
#include "src/core/ids/event/OnRefreshGraduate.h"
#include "src/events/races/RaceGroups.h"
#include "src/levels/LevelRepository.h"
#include "src/player/PlayerDataStore.h"
#include "src/player/backend/VelmoraDataFields.h"
#include "src/player/config/GlobalConfigMgr.h"
#include "src/player/items/RewardGrant.h"
#include "src/player/items/UserDataMgr.h"

using PDS = PlayerDataStore;
using K = PlayerDataKey;

namespace {

// Accepts only text that is a number from start to end: "12" gives 12, while "", "12a", " 12" and
// values too large for int give nullopt.
std::optional<int> ParseInt(std::string_view text) {
  int value = 0;
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || p != end) return std::nullopt;
  return value;
}

std::vector<std::string> Split(const std::string& text, char sep) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(text);
  while (std::getline(in, part, sep)) parts.push_back(part);
  // getline reports no empty part after a final separator, so it is added here: "a,b," gives three
  // parts, the last one empty. Empty text gives no parts at all.
  if (!text.empty() && text.back() == sep) parts.emplace_back();
  return parts;
}

}  // namespace

bool GraduateMgr::IsRunning() const { return PDS::GetInt(K::GraduateActivityState) > 0; }

bool GraduateMgr::IsExpired() const {
  // True only between the end time and Finish: a cycle that is over but not yet paid still counts
  // as running.
  return IsRunning() && engine::Time::UtcNow() >= PDS::GetDateTime(K::GraduateActivityEndTime);
}

std::chrono::seconds GraduateMgr::GetTimeLeft() const {
  return engine::SecondsBetween(engine::Time::UtcNow(), PDS::GetDateTime(K::GraduateActivityEndTime));
}

void GraduateMgr::ShowTimeLeft(engine::RichText* label) const {
  GameUtil::SetCountdownText(label, static_cast<float>(GetTimeLeft().count()));
}

bool GraduateMgr::ReadEndDate(int& year, int& month, int& day) {
  // The -1 values stay in place whenever false is returned.
  year = month = day = -1;
  const std::string version = std::to_string(SDKInterface::GetAppVersionCode());
  const std::string text =
      GlobalConfigMgr::Instance().Get(OnlineParamSection::graduate_activity_endtime, {version, "end_time"}).GetString();
  if (text.empty()) return false;
  const std::vector<std::string> parts = Split(text, '-');
  if (parts.size() < 3) return false;
  // A part that is no number becomes 0 and the function still returns true, so callers must check
  // the ranges of month and day before using the date.
  year = ParseInt(parts[0]).value_or(0);
  month = ParseInt(parts[1]).value_or(0);
  day = ParseInt(parts[2]).value_or(0);
  return true;
}

engine::DateTime GraduateMgr::GetCycleEndTime() const {
  int y = 0, m = 0, d = 0;
  // A configured date that is no calendar date (month 0, say) counts as no date.
  if (ReadEndDate(y, m, d) && m >= 1 && m <= 12 && d >= 1 && d <= GameUtil::DaysInMonth(y, m))
    return GameUtil::MakeDate(y, m, d) + std::chrono::days(kCycleDays * PDS::GetInt(K::GraduateActivityCycle));
  return engine::Time::UtcNow() + std::chrono::days(kCycleDays);
}

engine::DateTime GraduateMgr::GetGroupStartTime() const {
  int y = 0, m = 0, d = 0;
  // Without a usable date, the 14 days added here and taken off below cancel out, so the group
  // starts now.
  const engine::DateTime date = ReadEndDate(y, m, d) && m >= 1 && m <= 12 && d >= 1 && d <= GameUtil::DaysInMonth(y, m)
                                    ? GameUtil::MakeDate(y, m, d)
                                    : engine::Time::UtcNow() + std::chrono::days(kCycleDays);
  return date - std::chrono::days(kCycleDays);
}

bool GraduateMgr::IsAvailable() const {
  // A running cycle stays available whatever the checks below say, so a changed remote setting
  // cannot hide a cycle the player is in.
  if (IsRunning()) return true;
  if (PDS::GetInt(K::CurLevel) <= levels::LevelRepository::GetMaxLevel()) return false;
  const std::string version = std::to_string(SDKInterface::GetAppVersionCode());
  const int maxCycle =
      GlobalConfigMgr::Instance().Get(OnlineParamSection::graduate_activity_endtime, {version, "max_cycle"}).GetInt();
  // The stored number counts the cycles joined so far: with a max_cycle of 3, a player who has
  // joined three gets no fourth.
  if (PDS::GetInt(K::GraduateActivityCycle) >= maxCycle) return false;
  return engine::Time::UtcNow() < GetCycleEndTime();
}

int GraduateMgr::GetMyRank() const {
  const std::vector<VelmoraDefine::RankField> rows = RaceGroups::Current().Rows(kSlot);
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].IsMe) return static_cast<int>(i) + 1;
  // Places count from 1, so 0 means the player is not among the rows.
  return 0;
}

PropConfig GraduateMgr::GetRankReward(int place) const {
  static const PropConfig kTable[10] = {{ItemId::Coin, 500}, {ItemId::Coin, 300}, {ItemId::Coin, 200},
                                        {ItemId::Prop1, 3},  {ItemId::Prop1, 3},  {ItemId::Prop1, 3},
                                        {ItemId::Prop1, 2},  {ItemId::Prop1, 2},  {ItemId::Prop1, 2},
                                        {ItemId::Prop1, 2}};
  // Only a negative place is replaced by the player's own. Zero, the unranked result of GetMyRank,
  // gives index -1 and so an empty reward; place 1 gives index 0, the 500 coins.
  if (place < 0) place = GetMyRank();
  const int index = place - 1;
  if (index < 0 || index >= 10) return PropConfig{};
  return kTable[index];
}

void GraduateMgr::LoadRounds() const {
  if (rounds_) return;
  // The list is created before the file is read, so an empty result is remembered too and the file
  // is not read again on every call.
  rounds_.emplace();
  std::string text = DataFileLoader::LoadText("", "graduate_level", "txt");
  // Line ends may be CR LF; a leftover CR would make ParseInt reject the last field of each line.
  std::erase(text, '\r');
  for (const std::string& line : Split(text, '\n')) {
    const std::vector<std::string> fields = Split(line, ',');
    if (fields.empty()) continue;
    const std::optional<int> id = ParseInt(fields[0]);
    // Lines that do not start with a number, such as a heading, are skipped and take no index.
    if (!id) continue;
    GraduateRoundLevel round{*id, 0};
    if (fields.size() > 1) {
      // Any kind other than 1 or 2, or an unreadable one, leaves the round at 0.
      const std::optional<int> kind = ParseInt(fields[1]);
      if (kind == 1 || kind == 2) round.kind = *kind;
    }
    rounds_->push_back(round);
  }
}

int GraduateMgr::GetRoundLevelCount() {
  LoadRounds();
  return static_cast<int>(rounds_->size());
}

const GraduateRoundLevel* GraduateMgr::GetRoundEntry(int index) const {
  if (index < 0) return nullptr;
  LoadRounds();
  const int count = static_cast<int>(rounds_->size());
  if (count <= 0) {
    Log::Error("GetRoundLevelFailed, no level");
    return nullptr;
  }
  // The list repeats without end: with 5 levels, index 7 gives entry 2. The pointer stays valid
  // because the list does not change once loaded.
  return &(*rounds_)[static_cast<size_t>(index % count)];
}

std::optional<levels::LevelData> GraduateMgr::GetRoundLevelWithFlag(int index, bool& exhausted) {
  // Set first, so the caller reads false even when there is no entry to load.
  exhausted = false;
  const GraduateRoundLevel* entry = GetRoundEntry(index);
  if (!entry) return std::nullopt;
  return levels::LevelRepository::LoadLevelVariant(LevelKind::Round, entry->levelId, exhausted);
}

std::optional<levels::LevelData> GraduateMgr::GetRoundLevel(int index) {
  bool exhausted = false;
  return GetRoundLevelWithFlag(index, exhausted);
}

int GraduateMgr::GetRoundLevelKind(int index) const {
  const GraduateRoundLevel* entry = GetRoundEntry(index);
  return entry ? entry->kind : 0;
}

bool GraduateMgr::HasRoundLevel(int index) const { return GetRoundEntry(index) != nullptr; }

engine::Routine GraduateMgr::JoinTask() { return WaitSharedTask(&joinTask_, [] { return JoinBody(); }); }

engine::Routine GraduateMgr::JoinBody() {
  GraduateMgr& mgr = GraduateMgr::Instance();
  if (mgr.IsRunning() || !mgr.IsAvailable()) co_return;
  // An id left from an earlier cycle would make the check after the join pass even though the join
  // had failed.
  RaceGroups::Current().ClearGroupId(kSlot);
  const engine::DateTime start = mgr.GetGroupStartTime();
  const GameUtil::DateParts p = GameUtil::Parts(start);
  // The group ends two months after its start. Month 12 becomes 14, which is month 2 of the next
  // year, and day 31 is cut to that month's last day.
  const int month = p.month + 2;
  const int year = p.year + (month - 1) / 12;
  const int m = (month - 1) % 12 + 1;
  const int day = std::min(p.day, GameUtil::DaysInMonth(year, m));
  const engine::DateTime end = GameUtil::MakeDate(year, m, day, p.hour, p.minute, p.second);
  co_yield RaceGroups::Current().Join(kSlot, start, end, false, 0, true, UserDataMgr::BuildRoundRankShowFields());
  if (RaceGroups::Current().GroupId(kSlot).empty()) co_return;  // the join failed: nothing changes
  GraduateMgr& again = GraduateMgr::Instance();
  PDS::SetInt(K::GraduateActivityState, 1);
  // Must come before the cycle number goes up, because GetCycleEndTime adds 14 days per joined
  // cycle: the first join sees 0 and ends on the configured date itself.
  PDS::SetDateTime(K::GraduateActivityEndTime, again.GetCycleEndTime());
  PDS::SetInt(K::RoundCompCnt, 0);
  Port<PlayerBackend>::Get().SaveData({VelmoraDefine::IntDataField{"RoundCompCnt", 0}});
  RaceGroups::Current().Save(kSlot, {VelmoraDefine::IntDataField{"RoundCompCnt", 0}});
  PDS::SetInt(K::GraduateActivityCycle, PDS::GetInt(K::GraduateActivityCycle) + 1);
  // Sent last, so listeners already read the new state, end time and number.
  ZEventSystem::DispatchEvent(GameEventIds::OnRefreshGraduate);
}

void GraduateMgr::Finish(int place) {
  // A cycle pays once: a second end (a repeated tap before the result closes) finds none running.
  if (!IsRunning()) {
    Log::Warning("GraduateMgr.Finish: no cycle running");
    return;
  }
  const PropConfig reward = GetRankReward(place);  // the place is read before the cycle's keys change
  // The end of the cycle and its reward are one write.
  std::vector<PropConfig> list;
  if (reward.Type != ItemId::None) list.push_back(reward);
  // Pay is called even with an empty list, because the callback that ends the cycle goes with it;
  // a player without a reward must still leave the cycle.
  RewardGrant::Pay("graduate", list, ItemChangeReason::Graduate, [] {
    PDS::SetInt(K::GraduateActivityState, 0);
    PDS::SetInt(K::RoundCompCnt, -1);
  });
  Port<PlayerBackend>::Get().SaveData({VelmoraDefine::IntDataField{"RoundCompCnt", -1}});
  ZEventSystem::DispatchEvent(GameEventIds::OnRefreshGraduate);
}
