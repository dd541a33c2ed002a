/*
 * Implements the hooks the online-services layer calls: it hands the layer local player data, and
 * turns finished requests into game events, analytics records and stored progress. The instance
 * lives in the game context; GetInstance makes and initialises it, and registration then exposes
 * it as the player backend and to UpdateMgr. Two kinds of unconfirmed work are tracked: event
 * points, held in stored counters with an in-memory tally of what saves are carrying, and team
 * help gives, listed in the store. For both, the Sending hook must run before the matching Over
 * hook, which settles what was recorded.
 */
#include "src/backend/services/VelmoraHelper.h"

#include <algorithm>
#include <cctype>
#include <random>

#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/storage/KeyValueStore.h"
#include "platform/SDKInterface.h"
#include "src/backend/client/VelmoraConfig.h"
#include "src/backend/services/VelmoraConfig.h"
#include "src/core/GameEvents.h"
#include "src/core/Log.h"
#include "src/core/Singleton.h"
#include "src/core/UpdateMgr.h"
#include "src/core/ZEventSystem.h"
#include "src/core/ids/event/OnJoinTeamSuccess.h"
#include "src/core/ids/event/OnLeaveTeamSuccess.h"
#include "src/core/ids/event/OnRankDataResponse.h"
#include "src/core/ids/event/OnRefreshFreeLife.h"
#include "src/core/ids/event/OnRefreshTeamHint.h"
#include "src/core/ids/event/OnSearchTeamEmpty.h"
#include "src/core/ids/event/OnTeamCreateSuccess.h"
#include "src/core/ids/event/OnTeamEditSuccess.h"
#include "src/core/ids/event/OnTeamStateChange.h"
#include "src/core/view/CommonPop.h"
#include "src/core/view/UIViewRoot.h"
#include "src/player/PlayerDataStore.h"
#include "src/player/items/RewardGrant.h"
#include "src/player/items/UserDataMgr.h"
#include "src/player/records/PlayerNameGenerator.h"
#include "src/player/timed/PrivilegeRegistry.h"

namespace {

using K = PlayerDataKey;
using PDS = PlayerDataStore;

// Gives a stored date in the text form that the date fields of VelmoraData take, such as
// GoldPortrait and SkyRaceTime.
std::string DateText(K key) { return VelmoraDefine::VelmoraData::Dt2Str(PDS::GetDateTime(key, true)); }

}  // namespace

// ---------------------------------------------------------------- the instance

VelmoraInstance::VelmoraInstance(std::unique_ptr<VelmoraHelper> instance) : instance_(std::move(instance)) { Register(); }

// Shared by the constructor and GetInstance. An empty holder registers nothing, and without a
// current engine the instance still becomes the player backend but gets no updates.
void VelmoraInstance::Register() {
  if (!instance_) return;
  Port<PlayerBackend>::Install(instance_.get());
  if (engine::Engine::CurrentOrNull()) UpdateMgr::Instance().Add(instance_.get(), 2);
}

// The port is cleared only if it still points at this instance, so a backend installed later by
// someone else stays. The body runs before instance_ is destroyed, so the port is reset while the
// object still exists.
VelmoraInstance::~VelmoraInstance() {
  // The instance's IUpdatable base takes it off UpdateMgr's lists.
  if (instance_ && Port<PlayerBackend>::Installed() == instance_.get()) Port<PlayerBackend>::Install(nullptr);
}

// Only an instance made here goes through Init; one handed to the VelmoraInstance constructor is
// already in the slot and is returned as it is.
VelmoraHelper& VelmoraHelper::GetInstance() {
  VelmoraInstance& slot = GameContext::Current().Get<VelmoraInstance>();
  if (!slot.instance_) {
    // In place before Init, so a hook that asks for the instance during Init finds this one.
    slot.instance_ = std::make_unique<VelmoraHelper>();
    // Init comes before Register, so neither the player backend port nor UpdateMgr is given the
    // instance until Init has returned.
    slot.instance_->Init();
    slot.Register();
  }
  return *slot.instance_;
}

// Answers without making an instance: a context with no holder and a holder that is still empty
// both count as none.
bool VelmoraHelper::HasInstance() {
  const VelmoraInstance* slot = GameContext::Current().Find<VelmoraInstance>();
  return slot && slot->Has();
}

