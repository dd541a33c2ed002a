/*
 * Reads reply records from the cursor field by field, in wire order. The header counts of the
 * frame and of single records are ignored, so each function must read exactly the fields that are
 * sent: one too few or too many shifts all later reads.
 */
#include "src/backend/client/Records.h"

namespace velmora::wire {

// True only for the success code with a payload after it. The code is set in either case; a nil
// payload is consumed, while any other payload stays unread when the code differs.
bool ReadFrame(MsgCursor& r, int32_t& code, int32_t successCode) {
  r.ReadArrayHeader();
  code = r.ReadInt32();
  if (r.TryReadNil()) return false;
  return code == successCode;
}

void ReadTopMap(MsgCursor& r, std::map<int32_t, std::vector<TopInfo>>& tops,
                std::map<int32_t, std::vector<TeamTopInfo>>& teamTops) {
  uint32_t m = r.ReadMapHeader();
  for (uint32_t i = 0; i < m; ++i) {
    int32_t category = r.ReadInt32();
    uint32_t c = r.ReadArrayHeader();
    // Categories 4 and 5 hold six-field team entries; all others hold four-field player entries.
    const bool team = category == 4 || category == 5;
    std::vector<TopInfo> players;
    std::vector<TeamTopInfo> teams;
    for (uint32_t k = 0; k < c; ++k) {
      if (r.ReadArrayHeader() == 0) continue;  // an empty element adds nothing
      if (team) {
        TeamTopInfo t;
        t.id = r.ReadText();
        t.name = r.ReadText();
        t.logo = r.ReadText();
        t.curMemberCount = r.ReadInt32();
        t.maxMemberCount = r.ReadInt32();
        t.score = r.ReadInt32();
        teams.push_back(std::move(t));
      } else {
        TopInfo t;
        t.encryptUserId = r.ReadText();
        t.teamName = r.ReadText();
        t.teamId = r.ReadText();
        t.topData = r.ReadText();
        players.push_back(std::move(t));
      }
    }
    // A category without entries still gets an empty list, and a repeated category replaces the
    // earlier one.
    if (team)
      teamTops[category] = std::move(teams);
    else
      tops[category] = std::move(players);
  }
}

UserEmail ReadUserEmail(MsgCursor& r) {
  r.ReadArrayHeader();
  UserEmail e;
  e.id = r.ReadText();
  e.category = r.ReadInt32();
  e.content = r.ReadText();
  e.status = r.ReadInt32();
  e.createTime = r.ReadInt64();
  return e;
}

ConfigInfo ReadConfigInfo(MsgCursor& r) {
  r.ReadArrayHeader();
  ConfigInfo c;
  c.category = r.ReadInt32();
  c.isUpdate = r.ReadBool();
  c.md5 = r.ReadText();
  c.value = r.ReadText();
  return c;
}

SeniorGroupInfo ReadSeniorGroupInfo(MsgCursor& r) {
  r.ReadArrayHeader();
  SeniorGroupInfo s;
  s.category = r.ReadInt32();
  s.code = r.ReadText();
  s.status = r.ReadInt32();
  s.validTimeInSecond = r.ReadInt32();
  s.calculateTimeInSecond = r.ReadInt32();
  return s;
}

ServerUserInfo ReadServerUserInfo(MsgCursor& r) {
  r.ReadArrayHeader();
  ServerUserInfo u;
  u.userId = r.ReadText();
  u.data = r.ReadText();
  return u;
}

}  // namespace velmora::wire
