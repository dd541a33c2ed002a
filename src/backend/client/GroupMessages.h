/*
 * Holds the data carriers for group, senior group, leaderboard and mail traffic. A request is
 * filled field by field and then writes itself through Serialize into a MsgWriter; a reply starts
 * with its defaults and fills itself from a MsgCursor through Deserialize. The plain structs
 * without either method are parameters or nested records inside replies. Optional members let a
 * reader tell a value that was never set from one that is empty.
 */
#pragma once
// Group, senior group, leaderboard and mail messages.
#include <map>
#include <optional>
#include <vector>

#include "src/backend/client/Message.h"
#include "src/backend/client/Records.h"

namespace velmora {

// Carries the same six fields as Req_GroupJoin but has no Serialize, so callers can fill it
// without touching the wire type.
struct JoinGroupParams {
  Text userId;
  int64_t startTime = 0, endTime = 0;
  Text data;
  int32_t category = 0, level = 0;
};
// Matches Req_GroupQueryByCode field for field; unlike JoinGroupParams it has no data text.
struct QueryGroupByCodeParams {
  Text userId;
  int64_t startTime = 0, endTime = 0;
  int32_t category = 0, level = 0;
};

// A map that keeps its entries in arrival order (later equal keys replace the value in place).
struct OrderedTextMap {
  // The vector itself accepts equal keys, so uniqueness holds only while entries are added through
  // Set.
  std::vector<std::pair<Text, Text>> entries;
  void Set(Text key, Text value);
  // A pointer into the vector goes stale once an insertion makes it reallocate, so use the result
  // before the next Set.
  const Text* Find(const std::string& key) const;
};

struct SeniorGroup {
  Text id, code;
  int32_t category = 0, level = 0, maxMemberCount = 0, validTimeInSecond = 0, calculateTimeInSecond = 0;
  // These maps sort by key, so the order in which members arrived is lost here.
  std::map<std::string, Text> memberInfoDict, completedMemberInfoDict, groupAwardDict;
};
struct SeniorGroupTop {
  // Keeps arrival order, which a std::map would lose: members arriving as "b", "a" stay "b", "a"
  // instead of being sorted.
  OrderedTextMap memberInfoDict;
  int32_t userTopIndex = 0;
  std::map<std::string, Text> topAwardDict;
};
struct SeniorGroupAwardInfo {
  int32_t index = 0;
  Text awardItemId;
};

struct Req_GroupJoin : ICustomSerialize {
  Text userId;
  int64_t startTime = 0, endTime = 0;
  Text data;
  int32_t category = 0, level = 0;
  void Serialize(MsgWriter& w) const override;
};
struct Req_GroupQuery : ICustomSerialize {
  Text groupId;
  int32_t category = 0;
  void Serialize(MsgWriter& w) const override;
};
struct Req_GroupQueryByCode : ICustomSerialize {
  Text userId;
  int64_t startTime = 0, endTime = 0;
  int32_t category = 0, level = 0;
  void Serialize(MsgWriter& w) const override;
};
struct Req_GroupSaveData : ICustomSerialize {
  Text userId, groupId, data;
  int32_t category = 0;
  void Serialize(MsgWriter& w) const override;
};
struct Req_SeniorGroupJoin : ICustomSerialize {
  Text userId, data;
  int32_t category = 0;
  void Serialize(MsgWriter& w) const override;
};
struct Req_SeniorGroupQuery : ICustomSerialize {
  Text userId, groupId;
  int32_t category = 0;
  void Serialize(MsgWriter& w) const override;
};
struct Req_SeniorGroupSaveData : ICustomSerialize {
  Text userId, groupId, data;
  int32_t category = 0;
  void Serialize(MsgWriter& w) const override;
};
struct Req_SeniorGroupAward : ICustomSerialize {
  Text userId, groupId;
  int32_t category = 0;
  void Serialize(MsgWriter& w) const override;
};

struct Res_GroupInfo : ICustomDeserialize {
  int32_t code = 0;
  Text groupId;
  // Unset and empty are different states, so test the optional before dereferencing it.
  std::optional<std::map<std::string, Text>> memberInfoDict;
  int32_t level = 0;
  void Deserialize(MsgCursor& r) override;
};
struct Res_SeniorGroup : ICustomDeserialize {
  int32_t code = 0;
  // The two parts are set independently; having one says nothing about the other.
  std::optional<SeniorGroup> seniorGroup;
  std::optional<SeniorGroupTop> seniorGroupTop;
  void Deserialize(MsgCursor& r) override;
};
struct Res_SeniorGroupAward : ICustomDeserialize {
  int32_t code = 0;
  // Not optional: an award reply without entries and one never read both show an empty map.
  std::map<std::string, SeniorGroupAwardInfo> awardInfoDict;
  void Deserialize(MsgCursor& r) override;
};

// --- leaderboards
struct FameMemberInfo {
  Text md5UserId, data;
};
struct FameInfo {
  int32_t index = 0;
  std::vector<FameMemberInfo> fameMemberInfoList;
};
struct Req_TopInfo : ICustomSerialize {
  Text userId;
  std::optional<std::vector<int32_t>> topCategoryList;
  void Serialize(MsgWriter& w) const override;
};
// Has no fields of its own, but must still override Serialize to be usable as a request.
struct Req_FameInfo : ICustomSerialize {
  void Serialize(MsgWriter& w) const override;
};
struct Res_TopInfo : ICustomDeserialize {
  int32_t code = 0;
  // Plain maps, whereas Res_Launch keeps its pair as optionals and has to create them before
  // reading.
  std::map<int32_t, std::vector<TopInfo>> topInfoDictionary;
  std::map<int32_t, std::vector<TeamTopInfo>> teamTopInfoDictionary;
  int32_t refreshSecond = 0;
  int64_t curServerTime = 0;
  void Deserialize(MsgCursor& r) override;
};
struct Res_FameInfo : ICustomDeserialize {
  int32_t code = 0;
  std::vector<FameInfo> fameInfosList;
  void Deserialize(MsgCursor& r) override;
};

// --- mail
struct Req_EmailQuery : ICustomSerialize {
  Text userId;
  void Serialize(MsgWriter& w) const override;
};
struct Req_UserEmailRead : ICustomSerialize {
  Text userId, emailId;
  void Serialize(MsgWriter& w) const override;
};
struct Req_UserEmailComplete : ICustomSerialize {
  Text userId, emailId, data;
  void Serialize(MsgWriter& w) const override;
};
struct Req_UserEmailMultiComplete : ICustomSerialize {
  Text userId;
  // Optional, so a list that was never given stays distinct from an empty one until it is written.
  std::optional<std::vector<Text>> emailIdlList;
  Text data;
  void Serialize(MsgWriter& w) const override;
};
struct Res_EmailQuery : ICustomDeserialize {
  int32_t code = 0;
  // Check for a value first; an unset list is not the same as a mailbox with zero mails.
  std::optional<std::vector<UserEmail>> userEmailsList;
  void Deserialize(MsgCursor& r) override;
};

}  // namespace velmora
