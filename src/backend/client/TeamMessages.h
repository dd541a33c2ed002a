/*
 * Defines the team records and the messages that carry them. Requests are plain holders written by
 * Serialize. Replies that share a layout derive from a small base, whose protected constructor
 * takes the name to log and, for whole teams, two switches; the subclasses add no decoding of
 * their own, so a change in a base reaches every reply built on it. Optional members can be absent
 * after a failed reply, so test them before dereferencing.
 */
#pragma once
// Team records, membership, message board and team event messages.
#include <map>
#include <optional>
#include <vector>

#include "src/backend/client/Message.h"
#include "src/backend/client/Records.h"

namespace velmora {

// Declared in the order ReadTeam reads the fields. Both optionals stay absent when the count read
// is 0, and adminList also when the reply type carries no admins.
struct Team {
  Text id, logo, name, description;
  int32_t maxMemberCount = 0, minJoinLevel = 0, score = 0, weekHelps = 0;
  Text leaderId;
  int32_t status = 0;
  std::optional<std::map<std::string, Text>> memberDictionary;  // hashed user id -> shared record
  std::optional<std::vector<Text>> adminList;
};

struct TeamBaseInfo {
  Text id, logo, name;
  int32_t maxMemberCount = 0, curMemberCount = 0;
};

struct TeamMsg {
  Text id;
  int32_t category = 0;
  Text md5SenderId, senderNickname, content;
  int64_t createTime = 0;
};

struct CreateTeamParams {
  Text logo, name, description;
  int32_t status = 0, minJoinLevel = 0;
  Text data;
};

// Has no name or data, so an edit does not send them. Req_TeamEdit writes status before
// minJoinLevel, the reverse of the declaration here.
struct EditTeamParams {
  Text logo, description;
  int32_t minJoinLevel = 0, status = 0;
};

namespace wire {
// withAdmins must match the reply's format, since it decides whether one more array is read after
// the members. Pass a new Team, because counts of 0 do not clear its optionals.
void ReadTeam(MsgCursor& r, Team& team, bool withAdmins);
TeamBaseInfo ReadTeamBaseInfo(MsgCursor& r);
TeamMsg ReadTeamMsg(MsgCursor& r);
}  // namespace wire

// --- membership
struct Req_TeamCreate : ICustomSerialize {
  Text userId;
  std::optional<CreateTeamParams> createTeamParams;
  void Serialize(MsgWriter& w) const override;
};
struct Req_TeamEdit : ICustomSerialize {
  Text userId;
  std::optional<EditTeamParams> editTeamParams;
  void Serialize(MsgWriter& w) const override;
};
struct Req_TeamJoin : ICustomSerialize {
  Text userId, teamId;
  void Serialize(MsgWriter& w) const override;
};
struct Req_TeamLeave : ICustomSerialize {
  Text userId;
  void Serialize(MsgWriter& w) const override;
};
struct Req_TeamKickMember : ICustomSerialize {
  // Sent as given: Serialize does no hashing, so that is up to the caller.
  Text userId, kickMd5UserId;
  void Serialize(MsgWriter& w) const override;
};
struct Req_TeamAddAdmin : ICustomSerialize {
  Text userId, selectedUserId;
  void Serialize(MsgWriter& w) const override;
};
struct Req_TeamRemoveAdmin : ICustomSerialize {
  Text userId, selectedUserId;
  void Serialize(MsgWriter& w) const override;
};
struct Req_TeamQuery : ICustomSerialize {
  Text userId;
  void Serialize(MsgWriter& w) const override;
};
struct Req_TeamQueryInfo : ICustomSerialize {
  Text teamId;
  void Serialize(MsgWriter& w) const override;
};
struct Req_TeamSearch : ICustomSerialize {
  Text searchName;
  void Serialize(MsgWriter& w) const override;
};

// Reply that carries one whole team. After a nil or a code that is not accepted, team is a default
// Team, so check that it was filled before using it.
class TeamResponse : public ICustomDeserialize {
 public:
  int32_t code = 0;
  Team team;
  void Deserialize(MsgCursor& r) override;

 protected:
  // accept1005 lets a team follow code 1005 as well as 200; withAdmins says that an admin array
  // ends the payload.
  TeamResponse(const char* name, bool accept1005, bool withAdmins)
      : name_(name), accept1005_(accept1005), withAdmins_(withAdmins) {}

