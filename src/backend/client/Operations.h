/*
 * Turns one table of rows into typed constants and a plain array, and sends calls built from them.
 * The table macro is expanded twice with a different row macro: once into the op constants, whose
 * types carry the messages and result codes, and once into kOperationRows, which points back at
 * those constants' data. Call takes a constant and works in a fixed order: argument checks, fill,
 * initialisation test, encoding, post. Each early exit completes the callback itself; after a
 * successful encoding the callback is handed on to HttpTools.
 */
#pragma once
// The backend's operations, one row each: the facade name, the name its refusal lines use, the
// path it posts to, its request and reply messages, and the result codes the backend answers for it
// besides success (200, and 100 for a save). The facade makes every call from its row
// (Call, below); a new backend call is a row here, its two messages and a facade method that
// checks the arguments and fills the request.
#include <array>
#include <cstdint>
#include <exception>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "src/backend/client/AccountMessages.h"
#include "src/backend/client/GroupMessages.h"
#include "src/backend/client/LaunchMessages.h"
#include "src/backend/client/ServiceMessages.h"
#include "src/backend/client/TeamMessages.h"
#include "src/backend/client/VelmoraSdk.h"

namespace velmora {

// The message types and codes are part of the type, while name, label and path are members, so
// Call can deduce Request and Reply from the constant it is given. Rows may share a reply type and
// still differ in their codes: GroupJoin and GroupQuery both read Res_GroupInfo, but the first
// lists 1001 and 1010 and the second 1012.
template <typename Req, typename Res, int... Codes>
struct Operation {
  using Request = Req;
  using Reply = Res;
  // Rows fill name, label and path by position, so the three must stay in this order. All are
  // plain C strings, and a swap would still compile.
  const char* name;
  // Not a key: EmailComplete and EmailMultiComplete share the label "complete user email", so a
  // log line with it can come from either.
  const char* label;  // "### <label> userId could not to be null or empty string"
  // Carries its own version prefix: Launch posts to v6 while TeamCreate posts to v1, so versions
  // are changed row by row.
  const char* path;
  // Being static, it takes no part in the brace initialisation of a row and lives as long as the
  // program. TeamCreate gets {1001, 1002, 1005}; a row without codes, such as QueryTopInfo, gets
  // an array of size zero.
  static constexpr std::array<int, sizeof...(Codes)> codes{Codes...};
};

// clang-format off
#define VELMORA_OPERATIONS(X)                                                                                       \
  /* account */                                                                                                     \
  X(UserUidRegister, "UserUidRegister", "v1/userRegister", Req_UserRegister, Res_UserRegister)                     \
  X(UserUidLogin, "UserUidLogin", "v1/userUidLogin", Req_UserUidLogin, Res_UserUidLogin, 1002)                      \
  X(UserLogin, "UserLogin", "v2/userLogin", Req_UserLogin, Res_UserLogin, 1001)                                     \
  X(UserSaveData, "UserSaveData", "v2/userSaveData", Req_UserSaveData, Res_UserSaveData, 1001)                      \
  X(UserOverrideData, "UserOverrideData", "v1/userOverrideData", Req_UserOverrideData, Res_UserOverrideData, 1001)  \
  X(QueryUserData, "QueryUserData", "v2/queryUserData", Req_QueryUserData, Res_QueryUserData, 1001)                 \
  X(UserUidBind, "UserBind", "v1/userBind", Req_UserUidBind, Res_UserUidBind, 1001, 1003)                          \
  X(DeleteUser, "DeleteUser", "v2/deleteUser", Req_UserDelete, Res_UserDelete, 1001)                                \
  X(Launch, "launch", "v6/launch", Req_Launch, Res_Launch, 1001)                                                    \
  /* mail */                                                                                                        \
  X(EmailRead, "read user email", "v1/readUserEmail", Req_UserEmailRead, Res_OperationStatus, 1010)                 \
  X(EmailComplete, "complete user email", "v1/completeUserEmail", Req_UserEmailComplete, Res_OperationStatus, 1010) \
  X(EmailMultiComplete, "complete user email", "v1/multiCompleteUserEmail", Req_UserEmailMultiComplete,             \
    Res_OperationStatus, 1010)                                                                                      \
  X(EmailQuery, "query user email", "v2/queryUserEmail", Req_EmailQuery, Res_EmailQuery, 1001)                      \
  /* leaderboards */                                                                                                \
  X(QueryTopInfo, "query top info", "v4/queryTopInfo", Req_TopInfo, Res_TopInfo)                                    \
  X(QueryFameInfo, "QueryFameInfo", "v1/queryFameInfo", Req_FameInfo, Res_FameInfo)                                 \
  /* teams */                                                                                                       \
  X(TeamCreate, "TeamCreate", "v1/createTeam", Req_TeamCreate, Res_TeamCreate, 1001, 1002, 1005)                    \
  X(TeamEdit, "TeamEdit", "v1/editTeam", Req_TeamEdit, Res_TeamEdit, 1005, 1010)                                    \
  X(TeamJoin, "TeamJoin", "v2/joinTeam", Req_TeamJoin, Res_TeamJoin, 1001, 1006, 1007, 1010, 1012)                  \
  X(TeamLeave, "TeamLeave", "v1/leaveTeam", Req_TeamLeave, Res_TeamLeave, 1005)                                     \
  X(TeamKickMember, "TeamKickMember", "v1/kickTeamMember", Req_TeamKickMember, Res_TeamKickMember, 1005, 1010)      \
  X(TeamQuery, "TeamQuery", "v2/queryTeam", Req_TeamQuery, Res_TeamQuery)                                           \
  X(TeamQueryInfo, "TeamQueryInfo", "v3/queryTeamInfo", Req_TeamQueryInfo, Res_TeamQueryInfo, 1012)                 \
  X(TeamSearch, "TeamSearch", "v2/searchTeam", Req_TeamSearch, Res_TeamSearch)                                      \
  X(TeamAddAdmin, "TeamAddAdmin", "v1/addTeamAdmin", Req_TeamAddAdmin, Res_TeamAddAdmin, 1005, 1010)                \
  X(TeamRemoveAdmin, "TeamRemoveAdmin", "v1/removeTeamAdmin", Req_TeamRemoveAdmin, Res_TeamRemoveAdmin, 1005, 1010) \
  /* team message board */                                                                                          \
  X(TeamQueryMsg, "TeamQueryMsg", "v3/queryTeamMsg", Req_TeamQueryMsg, Res_TeamQueryMsg, 1005)                      \
  X(TeamChat, "TeamChat", "v2/chatInTeam", Req_TeamChat, Res_TeamChat, 1002, 1005)                                  \
  X(TeamApplyHelps, "TeamApplyHelps", "v3/applyHelpInTeam", Req_TeamApplyHelps, Res_TeamApplyHelps, 1002, 1005,     \
    1010)                                                                                                           \
  X(TeamGivingLife, "TeamGivingLife", "v1/givingLifeInTeam", Req_TeamGivingLife, Res_TeamGivingLife, 1005, 1010,    \
    1013)                                                                                                           \
  X(TeamSendWelfareMsg, "TeamSendWelfareMsg", "v1/sendTeamWelfareMsg", Req_TeamSendWelfareMsg, Res_TeamWelfareMsg,  \
    1002, 1005)                                                                                                     \
  X(TeamReceiveWelfareMsg, "TeamReceiveWelfareMsg", "v1/receiveWelfareTeamMsg", Req_TeamReceiveWelfareMsg,          \
    Res_TeamWelfareMsg, 1005, 1010, 1013)                                                                           \
  /* groups */                                                                                                      \
  X(GroupJoin, "GroupJoin", "v3/joinGroup", Req_GroupJoin, Res_GroupInfo, 1001, 1010)                               \
  X(GroupQuery, "GroupQuery", "v3/queryGroup", Req_GroupQuery, Res_GroupInfo, 1012)                                 \
  X(GroupQueryByCode, "GroupQueryByCode", "v3/queryGroupByCode", Req_GroupQueryByCode, Res_GroupInfo, 1010, 1012)   \
  X(GroupSaveData, "GroupSaveData", "v2/saveDataToGroup", Req_GroupSaveData, Res_GroupSaveData, 1010)               \
  X(SeniorGroupJoin, "SeniorGroupJoin", "v1/joinSeniorGroup", Req_SeniorGroupJoin, Res_SeniorGroup, 1001)           \
  X(SeniorGroupQuery, "SeniorGroupQuery", "v1/querySeniorGroup", Req_SeniorGroupQuery, Res_SeniorGroup, 1012)       \
  X(SeniorGroupSaveData, "SeniorGroupSaveData", "v1/saveDataSeniorGroup", Req_SeniorGroupSaveData,                  \
    Res_OperationStatus, 1010)                                                                                      \
  X(SeniorGroupAward, "SeniorGroupAward", "v1/completeAwardSeniorGroup", Req_SeniorGroupAward, Res_SeniorGroupAward, \
    1010, 1013)                                                                                                     \
  /* team events */                                                                                                 \
  X(QueryTeamBattleInfo, "QueryTeamBattleInfo", "v1/queryTeamBattleInfo", Req_QueryTeamBattleInfo,                  \
    Res_TeamBattleInfo, 1005, 1010)                                                                                 \
  X(QueryHistoryTeamBattleInfo, "QueryHistoryTeamBattleInfo", "v1/queryHistoryTeamBattleInfo",                      \
    Req_QueryHistoryTeamBattleInfo, Res_TeamBattleInfo, 1005, 1010)                                                 \
  X(QueryTeamTreasureInfo, "QueryTeamTreasureInfo", "v1/queryTeamTreasureInfo", Req_QueryTeamTreasureInfo,          \
    Res_TeamTreasureInfo, 1005, 1010)                                                                               \
  X(QueryHistoryTeamTreasureInfo, "QueryHistoryTeamTreasureInfo", "v1/queryHistoryTeamTreasureInfo",                \
    Req_QueryHistoryTeamTreasureInfo, Res_TeamTreasureInfo, 1005, 1010)                                             \
  X(CompleteTeamTreasure, "CompleteTeamTreasure", "v1/completeTeamTreasure", Req_CompleteTeamTreasure,              \
    Res_CompleteTeamTreasure, 1005, 1010, 1013)                                                                     \
  X(QueryUserTeamData, "QueryUserTeamData", "v1/queryUserTeamData", Req_QueryUserTeamData, Res_QueryUserTeamData,   \
    1004)                                                                                                           \
  /* service */                                                                                                     \
  X(QueryServerTime, "QueryServerTime", "v1/queryServerTime", Req_QueryServerTime, Res_QueryServerTime)             \
  X(QueryConfigInfo, "QueryConfigInfo", "v1/queryConfigInfo", Req_QueryConfigInfo, Res_QueryConfigInfo)             \
  X(QueryVersionUpdateInfo, "QueryVersionUpdateInfo", "v1/queryVersionUpdateInfo", Req_QueryVersionUpdateInfo,      \
    Res_QueryVersionUpdateInfo)                                                                                     \
  /* transactions and WeChat sign-in */                                                                             \
  X(QueryWeChatOpenId, "QueryWeChatOpenId", "v1/weChatQuerySession", Req_WeChatQuerySession, Res_WeChatQuerySession, \
    1002)                                                                                                           \
  X(CreateTransaction, "CreateTransaction", "v1/createTransaction", Req_CreateTransaction, Res_CreateTransaction,   \
    1001)                                                                                                           \
  X(QueryTransaction, "QueryTransaction", "v1/queryTransaction", Req_QueryTransaction, Res_QueryTransaction, 1001)  \
  X(QueryMultiTransaction, "QueryMultiTransaction", "v1/queryMultiTransaction", Req_QueryMultiTransaction,          \
    Res_QueryMultiTransaction)                                                                                      \
  /* data events */                                                                                                 \
  X(SendDataEvent, "SendDataEvent", "v1/dataEvent", Req_DataEvent, Res_DataEvent, 1001)
// clang-format on

namespace op {
// #Name makes the name member equal to the constant's identifier, so op::Launch.name is "Launch"
// although its label is "launch". __VA_OPT__ adds the comma before the codes only when a row has
// some: QueryTopInfo becomes Operation<Req_TopInfo, Res_TopInfo>, while UserLogin becomes
// Operation<Req_UserLogin, Res_UserLogin, 1001>. Without it, a row that has no codes would leave a
// stray comma in the template arguments.
#define VELMORA_OPERATION(Name, Label, Path, Req, Res, ...) \
  inline constexpr Operation<Req, Res __VA_OPT__(, ) __VA_ARGS__> Name{#Name, Label, Path};
// Section titles inside the list must stay block comments: its lines are joined by backslashes, so
// a // comment would swallow the rows after it.
VELMORA_OPERATIONS(VELMORA_OPERATION)
#undef VELMORA_OPERATION
}  // namespace op

// The rows without their message types, for tools and tests that go over every operation.
struct OperationRow {
  const char* name;
  const char* path;
  // Views the static array of the operation's type, so a copied row stays valid. It is empty when
  // the row lists no codes.
  std::span<const int> codes;
};

// Uses only the row's first argument and lets the variadic part take the rest; the data is read
// back from the op constant, so both expansions agree. The macro name is the same as above, which
// works only because of the #undef there: a second definition with another body is an error.
#define VELMORA_OPERATION(Name, ...) OperationRow{op::Name.name, op::Name.path, op::Name.codes},
// Entries stand in the order of the list, and the array's size follows from it. The comma after
// the last entry is allowed in an initialiser.
inline constexpr OperationRow kOperationRows[] = {VELMORA_OPERATIONS(VELMORA_OPERATION)};
#undef VELMORA_OPERATION

// --- making a call from its row

// One argument check of a call. With `arg`, a failing check logs
// "### <label> <arg> could not to be null or empty string"; without, its own `line`.
struct CallCheck {
  // Decided when the check is built: Refused receives outcomes, not conditions to evaluate.
  bool failed = false;
  // The two helpers below set either arg or line and leave the other null. Both pointers are
  // borrowed, so their text must last until the checks have been gone through, as a string literal
  // does.
  const char* arg = nullptr;
  const char* line = nullptr;
};
// All checks in a braced list are evaluated before Call starts, even after one that failed. A Rule
// next to a Required must therefore not dereference the text that the Required tests, because it
// may be absent.
inline CallCheck Required(const Text& text, const char* arg) { return {IsNullOrEmpty(text), arg, nullptr}; }
// The flag states the bad case, not the requirement: that a count must be positive is passed as
// count <= 0.
inline CallCheck Rule(bool failed, const char* line) { return {failed, nullptr, line}; }
// Logs the line of the first failing check; true when one failed.
bool Refused(const char* label, std::initializer_list<CallCheck> checks);
// The request's address: the configured request URL and the row's path.
std::string RequestUrl(const char* path);

// Makes the call of an operation's row: when a check fails, the call completes with no response
// and sends nothing; else `fill` writes the request, which is posted to the row's path (no
// response when the library is not initialised, an error when the request cannot be written).
template <typename Op, typename Fill>
void Call(const Op& op, Callback<typename Op::Reply> done, std::initializer_list<CallCheck> checks, Fill&& fill) {
  using Res = typename Op::Reply;
  // Comes first, so fill may rely on the checked arguments. When an argument is bad and the
  // library is also not initialised, only the argument's line is logged.
  if (Refused(op.label, checks)) {
    // A refusal is not an error to the caller: the callback gets the same None as for a library
    // that is not initialised.
    Complete(done, Result<Res>::None());
    return;
  }
  typename Op::Request request;
  // Runs at once, inside this call, so a lambda may capture the caller's locals by reference. It
  // also runs when the library is not initialised, so it should do nothing beyond filling the
  // request.
  fill(request);
  if (!VelmoraSdk::IsInit()) {
    // The log line is what tells this case from a refused argument, since both complete with None.
    VelmoraSdk::Log(HttpTools::kNotInit);
    Complete(done, Result<Res>::None());
    return;
  }
  // Declared outside the try because the post needs it afterwards. The local request is fully
  // encoded into it, so the posted body does not depend on the request's lifetime.
  std::vector<uint8_t> bytes;
  try {
    // Fails, for example, when a request passes an unset text to MsgWriter::Str. The EncodeError's
    // message then becomes the error of the result, and nothing is posted.
    bytes = CustomFormatter::Serialize(request);
  } catch (const std::exception& e) {
    Complete(done, Result<Res>::Error(e.what()));
    return;
  }
  // Stands outside the try, so the catch above covers encoding alone. Both bytes and done are
  // moved from here and must not be used after this line.
  HttpTools::SendPost<Res>(RequestUrl(op.path), std::move(bytes), std::move(done));
}
template <typename Op>
void Call(const Op& op, Callback<typename Op::Reply> done) {
  // With no checks there is nothing to refuse, and the empty lambda leaves the request at its
  // defaults. The initialisation test and the encoding still apply.
  Call(op, std::move(done), {}, [](typename Op::Request&) {});
}

}  // namespace velmora
