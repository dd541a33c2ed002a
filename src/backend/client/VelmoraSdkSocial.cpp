// Facade operations of mail, leaderboards, teams, the team board, groups and team events.
#include "src/backend/client/Operations.h"
#include "src/backend/client/VelmoraSdk.h"

namespace velmora {
namespace {
// Replaces only an absent text; an empty or filled one passes unchanged.
Text EmptyIfAbsent(const Text& t) { return t ? t : Text(""); }
// Goes further than EmptyIfAbsent: an empty text is replaced too, so the field always carries at
// least an empty JSON object.
Text EmptyObjectIfBlank(const Text& t) { return IsNullOrEmpty(t) ? Text("{}") : t; }
}  // namespace

// --- mail

void VelmoraSdk::EmailRead(const Text& userId, const Text& emailId, Callback<Res_OperationStatus> done) {
  // Checks are listed in the order they are reported: with both ids missing, the log names userId.
  Call(op::EmailRead, std::move(done), {Required(userId, "userId"), Required(emailId, "emailId")}, [&](auto& req) {
    req.userId = userId;
    req.emailId = emailId;
  });
}

void VelmoraSdk::EmailComplete(const Text& userId, const Text& emailId, const Text& data, Callback<Res_OperationStatus> done) {
  Call(op::EmailComplete, std::move(done), {Required(userId, "userId"), Required(emailId, "emailId")}, [&](auto& req) {
    req.userId = userId;
    req.emailId = emailId;
    // data has no check in the list above because a missing value is filled in here and not
    // refused.
    req.data = EmptyObjectIfBlank(data);
  });
}

void VelmoraSdk::EmailMultiComplete(const Text& userId, const std::optional<std::vector<Text>>& emailIdList, const Text& data,
                                    Callback<Res_OperationStatus> done) {
  // The presence test has to stand before empty(), because the rule is evaluated while the
  // arguments are built, and an absent list must not be dereferenced.
  Call(op::EmailMultiComplete, std::move(done),
       {Required(userId, "userId"),
        Rule(!emailIdList || emailIdList->empty(), "### complete user emailIdList could not to be null or empty")},
       [&](auto& req) {
         req.userId = userId;
         // The request field is spelled emailIdlList, unlike the parameter.
         req.emailIdlList = emailIdList;
         req.data = EmptyObjectIfBlank(data);
       });
}

void VelmoraSdk::EmailQuery(const Text& userId, Callback<Res_EmailQuery> done) {
  Call(op::EmailQuery, std::move(done), {Required(userId, "userId")}, [&](auto& req) { req.userId = userId; });
}

// --- leaderboards

void VelmoraSdk::QueryTopInfo(const Text& userId, const std::optional<std::vector<int32_t>>& topCategoryList,
                              Callback<Res_TopInfo> done) {
  // topCategoryList is not checked, so an absent list is forwarded as absent.
  Call(op::QueryTopInfo, std::move(done), {Required(userId, "userId")}, [&](auto& req) {
    req.userId = userId;
    req.topCategoryList = topCategoryList;
  });
}

void VelmoraSdk::QueryFameInfo(Callback<Res_FameInfo> done) { Call(op::QueryFameInfo, std::move(done)); }

// --- teams

void VelmoraSdk::TeamCreate(const Text& userId, const std::optional<CreateTeamParams>& createTeamParams,
                            Callback<Res_TeamCreate> done) {
  // The rule asks only that the parameters are present; their contents go into the request
  // unexamined.
  Call(op::TeamCreate, std::move(done),
       {Required(userId, "userId"), Rule(!createTeamParams, "### TeamCreate createTeamParams could not to be null")},
       [&](auto& req) {
         req.userId = userId;
         req.createTeamParams = createTeamParams;
       });
}

void VelmoraSdk::TeamEdit(const Text& userId, const std::optional<EditTeamParams>& editTeamParams, Callback<Res_TeamEdit> done) {
  // Has the same two checks as TeamCreate, with a message naming editTeamParams.
  Call(op::TeamEdit, std::move(done),
       {Required(userId, "userId"), Rule(!editTeamParams, "### TeamEdit editTeamParams could not to be null")}, [&](auto& req) {
         req.userId = userId;
         req.editTeamParams = editTeamParams;
       });
}

void VelmoraSdk::TeamJoin(const Text& userId, const Text& teamId, Callback<Res_TeamJoin> done) {
  Call(op::TeamJoin, std::move(done), {Required(userId, "userId"), Required(teamId, "teamId")}, [&](auto& req) {
    req.userId = userId;
    req.teamId = teamId;
  });
}

void VelmoraSdk::TeamLeave(const Text& userId, Callback<Res_TeamLeave> done) {
  // The request carries the user alone, so the caller does not say which team is being left.
  Call(op::TeamLeave, std::move(done), {Required(userId, "userId")}, [&](auto& req) { req.userId = userId; });
}

void VelmoraSdk::TeamKickMember(const Text& userId, const Text& kickMd5UserId, Callback<Res_TeamKickMember> done) {
  // The second check uses the parameter name as its label, so a refusal logs "kickMd5UserId".
  Call(op::TeamKickMember, std::move(done), {Required(userId, "userId"), Required(kickMd5UserId, "kickMd5UserId")},
       [&](auto& req) {
         req.userId = userId;
         req.kickMd5UserId = kickMd5UserId;
       });
}

void VelmoraSdk::TeamQuery(const Text& userId, Callback<Res_TeamQuery> done) {
  Call(op::TeamQuery, std::move(done), {Required(userId, "userId")}, [&](auto& req) { req.userId = userId; });
}

void VelmoraSdk::TeamQueryInfo(const Text& teamId, Callback<Res_TeamQueryInfo> done) {
  // Keyed by team, where TeamQuery is keyed by user; no userId is sent.
  Call(op::TeamQueryInfo, std::move(done), {Required(teamId, "teamId")}, [&](auto& req) { req.teamId = teamId; });
}

void VelmoraSdk::TeamSearch(const Text& searchName, Callback<Res_TeamSearch> done) {
  Call(op::TeamSearch, std::move(done), {Required(searchName, "searchName")}, [&](auto& req) { req.searchName = searchName; });
}

void VelmoraSdk::TeamAddAdmin(const Text& userId, const Text& selectedMd5UserId, Callback<Res_TeamAddAdmin> done) {
  Call(op::TeamAddAdmin, std::move(done), {Required(userId, "userId"), Required(selectedMd5UserId, "selectedMd5UserId")},
       [&](auto& req) {
         req.userId = userId;
         // The request field is called selectedUserId although it receives the value of
         // selectedMd5UserId. TeamRemoveAdmin fills the same field in the same way.
         req.selectedUserId = selectedMd5UserId;
       });
}

void VelmoraSdk::TeamRemoveAdmin(const Text& userId, const Text& selectedMd5UserId, Callback<Res_TeamRemoveAdmin> done) {
  Call(op::TeamRemoveAdmin, std::move(done), {Required(userId, "userId"), Required(selectedMd5UserId, "selectedMd5UserId")},
       [&](auto& req) {
         req.userId = userId;
         req.selectedUserId = selectedMd5UserId;
       });
}

// --- team message board

void VelmoraSdk::TeamQueryMsg(const Text& userId, const Text& teamMsgMd5, Callback<Res_TeamQueryMsg> done) {
  // teamMsgMd5 is optional: it is neither checked nor replaced, so an absent value stays absent in
  // the request.
  Call(op::TeamQueryMsg, std::move(done), {Required(userId, "userId")}, [&](auto& req) {
    req.userId = userId;
    req.teamMsgMd5 = teamMsgMd5;
  });
}

void VelmoraSdk::TeamChat(const Text& userId, const Text& content, const Text& param, Callback<Res_TeamChat> done) {
  Call(op::TeamChat, std::move(done), {Required(userId, "userId"), Required(content, "content")}, [&](auto& req) {
    req.userId = userId;
    req.content = content;
    // An absent param becomes an empty text, so this field is present whatever the caller passed;
    // TeamApplyHelps and TeamSendWelfareMsg do the same.
    req.param = EmptyIfAbsent(param);
  });
}

void VelmoraSdk::TeamApplyHelps(const Text& userId, int32_t helpLimit, const Text& param, Callback<Res_TeamApplyHelps> done) {
  // Only userId can cause a refusal; a helpLimit of zero or below is forwarded.
  Call(op::TeamApplyHelps, std::move(done), {Required(userId, "userId")}, [&](auto& req) {
    req.userId = userId;
    req.helpLimit = helpLimit;
    req.param = EmptyIfAbsent(param);
  });
}

void VelmoraSdk::TeamGivingLife(const Text& userId, const Text& teamMsgId, Callback<Res_TeamGivingLife> done) {
  // The message id is required here, unlike the digest in TeamQueryMsg, which may be absent.
  Call(op::TeamGivingLife, std::move(done), {Required(userId, "userId"), Required(teamMsgId, "teamMsgId")}, [&](auto& req) {
    req.userId = userId;
    req.teamMsgId = teamMsgId;
  });
}

void VelmoraSdk::TeamSendWelfareMsg(const Text& userId, const Text& userStrategyId, const Text& param,
                                    Callback<Res_TeamWelfareMsg> done) {
  // Both ids are required, while param is filled in when absent.
  Call(op::TeamSendWelfareMsg, std::move(done), {Required(userId, "userId"), Required(userStrategyId, "userStrategyId")},
       [&](auto& req) {
         req.userId = userId;
         req.userStrategyId = userStrategyId;
         req.param = EmptyIfAbsent(param);
       });
}

void VelmoraSdk::TeamReceiveWelfareMsg(const Text& userId, const Text& teamMsgId, Callback<Res_TeamWelfareMsg> done) {
  // Takes the id of a board message, where TeamSendWelfareMsg takes a strategy id; both report
  // through the same result type.
  Call(op::TeamReceiveWelfareMsg, std::move(done), {Required(userId, "userId"), Required(teamMsgId, "teamMsgId")},
       [&](auto& req) {
         req.userId = userId;
         req.teamMsgId = teamMsgId;
       });
}

// --- groups

void VelmoraSdk::GroupJoin(const std::optional<JoinGroupParams>& p, Callback<Res_GroupInfo> done) {
  // The lambda dereferences p, so the presence rule has to refuse a missing value before the
  // lambda runs. Dropping the rule would make an absent p undefined behaviour. The fields inside
  // p, userId included, are not checked.
  Call(op::GroupJoin, std::move(done), {Rule(!p, "### JoinGroupParams could not to be null")}, [&](auto& req) {
    req.userId = p->userId;
    req.startTime = p->startTime;
    req.endTime = p->endTime;
    req.data = p->data;
    req.category = p->category;
    req.level = p->level;
  });
}

void VelmoraSdk::GroupQuery(const Text& groupId, int32_t category, Callback<Res_GroupInfo> done) {
  // Only the group id is checked; the category goes through with any value.
  Call(op::GroupQuery, std::move(done), {Required(groupId, "groupId")}, [&](auto& req) {
    req.groupId = groupId;
    req.category = category;
  });
}

void VelmoraSdk::GroupQueryByCode(const std::optional<QueryGroupByCodeParams>& p, Callback<Res_GroupInfo> done) {
  // As in GroupJoin, the rule on p protects the dereferences in the lambda. The fields are copied
  // one by one, so a field added to the parameters reaches the backend only when it is added here
  // too.
  Call(op::GroupQueryByCode, std::move(done), {Rule(!p, "### QueryGroupByCodeParams could not to be null")}, [&](auto& req) {
    req.userId = p->userId;
    req.startTime = p->startTime;
    req.endTime = p->endTime;
    req.category = p->category;
    req.level = p->level;
  });
}

void VelmoraSdk::GroupSaveData(const Text& userId, const Text& groupId, const Text& data, int32_t category,
                               Callback<Res_GroupSaveData> done) {
  // Empty data is refused here, where the mail operations would send "{}" in its place.
  Call(op::GroupSaveData, std::move(done), {Required(userId, "userId"), Required(groupId, "groupId"), Required(data, "data")},
       [&](auto& req) {
         req.userId = userId;
         req.groupId = groupId;
         req.data = data;
         req.category = category;
       });
}

void VelmoraSdk::SeniorGroupJoin(int32_t category, const Text& userId, const Text& data, Callback<Res_SeniorGroup> done) {
  // The rule refuses zero as well as negative numbers: 0 <= 0 fails the check, and 1 is the first
  // category accepted. It stands first, so a bad category is reported before a missing userId or
  // data.
  Call(op::SeniorGroupJoin, std::move(done),
       {Rule(category <= 0, "### SeniorGroupJoin category can not be less than 0"), Required(userId, "userId"),
        Required(data, "data")},
       [&](auto& req) {
         req.userId = userId;
         req.data = data;
         req.category = category;
       });
}

void VelmoraSdk::SeniorGroupQuery(const Text& userId, const Text& groupId, int32_t category, Callback<Res_SeniorGroup> done) {
  // userId is sent but not checked, so a call with just the group id and category goes ahead.
  Call(op::SeniorGroupQuery, std::move(done), {Required(groupId, "groupId")}, [&](auto& req) {
    req.userId = userId;
    req.groupId = groupId;
    req.category = category;
  });
}

void VelmoraSdk::SeniorGroupSaveData(const Text& userId, const Text& groupId, const Text& data, int32_t category,
                                     Callback<Res_OperationStatus> done) {
  // All three texts must be filled. The category is not tested here, so the lower bound that
  // SeniorGroupJoin applies does not hold for this call.
  Call(op::SeniorGroupSaveData, std::move(done),
       {Required(userId, "userId"), Required(groupId, "groupId"), Required(data, "data")}, [&](auto& req) {
         req.userId = userId;
         req.groupId = groupId;
         req.data = data;
         req.category = category;
       });
}

void VelmoraSdk::SeniorGroupAward(const Text& userId, const Text& groupId, int32_t category,
                                  Callback<Res_SeniorGroupAward> done) {
  // Has the same single check and the same three fields as SeniorGroupQuery, but a different
  // operation and result type.
  Call(op::SeniorGroupAward, std::move(done), {Required(groupId, "groupId")}, [&](auto& req) {
    req.userId = userId;
    req.groupId = groupId;
    req.category = category;
  });
}

// --- team events (no argument checks)

void VelmoraSdk::QueryTeamBattleInfo(const Text& userId, Callback<Res_TeamBattleInfo> done) {
  // With an empty check list, an absent userId is copied into the request as absent instead of
  // being refused.
  Call(op::QueryTeamBattleInfo, std::move(done), {}, [&](auto& req) { req.userId = userId; });
}

void VelmoraSdk::QueryHistoryTeamBattleInfo(const Text& battleId, const Text& userId, Callback<Res_TeamBattleInfo> done) {
  // Uses the same result type as QueryTeamBattleInfo, so one handler can serve both; the battle id
  // is what tells the requests apart.
  Call(op::QueryHistoryTeamBattleInfo, std::move(done), {}, [&](auto& req) {
    req.battleId = battleId;
    req.userId = userId;
  });
}

void VelmoraSdk::QueryTeamTreasureInfo(const Text& userId, Callback<Res_TeamTreasureInfo> done) {
  Call(op::QueryTeamTreasureInfo, std::move(done), {}, [&](auto& req) { req.userId = userId; });
}

void VelmoraSdk::QueryHistoryTeamTreasureInfo(const Text& treasureId, const Text& userId, Callback<Res_TeamTreasureInfo> done) {
  // Pairs with QueryTeamTreasureInfo in the same way, adding the treasure id to the user id.
  Call(op::QueryHistoryTeamTreasureInfo, std::move(done), {}, [&](auto& req) {
    req.treasureId = treasureId;
    req.userId = userId;
  });
}

void VelmoraSdk::CompleteTeamTreasure(const Text& treasureId, const Text& userId, Callback<Res_CompleteTeamTreasure> done) {
  // Sends the same two fields as QueryHistoryTeamTreasureInfo, but under its own operation and
  // with its own result type.
  Call(op::CompleteTeamTreasure, std::move(done), {}, [&](auto& req) {
    req.treasureId = treasureId;
    req.userId = userId;
  });
}

void VelmoraSdk::QueryUserTeamData(const Text& userId, Callback<Res_QueryUserTeamData> done) {
  Call(op::QueryUserTeamData, std::move(done), {}, [&](auto& req) { req.userId = userId; });
}

}  // namespace velmora
