#include "src/backend/services/VelmoraHelper.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/storage/KeyValueStore.h"
#include "platform/SDKInterface.h"
#include "src/backend/client/VelmoraConfig.h"
#include "src/backend/services/VelmoraConfig.h"
#include "src/core/Log.h"
#include "src/core/Singleton.h"
#include "src/core/UpdateMgr.h"
#include "src/core/ZEventSystem.h"
#include "src/core/view/UIViewRoot.h"
#include "src/player/PlayerDataStore.h"
#include "src/player/records/PlayerNameGenerator.h"

namespace {

using K = PlayerDataKey;
using PDS = PlayerDataStore;

std::unique_ptr<VelmoraBase>& Slot() {
  static std::unique_ptr<VelmoraBase> instance;
  return instance;
}

// Installs the instance as the player layer's PlayerBackend and ticks it (priority 2).
void Register(VelmoraBase* v) {
  static bool listed = false;
  if (!listed) {
    listed = true;
    SingletonRegistry::Add(&VelmoraHelper::ResetForTests);
  }
  Port<PlayerBackend>::Install(v);
  if (v && engine::Engine::CurrentOrNull()) UpdateMgr::Instance().Add(v, 2);
}

std::string DateText(K key) { return VelmoraDefine::VelmoraData::Dt2Str(PDS::GetDateTime(key, true)); }

}  // namespace

// ---------------------------------------------------------------- the instance

VelmoraBase& VelmoraHelper::GetInstance() {
  auto& slot = Slot();
  if (!slot) {
    slot = std::make_unique<VelmoraHelper>();
    slot->Init();
    Register(slot.get());
  }
  // Installed again each time: a test's reset of the ports does not leave the instance unreached.
  Port<PlayerBackend>::Install(slot.get());
  return *slot;
}

bool VelmoraHelper::HasInstance() { return Slot() != nullptr; }

void VelmoraHelper::SetInstance(std::unique_ptr<VelmoraBase> instance) {
  Slot() = std::move(instance);
  Register(Slot().get());
}

void VelmoraHelper::ResetForTests() {
  Port<PlayerBackend>::Install(nullptr);
  Slot().reset();
}

std::vector<std::optional<VelmoraBase::InitData>> VelmoraHelper::ServerList() {
  const velmora::VelmoraConfig& s = velmora::VelmoraConfig::Get();
  return {
      std::nullopt,
      InitData{"正式服", s.HostName, s.Port, false},
      InitData{"外网测试服", s.TestHostName, s.TestPort, true},
      InitData{"国际庄测试服", s.LocalTestHostName1, s.TestPort, true},
      InitData{"深圳测试服", s.LocalTestHostName2, s.TestPort, true},
  };
}

// ---------------------------------------------------------------- device, names, clocks

bool VelmoraHelper::enableLog() { return Log::enabled; }

std::optional<VelmoraBase::InitData> VelmoraHelper::getInitData() {
  const int index = PDS::GetInt(K::VelmoraInitDataIndex);
  const auto list = ServerList();
  if (index < 0 || index >= static_cast<int>(list.size())) return std::nullopt;
  return list[static_cast<size_t>(index)];
}

std::string VelmoraHelper::getCountryCode() {
  std::string c = SDKInterface::GetCountry();
  std::transform(c.begin(), c.end(), c.begin(), [](unsigned char ch) { return char(std::tolower(ch)); });
  return c.empty() ? "unknown" : c;
}

// The platform gives no version name on this build; the game's release number stands in.
std::string VelmoraHelper::getVersionName() { return "1.0.0"; }

std::string VelmoraHelper::getDeviceId() {
  std::string id = SDKInterface::GetUniqueId();
  if (!id.empty()) return id;
  // Without a device id from the platform, one made for this install and kept in the store.
  engine::KeyValueStore& store = PDS::Store();
  id = store.GetString(VelmoraConfig::DeviceIdKey);
  if (id.empty()) {
    id = NewGuid();
    store.SetString(VelmoraConfig::DeviceIdKey, id);
  }
  return id;
}

std::string VelmoraHelper::getName() { return PDS::GetString(K::Name); }
engine::DateTime VelmoraHelper::getNow() { return engine::Time::Now(); }
engine::DateTime VelmoraHelper::getUtcNow() { return engine::Time::UtcNow(); }

VelmoraBase::VelmoraMsgParam VelmoraHelper::getTeamChatParam() {
  VelmoraMsgParam p;
  p.GoldEndTIme = DateTimeToServerTime(PDS::GetDateTime(K::GoldProtraitPrivilegeEndTime, true));
  return p;
}
VelmoraBase::VelmoraMsgParam VelmoraHelper::getTeamHelpParam() { return getTeamChatParam(); }
VelmoraBase::VelmoraMsgParam VelmoraHelper::getTeamWelfareParam(const std::string& welfareId) {
  VelmoraMsgParam p = getTeamChatParam();
  p.WelfareId = welfareId;
  return p;
}

// ---------------------------------------------------------------- running and logging

void VelmoraHelper::showWaiting(bool show) {
  if (UIViewRoot* root = UIViewRoot::Instance()) root->ShowSyncing(show, true);
}

void VelmoraHelper::excuteCoroutine(engine::Routine task) { _track(FrameTask::Start(std::move(task), true)); }

void VelmoraHelper::log(int type, const std::string& text) {
  const std::string line = "[VelmoraHelper]" + text;
  if (type == kLogInfo) Log::Info(line);
  else if (type == kLogWarning) Log::Warning(line);
  else Log::Error(line);
}

