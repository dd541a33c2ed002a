// The per-feature records of UserDataMgr.
#include <algorithm>
#include <exception>
#include <limits>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/JsonText.h"
#include "engine/core/Random.h"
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

UserDataCache& C() { return UserDataCache::Get(); }

bool Contains(const std::vector<std::string>& list, std::string_view v) {
  return std::find(list.begin(), list.end(), v) != list.end();
}
bool Contains(const std::vector<int>& list, int v) { return std::find(list.begin(), list.end(), v) != list.end(); }

bool HasString(K key, std::string_view v) { return Contains(C().StringList(key), v); }
void AddString(K key, std::string_view v) {
  if (HasString(key, v)) return;
  C().StringList(key).emplace_back(v);
  C().SaveStringList(key);
}
bool HasInt(K key, int v) { return Contains(C().IntList(key), v); }
void AddInt(K key, int v) {
  if (HasInt(key, v)) return;
  C().IntList(key).push_back(v);
  C().SaveIntList(key);
}

K FailKey(LevelKind kind) {
  switch (kind) {
    case LevelKind::Normal: case LevelKind::Try: return K::LevelFailTImesNormal;
    case LevelKind::Challenge: return K::LevelFailTImesCopy;
    case LevelKind::Round: return K::LevelFailTImesRound;
  }
  return K::None;
}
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
int Read(K key) { return key == K::None ? 0 : PDS::GetInt(key); }
void Write(K key, int v) {
  if (key != K::None) PDS::SetInt(key, v);
}
int Inc(int v) { return v == std::numeric_limits<int>::max() ? v : v + 1; }

}  // namespace

// ---------------- level records ----------------

int UserDataMgr::GetNextLevelChestLevel() {
  const int c = PDS::GetInt(K::LvChestClaimLv);
  if (c < 10) return 10;
  return (c - 10) / 10 * 10 + 20;
}

void UserDataMgr::GetLevelChestProgress(int& progress, int& target) {
  const int c = PDS::GetInt(K::LvChestClaimLv);
  progress = shownLevel() - c;
  target = GetNextLevelChestLevel() - c;
}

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
  C().StringList(K::AdjustEventDaily).clear();
  C().SaveStringList(K::AdjustEventDaily);
}

std::string UserDataMgr::GetRankFakeName(std::string_view playerId) {
  const auto& list = C().StringList(K::RankFakeName);
  for (size_t i = 0; i + 1 < list.size(); i += 2)
    if (list[i] == playerId) return list[i + 1];
  return std::string();
}

void UserDataMgr::AddRankFakeName(std::string_view playerId, std::string_view name) {
  if (!GetRankFakeName(playerId).empty()) return;
  if (playerId.find(',') != std::string_view::npos || name.find(',') != std::string_view::npos) {
    Log::WarningFormat("UserDataMgr: rank name pair not stored, it holds \",\": {0} {1}", std::string(playerId),
                       std::string(name));
    return;
  }
  auto& list = C().StringList(K::RankFakeName);
  if (list.size() >= 100) return;
  list.emplace_back(playerId);
  list.emplace_back(name);
  C().SaveStringList(K::RankFakeName);
}

