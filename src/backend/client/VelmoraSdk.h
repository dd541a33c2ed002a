/*
 * Declares the static entry points through which the game reaches the backend, and defines the
 * template that serialises a request and hands it to the HTTP layer. A configuration has to be
 * given to Init first; from then on GetSDKConfig and the URL helper serve the operations.
 * Arguments are passed as optional texts, so "absent" and "empty" are different inputs, and how
 * strictly they are checked varies by operation. Data events can be sent directly or gathered by
 * AddDataEvent, and archive transfers run on threads that JoinArchiveWorkers waits for.
 */
#pragma once
// The backend client's facade: set-up, the library log, and one operation per backend call.
// Every operation starts at once and completes through its callback, on the main thread, when the
// game pumps the completion queue (Pump, once per frame). The operations are static; the state
// behind them (configuration, log switch and handlers, pending data events, completions, the I/O
// thread) is the current game context's, so a new context starts uninitialised with the log on.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "src/backend/client/AccountMessages.h"
#include "src/backend/client/Async.h"
#include "src/backend/client/Constants.h"
#include "src/backend/client/GroupMessages.h"
#include "src/backend/client/HttpTools.h"
#include "src/backend/client/LaunchMessages.h"
#include "src/backend/client/SdkConfig.h"
#include "src/backend/client/ServiceMessages.h"
#include "src/backend/client/TeamMessages.h"

namespace velmora {

// The class has no data members, so there is nothing to construct or own; two calls work on the
// same client when the same game context is current.
class VelmoraSdk {
 public:
  using LogEventHandle = std::function<void(const std::string&)>;

  // --- set-up and log
  static void Init(std::shared_ptr<SdkConfig> sdkConfig);
  // Null until Init has been given a configuration. The returned pointer shares ownership, so the
  // object stays alive for the caller even if Init replaces it meanwhile.
  static std::shared_ptr<SdkConfig> GetSDKConfig();
  // Becomes true at the end of an Init with a non-null configuration; a refused Init leaves it
  // unchanged.
  static bool IsInit();
  // Does nothing when no configuration is set.
  static void refreshSdkConfig();
  // Writes to the current context's client. Archive workers log through the ClientState they were
  // started with instead.
  static void Log(const std::string& content);
  static void SetLogStatus(bool isOn);
  // Handlers are called in the order they were registered, on whichever thread logs, and archive
  // workers log too, so a handler must cope with being called off the main thread. An empty
  // function is accepted and skipped.
  static void RegisterLogEventHandleFunc(LogEventHandle callback);

  // Runs the completions that have arrived (main thread); returns how many ran.
  static size_t Pump();

  // --- account
  static void UserUidRegister(Callback<Res_UserRegister> done);
  // Only uid is checked before sending; uidCategory may be absent.
  static void UserUidLogin(const Text& uid, const Text& uidCategory, Callback<Res_UserUidLogin> done);
  static void UserLogin(const Text& userId, Callback<Res_UserLogin> done);
  static void UserSaveData(const Text& userId, const Text& data, Callback<Res_UserSaveData> done);
  // Takes the same arguments and applies the same checks as UserSaveData, but goes out as a
  // different backend operation.
  static void UserOverrideData(const Text& userId, const Text& data, Callback<Res_UserOverrideData> done);
  static void QueryUserData(const Text& userId, Callback<Res_QueryUserData> done);
  // The category comes before the uid here, while UserUidLogin takes the uid first. All three
  // parameters are Text, so the compiler does not notice a swap. None of them may be null or
  // empty.
  static void UserUidBind(const Text& userId, const Text& uidCategory, const Text& uid, Callback<Res_UserUidBind> done);
  static void DeleteUser(const Text& userId, Callback<Res_UserDelete> done);

  // --- launch
  static void Launch(const Text& userId, const std::optional<LaunchParams>& launchParams, Callback<Res_Launch> done);

  // --- mail
  static void EmailRead(const Text& userId, const Text& emailId, Callback<Res_OperationStatus> done);
  // data may be left absent or empty; it is then sent as "{}".
  static void EmailComplete(const Text& userId, const Text& emailId, const Text& data,
                            Callback<Res_OperationStatus> done);
  // The list must hold at least one id, but the ids in it are not checked one by one. Missing data
  // is sent as "{}", as in EmailComplete.
  static void EmailMultiComplete(const Text& userId, const std::optional<std::vector<Text>>& emailIdList,
                                 const Text& data, Callback<Res_OperationStatus> done);
  static void EmailQuery(const Text& userId, Callback<Res_EmailQuery> done);