 private:
  // Stored as a bare pointer, so the text must outlive the object; the subclasses pass string
  // literals, which last for the whole program.
  const char* name_;
  bool accept1005_, withAdmins_;
};
struct Res_TeamCreate : TeamResponse {
  Res_TeamCreate() : TeamResponse("Res_TeamCreate", true, false) {}
};
struct Res_TeamJoin : TeamResponse {
  Res_TeamJoin() : TeamResponse("Res_TeamJoin", false, false) {}
};
// The one team reply that reads adminList; in the others it stays absent.
struct Res_TeamQueryInfo : TeamResponse {
  Res_TeamQueryInfo() : TeamResponse("Res_TeamQueryInfo", false, true) {}
};

// Nothing after the code is read, so a payload sent with it is ignored.
class CodeOnlyResponse : public ICustomDeserialize {
 public:
  int32_t code = 0;
  void Deserialize(MsgCursor& r) override;

 protected:
  explicit CodeOnlyResponse(const char* name) : name_(name) {}

 private:
  const char* name_;
};
struct Res_TeamEdit : CodeOnlyResponse {
  Res_TeamEdit() : CodeOnlyResponse("Res_TeamEdit") {}
};
struct Res_TeamLeave : CodeOnlyResponse {
  Res_TeamLeave() : CodeOnlyResponse("Res_TeamLeave") {}
};
struct Res_TeamKickMember : CodeOnlyResponse {
  Res_TeamKickMember() : CodeOnlyResponse("Res_TeamKickMember") {}
};
struct Res_TeamGivingLife : CodeOnlyResponse {
  Res_TeamGivingLife() : CodeOnlyResponse("Res_TeamGivingLife") {}
};
struct Res_CompleteTeamTreasure : CodeOnlyResponse {
  Res_CompleteTeamTreasure() : CodeOnlyResponse("Res_CompleteTeamTreasure") {}
};
struct Res_GroupSaveData : CodeOnlyResponse {
  Res_GroupSaveData() : CodeOnlyResponse("Res_GroupSaveData") {}
};

// In a new object adminList becomes present once a reply is accepted, even with 0 admins; absent
// means that no payload was read.
class AdminListResponse : public ICustomDeserialize {
 public:
  int32_t code = 0;
  std::optional<std::vector<Text>> adminList;
  void Deserialize(MsgCursor& r) override;

 protected:
  explicit AdminListResponse(const char* name) : name_(name) {}

 private:
  const char* name_;
};
struct Res_TeamAddAdmin : AdminListResponse {
  Res_TeamAddAdmin() : AdminListResponse("Res_TeamAddAdmin") {}
};
struct Res_TeamRemoveAdmin : AdminListResponse {
  Res_TeamRemoveAdmin() : AdminListResponse("Res_TeamRemoveAdmin") {}
};

// The list is cleared before the code is read, so it is empty after a failure as well as for a
// search with no hits; code helps to tell the two apart.
class TeamListResponse : public ICustomDeserialize {
 public:
  int32_t code = 0;
  std::vector<TeamBaseInfo> teamBaseInfoList;
  void Deserialize(MsgCursor& r) override;

 protected:
  explicit TeamListResponse(const char* name) : name_(name) {}

 private:
  const char* name_;
};
struct Res_TeamQuery : TeamListResponse {
  Res_TeamQuery() : TeamListResponse("Res_TeamQuery") {}
};
struct Res_TeamSearch : TeamListResponse {
  Res_TeamSearch() : TeamListResponse("Res_TeamSearch") {}
};

// --- message board
struct Req_TeamQueryMsg : ICustomSerialize {
  Text userId, teamMsgMd5;
  void Serialize(MsgWriter& w) const override;
};
struct Req_TeamChat : ICustomSerialize {
  Text userId, content, param;
  void Serialize(MsgWriter& w) const override;
};
struct Req_TeamApplyHelps : ICustomSerialize {
  Text userId;
  int32_t helpLimit = 0;
  Text param;
  void Serialize(MsgWriter& w) const override;
};
struct Req_TeamGivingLife : ICustomSerialize {
  Text userId, teamMsgId;
  void Serialize(MsgWriter& w) const override;
};
struct Req_TeamSendWelfareMsg : ICustomSerialize {
  Text userId, userStrategyId, param;
  void Serialize(MsgWriter& w) const override;
};
struct Req_TeamReceiveWelfareMsg : ICustomSerialize {
  Text userId, teamMsgId;
  void Serialize(MsgWriter& w) const override;
};

struct Res_TeamQueryMsg : ICustomDeserialize {
  int32_t code = 0;
  std::vector<TeamMsg> teamMsgList;
  int64_t serverTime = 0;
  Text teamMsgMd5;
  // When an accepted reply has false here, serverTime and teamMsgMd5 are set but no messages were
  // read, so a board already held should not be replaced by the empty list.
  bool isUpdate = false;
  void Deserialize(MsgCursor& r) override;
};

// Board reply without an update flag: once accepted, the message list is always read.
class BoardResponse : public ICustomDeserialize {
 public:
  int32_t code = 0;
  std::vector<TeamMsg> teamMsgList;
  int64_t serverTime = 0;
  Text md5;
  void Deserialize(MsgCursor& r) override;

