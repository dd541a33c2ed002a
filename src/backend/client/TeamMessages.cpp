/*
 * Writes the team requests and reads their replies by position. Requests open through TeamHead,
 * which logs the name and writes the project id; most of those made only of texts are generated by
 * one macro. Plain lists are cleared before the code is read and so are empty after a failed
 * reply, while optional lists are filled only after the frame is accepted.
 */
#include "src/backend/client/TeamMessages.h"

#include "src/backend/client/WireConfig.h"

namespace velmora {
using namespace wire;

namespace wire {
// Reads no array header, because the team's fields sit directly in the response's array after the
// code. ReadTeamBaseInfo and ReadTeamMsg read list elements and so consume a header first.
void ReadTeam(MsgCursor& r, Team& t, bool withAdmins) {
  t.id = r.ReadText();
  t.logo = r.ReadText();
  t.name = r.ReadText();
  t.description = r.ReadText();
  t.maxMemberCount = r.ReadInt32();
  t.minJoinLevel = r.ReadInt32();
  t.score = r.ReadInt32();
  t.weekHelps = r.ReadInt32();
  t.leaderId = r.ReadText();
  t.status = r.ReadInt32();
  uint32_t n = r.ReadMapHeader();
  // With no entries the optional is left alone, so in a new Team an absent dictionary can also
  // mean zero members.
  if (n > 0) {
    t.memberDictionary.emplace();
    for (uint32_t i = 0; i < n; ++i) {
      Text key = r.ReadText();
      // The map's key is a plain string and cannot hold a nil. A nil value is kept as an absent
      // Text, and a repeated key keeps the last value.
      if (!key) throw DecodeError("a member key is nil");
      (*t.memberDictionary)[*key] = r.ReadText();
    }
  }
  // Without withAdmins the member map is the last field read; reading on would take whatever
  // follows as an array header.
  if (!withAdmins) return;
  uint32_t m = r.ReadArrayHeader();
  if (m == 0) return;
  t.adminList.emplace();
  for (uint32_t i = 0; i < m; ++i) t.adminList->push_back(r.ReadText());
}

TeamBaseInfo ReadTeamBaseInfo(MsgCursor& r) {
  r.ReadArrayHeader();
  TeamBaseInfo b;
  b.id = r.ReadText();
  b.logo = r.ReadText();
  b.name = r.ReadText();
  // The maximum comes before the current count. Both are int32, so a swap would decode without an
  // error: 50 then 12 means 12 members of 50.
  b.maxMemberCount = r.ReadInt32();
  b.curMemberCount = r.ReadInt32();
  return b;
}

TeamMsg ReadTeamMsg(MsgCursor& r) {
  r.ReadArrayHeader();
  TeamMsg m;
  m.id = r.ReadText();
  m.category = r.ReadInt32();
  m.md5SenderId = r.ReadText();
  m.senderNickname = r.ReadText();
  m.content = r.ReadText();
  m.createTime = r.ReadInt64();
  return m;
}
}  // namespace wire

static void TeamHead(MsgWriter& w, const char* name) {
  LogSerialize(name);
  w.Str(Config().projectId, "projectId");
}

void Req_TeamCreate::Serialize(MsgWriter& w) const {
  TeamHead(w, "Req_TeamCreate");
  w.Str(userId, "userId");
  if (!createTeamParams) throw EncodeError("cannot write an absent createTeamParams");
  const auto& p = *createTeamParams;
  w.Str(p.logo, "logo");
  w.Str(p.name, "name");
  w.Str(p.description, "description");
  w.Int(p.status);
  w.Int(p.minJoinLevel);
  w.Str(p.data, "data");
  w.Flush();
}

void Req_TeamEdit::Serialize(MsgWriter& w) const {
  TeamHead(w, "Req_TeamEdit");
  w.Str(userId, "userId");
  if (!editTeamParams) throw EncodeError("cannot write an absent editTeamParams");
  const auto& p = *editTeamParams;
  w.Str(p.logo, "logo");
  w.Str(p.description, "description");
  w.Int(p.status);  // status before the level on the wire
  w.Int(p.minJoinLevel);
  w.Flush();
}

// One body for requests that hold only texts. The argument order is the wire order, after the
// project id: Req_TeamJoin writes projectId, userId, teamId, then flushes. #Type supplies both the
// log name and the label passed to Str.
#define VELMORA_TEXTS_REQUEST(Type, ...)                        \
  void Type::Serialize(MsgWriter& w) const {                    \
    TeamHead(w, #Type);                                             \
    for (const Text* t : {__VA_ARGS__}) w.Str(*t, #Type " text"); \
    w.Flush();                                                  \
  }

VELMORA_TEXTS_REQUEST(Req_TeamJoin, &userId, &teamId)
VELMORA_TEXTS_REQUEST(Req_TeamLeave, &userId)
VELMORA_TEXTS_REQUEST(Req_TeamKickMember, &userId, &kickMd5UserId)
VELMORA_TEXTS_REQUEST(Req_TeamAddAdmin, &userId, &selectedUserId)
VELMORA_TEXTS_REQUEST(Req_TeamRemoveAdmin, &userId, &selectedUserId)
VELMORA_TEXTS_REQUEST(Req_TeamQuery, &userId)
VELMORA_TEXTS_REQUEST(Req_TeamQueryMsg, &userId, &teamMsgMd5)
VELMORA_TEXTS_REQUEST(Req_TeamChat, &userId, &content, &param)
VELMORA_TEXTS_REQUEST(Req_TeamGivingLife, &userId, &teamMsgId)
VELMORA_TEXTS_REQUEST(Req_TeamSendWelfareMsg, &userId, &userStrategyId, &param)
VELMORA_TEXTS_REQUEST(Req_TeamReceiveWelfareMsg, &userId, &teamMsgId)
VELMORA_TEXTS_REQUEST(Req_QueryTeamBattleInfo, &userId)
VELMORA_TEXTS_REQUEST(Req_QueryHistoryTeamBattleInfo, &battleId, &userId)
VELMORA_TEXTS_REQUEST(Req_QueryTeamTreasureInfo, &userId)
VELMORA_TEXTS_REQUEST(Req_QueryHistoryTeamTreasureInfo, &treasureId, &userId)
VELMORA_TEXTS_REQUEST(Req_CompleteTeamTreasure, &userId, &treasureId)
VELMORA_TEXTS_REQUEST(Req_QueryUserTeamData, &userId)
#undef VELMORA_TEXTS_REQUEST

void Req_TeamQueryInfo::Serialize(MsgWriter& w) const {
  TeamHead(w, "Req_TeamQueryInfo");
  w.Int(Config().platformId);
  w.Str(teamId, "teamId");
  w.Flush();
}

void Req_TeamSearch::Serialize(MsgWriter& w) const {
  TeamHead(w, "Req_TeamSearch");
  w.Int(Config().platformId);
  w.Str(searchName, "searchName");
  w.Flush();
}

void Req_TeamApplyHelps::Serialize(MsgWriter& w) const {
  TeamHead(w, "Req_TeamApplyHelps");
  w.Str(userId, "userId");
  w.Int(helpLimit);
  w.Str(param, "param");
  w.Flush();
}

void TeamResponse::Deserialize(MsgCursor& r) {
  LogDeserialize(name_);
  // ReadTeam leaves both optionals alone when their counts are 0, so without this reset a reused
  // object would keep old members or admins.
  team = Team();
  r.ReadArrayHeader();
  code = r.ReadInt32();
  if (r.TryReadNil()) return;
  // ReadFrame takes a single success code, so the frame is read by hand. With code 1005 and no
  // nil, Res_TeamCreate goes on to read the team, while Res_TeamJoin returns with an empty one.
  if (!(code == 200 || (accept1005_ && code == 1005))) return;
  ReadTeam(r, team, withAdmins_);
}

void CodeOnlyResponse::Deserialize(MsgCursor& r) {
  LogDeserialize(name_);
  r.ReadArrayHeader();
  code = r.ReadInt32();
}

void AdminListResponse::Deserialize(MsgCursor& r) {
  LogDeserialize(name_);
  if (!ReadFrame(r, code)) return;
  // A success with no admins gives a present, empty list, unlike ReadTeam, which leaves its list
  // absent.
  adminList.emplace();
  uint32_t n = r.ReadArrayHeader();
  for (uint32_t i = 0; i < n; ++i) adminList->push_back(r.ReadText());
}

void TeamListResponse::Deserialize(MsgCursor& r) {
  teamBaseInfoList.clear();
  LogDeserialize(name_);
  if (!ReadFrame(r, code)) return;
  uint32_t n = r.ReadArrayHeader();
  for (uint32_t i = 0; i < n; ++i) teamBaseInfoList.push_back(ReadTeamBaseInfo(r));
}

void Res_TeamQueryMsg::Deserialize(MsgCursor& r) {
  teamMsgList.clear();
  LogDeserialize("Res_TeamQueryMsg");
  if (!ReadFrame(r, code)) return;
  serverTime = r.ReadInt64();
  teamMsgMd5 = r.ReadText();
  isUpdate = r.ReadBool();
  // No message array is read without an update, so an empty teamMsgList alone does not mean an
  // empty board.
  if (!isUpdate) return;
  uint32_t n = r.ReadArrayHeader();
  for (uint32_t i = 0; i < n; ++i) teamMsgList.push_back(ReadTeamMsg(r));
}

void BoardResponse::Deserialize(MsgCursor& r) {
  teamMsgList.clear();
  LogDeserialize(name_);
  if (!ReadFrame(r, code)) return;
  serverTime = r.ReadInt64();
  md5 = r.ReadText();
  uint32_t n = r.ReadArrayHeader();
  for (uint32_t i = 0; i < n; ++i) teamMsgList.push_back(ReadTeamMsg(r));
}

// An element with a header of 0 has no fields to read, so `out` can grow by less than the count: 3
// elements with one of them empty add 2 members.
static void ReadMembers(MsgCursor& r, std::vector<TeamBattleMemberInfo>& out) {
  uint32_t n = r.ReadArrayHeader();
  for (uint32_t i = 0; i < n; ++i) {
    if (r.ReadArrayHeader() == 0) continue;  // an empty element is skipped
    TeamBattleMemberInfo m;
    m.md5UserId = r.ReadText();
    m.isBan = r.ReadBool();
    m.userData = r.ReadText();
    out.push_back(std::move(m));
  }
}

void Res_TeamBattleInfo::Deserialize(MsgCursor& r) {
  LogDeserialize("Res_TeamBattleInfo");
  if (!ReadFrame(r, code)) return;
  teamMemberList.emplace();
  globalList.emplace();
  battleId = r.ReadText();
  endTime = r.ReadInt64();
  validTime = r.ReadInt32();
  uint32_t g = r.ReadArrayHeader();
  for (uint32_t i = 0; i < g; ++i) globalList->push_back(r.ReadText());
  ReadMembers(r, *teamMemberList);
}

void Res_TeamTreasureInfo::Deserialize(MsgCursor& r) {
  LogDeserialize("Res_TeamTreasureInfo");
  if (!ReadFrame(r, code)) return;
  teamMemberList.emplace();
  ReadMembers(r, *teamMemberList);
  treasureId = r.ReadText();
  endTime = r.ReadInt64();
  validTime = r.ReadInt32();
  level = r.ReadInt32();
  sumItemCount = r.ReadInt32();
}

void Res_QueryUserTeamData::Deserialize(MsgCursor& r) {
  LogDeserialize("Res_QueryUserTeamData");
  userTeamData = UserTeamData();
  if (!ReadFrame(r, code)) return;
  // ReadFrame has consumed only the outer header; the five flags sit in an array of their own.
  r.ReadArrayHeader();
  userTeamData.isBattleOpen = r.ReadBool();
  userTeamData.isBattleLessMinMember = r.ReadBool();
  userTeamData.isBattleBan = r.ReadBool();
  userTeamData.isTreasureOpen = r.ReadBool();
  userTeamData.isTreasureChangeTeam = r.ReadBool();
}

}  // namespace velmora