// The position in this list is what VelmoraInitDataIndex stores, so reordering or inserting
// entries changes which backend a stored choice selects. New entries belong at the end.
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

bool VelmoraHelper::enableLog() { return Log::enabled(); }

std::optional<VelmoraBase::InitData> VelmoraHelper::getInitData() {
  const int index = PDS::GetInt(K::VelmoraInitDataIndex);
  const auto list = ServerList();
  // An index outside the list, such as -1 or 5 with these five entries, gives the same result as
  // index 0: no override. The size is cast to int so that the comparison stays signed.
  if (index < 0 || index >= static_cast<int>(list.size())) return std::nullopt;
  return list[static_cast<size_t>(index)];
}

std::string VelmoraHelper::getCountryCode() {
  std::string c = SDKInterface::GetCountry();
  // The lambda takes an unsigned char because std::tolower is undefined for negative values other
  // than EOF, which a plain char may hold. "US" becomes "us".
  std::transform(c.begin(), c.end(), c.begin(), [](unsigned char ch) { return char(std::tolower(ch)); });
  return c.empty() ? "unknown" : c;
}

// The platform gives no version name on this build; the game's release number stands in.
std::string VelmoraHelper::getVersionName() { return "1.0.0"; }

// Three sources in order: the platform, the store, a fresh id. A platform id is returned without
// being written to the store, so a stored id is read only when the platform gives none.
std::string VelmoraHelper::getDeviceId() {
  std::string id = SDKInterface::GetUniqueId();
  if (!id.empty()) return id;
  // Without a device id from the platform, one made for this install and kept in the store.
  engine::KeyValueStore& store = PDS::Store();
  id = store.GetString(VelmoraConfig::DeviceIdKey);
  if (id.empty()) {
    id = NewGuid();
    // Storing the new id lets later calls find it; without this, each call lacking a platform id
    // would return a different one.
    store.SetString(VelmoraConfig::DeviceIdKey, id);
  }
  return id;
}

std::string VelmoraHelper::getName() { return PDS::GetString(K::Name); }
engine::DateTime VelmoraHelper::getNow() { return engine::Time::Now(); }
engine::DateTime VelmoraHelper::getUtcNow() { return engine::Time::UtcNow(); }

// The base for the help and welfare parameters too, so all three kinds of message carry the end of
// the sender's gold privilege. onTeamMsgChange later evens out that value across a sender's
// messages.
VelmoraBase::VelmoraMsgParam VelmoraHelper::getTeamChatParam() {
  VelmoraMsgParam p;
  p.GoldEndTIme = DateTimeToServerTime(PDS::GetDateTime(K::GoldProtraitPrivilegeEndTime, true));
  return p;
}
VelmoraBase::VelmoraMsgParam VelmoraHelper::getTeamHelpParam() {
  VelmoraMsgParam p = getTeamChatParam();
  p.IsGoldHelp = PrivilegeRegistry::GoldPortraitPrivilege().IsActive();
  return p;
}
VelmoraBase::VelmoraMsgParam VelmoraHelper::getTeamWelfareParam(const std::string& welfareId) {
  VelmoraMsgParam p = getTeamChatParam();
  p.WelfareId = welfareId;
  return p;
}

// ---------------------------------------------------------------- running and logging

void VelmoraHelper::showWaiting(bool show) {
  // Does nothing when no view root is alive, so a request may ask for the waiting display before
  // the UI exists or after it is gone.
  if (UIViewRoot* root = UIViewRoot::InstanceIfAlive()) root->ShowSyncing(show, true);
}

void VelmoraHelper::excuteCoroutine(engine::Routine task) { _track(FrameTask::Start(std::move(task), true)); }

void VelmoraHelper::log(int type, const std::string& text) {
  const std::string line = "[VelmoraHelper]" + text;
  // Every type other than info and warning is written as an error, including values that have no
  // named constant.
  if (type == kLogInfo) Log::Info(line);
  else if (type == kLogWarning) Log::Warning(line);
  else Log::Error(line);
}

// The stored flags are phrased as "disable", so both answers are inverted: saving and time
// validation are on while their flag is false.
bool VelmoraHelper::enableSaveData() { return !PDS::GetBool(K::DisableSaveData); }
bool VelmoraHelper::enableTimeValid() { return !PDS::GetBool(K::DisableValidTime); }

