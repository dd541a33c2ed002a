// Facade operations of mail, leaderboards, teams, the team board, groups and team events.
#include "src/backend/client/VelmoraSdk.h"

namespace velmora {
namespace {

template <typename Res>
bool Refused(bool failed, const char* line, const Callback<Res>& done) {
  if (!failed) return false;
  VelmoraSdk::Log(line);
  Complete(done, Result<Res>::None());
  return true;
}

Text EmptyIfAbsent(const Text& t) { return t ? t : Text(""); }
Text EmptyObjectIfBlank(const Text& t) { return IsNullOrEmpty(t) ? Text("{}") : t; }

}  // namespace

// --- mail

void VelmoraSdk::EmailRead(const Text& userId, const Text& emailId, Callback<Res_OperationStatus> done) {
  if (Refused(IsNullOrEmpty(userId), "### read user email userId could not to be null or empty string", done) ||
      Refused(IsNullOrEmpty(emailId), "### read user email emailId could not to be null or empty string", done))
    return;
  Req_UserEmailRead req;
  req.userId = userId;
  req.emailId = emailId;
  Post<Res_OperationStatus>("v1/readUserEmail", req, std::move(done));
}

void VelmoraSdk::EmailComplete(const Text& userId, const Text& emailId, const Text& data,
                               Callback<Res_OperationStatus> done) {
  if (Refused(IsNullOrEmpty(userId), "### complete user email userId could not to be null or empty string", done) ||
      Refused(IsNullOrEmpty(emailId), "### complete user email emailId could not to be null or empty string", done))
    return;
  Req_UserEmailComplete req;
  req.userId = userId;
  req.emailId = emailId;
  req.data = EmptyObjectIfBlank(data);
  Post<Res_OperationStatus>("v1/completeUserEmail", req, std::move(done));
}

void VelmoraSdk::EmailMultiComplete(const Text& userId, const std::optional<std::vector<Text>>& emailIdList,
                                    const Text& data, Callback<Res_OperationStatus> done) {
  if (Refused(IsNullOrEmpty(userId), "### complete user email userId could not to be null or empty string", done) ||
      Refused(!emailIdList || emailIdList->empty(), "### complete user emailIdList could not to be null or empty",
              done))
    return;
  Req_UserEmailMultiComplete req;
  req.userId = userId;
  req.emailIdlList = emailIdList;
  req.data = EmptyObjectIfBlank(data);
  Post<Res_OperationStatus>("v1/multiCompleteUserEmail", req, std::move(done));
}

void VelmoraSdk::EmailQuery(const Text& userId, Callback<Res_EmailQuery> done) {
  if (Refused(IsNullOrEmpty(userId), "### query user email userId could not to be null or empty string", done)) return;
  Req_EmailQuery req;
  req.userId = userId;
  Post<Res_EmailQuery>("v2/queryUserEmail", req, std::move(done));
}

// --- leaderboards

void VelmoraSdk::QueryTopInfo(const Text& userId, const std::optional<std::vector<int32_t>>& topCategoryList,
                              Callback<Res_TopInfo> done) {
  if (Refused(IsNullOrEmpty(userId), "### query top info userId could not to be null or empty string", done)) return;
  Req_TopInfo req;
  req.userId = userId;
  req.topCategoryList = topCategoryList;
  Post<Res_TopInfo>("v4/queryTopInfo", req, std::move(done));
}

void VelmoraSdk::QueryFameInfo(Callback<Res_FameInfo> done) {
  Post<Res_FameInfo>("v1/queryFameInfo", Req_FameInfo(), std::move(done));
}

// --- teams

void VelmoraSdk::TeamCreate(const Text& userId, const std::optional<CreateTeamParams>& createTeamParams,
                            Callback<Res_TeamCreate> done) {
  if (Refused(IsNullOrEmpty(userId), "### TeamCreate userId could not to be null or empty string", done) ||
      Refused(!createTeamParams, "### TeamCreate createTeamParams could not to be null", done))
    return;
  Req_TeamCreate req;
  req.userId = userId;
  req.createTeamParams = createTeamParams;
  Post<Res_TeamCreate>("v1/createTeam", req, std::move(done));
}

void VelmoraSdk::TeamEdit(const Text& userId, const std::optional<EditTeamParams>& editTeamParams,
                          Callback<Res_TeamEdit> done) {
  if (Refused(IsNullOrEmpty(userId), "### TeamEdit userId could not to be null or empty string", done) ||
      Refused(!editTeamParams, "### TeamEdit editTeamParams could not to be null", done))
    return;
  Req_TeamEdit req;
  req.userId = userId;
  req.editTeamParams = editTeamParams;
  Post<Res_TeamEdit>("v1/editTeam", req, std::move(done));
}

void VelmoraSdk::TeamJoin(const Text& userId, const Text& teamId, Callback<Res_TeamJoin> done) {
  if (Refused(IsNullOrEmpty(userId), "### TeamJoin userId could not to be null or empty string", done) ||
      Refused(IsNullOrEmpty(teamId), "### TeamJoin teamId could not to be null or empty string", done))
    return;
  Req_TeamJoin req;
  req.userId = userId;
  req.teamId = teamId;
  Post<Res_TeamJoin>("v2/joinTeam", req, std::move(done));
}

void VelmoraSdk::TeamLeave(const Text& userId, Callback<Res_TeamLeave> done) {
  if (Refused(IsNullOrEmpty(userId), "### TeamLeave userId could not to be null or empty string", done)) return;
  Req_TeamLeave req;
  req.userId = userId;
  Post<Res_TeamLeave>("v1/leaveTeam", req, std::move(done));
}

void VelmoraSdk::TeamKickMember(const Text& userId, const Text& kickMd5UserId, Callback<Res_TeamKickMember> done) {
  if (Refused(IsNullOrEmpty(userId), "### TeamKickMember userId could not to be null or empty string", done) ||
      Refused(IsNullOrEmpty(kickMd5UserId), "### TeamKickMember kickMd5UserId could not to be null or empty string",
              done))
    return;
  Req_TeamKickMember req;
  req.userId = userId;
  req.kickMd5UserId = kickMd5UserId;
  Post<Res_TeamKickMember>("v1/kickTeamMember", req, std::move(done));
}

void VelmoraSdk::TeamQuery(const Text& userId, Callback<Res_TeamQuery> done) {
  if (Refused(IsNullOrEmpty(userId), "### TeamQuery userId could not to be null or empty string", done)) return;
  Req_TeamQuery req;
  req.userId = userId;
  Post<Res_TeamQuery>("v2/queryTeam", req, std::move(done));
}

void VelmoraSdk::TeamQueryInfo(const Text& teamId, Callback<Res_TeamQueryInfo> done) {
  if (Refused(IsNullOrEmpty(teamId), "### TeamQueryInfo teamId could not to be null or empty string", done)) return;
  Req_TeamQueryInfo req;
  req.teamId = teamId;
  Post<Res_TeamQueryInfo>("v3/queryTeamInfo", req, std::move(done));
}

void VelmoraSdk::TeamSearch(const Text& searchName, Callback<Res_TeamSearch> done) {
  if (Refused(IsNullOrEmpty(searchName), "### TeamSearch searchName could not to be null or empty string", done))
    return;
  Req_TeamSearch req;
  req.searchName = searchName;
  Post<Res_TeamSearch>("v2/searchTeam", req, std::move(done));
}

void VelmoraSdk::TeamAddAdmin(const Text& userId, const Text& selectedMd5UserId, Callback<Res_TeamAddAdmin> done) {
  if (Refused(IsNullOrEmpty(userId), "### TeamAddAdmin userId could not to be null or empty string", done) ||
      Refused(IsNullOrEmpty(selectedMd5UserId),
              "### TeamAddAdmin selectedMd5UserId could not to be null or empty string", done))
    return;
  Req_TeamAddAdmin req;
  req.userId = userId;
  req.selectedUserId = selectedMd5UserId;
  Post<Res_TeamAddAdmin>("v1/addTeamAdmin", req, std::move(done));
}

void VelmoraSdk::TeamRemoveAdmin(const Text& userId, const Text& selectedMd5UserId,
                                 Callback<Res_TeamRemoveAdmin> done) {
  if (Refused(IsNullOrEmpty(userId), "### TeamRemoveAdmin userId could not to be null or empty string", done) ||
      Refused(IsNullOrEmpty(selectedMd5UserId),
              "### TeamRemoveAdmin selectedMd5UserId could not to be null or empty string", done))
    return;
  Req_TeamRemoveAdmin req;
  req.userId = userId;
  req.selectedUserId = selectedMd5UserId;
  Post<Res_TeamRemoveAdmin>("v1/removeTeamAdmin", req, std::move(done));
}

// --- team message board

void VelmoraSdk::TeamQueryMsg(const Text& userId, const Text& teamMsgMd5, Callback<Res_TeamQueryMsg> done) {
  if (Refused(IsNullOrEmpty(userId), "### TeamQueryMsg userId could not to be null or empty string", done)) return;
  Req_TeamQueryMsg req;
  req.userId = userId;
  req.teamMsgMd5 = teamMsgMd5;
  Post<Res_TeamQueryMsg>("v3/queryTeamMsg", req, std::move(done));
}

void VelmoraSdk::TeamChat(const Text& userId, const Text& content, const Text& param, Callback<Res_TeamChat> done) {
  if (Refused(IsNullOrEmpty(userId), "### TeamChat userId could not to be null or empty string", done) ||
      Refused(IsNullOrEmpty(content), "### TeamChat content could not to be null or empty string", done))
    return;
  Req_TeamChat req;
  req.userId = userId;
  req.content = content;
  req.param = EmptyIfAbsent(param);
  Post<Res_TeamChat>("v2/chatInTeam", req, std::move(done));
}

void VelmoraSdk::TeamApplyHelps(const Text& userId, int32_t helpLimit, const Text& param,
                                Callback<Res_TeamApplyHelps> done) {
  if (Refused(IsNullOrEmpty(userId), "### TeamApplyHelps userId could not to be null or empty string", done)) return;
  Req_TeamApplyHelps req;
  req.userId = userId;
  req.helpLimit = helpLimit;
  req.param = EmptyIfAbsent(param);
  Post<Res_TeamApplyHelps>("v3/applyHelpInTeam", req, std::move(done));
}

void VelmoraSdk::TeamGivingLife(const Text& userId, const Text& teamMsgId, Callback<Res_TeamGivingLife> done) {
  if (Refused(IsNullOrEmpty(userId), "### TeamGivingLife userId could not to be null or empty string", done) ||
      Refused(IsNullOrEmpty(teamMsgId), "### TeamGivingLife teamMsgId could not to be null or empty string", done))
    return;
  Req_TeamGivingLife req;
  req.userId = userId;
  req.teamMsgId = teamMsgId;
  Post<Res_TeamGivingLife>("v1/givingLifeInTeam", req, std::move(done));
}

void VelmoraSdk::TeamSendWelfareMsg(const Text& userId, const Text& userStrategyId, const Text& param,
                                    Callback<Res_TeamWelfareMsg> done) {
  if (Refused(IsNullOrEmpty(userId), "### TeamSendWelfareMsg userId could not to be null or empty string", done) ||
      Refused(IsNullOrEmpty(userStrategyId),
              "### TeamSendWelfareMsg userStrategyId could not to be null or empty string", done))
    return;
  Req_TeamSendWelfareMsg req;
  req.userId = userId;
  req.userStrategyId = userStrategyId;
  req.param = EmptyIfAbsent(param);
  Post<Res_TeamWelfareMsg>("v1/sendTeamWelfareMsg", req, std::move(done));
}

void VelmoraSdk::TeamReceiveWelfareMsg(const Text& userId, const Text& teamMsgId, Callback<Res_TeamWelfareMsg> done) {
  if (Refused(IsNullOrEmpty(userId), "### TeamReceiveWelfareMsg userId could not to be null or empty string", done) ||
      Refused(IsNullOrEmpty(teamMsgId), "### TeamReceiveWelfareMsg teamMsgId could not to be null or empty string",
              done))
    return;
  Req_TeamReceiveWelfareMsg req;
  req.userId = userId;
  req.teamMsgId = teamMsgId;
  Post<Res_TeamWelfareMsg>("v1/receiveWelfareTeamMsg", req, std::move(done));
}

// --- groups

void VelmoraSdk::GroupJoin(const std::optional<JoinGroupParams>& p, Callback<Res_GroupInfo> done) {
  if (Refused(!p, "### JoinGroupParams could not to be null", done)) return;
  Req_GroupJoin req;
  req.userId = p->userId;
  req.startTime = p->startTime;
  req.endTime = p->endTime;
  req.data = p->data;
  req.category = p->category;
  req.level = p->level;
  Post<Res_GroupInfo>("v3/joinGroup", req, std::move(done));
}

void VelmoraSdk::GroupQuery(const Text& groupId, int32_t category, Callback<Res_GroupInfo> done) {
  if (Refused(IsNullOrEmpty(groupId), "### GroupQuery groupId could not to be null or empty string", done)) return;
  Req_GroupQuery req;
  req.groupId = groupId;
  req.category = category;
  Post<Res_GroupInfo>("v3/queryGroup", req, std::move(done));
}

void VelmoraSdk::GroupQueryByCode(const std::optional<QueryGroupByCodeParams>& p, Callback<Res_GroupInfo> done) {
  if (Refused(!p, "### QueryGroupByCodeParams could not to be null", done)) return;
  Req_GroupQueryByCode req;
  req.userId = p->userId;
  req.startTime = p->startTime;
  req.endTime = p->endTime;
  req.category = p->category;
  req.level = p->level;
  Post<Res_GroupInfo>("v3/queryGroupByCode", req, std::move(done));
}

void VelmoraSdk::GroupSaveData(const Text& userId, const Text& groupId, const Text& data, int32_t category,
                               Callback<Res_GroupSaveData> done) {
  if (Refused(IsNullOrEmpty(userId), "### GroupSaveData userId could not to be null or empty string", done) ||
      Refused(IsNullOrEmpty(groupId), "### GroupSaveData groupId could not to be null or empty string", done) ||
      Refused(IsNullOrEmpty(data), "### GroupSaveData data could not to be null or empty string", done))
    return;
  Req_GroupSaveData req;
  req.userId = userId;
  req.groupId = groupId;
  req.data = data;
  req.category = category;
  Post<Res_GroupSaveData>("v2/saveDataToGroup", req, std::move(done));
}

void VelmoraSdk::SeniorGroupJoin(int32_t category, const Text& userId, const Text& data,
                                 Callback<Res_SeniorGroup> done) {
  if (Refused(category <= 0, "### SeniorGroupJoin category can not be less than 0", done) ||
      Refused(IsNullOrEmpty(userId), "### SeniorGroupJoin userId could not to be null or empty string", done) ||
      Refused(IsNullOrEmpty(data), "### SeniorGroupJoin data could not to be null or empty string", done))
    return;
  Req_SeniorGroupJoin req;
  req.userId = userId;
  req.data = data;
  req.category = category;
  Post<Res_SeniorGroup>("v1/joinSeniorGroup", req, std::move(done));
}

void VelmoraSdk::SeniorGroupQuery(const Text& userId, const Text& groupId, int32_t category,
                                  Callback<Res_SeniorGroup> done) {
  if (Refused(IsNullOrEmpty(groupId), "### SeniorGroupQuery groupId could not to be null or empty string", done))
    return;
  Req_SeniorGroupQuery req;
  req.userId = userId;
  req.groupId = groupId;
  req.category = category;
  Post<Res_SeniorGroup>("v1/querySeniorGroup", req, std::move(done));
}

void VelmoraSdk::SeniorGroupSaveData(const Text& userId, const Text& groupId, const Text& data, int32_t category,
                                     Callback<Res_OperationStatus> done) {
  if (Refused(IsNullOrEmpty(userId), "### SeniorGroupSaveData userId could not to be null or empty string", done) ||
      Refused(IsNullOrEmpty(groupId), "### SeniorGroupSaveData groupId could not to be null or empty string", done) ||
      Refused(IsNullOrEmpty(data), "### SeniorGroupSaveData data could not to be null or empty string", done))
    return;
  Req_SeniorGroupSaveData req;
  req.userId = userId;
  req.groupId = groupId;
  req.data = data;
  req.category = category;
  Post<Res_OperationStatus>("v1/saveDataSeniorGroup", req, std::move(done));
}

void VelmoraSdk::SeniorGroupAward(const Text& userId, const Text& groupId, int32_t category,
                                  Callback<Res_SeniorGroupAward> done) {
  if (Refused(IsNullOrEmpty(groupId), "### SeniorGroupAward groupId could not to be null or empty string", done))
    return;
  Req_SeniorGroupAward req;
  req.userId = userId;
  req.groupId = groupId;
  req.category = category;
  Post<Res_SeniorGroupAward>("v1/completeAwardSeniorGroup", req, std::move(done));
}

// --- team events (no argument checks)

void VelmoraSdk::QueryTeamBattleInfo(const Text& userId, Callback<Res_TeamBattleInfo> done) {
  Req_QueryTeamBattleInfo req;
  req.userId = userId;
  Post<Res_TeamBattleInfo>("v1/queryTeamBattleInfo", req, std::move(done));
}

void VelmoraSdk::QueryHistoryTeamBattleInfo(const Text& battleId, const Text& userId,
                                            Callback<Res_TeamBattleInfo> done) {
  Req_QueryHistoryTeamBattleInfo req;
  req.battleId = battleId;
  req.userId = userId;
  Post<Res_TeamBattleInfo>("v1/queryHistoryTeamBattleInfo", req, std::move(done));
}

void VelmoraSdk::QueryTeamTreasureInfo(const Text& userId, Callback<Res_TeamTreasureInfo> done) {
  Req_QueryTeamTreasureInfo req;
  req.userId = userId;
  Post<Res_TeamTreasureInfo>("v1/queryTeamTreasureInfo", req, std::move(done));
}

void VelmoraSdk::QueryHistoryTeamTreasureInfo(const Text& treasureId, const Text& userId,
                                              Callback<Res_TeamTreasureInfo> done) {
  Req_QueryHistoryTeamTreasureInfo req;
  req.treasureId = treasureId;
  req.userId = userId;
  Post<Res_TeamTreasureInfo>("v1/queryHistoryTeamTreasureInfo", req, std::move(done));
}

void VelmoraSdk::CompleteTeamTreasure(const Text& treasureId, const Text& userId,
                                      Callback<Res_CompleteTeamTreasure> done) {
  Req_CompleteTeamTreasure req;
  req.treasureId = treasureId;
  req.userId = userId;
  Post<Res_CompleteTeamTreasure>("v1/completeTeamTreasure", req, std::move(done));
}

void VelmoraSdk::QueryUserTeamData(const Text& userId, Callback<Res_QueryUserTeamData> done) {
  Req_QueryUserTeamData req;
  req.userId = userId;
  Post<Res_QueryUserTeamData>("v1/queryUserTeamData", req, std::move(done));
}

}  // namespace velmora