 protected:
  explicit BoardResponse(const char* name) : name_(name) {}

 private:
  const char* name_;
};
struct Res_TeamChat : BoardResponse {
  Res_TeamChat() : BoardResponse("Res_TeamChat") {}
};
struct Res_TeamApplyHelps : BoardResponse {
  Res_TeamApplyHelps() : BoardResponse("Res_TeamApplyHelps") {}
};
struct Res_TeamWelfareMsg : BoardResponse {
  Res_TeamWelfareMsg() : BoardResponse("Res_TeamWelfareMsg") {}
};

// --- team events
struct TeamBattleMemberInfo {
  // Also describes treasure members through the alias below, so a new field affects both events.
  // On the wire isBan comes between the two texts.
  Text md5UserId, userData;
  bool isBan = false;
};
using TeamTreasureMemberInfo = TeamBattleMemberInfo;

struct UserTeamData {
  bool isBattleOpen = false, isBattleLessMinMember = false, isBattleBan = false, isTreasureOpen = false,
       isTreasureChangeTeam = false;
};

struct Req_QueryTeamBattleInfo : ICustomSerialize {
  Text userId;
  void Serialize(MsgWriter& w) const override;
};
struct Req_QueryHistoryTeamBattleInfo : ICustomSerialize {
  Text battleId, userId;
  void Serialize(MsgWriter& w) const override;
};
struct Req_QueryTeamTreasureInfo : ICustomSerialize {
  Text userId;
  void Serialize(MsgWriter& w) const override;
};
struct Req_QueryHistoryTeamTreasureInfo : ICustomSerialize {
  Text treasureId, userId;
  void Serialize(MsgWriter& w) const override;
};
struct Req_CompleteTeamTreasure : ICustomSerialize {
  // The wire order is userId, then treasureId, the reverse of this declaration and of the history
  // request.
  Text treasureId, userId;
  void Serialize(MsgWriter& w) const override;
};
struct Req_QueryUserTeamData : ICustomSerialize {
  Text userId;
  void Serialize(MsgWriter& w) const override;
};

struct Res_TeamBattleInfo : ICustomDeserialize {
  int32_t code = 0;
  Text battleId;
  int32_t validTime = 0;
  int64_t endTime = 0;
  // Becomes present together with globalList on an accepted reply, even if no members follow.
  std::optional<std::vector<TeamBattleMemberInfo>> teamMemberList;
  std::optional<std::vector<Text>> globalList;
  void Deserialize(MsgCursor& r) override;
};
// The wire order differs from the battle reply and from the declarations: members come first, then
// treasureId, endTime, validTime, level and sumItemCount.
struct Res_TeamTreasureInfo : ICustomDeserialize {
  int32_t code = 0;
  Text treasureId;
  int32_t validTime = 0;
  int64_t endTime = 0;
  int32_t level = 0;
  int32_t sumItemCount = 0;
  std::optional<std::vector<TeamTreasureMemberInfo>> teamMemberList;
  void Deserialize(MsgCursor& r) override;
};
struct Res_QueryUserTeamData : ICustomDeserialize {
  int32_t code = 0;
  // Reset before the frame is checked, so after a failure all five flags are false.
  UserTeamData userTeamData;
  void Deserialize(MsgCursor& r) override;
};

}  // namespace velmora
