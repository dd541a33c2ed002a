// The player's own records of UserDataMgr: level records, event lists, overrides, challenges, gifts, frames.
#include <algorithm>
#include <exception>
#include <limits>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/JsonText.h"
#include "platform/SDKInterface.h"
#include "src/core/Log.h"
#include "src/core/Port.h"
#include "src/player/PlayerDataStore.h"
#include "src/player/gameutil/GameUtilItems.h"
#include "src/player/config/GlobalConfigMgr.h"
#include "src/player/items/UserDataCache.h"
#include "src/player/items/UserDataMgr.h"

using K = PlayerDataKey;
using PDS = PlayerDataStore;

namespace {

// The lists and the override record used below live in this shared cache, so a change made through
// one method is seen by the others without reading the store again.
UserDataCache& C() { return UserDataCache::Get(); }

bool HasString(K key, std::string_view v) { return C().StringList(key).Has(v); }
void AddString(K key, std::string_view v) { C().StringList(key).AddUnique(v); }
bool HasInt(K key, int v) { return C().IntList(key).Has(v); }
void AddInt(K key, int v) { C().IntList(key).AddUnique(v); }

// Trial levels have no fail counter of their own: a failed Try counts in the Normal counter, and
// resetting either kind resets both.
K FailKey(LevelKind kind) {
  switch (kind) {
    case LevelKind::Normal: case LevelKind::Try: return K::LevelFailTImesNormal;
    case LevelKind::Challenge: return K::LevelFailTImesCopy;
    case LevelKind::Round: return K::LevelFailTImesRound;
  }
  // Reached only when the value is none of the four kinds, for example a bad number cast to
  // LevelKind. Read then gives 0 and Write does nothing.
  return K::None;
}
// Unlike the fail and win counters, the variant is kept apart for Try, so a trial level leaves the
// Normal variant alone.
K VariantKey(LevelKind kind) {
  switch (kind) {
    case LevelKind::Normal: return K::LevelVarientNormal;
    case LevelKind::Challenge: return K::LevelVarientCopy;
    case LevelKind::Round: return K::LevelVarientRound;
    case LevelKind::Try: return K::LevelVarientTry;
  }
  return K::None;
}
K VariantSumKey(LevelKind kind) {
  switch (kind) {
    case LevelKind::Normal: return K::LevelVarientSumNormal;
    case LevelKind::Challenge: return K::LevelVarientSumCopy;
    case LevelKind::Round: return K::LevelVarientSumRound;
    // Try keeps no variant sum: it reads as 0, and setting it is silently ignored.
    case LevelKind::Try: return K::None;
  }
  return K::None;
}
K WinKey(LevelKind kind) {
  switch (kind) {
    case LevelKind::Normal: case LevelKind::Try: return K::GlobalLevelWinTimesNormal;
    case LevelKind::Challenge: return K::GlobalLevelWinTimesCopy;
    case LevelKind::Round: return K::GlobalLevelWinTimesRound;
  }
  return K::None;
}
K LoseKey(LevelKind kind) {
  switch (kind) {
    case LevelKind::Normal: case LevelKind::Try: return K::GlobalLevelFailTimesNormal;
    case LevelKind::Challenge: return K::GlobalLevelFailTimesCopy;
    case LevelKind::Round: return K::GlobalLevelFailTimesRound;
  }
  return K::None;
}
// None stands for "this kind has no such record", so callers can pass a mapped key on without
// checking it.
int Read(K key) { return key == K::None ? 0 : PDS::GetInt(key); }
void Write(K key, int v) {
  if (key != K::None) PDS::SetInt(key, v);
}
// Stops at the largest int, since adding 1 there would be signed overflow, which is undefined.
int Inc(int v) { return v == std::numeric_limits<int>::max() ? v : v + 1; }

}  // namespace

// ---------------- level records ----------------

int UserDataMgr::GetNextLevelChestLevel() {
  const int c = PDS::GetInt(K::LvChestClaimLv);
  if (c < 10) return 10;
  // Integer division drops the remainder, so the result is the next multiple of 10 above the
  // claimed level. Claimed 10 gives 0 / 10 * 10 + 20 = 20, and claimed 25 gives 15 / 10 * 10 + 20
  // = 30.
  return (c - 10) / 10 * 10 + 20;
}