// ---------------------------------------------------------------- saves and groups

namespace {
// The team-event counters: points not yet accepted by the backend, which adds each saved value to
// the member's round total.
std::optional<K> PendingCounter(const VelmoraDefine::DataField& field) {
  // Counters are recognised by field name. saveDocumentExtras repeats the same names, so a further
  // counter needs an entry in both places.
  const std::string& name = VelmoraDefine::FieldName(field);
  if (name == "BattleCnt") return K::BattleCnt;
  if (name == "TeamTreasureCnt") return K::TeamTreasureCnt;
  return std::nullopt;
}
}  // namespace

// A save of a counter sends only what no other save is carrying: two wins booked while the first
// save is on its way are not sent twice.
void VelmoraHelper::onSaveDataSending(VelmoraDataFields& fields) {
  // Fields that are not counters pass through unchanged. The changed value is also what
  // onSaveDataOver later receives, which is how the amount in flight is given back exactly.
  for (VelmoraDefine::DataField& f : fields) {
    auto* counter = std::get_if<VelmoraDefine::IntDataField>(&f);
    if (!counter || !PendingCounter(f)) continue;
    int32_t& inFlight = _pendingInFlight[counter->name];
    // With 5 points pending and 3 in flight, this save carries 2 and the tally rises to 5. The
    // floor at 0 covers a counter that has dropped below the tally, so a negative value never goes
    // out.
    counter->value = std::max(0, counter->value - inFlight);
    inFlight += counter->value;
  }
}

// What the backend accepted comes off the counter; points booked meanwhile stay. A failed save
// leaves its points pending for the next one.
void VelmoraHelper::onSaveDataOver(const VelmoraDefine::DataField& field, bool success) {
  const std::optional<K> key = PendingCounter(field);
  const auto* counter = std::get_if<VelmoraDefine::IntDataField>(&field);
  if (!key || !counter) return;
  int32_t& inFlight = _pendingInFlight[counter->name];
  // The tally goes down on failure as well; otherwise the failed points would still look as if
  // they were on their way and the next save would leave them out.
  inFlight = std::max(0, inFlight - counter->value);
  // Subtracts from the counter as it is stored now, not as it was when the save went out: 5 sent
  // and 7 stored by the time of the answer leaves 2 pending.
  if (success) PDS::SetInt(*key, std::max(0, PDS::GetInt(*key) - counter->value));
}

// Each counter goes with its sequence number: the points earned in the event so far, this save's
// included (the event's running total). The backend books only what it has not booked below that
// number, so a save sent again after a lost reply is not booked twice.
VelmoraDataFields VelmoraHelper::saveDocumentExtras(const VelmoraDataFields& fields) {
  // Fields other than the two counters add nothing, so a save without them gets an empty list. The
  // totals come from their own stored keys, which onSaveDataOver does not reduce.
  VelmoraDataFields extras;
  for (const VelmoraDefine::DataField& f : fields) {
    const std::string& name = VelmoraDefine::FieldName(f);
    if (name == "BattleCnt") extras.push_back(VelmoraDefine::IntDataField{"BattleCntSeq", PDS::GetInt(K::TotalBattleCnt)});
    if (name == "TeamTreasureCnt")
      extras.push_back(VelmoraDefine::IntDataField{"TeamTreasureCntSeq", PDS::GetInt(K::TotalTeamTreasureCnt)});
  }
  return extras;
}

void VelmoraHelper::onQueryGroupOver(int category, bool success) {
  GameEvents::Send(GameEvents::OnGroupDataResponse{category, success});
}