  // --- leaderboards
  static void QueryTopInfo(const Text& userId, const std::optional<std::vector<int32_t>>& topCategoryList,
                           Callback<Res_TopInfo> done);
  static void QueryFameInfo(Callback<Res_FameInfo> done);

  // --- teams
  static void TeamCreate(const Text& userId, const std::optional<CreateTeamParams>& createTeamParams,
                         Callback<Res_TeamCreate> done);
  static void TeamEdit(const Text& userId, const std::optional<EditTeamParams>& editTeamParams,
                       Callback<Res_TeamEdit> done);
  // Both ids are required; when both are missing, the log names userId, the first one checked.
  static void TeamJoin(const Text& userId, const Text& teamId, Callback<Res_TeamJoin> done);
  static void TeamLeave(const Text& userId, Callback<Res_TeamLeave> done);
  static void TeamKickMember(const Text& userId, const Text& kickMd5UserId, Callback<Res_TeamKickMember> done);
  static void TeamQuery(const Text& userId, Callback<Res_TeamQuery> done);
  static void TeamQueryInfo(const Text& teamId, Callback<Res_TeamQueryInfo> done);
  static void TeamSearch(const Text& searchName, Callback<Res_TeamSearch> done);
  static void TeamAddAdmin(const Text& userId, const Text& selectedMd5UserId, Callback<Res_TeamAddAdmin> done);
  static void TeamRemoveAdmin(const Text& userId, const Text& selectedMd5UserId,
                              Callback<Res_TeamRemoveAdmin> done);

  // --- team message board
  static void TeamQueryMsg(const Text& userId, const Text& teamMsgMd5, Callback<Res_TeamQueryMsg> done);
  // content is required, while an absent param is sent as an empty text.
  static void TeamChat(const Text& userId, const Text& content, const Text& param, Callback<Res_TeamChat> done);
  // helpLimit is forwarded as given, with no range check.
  static void TeamApplyHelps(const Text& userId, int32_t helpLimit, const Text& param,
                             Callback<Res_TeamApplyHelps> done);
  static void TeamGivingLife(const Text& userId, const Text& teamMsgId, Callback<Res_TeamGivingLife> done);
  static void TeamSendWelfareMsg(const Text& userId, const Text& userStrategyId, const Text& param,
                                 Callback<Res_TeamWelfareMsg> done);
  static void TeamReceiveWelfareMsg(const Text& userId, const Text& teamMsgId, Callback<Res_TeamWelfareMsg> done);

  // --- groups
  static void GroupJoin(const std::optional<JoinGroupParams>& joinGroupParams, Callback<Res_GroupInfo> done);
  static void GroupQuery(const Text& groupId, int32_t category, Callback<Res_GroupInfo> done);
  static void GroupQueryByCode(const std::optional<QueryGroupByCodeParams>& queryGroupByCodeParams,
                               Callback<Res_GroupInfo> done);
  // Unlike the mail calls, this one refuses empty data instead of replacing it.
  static void GroupSaveData(const Text& userId, const Text& groupId, const Text& data, int32_t category,
                            Callback<Res_GroupSaveData> done);
  // category comes first here and last in the other senior group calls; it must be at least 1.
  static void SeniorGroupJoin(int32_t category, const Text& userId, const Text& data, Callback<Res_SeniorGroup> done);
  // groupId is required, while userId is forwarded even when absent.
  static void SeniorGroupQuery(const Text& userId, const Text& groupId, int32_t category,
                               Callback<Res_SeniorGroup> done);
  static void SeniorGroupSaveData(const Text& userId, const Text& groupId, const Text& data, int32_t category,
                                  Callback<Res_OperationStatus> done);
  static void SeniorGroupAward(const Text& userId, const Text& groupId, int32_t category,
                               Callback<Res_SeniorGroupAward> done);