// Both numbers count from the last claimed level, and progress follows the shown level, not the
// stored one. With 10 claimed and level 14 shown, progress is 4 of 10. Progress can exceed the
// target when the shown level is already past the chest.
void UserDataMgr::GetLevelChestProgress(int& progress, int& target) {
  const int c = PDS::GetInt(K::LvChestClaimLv);
  progress = shownLevel() - c;
  target = GetNextLevelChestLevel() - c;
}

// Only the first box costs 2000; once one claim is counted, the target stays at 3000.
int UserDataMgr::GetStarBoxTarget() { return PDS::GetInt(K::ClaimStarBoxTimes) == 0 ? 2000 : 3000; }
void UserDataMgr::AddStarBoxClaim() { PDS::SetInt(K::ClaimStarBoxTimes, Inc(PDS::GetInt(K::ClaimStarBoxTimes))); }

PlayerDataKey UserDataMgr::GetLevelFailKey(LevelKind kind) { return FailKey(kind); }
int UserDataMgr::GetLevelFailTimes(LevelKind kind) { return Read(FailKey(kind)); }
void UserDataMgr::AddLevelFailTimes(LevelKind kind) { Write(FailKey(kind), Inc(Read(FailKey(kind)))); }
void UserDataMgr::ResetLevelFailTimes(LevelKind kind) { Write(FailKey(kind), 0); }
int UserDataMgr::GetLevelVariant(LevelKind kind) { return Read(VariantKey(kind)); }
void UserDataMgr::SetLevelVariant(LevelKind kind, int value) { Write(VariantKey(kind), value); }
int UserDataMgr::GetLevelVariantSum(LevelKind kind) { return Read(VariantSumKey(kind)); }
void UserDataMgr::SetLevelVariantSum(LevelKind kind, int value) { Write(VariantSumKey(kind), value); }
int UserDataMgr::GetGlobalLevelWinTimes(LevelKind kind) { return Read(WinKey(kind)); }
int UserDataMgr::GetGlobalLevelFailTimes(LevelKind kind) { return Read(LoseKey(kind)); }

// A result raises one counter and zeroes the other, so each holds a current streak and not a
// lifetime total. Win, win, loss leaves wins at 0 and losses at 1.
void UserDataMgr::AddGlobalLevelResult(LevelKind kind, bool won) {
  const K win = WinKey(kind), lose = LoseKey(kind);
  if (win == K::None || lose == K::None) return;
  if (won) {
    Write(win, Inc(Read(win)));
    Write(lose, 0);
  } else {
    Write(lose, Inc(Read(lose)));
    Write(win, 0);
  }
}

// ---------------- event lists ----------------

bool UserDataMgr::IsOnceEventSent(std::string_view name) { return HasString(K::AdjustEventSingle, name); }
void UserDataMgr::MarkOnceEventSent(std::string_view name) { AddString(K::AdjustEventSingle, name); }
bool UserDataMgr::IsDailyEventSent(std::string_view name) { return HasString(K::AdjustEventDaily, name); }
void UserDataMgr::MarkDailyEventSent(std::string_view name) { AddString(K::AdjustEventDaily, name); }
void UserDataMgr::ClearDailyEvents() {
  C().StringList(K::AdjustEventDaily).Clear();
}

// The list is flat: player id, name, player id, name. Stepping by two compares ids only, so a name
// that equals some id is never taken for one. An unknown player gives an empty string.
std::string UserDataMgr::GetRankFakeName(std::string_view playerId) {
  const auto& list = C().StringList(K::RankFakeName).Items();
  // Written as i + 1 < size because size - 1 would wrap around on an empty list. It also skips an
  // id left without a name at the end.
  for (size_t i = 0; i + 1 < list.size(); i += 2)
    if (list[i] == playerId) return list[i + 1];
  return std::string();
}

void UserDataMgr::AddRankFakeName(std::string_view playerId, std::string_view name) {
  if (!GetRankFakeName(playerId).empty()) return;
  // The list is stored as comma-separated text, so a comma inside a value would split it on the
  // next load. The pair "p1" and "A,B" would come back as three elements and shift every pair
  // after it.
  if (playerId.find(',') != std::string_view::npos || name.find(',') != std::string_view::npos) {
    Log::WarningFormat("UserDataMgr: rank name pair not stored, it holds \",\": {0} {1}", std::string(playerId),
                       std::string(name));
    return;
  }
  auto& list = C().StringList(K::RankFakeName).Items();
  // 100 elements are 50 pairs; once the list is full, further players are not recorded.
  if (list.size() >= 100) return;
  // Both halves are appended directly and saved once. AddUnique would drop a name another player
  // already has and break the pairing.
  list.emplace_back(playerId);
  list.emplace_back(name);
  C().StringList(K::RankFakeName).Save();
}

