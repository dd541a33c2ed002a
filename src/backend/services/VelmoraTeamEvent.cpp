// Team battle, team treasure and the user's team flags: the queries, the records and their caches.
#include <algorithm>
#include <climits>

#include "engine/core/Format.h"
#include "engine/core/JsonText.h"
#include "src/backend/client/VelmoraSdk.h"
#include "src/backend/services/VelmoraBase.h"
#include "src/backend/services/VelmoraReply.h"

using engine::FormatComposite;
using VelmoraDefine::TeamBattleMemberData;
using VelmoraDefine::TeamBattleTeamData;

namespace {

// Each query here runs as a coroutine that waits for the user id check, sends the SDK call, waits
// for the reply and then reports a result flag to a hook on _v, whether or not an answer came. A
// 200 battle or treasure answer goes through the converters to an _onGet method, which sorts the
// lists, replaces the single held record of that kind and writes it to its own cache file.
// LoadCaches restores the held records from those files, and GetBattleInfo and GetTreasureInfo
// hand out pointers to them after a hook and a fresh sort. An answer that the user has no team is
// passed on to _v._team.
std::string EventText(const velmora::Text& t) { return t.value_or(std::string()); }

// Writes compact JSON. The replace handler turns invalid UTF-8 into U+FFFD; the default handler
// would throw, and one odd nickname could then stop a whole cache from being written.
std::string EventDump(const nlohmann::ordered_json& j) {
  return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// A member whose player record is absent is written with "userData": null and read back without one.
nlohmann::ordered_json MemberJson(const TeamBattleMemberData& m) {
  // nlohmann reads a braced list made up only of string-and-value pairs as an object, and
  // ordered_json keeps the keys in the order given here. The null is spelled as an ordered_json so
  // that both branches of the conditional have the same type.
  return {{"userIdMd5", m.userIdMd5},
          {"userData", m.userData ? m.userData->ToJson() : nlohmann::ordered_json(nullptr)},
          {"isBan", m.isBan}};
}

// Bounded reads of peer values: a value of the wrong kind reads as missing.
std::string TextOr(const nlohmann::json& j, const char* key) {
  // A const json must be searched with find, because operator[] on a const object requires the key
  // to exist.
  auto it = j.find(key);
  return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}
// Only a real JSON boolean counts: 1 or "true" reads as false, just as a missing key does.
bool BoolOr(const nlohmann::json& j, const char* key) {
  auto it = j.find(key);
  return it != j.end() && it->is_boolean() && it->get<bool>();
}
// A count: 0 when missing or not a whole number, clamped to 0..INT32_MAX.
int32_t CountOr(const nlohmann::json& j, const char* key) {
  // The number arrives from outside and may not fit in 32 bits, so it is read at full width and
  // narrowed only after clamping.
  auto it = j.find(key);
  // This test accepts signed and unsigned whole numbers but not floats, so 2.0 reads as 0.
  if (it == j.end() || !it->is_number_integer()) return 0;
  // The parser stores non-negative numbers as unsigned. Reading one above INT64_MAX as signed
  // would make it negative and the clamp would turn it into 0, whereas here 18446744073709551615
  // gives 2147483647.
  if (it->is_number_unsigned()) return static_cast<int32_t>(std::min<uint64_t>(it->get<uint64_t>(), INT32_MAX));
  // Signed values arrive here, so -5 becomes 0.
  return static_cast<int32_t>(std::clamp<int64_t>(it->get<int64_t>(), 0, INT32_MAX));
}

// Another member's record as the team events read it: bad members left at their defaults, the
// event counts never below 0.
VelmoraDefine::VelmoraData PeerRecord(std::string_view text, std::vector<std::string>* dropped = nullptr) {
  // The dropped list is handed through untouched. A caller that passes one can report the names of
  // the bad members; MemberFrom passes none, so cache reads stay silent about them.
  VelmoraDefine::VelmoraData d = VelmoraDefine::VelmoraData::ParsePeer(text, dropped);
  d.BattleCnt = std::max(0, d.BattleCnt);
  d.TeamTreasureCnt = std::max(0, d.TeamTreasureCnt);
  return d;
}

// Rebuilds a member from what MemberJson wrote. Wrong-typed fields fall back to defaults, but a
// value that is not an object throws, and the callers differ in what that costs:
// _convertMemberTexts loses one entry, while _loadTeamTreasureInfo gives up the whole cache.
TeamBattleMemberData MemberFrom(const nlohmann::json& j) {
  if (!j.is_object()) throw std::runtime_error("a member is not a JSON object");
  TeamBattleMemberData m;
  m.userIdMd5 = TextOr(j, "userIdMd5");
  m.isBan = BoolOr(j, "isBan");
  auto d = j.find("userData");
  // The object is turned back into text because PeerRecord takes text. This way cached records
  // pass through the same parsing and lower bounds as records fresh from the backend. A null
  // userData leaves the optional empty.
  if (d != j.end() && d->is_object()) m.userData = PeerRecord(d->dump());
  return m;
}

// The keys must match those read by TeamFrom, which also parses the team entries sent by the
// backend.
nlohmann::ordered_json TeamJson(const TeamBattleTeamData& t) {
  return {{"teamId", t.teamId}, {"name", t.name}, {"logo", t.logo}, {"contribution", t.contribution}};
}

// Serves both the backend's team list and the cache. As with members, bad fields become empty text
// or 0 and only a non-object throws, which makes the caller skip that team.
TeamBattleTeamData TeamFrom(const nlohmann::json& j) {
  if (!j.is_object()) throw std::runtime_error("a team is not a JSON object");
  return {TextOr(j, "teamId"), TextOr(j, "name"), TextOr(j, "logo"), CountOr(j, "contribution")};
}

// _loadUserTeamData reads these same keys, and a key it does not find there counts as false, so a
// renamed key would silently lose its flag.
nlohmann::ordered_json FlagsJson(const VelmoraDefine::UserTeamData& d) {
  return {{"isBattleOpen", d.isBattleOpen},
          {"isBattleLessMinMember", d.isBattleLessMinMember},
          {"isBattleBan", d.isBattleBan},
          {"isTreasureOpen", d.isTreasureOpen},
          {"isTreasureChangeTeam", d.isTreasureChangeTeam}};
}

}  // namespace

// ---------------------------------------------------------------- operations

engine::Routine VelmoraTeamEventService::QueryTeamBattle(bool showWait) {
  // An empty optional asks the shared body for the current battle; the history variant passes an
  // id. The public operations all wrap a private body in this way, with showWait going to
  // _taskRunner and not to the body.
  return _v._taskRunner(_v._startTask(_queryTeamBattleBody(std::nullopt)), showWait);
}
// The id arrives by reference but the body takes it by value, so the coroutine owns a copy that
// outlives the caller's string.
engine::Routine VelmoraTeamEventService::QueryHistoryTeamBattle(const std::string& battleId, bool showWait) {
  return _v._taskRunner(_v._startTask(_queryTeamBattleBody(battleId)), showWait);
}
engine::Routine VelmoraTeamEventService::QueryTeamTreasure(bool showWait) {
  return _v._taskRunner(_v._startTask(_queryTeamTreasureBody(std::nullopt)), showWait);
}
engine::Routine VelmoraTeamEventService::QueryHistoryTeamTreasure(const std::string& treasureId, bool showWait) {
  return _v._taskRunner(_v._startTask(_queryTeamTreasureBody(treasureId)), showWait);
}
// Unlike the queries, this one brings no record back: its result is the _treasureCompleted flag
// and the hook call.
engine::Routine VelmoraTeamEventService::CompleteTeamTreasure(const std::string& treasureId, bool showWait) {
  return _v._taskRunner(_v._startTask(_completeTeamTreasureBody(treasureId)), showWait);
}
engine::Routine VelmoraTeamEventService::QueryUserTeamData(bool showWait) {
  return _v._taskRunner(_v._startTask(_queryUserTeamDataBody()), showWait);
}

// One body serves the current and the history query; battleId decides the SDK call, the log texts
// and the final hook. Both kinds of answer end in _onGetTeamBattleInfo, so a history query also
// replaces the held record, TeamBattleId and the cache file.
engine::Routine VelmoraTeamEventService::_queryTeamBattleBody(std::optional<std::string> battleId) {
  _v._log(kLogInfo, battleId ? FormatComposite("查询历史团战信息, battleId:{0}", {*battleId}) : std::string("查询团战信息"));
  bool success = false;
  // The flag is shared with the yielded routine, which reports through it. It starts false, so a
  // check that ends without setting it skips the request.
  auto ok = std::make_shared<bool>(false);
  co_yield _v._login._checkUserId(ok);
  if (*ok) {
    auto reply = Reply<velmora::Res_TeamBattleInfo>::Make();
    // UserId is read only now, after the check has finished.
    if (battleId) velmora::VelmoraSdk::QueryHistoryTeamBattleInfo(*battleId, _v.UserId(), reply->Callback());
    else velmora::VelmoraSdk::QueryTeamBattleInfo(_v.UserId(), reply->Callback());
    co_yield reply->Wait();
    // The wait can end without a response. Success then stays false and the hook below still runs.
    if (reply->response) {
      // The reference points into the reply, which the coroutine frame keeps alive to the end of
      // the body.
      const velmora::Res_TeamBattleInfo& res = *reply->response;
      const char* name = battleId ? "VelmoraSdk.QueryHistoryTeamBattleInfo" : "VelmoraSdk.QueryTeamBattleInfo";
      if (res.code == 200) {
        success = true;
        _v._log(kLogInfo, battleId ? "查询历史团战信息成功" : "查询团战信息成功");
        // When the answer has no member list this stays an empty vector, so the record gets an
        // empty list and not an absent one.
        std::vector<TeamBattleMemberData> members;
        if (res.teamMemberList) members = _convertMembers(*res.teamMemberList, "转换团战团队成员数据异常，json:{0} msg:{1}\n{2}");
        std::vector<TeamBattleTeamData> teams;
        if (res.globalList) {
          std::vector<std::string> texts;
          // Null entries become empty text and are skipped during conversion. Keeping them in the
          // list keeps the idx values in the log equal to the positions received.
          for (const velmora::Text& t : *res.globalList) texts.push_back(EventText(t));
          teams = _convertTeamBattleTeamData(texts);
        }
        // The record is replaced before the result hook at the end, so a hook that calls
        // GetBattleInfo already sees the new data.
        _onGetTeamBattleInfo(EventText(res.battleId), res.endTime, std::move(members), std::move(teams));
      } else if (res.code == 1005) {
        _v._log(kLogInfo, "未有所属社团");
        _v._team._onLoseTeam();
      } else {
        _v._onHttpErr(name, res.code);
      }
    }
  }
  // Reached on every path through the body, so each query is answered by exactly one hook.
  if (battleId) _v.onQueryHistoryTeamBattleResult(success);
  else _v.onQueryTeamBattleResult(success);
}

// Works like the battle body, with one optional id choosing between the current and a past
// treasure. A past treasure also takes the place of the held record and its cache.
engine::Routine VelmoraTeamEventService::_queryTeamTreasureBody(std::optional<std::string> treasureId) {
  _v._log(kLogInfo,
          treasureId ? FormatComposite("查询历史团队宝藏信息，treasureId:{0}", {*treasureId}) : std::string("查询团队宝藏信息"));
  bool success = false;
  auto ok = std::make_shared<bool>(false);
  co_yield _v._login._checkUserId(ok);
  if (*ok) {
    auto reply = Reply<velmora::Res_TeamTreasureInfo>::Make();
    if (treasureId) velmora::VelmoraSdk::QueryHistoryTeamTreasureInfo(*treasureId, _v.UserId(), reply->Callback());
    else velmora::VelmoraSdk::QueryTeamTreasureInfo(_v.UserId(), reply->Callback());
    co_yield reply->Wait();
    if (reply->response) {
      const velmora::Res_TeamTreasureInfo& res = *reply->response;
      if (res.code == 200) {
        success = true;
        if (treasureId) _v._log(kLogInfo, "查询历史团队宝藏信息成功");
        else
          _v._log(kLogInfo, FormatComposite("查询团队宝藏信息成功, treasureId:{0} endTime:{1} level:{2} sumItemCount:{3}",
                                            {EventText(res.treasureId), res.endTime, res.level, res.sumItemCount}));
        std::vector<TeamBattleMemberData> members;
        // Treasure members have the same type as battle members, so both events share
        // _convertMembers and differ only in the failure text they pass.
        if (res.teamMemberList) members = _convertMembers(*res.teamMemberList, "转换团战社团成员数据异常，json:{0} msg:{1}\n{2}");
        _onGetTeamTreasureInfo(EventText(res.treasureId), res.endTime, res.level, res.sumItemCount, std::move(members));
      } else if (res.code == 1005) {
        _v._log(kLogInfo, "未有所属社团");
        // Code 1005 means the user belongs to no team. It is not logged as an HTTP error, yet the
        // query still counts as failed, unlike code 1004 in _queryUserTeamDataBody.
        _v._team._onLoseTeam();
      } else {
        _v._onHttpErr(treasureId ? "VelmoraSdk.QueryHistoryTeamTreasureInfo" : "VelmoraSdk.QueryTeamTreasureInfo", res.code);
      }
    }
  }
  if (treasureId) _v.onQueryHistoryTeamTreasureResult(success);
  else _v.onQueryTeamTreasureResult(success);
}

// Claims a finished treasure. The held treasure record is not changed; a caller that wants new
// numbers has to query again.
engine::Routine VelmoraTeamEventService::_completeTeamTreasureBody(std::string treasureId) {
  _v._log(kLogInfo, FormatComposite("领取社团宝藏:{0}", {treasureId}));
  bool success = false;
  auto ok = std::make_shared<bool>(false);
  co_yield _v._login._checkUserId(ok);
  if (*ok) {
    auto reply = Reply<velmora::Res_CompleteTeamTreasure>::Make();
    velmora::VelmoraSdk::CompleteTeamTreasure(treasureId, _v.UserId(), reply->Callback());
    co_yield reply->Wait();
    if (reply->response) {
      // Only the code matters in this answer, so it is copied out and the rest is ignored.
      const int code = reply->response->code;
      if (code == 200) {
        _v._log(kLogInfo, "领取社团宝藏成功");
        success = true;
      } else if (code == 1005) {
        _v._log(kLogInfo, "未有所属社团");
        _v._team._onLoseTeam();
      } else {
        _v._onHttpErr("VelmoraSdk.CompleteTeamTreasure", code);
      }
    }
  }
  // Assigned on failure as well, so a failed claim clears a true left by an earlier one. It is set
  // before the hook so that the hook can read it.
  _treasureCompleted = success;
  _v.onCompleteTeamTreasureResult(success);
}

// Fetches the five team flags. Only a 200 answer replaces and saves them.
engine::Routine VelmoraTeamEventService::_queryUserTeamDataBody() {
  _v._log(kLogInfo, "查询用户社团数据");
  bool success = false;
  auto ok = std::make_shared<bool>(false);
  co_yield _v._login._checkUserId(ok);
  if (*ok) {
    auto reply = Reply<velmora::Res_QueryUserTeamData>::Make();
    velmora::VelmoraSdk::QueryUserTeamData(_v.UserId(), reply->Callback());
    co_yield reply->Wait();
    if (reply->response) {
      const velmora::Res_QueryUserTeamData& res = *reply->response;
      if (res.code == 200) {
        success = true;
        const velmora::UserTeamData& d = res.userTeamData;
        // The log shows the flags as received, before they are copied into the held record.
        _v._log(kLogInfo, FormatComposite("查询用户社团信息成功: isBattleOpen:{0} isBattleLessMinMember:{1} isBattleBan:{2} "
                                          "isTreasureOpen:{3} isTreasureChangeTeam:{4}",
                                          {d.isBattleOpen, d.isBattleLessMinMember, d.isBattleBan, d.isTreasureOpen,
                                           d.isTreasureChangeTeam}));
        if (!_userTeamData) _userTeamData.emplace();
        *_userTeamData = UserTeamData{d.isBattleOpen, d.isBattleLessMinMember, d.isBattleBan, d.isTreasureOpen,
                                      d.isTreasureChangeTeam};
        // Saved at once, so the next LoadCaches starts from these flags.
        _saveUserTeamData();
      } else if (res.code == 1004) {
        // No team: an answer all the same; the flags held stay.
        success = true;
        _v._log(kLogInfo, "未有所属社团");
        _v._team._onLoseTeam();
      } else {
        _v._onHttpErr("VelmoraSdk.QueryUserTeamData", res.code);
      }
    }
  }
  _v.onQueryUserTeamDataResult(success);
}

// ---------------------------------------------------------------- conversions

std::vector<TeamBattleMemberData> VelmoraTeamEventService::_convertMembers(const std::vector<velmora::TeamBattleMemberInfo>& list,
                                                                           const char* failText) {
  // All rows are gathered into one log entry, written after the loop; failures are logged
  // separately as they occur.
  std::string text = "转换团战社团成员数据\n";
  std::vector<TeamBattleMemberData> out;
  for (size_t i = 0; i < list.size(); ++i) {
    const velmora::TeamBattleMemberInfo& info = list[i];
    TeamBattleMemberData m;
    // The id and ban flag are set before the record is parsed, so a member whose data fails to
    // parse still appears in the list, only without userData. Dropping the member would make the
    // team look smaller than it is.
    m.userIdMd5 = EventText(info.md5UserId);
    m.isBan = info.isBan;
    // An absent record and an empty one are both treated as no data: no parse is tried and no
    // error is logged.
    const std::string data = EventText(info.userData);
    text += FormatComposite("idx {0} md5UserId:{1} userData:{2} isBan:{3}\n",
                            {static_cast<int>(i), m.userIdMd5, data, m.isBan});
    if (!data.empty()) {
      try {
        // Names of members that ParsePeer had to give up. Each gets its own error line, while the
        // rest of the record is kept.
        std::vector<std::string> dropped;
        m.userData = PeerRecord(data, &dropped);
        for (const std::string& name : dropped)
          _v._log(kLogError, FormatComposite(failText, {data, "bad member " + name, m.userIdMd5}));
      } catch (const std::exception& e) {
        // The three values fill the caller's format in order: {0} the raw text, {1} the reason,
        // {2} the member's id.
        _v._log(kLogError, FormatComposite(failText, {data, std::string(e.what()), m.userIdMd5}));
      }
    }
    out.push_back(std::move(m));
  }
  _v._log(kLogInfo, text);
  return out;
}

// Cache counterpart of _convertMembers: each text is a whole member as written by MemberJson, id
// included. Nothing identifies an entry that cannot be parsed, so it is skipped, and the result
// may be shorter than the input.
std::vector<TeamBattleMemberData> VelmoraTeamEventService::_convertMemberTexts(const std::vector<std::string>& texts) {
  std::string text = "转换团战社团数据\n";
  std::vector<TeamBattleMemberData> out;
  for (size_t i = 0; i < texts.size(); ++i) {
    text += FormatComposite("idx {0} teamData:{1}\n", {static_cast<int>(i), texts[i]});
    // Empty text stands for a null or non-string entry and is passed over without an error.
    if (texts[i].empty()) continue;
    try {
      // The parse and MemberFrom share one try block, so malformed JSON and a non-object are
      // handled alike and cost only this entry.
      out.push_back(MemberFrom(engine::ParseJson(texts[i])));
    } catch (const std::exception&) {
      _v._log(kLogError, FormatComposite("转换团战团队成员数据异常，json:{0}", {texts[i]}));
    }
  }
  _v._log(kLogInfo, text);
  return out;
}

// Used for the backend's global list and for the cached one. Bad entries are dropped one by one,
// so one broken team cannot empty the ranking.
std::vector<TeamBattleTeamData> VelmoraTeamEventService::_convertTeamBattleTeamData(const std::vector<std::string>& texts) {
  std::string text = "转换团战社团成员数据\n";
  std::vector<TeamBattleTeamData> out;
  for (size_t i = 0; i < texts.size(); ++i) {
    text += FormatComposite("idx {0} json {1}\n", {static_cast<int>(i), texts[i]});
    if (texts[i].empty()) continue;
    try {
      out.push_back(TeamFrom(engine::ParseJson(texts[i])));
    } catch (const std::exception&) {
      _v._log(kLogError, FormatComposite("转换团战团队数据异常，json:{0}", {texts[i]}));
    }
  }
  _v._log(kLogInfo, text);
  return out;
}

// ---------------------------------------------------------------- battle

void VelmoraTeamEventService::_onGetTeamBattleInfo(const std::string& battleId, int64_t endTime,
                                                   std::optional<std::vector<TeamBattleMemberData>> members,
                                                   std::optional<std::vector<TeamBattleTeamData>> teams) {
  // GetBattleInfo returns nothing while this id is empty, even if a record is held.
  _v.TeamBattleId.Set(battleId);
  // Sorting comes before the moves below, because afterwards the parameters no longer hold the
  // lists. It also means the cache file is written in sorted order.
  if (members) _v.reSortTeamBattleMember(*members);
  if (teams) _v.reSortTeamBattleTeam(*teams);
  if (!_teamBattleInfo) _teamBattleInfo.emplace();
  _teamBattleInfo->TeamBattleId = battleId;
  _teamBattleInfo->EndTime = _v.ServerTimeToDateTime(endTime);
  _teamBattleInfo->TeamMemberList = std::move(members);
  _teamBattleInfo->GlobalList = std::move(teams);
  _saveTeamBattleInfo();
}

void VelmoraTeamEventService::_saveTeamBattleInfo() {
  if (!_teamBattleInfo) return;
  const TeamBattleInfo& info = *_teamBattleInfo;
  nlohmann::ordered_json doc;
  doc["TeamBattleId"] = info.TeamBattleId;
  // The record holds only the converted date-time, so it is turned back into server time here; the
  // loader applies the opposite conversion.
  doc["EndTimeUnix"] = _v.DateTimeToServerTime(info.EndTime);
  // Null marks a list the record does not have. The loader makes no such difference and returns an
  // empty list for it.
  doc["TeamMemberList"] = nullptr;
  doc["GlobalTeamList"] = nullptr;
  if (info.TeamMemberList) {
    doc["TeamMemberList"] = nlohmann::ordered_json::array();
    // Each member is stored as a string of JSON inside the array, not as a nested object. That
    // lets the loader parse the entries one at a time and skip a bad one without losing the
    // others.
    for (const TeamBattleMemberData& m : *info.TeamMemberList) doc["TeamMemberList"].push_back(EventDump(MemberJson(m)));
  }
  if (info.GlobalList) {
    doc["GlobalTeamList"] = nlohmann::ordered_json::array();
    for (const TeamBattleTeamData& t : *info.GlobalList) doc["GlobalTeamList"].push_back(EventDump(TeamJson(t)));
  }
  _v._writeFile(VelmoraConfig::TeamBattleCacheFile, EventDump(doc));
}

// Returns nothing for an empty file, malformed JSON or a field of the wrong type. Damage inside a
// single member or team entry only removes that entry.
std::optional<VelmoraBase::TeamBattleInfo> VelmoraTeamEventService::_loadTeamBattleInfo() {
  const std::string text = _v._readFile(VelmoraConfig::TeamBattleCacheFile);
  if (text.empty()) return std::nullopt;
  try {
    const nlohmann::json doc = engine::ParseJson(text);
    if (!doc.is_object()) throw std::runtime_error("the cache is not a JSON object");
    TeamBattleInfo info;
    // value returns the default only for a missing key. A key with the wrong type throws, which
    // ends in the catch below and discards the cache.
    info.TeamBattleId = doc.value("TeamBattleId", std::string());
    info.EndTime = _v.ServerTimeToDateTime(doc.value("EndTimeUnix", int64_t{0}));
    // Collects the strings of one list. Anything that is not a string becomes empty text, which
    // the converters skip, and a key that is missing or not an array gives an empty list.
    auto texts = [&](const char* key) {
      std::vector<std::string> out;
      auto it = doc.find(key);
      if (it != doc.end() && it->is_array())
        for (const nlohmann::json& t : *it) out.push_back(t.is_string() ? t.get<std::string>() : std::string());
      return out;
    };
    info.TeamMemberList = _convertMemberTexts(texts("TeamMemberList"));
    info.GlobalList = _convertTeamBattleTeamData(texts("GlobalTeamList"));
    return info;
  } catch (const std::exception& e) {
    _v._log(kLogError, FormatComposite("加载团战缓存出错，msg:{0}\n{1}",
                                       {std::string(e.what()), std::string(VelmoraConfig::TeamBattleCacheFile)}));
    return std::nullopt;
  }
}

// Returns a pointer to the held record itself, not a copy, so the next query or LoadCaches changes
// what the caller sees. Null means there is no current battle id or no record.
VelmoraBase::TeamBattleInfo* VelmoraTeamEventService::GetBattleInfo() {
  if (_v.TeamBattleId.empty() || !_teamBattleInfo) return nullptr;
  TeamBattleInfo& info = *_teamBattleInfo;
  // The hook runs before the sort because it may change values the order depends on. Both are
  // repeated on each call, and the result is not written to the cache.
  _v.onSetLocalDataOfTeamBattle(info);
  if (info.TeamMemberList) _v.reSortTeamBattleMember(*info.TeamMemberList);
  if (info.GlobalList) _v.reSortTeamBattleTeam(*info.GlobalList);
  return &info;
}

// ---------------------------------------------------------------- treasure

void VelmoraTeamEventService::_onGetTeamTreasureInfo(const std::string& treasureId, int64_t endTime, int32_t level, int32_t score,
                                                     std::optional<std::vector<VelmoraDefine::TeamTreasureMemberData>> members) {
  _v._log(kLogInfo, FormatComposite("获取到社团宝藏信息 treasureId:{0} endTime:{1} level:{2} score:{3}",
                                    {treasureId, endTime, level, score}));
  _v.TeamTreasureId.Set(treasureId);
  // Sorted before the move, as for the battle, so the record and the file share the same order.
  if (members) _v.reSortTeamTreasureMember(*members);
  if (!_teamTreasureInfo) _teamTreasureInfo.emplace();
  TeamTreasureInfo& info = *_teamTreasureInfo;
  info.TeamTreasureId = treasureId;
  info.EndTime = _v.ServerTimeToDateTime(endTime);
  // The raw time is kept beside the converted one because it is the form the cache stores.
  info.EndTimeLong = endTime;
  info.Level = level;
  info.Score = score;
  info.TeamMemberList = std::move(members);
  _saveTeamTreasureInfo();
}

void VelmoraTeamEventService::_saveTeamTreasureInfo() {
  if (!_teamTreasureInfo) return;
  const TeamTreasureInfo& info = *_teamTreasureInfo;
  nlohmann::ordered_json doc;
  doc["TeamTreasureId"] = info.TeamTreasureId;
  doc["EndTimeLong"] = info.EndTimeLong;
  doc["Level"] = info.Level;
  doc["Score"] = info.Score;
  doc["TeamMemberList"] = nullptr;
  if (info.TeamMemberList) {
    doc["TeamMemberList"] = nlohmann::ordered_json::array();
    // Members are nested objects here, not strings as in the battle cache. The two loaders depend
    // on this difference, so the formats cannot be swapped.
    for (const TeamBattleMemberData& m : *info.TeamMemberList) doc["TeamMemberList"].push_back(MemberJson(m));
  }
  _v._writeFile(VelmoraConfig::TeamTreasureCacheFile, EventDump(doc));
}

// Stricter than the battle loader: the members are read inside the one try block, so a single
// entry that is not an object discards the whole cache.
std::optional<VelmoraBase::TeamTreasureInfo> VelmoraTeamEventService::_loadTeamTreasureInfo() {
  const std::string text = _v._readFile(VelmoraConfig::TeamTreasureCacheFile);
  if (text.empty()) return std::nullopt;
  try {
    const nlohmann::json doc = engine::ParseJson(text);
    if (!doc.is_object()) throw std::runtime_error("the cache is not a JSON object");
    TeamTreasureInfo info;
    info.TeamTreasureId = doc.value("TeamTreasureId", std::string());
    info.EndTimeLong = doc.value("EndTimeLong", int64_t{0});
    info.Level = doc.value("Level", 0);
    info.Score = doc.value("Score", 0);
    // Created before the key is looked up, so a null or missing list loads as an empty one.
    info.TeamMemberList.emplace();
    auto it = doc.find("TeamMemberList");
    if (it != doc.end() && it->is_array())
      for (const nlohmann::json& m : *it) info.TeamMemberList->push_back(MemberFrom(m));
    // The end is kept in milliseconds only; EndTime stays the earliest date-time until the next query.
    return info;
  } catch (const std::exception& e) {
    _v._log(kLogError, FormatComposite("加载社团宝藏数据出错，msg:{0}\n{1}",
                                       {std::string(e.what()), std::string(VelmoraConfig::TeamTreasureCacheFile)}));
    return std::nullopt;
  }
}

// Follows the same rules as GetBattleInfo: a pointer into the held record, null without an id or
// record, and the hook before the sort.
VelmoraBase::TeamTreasureInfo* VelmoraTeamEventService::GetTreasureInfo() {
  if (_v.TeamTreasureId.empty() || !_teamTreasureInfo) return nullptr;
  TeamTreasureInfo& info = *_teamTreasureInfo;
  _v.onSetLocalDataOfTeamTreasure(info);
  if (info.TeamMemberList) _v.reSortTeamTreasureMember(*info.TeamMemberList);
  return &info;
}

// ---------------------------------------------------------------- user team data

void VelmoraTeamEventService::ClearUserTeamData() {
  // Saving with no flags held writes an empty file, which _loadUserTeamData reads as no data. The
  // cleared state therefore survives a restart.
  _userTeamData.reset();
  _saveUserTeamData();
}

void VelmoraTeamEventService::_saveUserTeamData() {
  _v._writeFile(VelmoraConfig::UserTeamDataCacheFile, _userTeamData ? EventDump(FlagsJson(*_userTeamData)) : std::string());
}

std::optional<VelmoraBase::UserTeamData> VelmoraTeamEventService::_loadUserTeamData() {
  const std::string text = _v._readFile(VelmoraConfig::UserTeamDataCacheFile);
  if (text.empty()) return std::nullopt;
  try {
    const nlohmann::json j = engine::ParseJson(text);
    if (!j.is_object()) throw std::runtime_error("the cache is not a JSON object");
    // A missing flag reads as false, but one that is not a boolean throws and the whole set is
    // dropped.
    return UserTeamData{j.value("isBattleOpen", false), j.value("isBattleLessMinMember", false),
                        j.value("isBattleBan", false), j.value("isTreasureOpen", false),
                        j.value("isTreasureChangeTeam", false)};
  } catch (const std::exception& e) {
    _v._log(kLogError, FormatComposite("加载用户社团数据出错，msg:{0}\n{1}",
                                       {std::string(e.what()), std::string(VelmoraConfig::UserTeamDataCacheFile)}));
    return std::nullopt;
  }
}

// Replaces all the held records, with nothing where a file is empty or unreadable. Calling it
// after a treasure query would lose that record's EndTime, which the file does not hold. It does
// not set TeamBattleId or TeamTreasureId, which the getters also require.
void VelmoraTeamEventService::LoadCaches() {
  _teamBattleInfo = _loadTeamBattleInfo();
  _teamTreasureInfo = _loadTeamTreasureInfo();
  _userTeamData = _loadUserTeamData();
}