void VelmoraHelper::onSetLocalDataOfGroup(int category, VelmoraData* data) {
  // A null target or a category outside 0 to 5 is ignored. Past this check, the default case below
  // stands for categories 3, 4 and 5 only.
  if (!data || category < 0 || category > 5) return;
  data->PortraitId = PDS::GetInt(K::PortraitId);
  data->FrameId = PDS::GetInt(K::FrameId);
  data->Name = PDS::GetString(K::Name);
  data->GoldPortrait = DateText(K::GoldProtraitPrivilegeEndTime);
  // Profile fields are set for every category; only the score and the fields that go with it
  // differ. Category 2 also carries the player's team.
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

void VelmoraHelper::onQueryRankOver(bool) { ZEventSystem::DispatchEvent(GameEventIds::OnRankDataResponse); }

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

// Highest level first, then the higher RoundCompCnt: at level 50, a count of 7 comes before a
// count of 3. Entries equal in both keep their incoming order because the sort is stable.
void VelmoraHelper::reSortRank(std::vector<RankField>& list) {
  std::stable_sort(list.begin(), list.end(), [](const RankField& a, const RankField& b) {
    if (a.Data.CurLevel != b.Data.CurLevel) return a.Data.CurLevel > b.Data.CurLevel;
    return a.Data.RoundCompCnt > b.Data.RoundCompCnt;
  });
}

// Highest score first; equal scores go by ascending id, so the order of tied teams does not depend
// on how the list arrived.
void VelmoraHelper::reSortTeamGroup(std::vector<VelmoraDefine::TeamRankField>& list) {
  std::stable_sort(list.begin(), list.end(), [](const VelmoraDefine::TeamRankField& a, const VelmoraDefine::TeamRankField& b) {
    if (a.Score != b.Score) return a.Score > b.Score;
    return a.Id < b.Id;
  });
}

void VelmoraHelper::reSortGroup(int category, std::vector<RankField>& list) {
  // Builds the comparator for either count from a pointer to the member: higher count first, and
  // on a tie the name that compares greater first, so "B" precedes "A". The inner lambda copies
  // the pointer, since it outlives this call's parameter.
  auto byCount = [](int32_t VelmoraData::*count) {
    return [count](const RankField& a, const RankField& b) {
      if (a.Data.*count != b.Data.*count) return a.Data.*count > b.Data.*count;
      return a.Data.Name > b.Data.Name;
    };
  };
  // Categories 2 to 5 are ordered by EncryptUserId alone, not by score. Any other category leaves
  // the list as it came.
  if (category == 0) std::stable_sort(list.begin(), list.end(), byCount(&VelmoraData::RoundCompCnt));
  else if (category == 1) std::stable_sort(list.begin(), list.end(), byCount(&VelmoraData::CupCnt));
  else if (category >= 2 && category <= 5)
    std::stable_sort(list.begin(), list.end(),
                     [](const RankField& a, const RankField& b) { return a.EncryptUserId < b.EncryptUserId; });
}

// ---------------------------------------------------------------- teams

namespace {

void Dispatch(GameEventId id) { ZEventSystem::DispatchEvent(id); }

// The type goes into the record as message_type: "text" for a chat, "life" for a help request and
// "help" for a life given.
void TrackTeamMessage(const char* type) {
  SDKInterface::TrackTA("team_message", [type](TaProperties& p) {
    p.Add("level_id", PDS::GetInt(K::CurLevel));
    p.Add("message_type", type);
  });
}

}  // namespace

void VelmoraHelper::onJoinTeamFull() {
  PopParam pop;
  pop.text = "JoinTeamFull";
  pop.isKey = true;
  GameEvents::Send(GameEvents::OnMainPop{pop});
}

void VelmoraHelper::onCreateTeamOver(bool success) {
  if (success) _onEnterTeam(true);
}

void VelmoraHelper::onJoinTeamOver(bool success) {
  if (success) _onEnterTeam(false);
}

// Common path for a creation and a join. A join also starts a team query, while a creation raises
// one more event after the two that both share.
void VelmoraHelper::_onEnterTeam(bool creation) {
  PDS::SetBool(K::HasJoinedTeam, true);
  if (!creation) excuteCoroutine(QueryTeam(false));
  Dispatch(GameEventIds::OnTeamStateChange);
  Dispatch(GameEventIds::OnJoinTeamSuccess);
  if (creation) Dispatch(GameEventIds::OnTeamCreateSuccess);
  TeamTreasureId.Set("");
  // The local team data may be absent at this point, and then the user property is left as it was.
  // A team without a name is reported with an empty one.
  if (const std::optional<Team>& mine = GetMyTeamData()) {
    const std::string name = mine->name.value_or(std::string());
    SDKInterface::SetTa([&name](TaProperties& p) { p.Add("u_team_name", name); });
  }
  // Joins are recorded under this event name too; is_create tells the two apart.
  SDKInterface::TrackTA("create_team", [creation](TaProperties& p) {
    p.Add("level_id", PDS::GetInt(K::CurLevel));
    p.Add("is_create", creation);
    p.Add("activity_day", PDS::GetInt(K::ActiveDays));
    p.Add("playgame_count", PDS::GetInt(K::OpenTimes));
    p.Add("gold_count", UserDataMgr::GetItemCount(ItemId::Coin));
  });
}

void VelmoraHelper::onEditTeamOver(bool success) {
  if (success) Dispatch(GameEventIds::OnTeamEditSuccess);
}

void VelmoraHelper::onLoseTeam() {
  Dispatch(GameEventIds::OnTeamStateChange);
  SDKInterface::SetTa([](TaProperties& p) { p.Add("is_join_team", false); });
}

void VelmoraHelper::onQueryTeamInfoOver(bool success) { GameEvents::Send(GameEvents::OnQueryTeamInfoResult{success}); }

// The event means a search that worked and found nothing. A failed search does not raise it, even
// if the list is empty.
void VelmoraHelper::onSearchTeamOver(bool success) {
  if (success && GetTeamList().empty()) Dispatch(GameEventIds::OnSearchTeamEmpty);
}

void VelmoraHelper::onLeaveTeamOver(bool) { Dispatch(GameEventIds::OnLeaveTeamSuccess); }

// ---------------------------------------------------------------- team messages

void VelmoraHelper::onQueryTeamMsgOver(bool success, bool changed) {
  if (success && changed) Dispatch(GameEventIds::OnRefreshTeamHint);
  GameEvents::Send(GameEvents::OnRefreshTeamMsg{true});
}

void VelmoraHelper::onTeamChatOver() {
  GameEvents::Send(GameEvents::OnRefreshTeamMsg{true});
  Dispatch(GameEventIds::OnRefreshTeamHint);
}

void VelmoraHelper::onTeamChatResult(bool success) {
  if (!success) return;
  GameEvents::Send(GameEvents::OnRefreshTeamMsg{});
  Dispatch(GameEventIds::OnRefreshTeamHint);
  TrackTeamMessage("text");
}

void VelmoraHelper::onRequestTeamHelpOver() { onTeamChatOver(); }

void VelmoraHelper::onRequestTeamHelpResult(bool success) {
  if (!success) return;
  GameEvents::Send(GameEvents::OnRefreshTeamMsg{});
  Dispatch(GameEventIds::OnRefreshTeamHint);
  TrackTeamMessage("life");
}

namespace {

// Each pending give is "<run>/<message id>": the run tells the gives of this run, whose answers are
// still to come, from those of an earlier one that a kill cut off.
const std::string& ThisRun() {
  // Drawn once, on the first call, and kept until the process ends, so all gives of one run share
  // the same prefix. With run 123, a give for message abc is stored as "123/abc".
  static const std::string run = std::to_string(std::random_device{}());
  return run;
}

void SetPendingGives(const std::vector<std::string>& gives) {
  RewardGrant::SetStoredIds(VelmoraHelper::kPendingGivesKey, gives);
}

// Reads the list from the store again rather than taking one from the caller, so it works on the
// current state. Every equal entry goes, and an entry that is not there changes nothing.
void DropPendingGive(const std::string& entry) {
  std::vector<std::string> gives = VelmoraHelper::PendingGives();
  gives.erase(std::remove(gives.begin(), gives.end(), entry), gives.end());
  SetPendingGives(gives);
}

// The callback drops the give as part of the payment, which keeps a paid give from being found and
// paid again. It holds entry by reference, so it is valid only while the caller's string is.
void PayGive(const std::string& entry) {
  RewardGrant::Pay("team_help", {{ItemId::Coin, VelmoraHelper::kTeamHelpCoins}}, ItemChangeReason::TeamHelp,
                   [&] { DropPendingGive(entry); });
}

}  // namespace

std::vector<std::string> VelmoraHelper::PendingGives() { return RewardGrant::StoredIds(kPendingGivesKey); }

// Has to run before the request goes out: onGiveTeamHelpOver pays only for an entry it finds in
// the list.
void VelmoraHelper::onGiveTeamHelpSending(const std::string& messageId) {
  std::vector<std::string> gives = PendingGives();
  gives.push_back(ThisRun() + "/" + messageId);
  SetPendingGives(gives);
}

void VelmoraHelper::onGiveTeamHelpOver(const std::string& messageId) {
  const std::string entry = ThisRun() + "/" + messageId;
  const std::vector<std::string> gives = PendingGives();
  // Being listed is the condition for payment, so a repeated confirmation of the same message pays
  // nothing more. The events below go out either way.
  if (std::find(gives.begin(), gives.end(), entry) != gives.end()) PayGive(entry);
  GameEvents::Send(GameEvents::OnGiveTeamHelpOver{messageId});
  Dispatch(GameEventIds::OnRefreshTeamHint);
}

// The coins do not depend on this hook; onGiveTeamHelpOver pays them. Here a failure only takes
// the entry off the list, so that a later run does not try to settle it.
void VelmoraHelper::onGiveTeamHelpResult(bool success, const std::string& messageId) {
  if (!success) DropPendingGive(ThisRun() + "/" + messageId);
  if (success) TrackTeamMessage("help");
  // A refused give changed nothing: the list redraws the row as it was, ready to be tapped again.
  else GameEvents::Send(GameEvents::OnRefreshTeamMsg{});
}

void VelmoraHelper::onSendWelfareOver() { GameEvents::Send(GameEvents::OnRefreshTeamMsg{true}); }
void VelmoraHelper::onSendWelfareResult(bool) { GameEvents::Send(GameEvents::OnRefreshTeamMsg{}); }

void VelmoraHelper::onClaimWelfareOver(const std::string& messageId) {
  GameEvents::Send(GameEvents::OnClaimTeamWelfareOver{messageId});
  Dispatch(GameEventIds::OnRefreshTeamHint);
}

void VelmoraHelper::onTeamMsgChange(std::vector<TeamMsg>& list) {
  // Gives of an earlier run whose answers a kill lost: the board tells whether the life was taken.
  for (const std::string& entry : PendingGives()) {
    const size_t slash = entry.find('/');
    // Entries of this run are skipped because their answer can still arrive; settling them here as
    // well would pay or drop them too early. The loop walks a copy of the list, so dropping
    // entries inside it does not disturb the iteration.
    if (slash == std::string::npos || entry.compare(0, slash, ThisRun()) == 0) continue;
    const std::string id = entry.substr(slash + 1);
    auto it = std::find_if(list.begin(), list.end(), [&](const TeamMsg& m) { return m.Id == id; });
    // A message that is no longer on the board counts as not given, just like one that is there
    // without HasHelped.
    if (it != list.end() && it->HasHelped) PayGive(entry);
    else DropPendingGive(entry);
  }
  // Every message of a sender shows the sender's latest gold border end.
  std::map<std::string, int64_t> latest;
  // Two passes are needed, since a sender's latest end is known only once the whole list has been
  // read. Messages ending at 100 and 300 from one sender both end up with 300.
  for (const TeamMsg& m : list) {
    auto [it, added] = latest.emplace(m.SenderIdMd5, m.MsgParam.GoldEndTIme);
    if (!added) it->second = std::max(it->second, m.MsgParam.GoldEndTIme);
  }
  // The lookup finds an entry for every message, because the first pass added each sender.
  for (TeamMsg& m : list) m.MsgParam.GoldEndTIme = latest[m.SenderIdMd5];
}

// Welfare messages from others that the player has not claimed yet come first, then the rest;
// within both groups the newest is on top. An unclaimed one sent at 100 therefore stands above a
// chat sent at 200.
void VelmoraHelper::onSortTeamMsg(std::vector<TeamMsg>& list) {
  auto weight = [](const TeamMsg& m) {
    return m.MsgType == VelmoraDefine::TeamMsgType::Welfare && !m.IsMe && !m.HasClaimed ? 10 : 0;
  };
  std::stable_sort(list.begin(), list.end(), [&](const TeamMsg& a, const TeamMsg& b) {
    if (weight(a) != weight(b)) return weight(a) > weight(b);
    return a.SendTimeUnix > b.SendTimeUnix;
  });
}

void VelmoraHelper::onRemoveExpiredMsg() { GameEvents::Send(GameEvents::OnRefreshTeamMsg{}); }

// ---------------------------------------------------------------- team events

namespace {

// Members by their count, highest first, a barred member counting as -1; then by id.
void SortMembers(std::vector<VelmoraDefine::TeamBattleMemberData>& list, int32_t VelmoraDefine::VelmoraData::*count) {
  auto value = [count](const VelmoraDefine::TeamBattleMemberData& m) {
    // The value -1 puts a barred member below those with a count of 0, which is also what a member
    // without user data gets.
    if (m.isBan) return -1;
    return m.userData ? (*m.userData).*count : 0;
  };
  std::stable_sort(list.begin(), list.end(), [&](const auto& a, const auto& b) {
    if (value(a) != value(b)) return value(a) > value(b);
    return a.userIdMd5 < b.userIdMd5;
  });
}

}  // namespace

// Highest contribution first, with ties settled by ascending team id.
void VelmoraHelper::reSortTeamBattleTeam(std::vector<VelmoraDefine::TeamBattleTeamData>& list) {
  std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
    if (a.contribution != b.contribution) return a.contribution > b.contribution;
    return a.teamId < b.teamId;
  });
}