namespace {
// Parses the stored overrides on first use and returns the cached record, which callers may change
// in place.
OnlineParamTestData& TestData() {
  auto& cache = C().onlineParamTestData;
  if (!cache) {
    // The cache is filled before parsing, so an unreadable text leaves an empty record and is not
    // parsed again at each lookup.
    cache.emplace();
    const std::string text = PDS::GetString(K::OnlineParamTestData);
    if (!text.empty()) {
      try {
        const auto j = engine::ParseJson(text);
        auto strings = [](const nlohmann::json& a) {
          std::vector<std::string> out;
          // A value that is not an array gives an empty list. Elements that are not strings become
          // empty text instead of being skipped, because Keys and Contents are matched by index.
          if (a.is_array())
            for (const auto& e : a) out.push_back(e.is_string() ? e.get<std::string>() : std::string());
          return out;
        };
        if (j.is_object()) {
          // The contains check is required: j is const, and reading a missing key with [] on a
          // const object is undefined.
          if (j.contains("Keys")) cache->Keys = strings(j["Keys"]);
          if (j.contains("Contents")) cache->Contents = strings(j["Contents"]);
        }
      } catch (const std::exception& e) {
        Log::ErrorFormat("UserDataMgr: OnlineParamTestData is not JSON, overrides start empty: {0}", text);
      }
    }
  }
  return *cache;
}
}  // namespace

std::string UserDataMgr::GetOnlineParamTestValue(std::string_view key) {
  const auto& d = TestData();
  // The first matching key decides. A key without a content at its index reads as empty, the same
  // as a key that is absent.
  for (size_t i = 0; i < d.Keys.size(); ++i)
    if (d.Keys[i] == key) return i < d.Contents.size() ? d.Contents[i] : std::string();
  return std::string();
}

void UserDataMgr::SetOnlineParamTestValue(std::string_view key, std::string_view value) {
  // Avoids a store write when nothing changes. Since an absent key reads as empty, setting one to
  // empty adds no entry.
  if (GetOnlineParamTestValue(key) == value) return;
  auto& d = TestData();
  bool replaced = false;
  for (size_t i = 0; i < d.Keys.size(); ++i) {
    if (d.Keys[i] == key) {
      if (d.Contents.size() <= i) d.Contents.resize(i + 1);
      d.Contents[i] = std::string(value);
      replaced = true;
      break;
    }
  }
  if (!replaced) {
    d.Keys.emplace_back(key);
    // Pads a short Contents so the new value lands at the new key's index. With three old keys and
    // one content, Contents grows to three and the value goes to index 3, beside the fourth key.
    if (d.Contents.size() < d.Keys.size() - 1) d.Contents.resize(d.Keys.size() - 1);
    d.Contents.emplace_back(value);
  }
  nlohmann::ordered_json j = {{"Keys", d.Keys}, {"Contents", d.Contents}};
  PDS::SetString(K::OnlineParamTestData, j.dump());
}

// ---------------- event and reward records ----------------

bool UserDataMgr::HasChallengeRecord(int year, int month, int day) {
  const auto& l = C().IntList(K::ChallengeRecords).Items();
  // Days are kept as flat triples of year, month and day; an incomplete triple at the end is
  // ignored.
  for (size_t i = 0; i + 2 < l.size(); i += 3)
    if (l[i] == year && l[i + 1] == month && l[i + 2] == day) return true;
  return false;
}

void UserDataMgr::AddChallengeRecord(int year, int month, int day) {
  if (HasChallengeRecord(year, month, day)) return;
  auto& l = C().IntList(K::ChallengeRecords).Items();
  // The three numbers go in together and are saved once. AddUnique would lose repeated numbers,
  // such as the second 5 of 5 May.
  l.insert(l.end(), {year, month, day});
  C().IntList(K::ChallengeRecords).Save();
}