namespace {
OnlineParamTestData& TestData() {
  auto& cache = C().onlineParamTestData;
  if (!cache) {
    cache.emplace();
    const std::string text = PDS::GetString(K::OnlineParamTestData);
    if (!text.empty()) {
      try {
        const auto j = engine::ParseJson(text);
        auto strings = [](const nlohmann::json& a) {
          std::vector<std::string> out;
          if (a.is_array())
            for (const auto& e : a) out.push_back(e.is_string() ? e.get<std::string>() : std::string());
          return out;
        };
        if (j.is_object()) {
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
  for (size_t i = 0; i < d.Keys.size(); ++i)
    if (d.Keys[i] == key) return i < d.Contents.size() ? d.Contents[i] : std::string();
  return std::string();
}

void UserDataMgr::SetOnlineParamTestValue(std::string_view key, std::string_view value) {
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
    if (d.Contents.size() < d.Keys.size() - 1) d.Contents.resize(d.Keys.size() - 1);
    d.Contents.emplace_back(value);
  }
  nlohmann::ordered_json j = {{"Keys", d.Keys}, {"Contents", d.Contents}};
  PDS::SetString(K::OnlineParamTestData, j.dump());
}

// ---------------- event and reward records ----------------

std::string UserDataMgr::DatedText(int year, int month, int day) {
  return std::to_string(year) + "-" + std::to_string(month) + "-" + std::to_string(day);
}

bool UserDataMgr::HasChallengeRecord(int year, int month, int day) {
  const auto& l = C().IntList(K::ChallengeRecords);
  for (size_t i = 0; i + 2 < l.size(); i += 3)
    if (l[i] == year && l[i + 1] == month && l[i + 2] == day) return true;
  return false;
}

void UserDataMgr::AddChallengeRecord(int year, int month, int day) {
  if (HasChallengeRecord(year, month, day)) return;
  auto& l = C().IntList(K::ChallengeRecords);
  l.insert(l.end(), {year, month, day});
  C().SaveIntList(K::ChallengeRecords);
}

int UserDataMgr::GetChallengeBindingLevel(int year, int month, int day) {
  auto& l = C().IntList(K::ChallengeBindingLevel);
  for (size_t i = 0; i + 3 < l.size(); i += 4)
    if (l[i] == year && l[i + 1] == month && l[i + 2] == day) return l[i + 3];
  const int n = PDS::GetInt(K::ChallengeLevel);
  const int bound = Port<LevelLookup>::Get().LevelExists(n) ? n : 100001;
  l.insert(l.end(), {year, month, day, bound});
  C().SaveIntList(K::ChallengeBindingLevel);
  PDS::SetInt(K::ChallengeLevel, Inc(bound));
  return bound;
}

bool UserDataMgr::IsLevelGiftClaimed(int giftId) { return HasInt(K::LevelGiftClaimState, giftId); }
void UserDataMgr::MarkLevelGiftClaimed(int giftId) { AddInt(K::LevelGiftClaimState, giftId); }
bool UserDataMgr::IsLevelGiftPopped(int giftId) { return HasInt(K::LevelGiftPopRecord, giftId); }
void UserDataMgr::MarkLevelGiftPopped(int giftId) { AddInt(K::LevelGiftPopRecord, giftId); }

bool UserDataMgr::IsSeasonRewardClaimed(int stage, bool free) {
  const auto& l = C().IntList(K::SeasonClaimState);
  if (stage < 0 || stage >= static_cast<int>(l.size())) return false;
  return (l[static_cast<size_t>(stage)] & (free ? 1 : 2)) != 0;
}

void UserDataMgr::SetSeasonRewardClaimed(int stage, bool free) {
  if (stage < 0 || IsSeasonRewardClaimed(stage, free)) return;
  auto& l = C().IntList(K::SeasonClaimState);
  if (static_cast<int>(l.size()) <= stage) l.resize(static_cast<size_t>(stage) + 1, 0);
  l[static_cast<size_t>(stage)] |= free ? 1 : 2;
  C().SaveIntList(K::SeasonClaimState);
}

void UserDataMgr::ResetSeasonClaims() {
  C().IntList(K::SeasonClaimState).clear();
  C().SaveIntList(K::SeasonClaimState);
}

bool UserDataMgr::HasOrderId(std::string_view orderId) { return HasString(K::OrderIdRecord, orderId); }
void UserDataMgr::AddOrderId(std::string_view orderId) { AddString(K::OrderIdRecord, orderId); }
bool UserDataMgr::HasCupRaceRecord(int y, int m, int d) { return HasString(K::CupRaceTimeRecord, DatedText(y, m, d)); }
void UserDataMgr::AddCupRaceRecord(int y, int m, int d) { AddString(K::CupRaceTimeRecord, DatedText(y, m, d)); }
bool UserDataMgr::HasTeamTreasureRecord(int y, int m, int d) {
  return HasString(K::TeamTreasureRecord, DatedText(y, m, d));
}
void UserDataMgr::AddTeamTreasureRecord(int y, int m, int d) { AddString(K::TeamTreasureRecord, DatedText(y, m, d)); }
bool UserDataMgr::HasWinStreakTimeRecord(int y, int m, int d) {
  return HasString(K::WinStreakTimeRecord, DatedText(y, m, d));
}
bool UserDataMgr::IsWinStreakStageClaimed(int stage) { return HasInt(K::WinStreakClaimRecord, stage); }

int UserDataMgr::GetTeamTreasureClaimState(int chestIndex) {
  const auto& l = C().IntList(K::TeamTreasureClaimState);
  if (chestIndex < 0 || chestIndex >= static_cast<int>(l.size())) return 0;
  return l[static_cast<size_t>(chestIndex)];
}

void UserDataMgr::SetTeamTreasureClaimState(int chestIndex, int state) {
  if (chestIndex < 0) return;
  auto& l = C().IntList(K::TeamTreasureClaimState);
  if (static_cast<int>(l.size()) <= chestIndex) l.resize(static_cast<size_t>(chestIndex) + 1, 0);
  l[static_cast<size_t>(chestIndex)] = state;
  C().SaveIntList(K::TeamTreasureClaimState);
}

bool UserDataMgr::HasClaimedAnyTeamTreasure() {
  for (int i = 0; i < 3; ++i)
    if (GetTeamTreasureClaimState(i) > 0) return true;
  return false;
}

void UserDataMgr::ResetTeamTreasureClaims() {
  C().IntList(K::TeamTreasureClaimState).clear();
  C().SaveIntList(K::TeamTreasureClaimState);
}

int UserDataMgr::GetLavaStageMember(int stage) {
  const auto& l = C().IntList(K::LavaActivityStageMember);
  if (stage < 0 || stage >= static_cast<int>(l.size())) return 0;
  return l[static_cast<size_t>(stage)];
}
std::vector<int>& UserDataMgr::GetLavaStageMembers() { return C().IntList(K::LavaActivityStageMember); }
void UserDataMgr::SaveLavaStageMembers() { C().SaveIntList(K::LavaActivityStageMember); }

namespace {
LavaActivityShowDataList& LavaList() {
  auto& cache = C().lavaShowData;
  if (!cache) {
    const std::string text = PDS::GetString(K::LavaActivityShowData);
    if (!text.empty()) {
      try {
        const auto j = engine::ParseJson(text);
        LavaActivityShowDataList list;
        for (const auto& e : j.at("List")) {
          auto r = std::make_shared<LavaActivityShowData>();
          r->PortraitId = e.at("PortraitId").get<int>();
          r->FrameId = e.at("FrameId").get<int>();
          list.List.push_back(r);
        }
        cache = std::move(list);
      } catch (const std::exception&) {
        Log::ErrorFormat("Convert lava show data failed, raw json:{0}", text);
      }
    }
    if (!cache) cache.emplace();
  }
  return *cache;
}
void SaveLava() {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const auto& r : LavaList().List)
    if (r) list.push_back({{"PortraitId", r->PortraitId}, {"FrameId", r->FrameId}});
  PDS::SetString(K::LavaActivityShowData, nlohmann::ordered_json{{"List", list}}.dump());
}
}  // namespace

std::shared_ptr<LavaActivityShowData> UserDataMgr::GetLavaShowData(int index) {
  const auto& l = LavaList().List;
  if (index < 0 || index >= static_cast<int>(l.size())) return nullptr;
  return l[static_cast<size_t>(index)];
}
int UserDataMgr::GetLavaShowDataCount() { return static_cast<int>(LavaList().List.size()); }

std::shared_ptr<LavaActivityShowData> UserDataMgr::NewLavaShowData(bool isPlayer) {
  auto r = std::make_shared<LavaActivityShowData>();
  if (isPlayer) {
    r->PortraitId = -1;
    r->FrameId = -1;
  } else {
    r->PortraitId = Port<PortraitSource>::Get().RandomPortraitId();
    r->FrameId = engine::Random::Range(1, 7);
  }
  return r;
}

void UserDataMgr::ResetLavaShowData() {
  auto& l = LavaList().List;
  l.clear();
  for (int i = 0; i < 12; ++i) l.push_back(NewLavaShowData(i == 0));
  SaveLava();
}

void UserDataMgr::RemoveLavaShowData(const std::shared_ptr<LavaActivityShowData>& record) {
  auto& l = LavaList().List;
  for (size_t i = l.size(); i-- > 0;) {
    if (l[i] == record) {
      l.erase(l.begin() + static_cast<std::ptrdiff_t>(i));
      SaveLava();
      return;
    }
  }
}

void UserDataMgr::FillLavaShowData(int count) {
  auto& l = LavaList().List;
  bool added = false;
  while (static_cast<int>(l.size()) < count) {
    l.push_back(NewLavaShowData(false));
    added = true;
  }
  if (added) SaveLava();
}

int UserDataMgr::GetNewFrameCount() { return static_cast<int>(C().IntList(K::NewFrameRecord).size()); }
bool UserDataMgr::IsNewFrame(int frameId) { return HasInt(K::NewFrameRecord, frameId); }
void UserDataMgr::AddNewFrame(int frameId) { AddInt(K::NewFrameRecord, frameId); }
void UserDataMgr::ClearNewFrames() {
  C().IntList(K::NewFrameRecord).clear();
  C().SaveIntList(K::NewFrameRecord);
}

// ---------------- other ----------------

void UserDataMgr::Init() {
  // The platform facade reads GameTime, DisableShake and the other player values from the store
  // the player layer uses.
  if (!SDKInterface::HasStoreSource()) SDKInterface::SetStoreSource([] { return &PlayerDataStore::Store(); });
  CaptureShownProgress();
}

void UserDataMgr::CaptureShownProgress() {
  shownLevel() = PDS::GetInt(K::CurLevel);
  shownStar() = PDS::GetInt(K::CurStar);
  shownRoundCompCnt() = PDS::GetInt(K::RoundCompCnt);
  shownCupCnt() = PDS::GetInt(K::CupCnt);
  shownCupMultipleIndex() = PDS::GetInt(K::CupMultipleIndex);
  shownTotalBattleCnt() = PDS::GetInt(K::TotalBattleCnt);
  shownTotalTeamTreasureCnt() = PDS::GetInt(K::TotalTeamTreasureCnt);
  shownSkyRaceCnt() = PDS::GetInt(K::SkyRaceCnt);
  shownSpaceMissionCnt() = PDS::GetInt(K::SpaceMissionCnt);
  shownLavaStage() = PDS::GetInt(K::LavaActivityStage);
  shownWinStreakStage() = PDS::GetInt(K::WinStreakStage);
}

int UserDataMgr::GetUserLevelPolicy() {
  auto rows = GlobalConfigMgr::Instance().Get(OnlineParamSection::user_level_policy, {"polocy"}).GetArray();
  if (!rows) return -1;
  const float groupTime = PDS::GetFloat(K::GroupTime);
  for (size_t i = 0; i < rows->size(); ++i) {
    const float t = (*rows)[i].Item("time").GetFloat();
    if (t < 0 || groupTime < t) return static_cast<int>(i);
  }
  return -1;
}