void VelmoraHelper::reSortTeamBattleMember(std::vector<VelmoraDefine::TeamBattleMemberData>& list) {
  SortMembers(list, &VelmoraData::BattleCnt);
}

void VelmoraHelper::reSortTeamTreasureMember(std::vector<VelmoraDefine::TeamTreasureMemberData>& list) {
  SortMembers(list, &VelmoraData::TeamTreasureCnt);
}

engine::Routine VelmoraHelper::RefreshTeamBattle(bool showWaiting) {
  // The id is copied into the coroutine's frame, so the test and the query that follows use the
  // same value even if TeamBattleId changes while the routine is suspended.
  const std::string id = TeamBattleId;
  if (id.empty()) co_yield QueryTeamBattle(showWaiting);
  else co_yield QueryHistoryTeamBattle(id, showWaiting);
}

engine::Routine VelmoraHelper::RefreshTeamTreasure(bool showWaiting) {
  const std::string id = TeamTreasureId;
  if (id.empty()) co_yield QueryTeamTreasure(showWaiting);
  else co_yield QueryHistoryTeamTreasure(id, showWaiting);
}

// TeamId is tested when the routine runs, not when it is created.
engine::Routine VelmoraHelper::RefreshUserTeamData(bool showWaiting) {
  if (TeamId.empty()) co_return;
  co_yield QueryUserTeamData(showWaiting);
}