  // --- team events
  static void QueryTeamBattleInfo(const Text& userId, Callback<Res_TeamBattleInfo> done);
  // The battle id goes before the user id. Both are Text and neither is checked, so a swapped pair
  // would be sent as it stands.
  static void QueryHistoryTeamBattleInfo(const Text& battleId, const Text& userId, Callback<Res_TeamBattleInfo> done);
  static void QueryTeamTreasureInfo(const Text& userId, Callback<Res_TeamTreasureInfo> done);
  static void QueryHistoryTeamTreasureInfo(const Text& treasureId, const Text& userId,
                                           Callback<Res_TeamTreasureInfo> done);
  // Follows the same order, treasure id before user id, again without checks.
  static void CompleteTeamTreasure(const Text& treasureId, const Text& userId, Callback<Res_CompleteTeamTreasure> done);
  static void QueryUserTeamData(const Text& userId, Callback<Res_QueryUserTeamData> done);

  // --- service
  static void QueryServerTime(Callback<Res_QueryServerTime> done);
  static void QueryConfigInfo(const Text& userId, const std::map<int32_t, Text>& configMd5Dict,
                              Callback<Res_QueryConfigInfo> done);
  static void QueryVersionUpdateInfo(const Text& userId, Callback<Res_QueryVersionUpdateInfo> done);

  // --- transactions and WeChat sign-in
  static void QueryWeChatOpenId(const Text& code, Callback<Res_WeChatQuerySession> done);
  static void CreateTransaction(const Text& userId, const Text& productId, int32_t payType,
                                Callback<Res_CreateTransaction> done);
  static void QueryTransaction(const Text& userId, const Text& transactionId, Callback<Res_QueryTransaction> done);
  // The list is optional and is not checked, so an absent or empty one still reaches the request.
  static void QueryMultiTransaction(const Text& userId, const std::optional<std::vector<Text>>& transactionIdList,
                                    Callback<Res_QueryMultiTransaction> done);

  // --- data events (batched)
  static void AddDataEvent(const Text& userId, const Text& eventData, bool isFlush);
  // Goes out at once and leaves the pending list alone, so events waiting there are neither
  // included nor cleared.
  static void SendDataEvent(const Req_DataEvent& reqDataEvent, Callback<Res_DataEvent> done);
  static size_t PendingDataEventCount();

  // --- archives (transfers run on a worker thread)
  static void UploadArchive(const Text& userId, const Text& filePath, const Text& fileName, const Text& uploadCode,
                            Callback<Res_UploadArchive> done);
  // Path and name are joined directly, so downloadPath must end in a separator: "saves/" and
  // "a.zip" give "saves/a.zip". The name has to pass IsSafeArchiveName.
  static void DownloadArchive(const Text& userId, const Text& downloadPath, const Text& fileName,
                              Callback<Res_DownloadArchive> done);
  // Waits for every archive transfer started so far (used at shut-down and by tests).
  static void JoinArchiveWorkers();

  // Parses an upload reply line ("200#code"); 100 when it is malformed.
  static Res_UploadArchive ParseUploadLine(const std::string& line);
  // True for a plain file name: no separators, no "..", no control characters or quotes.
  static bool IsSafeArchiveName(const std::string& fileName);

 private:
  template <typename Res, typename Req>
  static void Post(const char* path, const Req& request, Callback<Res> done);
  static std::string Url(const char* path);
  static void InitDataStructureReceiver() {}
};

// Each way out passes the callback on once: with an empty result before Init, with an error when
// serialising throws, and otherwise through SendPost.
template <typename Res, typename Req>
void VelmoraSdk::Post(const char* path, const Req& request, Callback<Res> done) {
  // Tested before serialising, so nothing is encoded or sent without a finished Init.
  if (!IsInit()) {
    Log(HttpTools::kNotInit);
    Complete(done, Result<Res>::None());
    return;
  }
  std::vector<uint8_t> bytes;
  // The try covers the encoding alone; an encoding exception becomes an error result and does not
  // reach the caller.
  try {
    bytes = CustomFormatter::Serialize(request);
  } catch (const std::exception& e) {
    Complete(done, Result<Res>::Error(e.what()));
    return;
  }
  HttpTools::SendPost<Res>(Url(path), std::move(bytes), std::move(done));
}

}  // namespace velmora
