/*
 * Writes the group, leaderboard and mail requests and decodes their replies. Both directions are
 * positional: fields are written and read in one fixed sequence, with array and map headers giving
 * the number of items that follow. A reply first passes through ReadFrame, which sets the code and
 * decides whether the rest is read. A nil map key ends decoding with a DecodeError, and fields
 * read before it keep their new values.
 */
#include "src/backend/client/GroupMessages.h"

#include "src/backend/client/WireConfig.h"

namespace velmora {
using namespace wire;

// A known key keeps its place and only its value changes: setting a=1, b=2, a=3 leaves a=3, b=2.
// The search is linear, which suits short lists.
void OrderedTextMap::Set(Text key, Text value) {
  for (auto& e : entries)
    if (e.first == key) {
      e.second = std::move(value);
      return;
    }
  entries.emplace_back(std::move(key), std::move(value));
}

// Null means the key is absent; a key stored with a nil value still gives a pointer. It points
// into entries, so do not keep it across a Set, which may change or move the value.
const Text* OrderedTextMap::Find(const std::string& key) const {
  for (const auto& e : entries)
    if (e.first == key) return &e.second;
  return nullptr;
}

// Writes the opening shared by the group requests, so it must run before any other field. The
// leaderboard and mail requests below begin differently: Req_TopInfo puts the user between project
// and platform, and mail sends no platform.
static void Head(MsgWriter& w, const char* name) {
  LogSerialize(name);
  const SdkConfig& c = Config();
  w.Str(c.projectId, "projectId");
  w.Int(c.platformId);
}

void Req_GroupJoin::Serialize(MsgWriter& w) const {
  Head(w, "Req_GroupJoin");
  w.Str(userId, "userId");
  w.Int(startTime);
  w.Int(endTime);
  w.Str(data, "data");
  w.Int(category);
  w.Int(level);
  w.Flush();
}

void Req_GroupQuery::Serialize(MsgWriter& w) const {
  Head(w, "Req_GroupQuery");
  w.Str(groupId, "groupId");
  w.Int(category);
  w.Flush();
}

void Req_GroupQueryByCode::Serialize(MsgWriter& w) const {
  Head(w, "Req_GroupQueryByCode");
  w.Str(userId, "userId");
  w.Int(startTime);
  w.Int(endTime);
  w.Int(category);
  w.Int(level);
  w.Flush();
}

void Req_GroupSaveData::Serialize(MsgWriter& w) const {
  Head(w, "Req_GroupSaveData");
  w.Str(userId, "userId");
  w.Str(groupId, "groupId");
  w.Str(data, "data");
  w.Int(category);
  w.Flush();
}

void Req_SeniorGroupJoin::Serialize(MsgWriter& w) const {
  Head(w, "Req_SeniorGroupJoin");
  w.Str(userId, "userId");
  w.Str(data, "data");
  w.Int(category);
  w.Flush();
}

// Unlike Req_GroupQuery, this one also sends the user, and it comes before the group id.
void Req_SeniorGroupQuery::Serialize(MsgWriter& w) const {
  Head(w, "Req_SeniorGroupQuery");
  w.Str(userId, "userId");
  w.Str(groupId, "groupId");
  w.Int(category);
  w.Flush();
}

void Req_SeniorGroupSaveData::Serialize(MsgWriter& w) const {
  Head(w, "Req_SeniorGroupSaveData");
  w.Str(userId, "userId");
  w.Str(groupId, "groupId");
  w.Str(data, "data");
  w.Int(category);
  w.Flush();
}

void Req_SeniorGroupAward::Serialize(MsgWriter& w) const {
  Head(w, "Req_SeniorGroupAward");
  w.Str(userId, "userId");
  w.Str(groupId, "groupId");
  w.Int(category);
  w.Flush();
}

// Adds to the map without clearing it, and the last value wins when a key repeats. Values may be
// nil but keys may not, since the map is keyed by plain strings.
static void ReadTextMap(MsgCursor& r, std::map<std::string, Text>& out) {
  uint32_t n = r.ReadMapHeader();
  for (uint32_t i = 0; i < n; ++i) {
    Text key = r.ReadText();
    if (!key) throw DecodeError("a map key is nil");
    out[*key] = r.ReadText();
  }
}

void Res_GroupInfo::Deserialize(MsgCursor& r) {
  LogDeserialize("Res_GroupInfo");
  if (!ReadFrame(r, code)) return;
  // Created only once a payload is known to follow, so an absent map means no group data, while an
  // empty one means a group without members.
  memberInfoDict.emplace();
  groupId = r.ReadText();
  ReadTextMap(r, *memberInfoDict);
  level = r.ReadInt32();
}

void Res_SeniorGroup::Deserialize(MsgCursor& r) {
  LogDeserialize("Res_SeniorGroup");
  if (!ReadFrame(r, code)) return;
  seniorGroup.emplace();
  seniorGroupTop.emplace();
  SeniorGroup& g = *seniorGroup;
  // The first header opens the pair of group and top list, the second the group's own fields. Both
  // must be consumed before the id can be read.
  r.ReadArrayHeader();
  r.ReadArrayHeader();
  g.id = r.ReadText();
  g.code = r.ReadText();
  g.category = r.ReadInt32();
  g.level = r.ReadInt32();
  g.maxMemberCount = r.ReadInt32();
  g.validTimeInSecond = r.ReadInt32();
  g.calculateTimeInSecond = r.ReadInt32();
  ReadTextMap(r, g.memberInfoDict);
  ReadTextMap(r, g.completedMemberInfoDict);
  ReadTextMap(r, g.groupAwardDict);
  SeniorGroupTop& t = *seniorGroupTop;
  r.ReadArrayHeader();
  ReadTextMap(r, t.topAwardDict);
  // The top list comes as an array of key and value pairs, not a map, and goes into an
  // OrderedTextMap because std::map would sort it by key and lose the received order.
  uint32_t pairs = r.ReadArrayHeader();
  for (uint32_t i = 0; i < pairs; ++i) {
    r.ReadArrayHeader();
    // Read in its own statement: the key comes before the value, and C++ does not fix the order in
    // which call arguments are evaluated.
    Text key = r.ReadText();
    if (!key) throw DecodeError("a top-list key is nil");
    t.memberInfoDict.Set(std::move(key), r.ReadText());
  }
  t.userTopIndex = r.ReadInt32();
}

void Res_SeniorGroupAward::Deserialize(MsgCursor& r) {
  LogDeserialize("Res_SeniorGroupAward");
  awardInfoDict.clear();
  if (!ReadFrame(r, code)) return;
  // The reply carries no names for the two awards; their position decides, the group award first
  // and the top award second.
  for (const char* key : {"group", "top"}) {
    r.ReadArrayHeader();
    SeniorGroupAwardInfo a;
    a.index = r.ReadInt32();
    a.awardItemId = r.ReadText();
    awardInfoDict[key] = std::move(a);
  }
}

void Req_TopInfo::Serialize(MsgWriter& w) const {
  LogSerialize("Req_TopInfo");
  const SdkConfig& c = Config();
  w.Str(c.projectId, "projectId");
  w.Str(userId, "userId");
  w.Int(c.platformId);
  // A missing list and an empty one both write a zero header, so the field keeps its place.
  // Categories 1 and 4 give a header of 2, then 1, then 4.
  if (!topCategoryList || topCategoryList->empty()) {
    w.ArrayHeader(0);
  } else {
    w.ArrayHeader(static_cast<uint32_t>(topCategoryList->size()));
    for (int32_t c2 : *topCategoryList) w.Int(c2);
  }
  w.Flush();
}

void Req_FameInfo::Serialize(MsgWriter& w) const {
  LogSerialize("Req_FameInfo");
  const SdkConfig& c = Config();
  w.Str(c.projectId, "projectId");
  w.Int(c.platformId);
  w.Flush();
}

void Res_TopInfo::Deserialize(MsgCursor& r) {
  LogDeserialize("Res_TopInfo");
  // Cleared before the frame is checked, so a reused object does not show old boards when the
  // reply has no payload.
  topInfoDictionary.clear();
  teamTopInfoDictionary.clear();
  if (!ReadFrame(r, code)) return;
  refreshSecond = r.ReadInt32();
  ReadTopMap(r, topInfoDictionary, teamTopInfoDictionary);
  curServerTime = r.ReadInt64();
}

void Res_FameInfo::Deserialize(MsgCursor& r) {
  LogDeserialize("Res_FameInfo");
  fameInfosList.clear();
  if (!ReadFrame(r, code)) return;
  // Each map entry is an index followed by an array of members, so the integer read below is the
  // entry's key.
  uint32_t n = r.ReadMapHeader();
  for (uint32_t i = 0; i < n; ++i) {
    FameInfo f;
    f.index = r.ReadInt32();
    uint32_t m = r.ReadArrayHeader();
    for (uint32_t j = 0; j < m; ++j) {
      FameMemberInfo member;
      // Each member is itself a map, with the user id hash as key and the data as value.
      uint32_t k = r.ReadMapHeader();
      for (uint32_t e = 0; e < k; ++e) {
        member.md5UserId = r.ReadText();
        member.data = r.ReadText();
      }
      f.fameMemberInfoList.push_back(std::move(member));
    }
    fameInfosList.push_back(std::move(f));
  }
}

void Req_EmailQuery::Serialize(MsgWriter& w) const {
  LogSerialize("Req_EmailQuery");
  const SdkConfig& c = Config();
  w.Str(c.projectId, "projectId");
  w.Str(userId, "userId");
  w.Str(Lower(c.language), "language");
  w.Flush();
}

void Req_UserEmailRead::Serialize(MsgWriter& w) const {
  LogSerialize("Req_UserEmailRead");
  w.Str(Config().projectId, "projectId");
  w.Str(userId, "userId");
  w.Str(emailId, "emailId");
  w.Flush();
}

void Req_UserEmailComplete::Serialize(MsgWriter& w) const {
  LogSerialize("Req_UserEmailComplete");
  w.Str(Config().projectId, "projectId");
  w.Str(userId, "userId");
  w.Str(emailId, "emailId");
  w.Str(data, "data");
  w.Flush();
}

void Req_UserEmailMultiComplete::Serialize(MsgWriter& w) const {
  LogSerialize("Req_UserEmailMultiComplete");
  w.Str(Config().projectId, "projectId");
  w.Str(userId, "userId");
  // The count must match the ids written after it, because data follows directly and would
  // otherwise be read as an id.
  if (!emailIdlList || emailIdlList->empty()) {
    w.ArrayHeader(0);
  } else {
    w.ArrayHeader(static_cast<uint32_t>(emailIdlList->size()));
    for (const auto& id : *emailIdlList) w.Str(id, "emailId");
  }
  w.Str(data, "data");
  w.Flush();
}

void Res_EmailQuery::Deserialize(MsgCursor& r) {
  LogDeserialize("Res_EmailQuery");
  if (!ReadFrame(r, code)) return;
  uint32_t n = r.ReadArrayHeader();
  // An empty array leaves the list unset, so callers must test it before use.
  if (n == 0) return;
  userEmailsList.emplace();
  for (uint32_t i = 0; i < n; ++i) {
    // A nil entry is consumed and skipped: three entries with one nil give two mails, and if all
    // are nil the list exists but is empty.
    if (r.TryReadNil()) continue;
    userEmailsList->push_back(ReadUserEmail(r));
  }
}

}  // namespace velmora
