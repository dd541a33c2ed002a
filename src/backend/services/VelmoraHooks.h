#pragma once
// The names every part of the online-services layer speaks in, and the hooks the game implements
// for it (VelmoraHelper), in slot order. The layer's services reach the hooks through the facade
// (VelmoraBase), which is a VelmoraHooks.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/routine/Routine.h"
#include "src/backend/client/TeamMessages.h"
#include "src/backend/services/VelmoraDefine.h"
#include "src/player/backend/PlayerBackend.h"

struct VelmoraNames {
  using LoginType = VelmoraDefine::LoginType;
  using InitData = VelmoraDefine::InitData;
  using VelmoraData = VelmoraDefine::VelmoraData;
  using RankField = VelmoraDefine::RankField;
  using RankType = VelmoraDefine::RankType;
  using TeamRankField = VelmoraDefine::TeamRankField;
  using EmailType = VelmoraDefine::EmailType;
  using EmailData = VelmoraDefine::EmailData;
  using Team = velmora::Team;
  using TeamBaseInfo = velmora::TeamBaseInfo;
  using TeamMsg = VelmoraDefine::TeamMsg;
  using VelmoraMsgParam = VelmoraDefine::VelmoraMsgParam;
  using TeamBattleInfo = VelmoraDefine::TeamBattleInfo;
  using TeamTreasureInfo = VelmoraDefine::TeamTreasureInfo;
  using UserTeamData = VelmoraDefine::UserTeamData;

  // Log types of the log hook.
  static constexpr int kLogError = 0;
  static constexpr int kLogWarning = 2;
  static constexpr int kLogInfo = 3;
};

class VelmoraHooks : public VelmoraNames {
 public:
  virtual ~VelmoraHooks() = default;

  virtual bool enableLog() = 0;
  virtual std::optional<InitData> getInitData() = 0;
  virtual std::string getCountryCode() = 0;
  virtual std::string getVersionName() = 0;
  virtual std::string getDeviceId() = 0;
  virtual std::string getFacebookId() = 0;
  virtual std::string getAppleId() = 0;
  virtual std::string getName() = 0;
  virtual engine::DateTime getNow() = 0;
  virtual engine::DateTime getUtcNow() = 0;
  virtual VelmoraMsgParam getTeamChatParam() = 0;
  virtual VelmoraMsgParam getTeamHelpParam() = 0;
  virtual VelmoraMsgParam getTeamWelfareParam(const std::string& welfareId) = 0;
  virtual void showWaiting(bool show) = 0;
  virtual void excuteCoroutine(engine::Routine task) = 0;
  virtual void log(int type, const std::string& text) = 0;
  virtual bool enableSaveData() = 0;
  virtual bool enableTimeValid() = 0;
  virtual bool onSync(LoginType loginType, const VelmoraDefine::UserInfo& userInfo) = 0;
  virtual void onLoginOver(bool success) = 0;
  // A save with callback is about to go out: the hook may change the values it sends.
  virtual void onSaveDataSending(VelmoraDataFields& fields) {}
  // Once per field of a save with callback, with the value that was sent.
  virtual void onSaveDataOver(const VelmoraDefine::DataField& field, bool success) = 0;
  // Members the save document of a save with callback carries besides its fields (after
  // onSaveDataSending; no onSaveDataOver for them): the team events' sequence numbers.
  virtual VelmoraDataFields saveDocumentExtras(const VelmoraDataFields& fields) { return {}; }
  virtual void onQueryRankOver(bool success) = 0;
  virtual void onQueryGroupOver(int category, bool success) = 0;
  virtual void onSetLocalRankData(VelmoraData* data) = 0;
  virtual void onSetLocalDataOfGroup(int category, VelmoraData* data) = 0;
  virtual void onSetLocalDataOfTeamBattle(VelmoraDefine::TeamBattleInfo& info) = 0;
  virtual void onSetLocalDataOfTeamTreasure(VelmoraDefine::TeamTreasureInfo& info) = 0;
  virtual void reSortRank(std::vector<RankField>& list) = 0;
  virtual void reSortGroup(int category, std::vector<RankField>& list) = 0;
  virtual void reSortTeamGroup(std::vector<VelmoraDefine::TeamRankField>& list) = 0;
  virtual void reSortTeamBattleTeam(std::vector<VelmoraDefine::TeamBattleTeamData>& list) = 0;
  virtual void reSortTeamBattleMember(std::vector<VelmoraDefine::TeamBattleMemberData>& list) = 0;
  virtual void reSortTeamTreasureMember(std::vector<VelmoraDefine::TeamTreasureMemberData>& list) = 0;
  virtual void onSetFakeData(VelmoraData& data) = 0;
  virtual void onSetFakeDataOfGroup(int category, VelmoraData& data) = 0;
  virtual void onJoinTeamFull() = 0;
  virtual void onCreateTeamOver(bool success) = 0;
  virtual void onJoinTeamOver(bool success) = 0;
  virtual void onEditTeamOver(bool success) = 0;
  virtual void onAddTeamAdminOver(bool success) = 0;
  virtual void onRemoveTeamAdminOver(bool success) = 0;
  virtual void onLoseTeam() = 0;
  virtual void onQueryTeamInfoOver(bool success) = 0;
  virtual void onQueryTeamOver(bool success) = 0;
  virtual void onSearchTeamOver(bool success) = 0;
  virtual void onLeaveTeamOver(bool success) = 0;
  virtual void onKickMemberOver(bool success) = 0;
  virtual void onQueryTeamMsgOver(bool success, bool changed) = 0;
  virtual void onTeamChatOver() = 0;
  virtual void onTeamChatResult(bool success) = 0;
  virtual void onRequestTeamHelpOver() = 0;
  virtual void onRequestTeamHelpResult(bool success) = 0;
  // A give of a life is about to go out (the game keeps it as pending until the answer).
  virtual void onGiveTeamHelpSending(const std::string& messageId) {}
  virtual void onGiveTeamHelpOver(const std::string& messageId) = 0;
  virtual void onGiveTeamHelpResult(bool success, const std::string& messageId) = 0;
  virtual void onSendWelfareOver() = 0;
  virtual void onSendWelfareResult(bool success) = 0;
  virtual void onClaimWelfareOver(const std::string& messageId) = 0;
  virtual void onClaimWelfareResult(bool success) = 0;
  virtual void onQueryEmailOver(bool success) = 0;
  virtual void onCompleteEmailOver() = 0;
  virtual void onCompleteEmailResult(bool success) = 0;
  virtual void onQueryTeamBattleResult(bool success) = 0;
  virtual void onQueryHistoryTeamBattleResult(bool success) = 0;
  virtual void onQueryTeamTreasureResult(bool success) = 0;
  virtual void onQueryHistoryTeamTreasureResult(bool success) = 0;
  virtual void onCompleteTeamTreasureResult(bool success) = 0;
  virtual void onQueryUserTeamDataResult(bool success) = 0;
  virtual void onTeamMsgChange(std::vector<TeamMsg>& list) = 0;
  virtual void onSortTeamMsg(std::vector<TeamMsg>& list) = 0;
  virtual void onRemoveExpiredMsg() = 0;
};