// Binds a level to a date at the first request and returns the same level for that date from then
// on. So this getter can write the store: entries are flat groups of year, month, day and level.
int UserDataMgr::GetChallengeBindingLevel(int year, int month, int day) {
  auto& l = C().IntList(K::ChallengeBindingLevel).Items();
  for (size_t i = 0; i + 3 < l.size(); i += 4)
    if (l[i] == year && l[i + 1] == month && l[i + 2] == day) return l[i + 3];
  const int n = PDS::GetInt(K::ChallengeLevel);
  // When the next level in line does not exist, the sequence starts over at 100001.
  const int bound = Port<LevelLookup>::Get().LevelExists(n) ? n : 100001;
  l.insert(l.end(), {year, month, day, bound});
  C().IntList(K::ChallengeBindingLevel).Save();
  // Moves the sequence on from the level really bound, so after a restart at 100001 the next new
  // date tries 100002.
  PDS::SetInt(K::ChallengeLevel, Inc(bound));
  return bound;
}

bool UserDataMgr::IsLevelGiftClaimed(int giftId) { return HasInt(K::LevelGiftClaimState, giftId); }
void UserDataMgr::MarkLevelGiftClaimed(int giftId) { AddInt(K::LevelGiftClaimState, giftId); }
bool UserDataMgr::IsLevelGiftPopped(int giftId) { return HasInt(K::LevelGiftPopRecord, giftId); }
void UserDataMgr::MarkLevelGiftPopped(int giftId) { AddInt(K::LevelGiftPopRecord, giftId); }

bool UserDataMgr::HasOrderId(std::string_view orderId) { return HasString(K::OrderIdRecord, orderId); }
void UserDataMgr::AddOrderId(std::string_view orderId) { AddString(K::OrderIdRecord, orderId); }
// Additions go through AddUnique, so marking a frame twice does not raise the count.
int UserDataMgr::GetNewFrameCount() { return static_cast<int>(C().IntList(K::NewFrameRecord).Items().size()); }
bool UserDataMgr::IsNewFrame(int frameId) { return HasInt(K::NewFrameRecord, frameId); }
void UserDataMgr::AddNewFrame(int frameId) { AddInt(K::NewFrameRecord, frameId); }
void UserDataMgr::ClearNewFrames() {
  C().IntList(K::NewFrameRecord).Clear();
}

// ---------------- other ----------------

void UserDataMgr::Init() {
  // The platform facade reads GameTime, DisableShake and the other player values from the store
  // the player layer uses.
  if (!SDKInterface::HasStoreSource()) SDKInterface::SetStoreSource([] { return &PlayerDataStore::Store(); });
  // Makes the shown values start out equal to the stored ones.
  CaptureShownProgress();
}

// Copies stored progress into the shown values, which do not follow later store changes until this
// runs again. Code that needs the old shown number must read it before calling.
void UserDataMgr::CaptureShownProgress() {
  shownLevel() = PDS::GetInt(K::CurLevel);
  shownStar() = PDS::GetInt(K::CurStar);
  shownRoundCompCnt() = PDS::GetInt(K::RoundCompCnt);
  // The features' shown values: the races' (cup, sky race, space mission, win streak), the teams'
  // (battle, treasure) and the lava climb's stage.
  Port<RaceRecordsPort>::Get().CaptureShown();
  Port<TeamRecordsPort>::Get().CaptureShown();
  Port<LavaRecordsPort>::Get().CaptureShown();
}

// Returns the index of the first row whose time is above the player's group time; a negative time
// matches everyone. With times 10, 20 and -1, a group time of 15 gives 1 and 25 gives 2. The
// result is -1 without rows or a match.
int UserDataMgr::GetUserLevelPolicy() {
  auto rows = GlobalConfigMgr::Instance().Get(OnlineParamSection::user_level_policy, {"polocy"}).GetArray();
  if (!rows) return -1;
  const float groupTime = PDS::GetFloat(K::GroupTime);
  for (size_t i = 0; i < rows->size(); ++i) {
    // The comparison is strict, so a group time equal to a row's time moves on to the next row.
    // Row order matters, as the first match ends the search.
    const float t = (*rows)[i].Item("time").GetFloat();
    if (t < 0 || groupTime < t) return static_cast<int>(i);
  }
  return -1;
}