void VelmoraHelper::onQueryTeamBattleResult(bool success) { GameEvents::Send(GameEvents::OnQueryTeamBattleResponse{success}); }
// Passes on to the hook of the running event, so listeners get one kind of response whichever
// query RefreshTeamBattle chose.
void VelmoraHelper::onQueryHistoryTeamBattleResult(bool success) { onQueryTeamBattleResult(success); }
void VelmoraHelper::onQueryUserTeamDataResult(bool success) { GameEvents::Send(GameEvents::OnQueryUserTeamDataResult{success}); }

// ---------------------------------------------------------------- mail

int VelmoraHelper::GetEmailCount(EmailType type) { return static_cast<int>(GetEmailListByType(type).size()); }

// A failed mail query raises no event, whereas completing a mail, below, raises it
// unconditionally.
void VelmoraHelper::onQueryEmailOver(bool success) {
  if (success) ZEventSystem::DispatchEvent(GameEventIds::OnRefreshFreeLife);
}

void VelmoraHelper::onCompleteEmailOver() { ZEventSystem::DispatchEvent(GameEventIds::OnRefreshFreeLife); }

// ---------------------------------------------------------------- fake players

void VelmoraHelper::onSetFakeData(VelmoraData& data) {
  data.PortraitId = 0;
  data.FrameId = 0;
  data.Name = PlayerNameGenerator::Generate();
  data.CurLevel = engine::Random::Range(1, 20);
  data.Star = engine::Random::Range(1, 20);
}

void VelmoraHelper::onSetFakeDataOfGroup(int category, VelmoraData& data) {
  // Checked before anything is written, so for other categories the entry keeps all its values,
  // name and portrait included.
  if (category != 0 && category != 1) return;
  data.PortraitId = 0;
  data.FrameId = 0;
  data.Name = PlayerNameGenerator::Generate();
  if (category == 0) data.RoundCompCnt = engine::Random::Range(1, 21);
  else data.CupCnt = engine::Random::Range(1, 21);
}