bool VelmoraHelper::enableSaveData() { return !PDS::GetBool(K::DisableSaveData); }
bool VelmoraHelper::enableTimeValid() { return !PDS::GetBool(K::DisableValidTime); }

// ---------------------------------------------------------------- saves and groups

void VelmoraHelper::onSaveDataOver(const std::string& field, bool success) {
  if (!success) return;
  // The team-event counters were handed to the backend: they start again from 0.
  if (field == "BattleCnt") PDS::SetInt(K::BattleCnt, 0);
  else if (field == "TeamTreasureCnt") PDS::SetInt(K::TeamTreasureCnt, 0);
}

void VelmoraHelper::onQueryGroupOver(int category, bool success) {
  ZEventSystem::DispatchEvent(GameEventId::OnGroupDataResponse, engine::Args{category, success});
}

void VelmoraHelper::onSetLocalDataOfGroup(int category, VelmoraData* data) {
  if (!data || category < 0 || category > 5) return;
  data->PortraitId = PDS::GetInt(K::PortraitId);
  data->FrameId = PDS::GetInt(K::FrameId);
  data->Name = PDS::GetString(K::Name);
  data->GoldPortrait = DateText(K::GoldProtraitPrivilegeEndTime);
  switch (category) {
    case 0: data->RoundCompCnt = PDS::GetInt(K::RoundCompCnt); break;
    case 1: data->CupCnt = PDS::GetInt(K::CupCnt); break;
    case 2:
      data->SkyRaceCnt = PDS::GetInt(K::SkyRaceCnt);
      data->SkyRaceTime = DateText(K::SkyRaceTime);
      data->TeamId = TeamId;
      data->TeamName = TeamName;
      break;
    default:
      data->SpaceMissionCnt = PDS::GetInt(K::SpaceMissionCnt);
      data->SpaceMissionTime = DateText(K::SpaceMissionTime);
      break;
  }
}

void VelmoraHelper::onQueryRankOver(bool) { ZEventSystem::DispatchEvent(GameEventId::OnRankDataResponse, engine::Args{}); }

void VelmoraHelper::onSetLocalRankData(VelmoraData* data) {
  if (!data) return;
  data->PortraitId = PDS::GetInt(K::PortraitId);
  data->FrameId = PDS::GetInt(K::FrameId);
  data->Name = PDS::GetString(K::Name);
  data->GoldPortrait = DateText(K::GoldProtraitPrivilegeEndTime);
  data->CurLevel = PDS::GetInt(K::CurLevel);
  data->Star = PDS::GetInt(K::TotalStar);
  data->RoundCompCnt = PDS::GetInt(K::RoundCompCnt);
}

void VelmoraHelper::reSortRank(std::vector<RankField>& list) {
  std::stable_sort(list.begin(), list.end(), [](const RankField& a, const RankField& b) {
    if (a.Data.CurLevel != b.Data.CurLevel) return a.Data.CurLevel > b.Data.CurLevel;
    return a.Data.RoundCompCnt > b.Data.RoundCompCnt;
  });
}

void VelmoraHelper::reSortTeamGroup(std::vector<VelmoraDefine::TeamRankField>& list) {
  std::stable_sort(list.begin(), list.end(), [](const VelmoraDefine::TeamRankField& a, const VelmoraDefine::TeamRankField& b) {
    if (a.Score != b.Score) return a.Score > b.Score;
    return a.Id < b.Id;
  });
}

void VelmoraHelper::reSortGroup(int category, std::vector<RankField>& list) {
  auto byCount = [](int32_t VelmoraData::*count) {
    return [count](const RankField& a, const RankField& b) {
      if (a.Data.*count != b.Data.*count) return a.Data.*count > b.Data.*count;
      return a.Data.Name > b.Data.Name;
    };
  };
  if (category == 0) std::stable_sort(list.begin(), list.end(), byCount(&VelmoraData::RoundCompCnt));
  else if (category == 1) std::stable_sort(list.begin(), list.end(), byCount(&VelmoraData::CupCnt));
  else if (category >= 2 && category <= 5)
    std::stable_sort(list.begin(), list.end(),
                     [](const RankField& a, const RankField& b) { return a.EncryptUserId < b.EncryptUserId; });
}

// ---------------------------------------------------------------- mail

int VelmoraHelper::GetEmailCount(EmailType type) { return static_cast<int>(GetEmailListByType(type).size()); }

void VelmoraHelper::onQueryEmailOver(bool success) {
  if (success) ZEventSystem::DispatchEvent(GameEventId::OnRefreshFreeLife, engine::Args{});
}

void VelmoraHelper::onCompleteEmailOver() { ZEventSystem::DispatchEvent(GameEventId::OnRefreshFreeLife, engine::Args{}); }

// ---------------------------------------------------------------- fake players

void VelmoraHelper::onSetFakeData(VelmoraData& data) {
  data.PortraitId = 0;
  data.FrameId = 0;
  data.Name = PlayerNameGenerator::Generate();
  data.CurLevel = engine::Random::Range(1, 20);
  data.Star = engine::Random::Range(1, 20);
}

void VelmoraHelper::onSetFakeDataOfGroup(int category, VelmoraData& data) {
  if (category != 0 && category != 1) return;
  data.PortraitId = 0;
  data.FrameId = 0;
  data.Name = PlayerNameGenerator::Generate();
  if (category == 0) data.RoundCompCnt = engine::Random::Range(1, 21);
  else data.CupCnt = engine::Random::Range(1, 21);
}
