// Saved user data, the player's data in server-ranked groups, and the fake players of the tools.
#include <cstdio>
#include <openssl/rand.h>
#include <unordered_set>

#include "engine/core/Format.h"
#include "src/backend/client/Md5.h"
#include "src/backend/client/VelmoraSdk.h"
#include "src/backend/services/VelmoraBase.h"
#include "src/backend/services/VelmoraConfig.h"
#include "src/backend/services/VelmoraReply.h"

using engine::FormatComposite;

namespace {

// Saves are answered 100 by the backend (200 is taken as success too).
bool SaveSucceeded(int code) { return code == 100 || code == 200; }

// Writes everything on one line. Invalid UTF-8 is replaced instead of making dump throw, so a
// badly encoded text cannot stop a save.
std::string Dump(const nlohmann::ordered_json& j) {
  return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// The members keep the order of the fields. If a name occurs twice, the later value overwrites the
// earlier one in its place.
nlohmann::ordered_json Members(const VelmoraDataFields& fields) {
  nlohmann::ordered_json inner = nlohmann::ordered_json::object();
  for (const VelmoraDefine::DataField& f : fields) inner[VelmoraDefine::FieldName(f)] = VelmoraDefine::FieldValue(f);
  return inner;
}

// The group cache gives one line to each digest and one to each data text, so a break inside
// either would shift all that follows. Valid JSON loses nothing by this, as raw line breaks occur
// in it only between tokens.
std::string WithoutLineBreaks(std::string s) {
  std::erase_if(s, [](char c) { return c == '\n' || c == '\r'; });
  return s;
}

}  // namespace

// Wraps the fields in "userData", the member that _onLoginSuccess looks for when the saved text
// comes back with a login. A field level with value 5 gives {"userData":{"level":5}}.
std::string VelmoraBase::BuildSaveDocument(const VelmoraDataFields& fields) {
  nlohmann::ordered_json doc = nlohmann::ordered_json::object();
  doc["userData"] = Members(fields);
  return Dump(doc);
}

// Group data has no "userData" around it: the members' texts go straight to VelmoraData::Parse in
// _convertMembers.
std::string VelmoraBase::BuildGroupDocument(const VelmoraDataFields& fields) { return Dump(Members(fields)); }

// Each category has its own file; category 2 ends in "_2".
std::string VelmoraBase::GroupCacheName(int category) {
  return std::string(VelmoraConfig::GroupCacheFile) + "_" + std::to_string(category);
}

std::string VelmoraBase::NewGuid() {
  unsigned char b[16];
  if (RAND_bytes(b, sizeof b) != 1) {
    for (unsigned char& c : b) c = static_cast<unsigned char>(std::rand());
  }
  // These two lines set the version and variant bits of a random UUID (version 4). A byte 0xAB
  // becomes 0x4B here, so the third group starts with 4, and 0x12 at index 8 becomes 0x92.
  b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40);
  b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80);
  // Room for 32 hex digits, 4 dashes and the closing zero.
  char out[37];
  std::snprintf(out, sizeof out, "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", b[0], b[1],
                b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
  return out;
}

// ---------------------------------------------------------------- user data

void VelmoraSaveDataService::SaveData(const VelmoraDataFields& fields) {
  // With saving switched off, the call ends here without a request and without any of the save
  // hooks.
  if (!_v.enableSaveData()) return;
  // Started on its own and not waited for: the caller goes on at once and learns nothing of the
  // result. SaveDataWithCallback is the variant that reports it.
  _v.excuteCoroutine(_v._guard(_saveDataBody(fields, false), nullptr, "SaveData"));
}

void VelmoraSaveDataService::SaveDataWithCallback(const VelmoraDataFields& fields) {
  if (!_v.enableSaveData()) return;
  _v.excuteCoroutine(_v._guard(_saveDataBody(fields, true), nullptr, "SaveDataWithCallback"));
}

// The fields are taken by value because the routine outlives the call that started it.
// withCallback adds the sending hook, the extra fields of the document and the report for each
// field.
engine::Routine VelmoraSaveDataService::_saveDataBody(VelmoraDataFields fields, bool withCallback) {
  if (withCallback) _v.onSaveDataSending(fields);
  // The extras go into this copy alone, so they are sent with the document, but onSaveDataOver
  // reports just the fields the caller passed.
  VelmoraDataFields documented = fields;
  if (withCallback)
    for (VelmoraDefine::DataField& extra : _v.saveDocumentExtras(fields)) documented.push_back(std::move(extra));
  // Built before the first wait, so the document holds the values this save was started with,
  // however long the login or the saves ahead take.
  const std::string doc = _v.BuildSaveDocument(documented);
  _v._log(kLogInfo, FormatComposite("保存数据:{0}", {doc}));
  bool success = false;
  // Left however the save ends, so that the saves behind it go on.
  struct Leave {
    VelmoraSaveDataService* self;
    // Tells the destructor whether the service still exists; a routine destroyed after it must not
    // touch the line.
    std::weak_ptr<bool> alive;
    uint64_t ticket;
    ~Leave() {
      if (!alive.expired()) std::erase(self->_saveLine, ticket);
    }
  } leave{this, _v._alive, _saveNextTicket++};
  // The place in the line is taken before the login check, so the order is that of the saves and
  // not of their checks. With tickets 3 and 4, the document of 4 is sent after 3 has ended, and an
  // older state cannot overwrite a newer one.
  _saveLine.push_back(leave.ticket);
  auto ok = std::make_shared<bool>(false);
  co_yield _v._login._checkUserId(ok);
  while (_saveLine.front() != leave.ticket) co_yield engine::NextFrame{};
  // A failed check sends nothing but still goes on to the end, so the hooks below report the
  // failure.
  if (*ok) {
    auto reply = Reply<velmora::Res_UserSaveData>::Make();
    velmora::VelmoraSdk::UserSaveData(_v.UserId(), doc, reply->Callback());
    co_yield reply->Wait();
    if (reply->response) {
      if (SaveSucceeded(reply->response->code)) {
        _v._log(kLogInfo, FormatComposite("保存数据成功:{0}", {doc}));
        success = true;
      } else {
        _v._onHttpErr("VelmoraSdk.UserSaveData", reply->response->code);
      }
    }
  }
  // The ticket is still in the line while these hooks run, so the next save is sent after the last
  // of them has returned.
  if (withCallback)
    for (const VelmoraDefine::DataField& f : fields) _v.onSaveDataOver(f, success);
}

// ---------------------------------------------------------------- groups

void VelmoraSaveDataService::SaveGroupData(int category, const VelmoraDataFields& fields) {
  if (!_v.enableSaveData()) return;
  _v.excuteCoroutine(_v._guard(_saveGroupDataBody(category, fields), nullptr, "SaveGroupData"));
}

// Needs a group id from an earlier JoinGroup of the same category. Its outcome goes to the log or
// to _onHttpErr; no hook reports it.
engine::Routine VelmoraSaveDataService::_saveGroupDataBody(int category, VelmoraDataFields fields) {
  const std::string doc = _v.BuildGroupDocument(fields);
  _v._log(kLogInfo, FormatComposite("保存小组数据，分类:{0} 数据:{1}", {category, doc}));
  auto ok = std::make_shared<bool>(false);
  co_yield _v._login._checkUserId(ok);
  if (!*ok) co_return;
  // Read after the login check, so a group joined during that wait is already taken into account.
  const std::string groupId = _v.GroupId[category];
  if (groupId.empty()) {
    _v._log(kLogError, FormatComposite("没有组Id，保存数据失败，category:{0}", {category}));
    co_return;
  }
  auto reply = Reply<velmora::Res_GroupSaveData>::Make();
  velmora::VelmoraSdk::GroupSaveData(_v.UserId(), groupId, doc, category, reply->Callback());
  co_yield reply->Wait();
  if (!reply->response) co_return;
  if (SaveSucceeded(reply->response->code)) _v._log(kLogInfo, "保存组数据成功");
  else _v._onHttpErr("VelmoraSdk.GroupSaveData", reply->response->code);
}

engine::Routine VelmoraSaveDataService::JoinGroup(int category, engine::DateTime start, engine::DateTime end, bool validateTime,
                                                  int level, bool showWaiting, VelmoraDataFields fields) {
  if (!_v.enableSaveData()) co_return;
  co_yield _v._taskRunner(_v._startTask(_joinGroupBody(category, start, end, validateTime, level, std::move(fields))),
                          showWaiting);
}

// Checks the login, the device clock if asked to, and then joins. The members in the reply become
// the group's board, so no separate query is needed after a join.
engine::Routine VelmoraSaveDataService::_joinGroupBody(int category, engine::DateTime start, engine::DateTime end,
                                                       bool validateTime, int level, VelmoraDataFields fields) {
  const std::string doc = _v.BuildGroupDocument(fields);
  _v._log(kLogInfo, FormatComposite("加入小组，分类:{0} 开始时间:{1} 结束时间:{2} 级别:{3} 数据:{4}",
                                    {category, VelmoraData::Dt2Str(start), VelmoraData::Dt2Str(end), level, doc}));
  auto ok = std::make_shared<bool>(false);
  co_yield _v._login._checkUserId(ok);
  if (!*ok) co_return;
  if (validateTime) {
    auto valid = std::make_shared<bool>(false);
    // The body is yielded directly, since this routine already runs as a task, and its answer is
    // read from the flag instead of a callback.
    co_yield _v._login._validateTimeBody(valid, nullptr);
    if (!*valid) {
      _v.onQueryGroupOver(category, false);
      co_return;
    }
  }
  velmora::JoinGroupParams params;
  params.userId = _v.UserId();
  // The group's period is sent as milliseconds since the Unix epoch, the same unit in which the
  // server time arrives.
  params.startTime = _v.DateTimeToServerTime(start);
  params.endTime = _v.DateTimeToServerTime(end);
  params.category = category;
  params.level = level;
  params.data = doc;
  auto reply = Reply<velmora::Res_GroupInfo>::Make();
  velmora::VelmoraSdk::GroupJoin(params, reply->Callback());
  co_yield reply->Wait();
  bool success = false;
  if (reply->response) {
    if (reply->response->code == 200) {
      _v._log(kLogInfo, "加入小组成功");
      // Kept for later saves and queries of this category. A reply without a group id stores an
      // empty one, which both of them treat as having no group.
      _v.GroupId.Set(category, reply->response->groupId.value_or(""));
      _takeGroupMembers(category, reply->response->memberInfoDict);
      success = true;
    } else {
      _v._onHttpErr("VelmoraSdk.GroupJoin", reply->response->code);
    }
  }
  // Called after the group id and the members are in place, so the hook can already read the new
  // board through GetGroupRankData.
  _v.onQueryGroupOver(category, success);
}

engine::Routine VelmoraSaveDataService::QueryGroupMember(int category) {
  co_yield _v._taskRunner(_v._startTask(_queryGroupMemberBody(category)), false);
}

// Refreshes the members of a group joined before. The request is made with the group id alone, so
// there is no login check; a missing id is reported as a failed query.
engine::Routine VelmoraSaveDataService::_queryGroupMemberBody(int category) {
  _v._log(kLogInfo, FormatComposite("查询组排行榜, 分类:{0}", {category}));
  const std::string groupId = _v.GroupId[category];
  if (groupId.empty()) {
    _v._log(kLogError, "没有组ID，无法查询");
    _v.onQueryGroupOver(category, false);
    co_return;
  }
  _v._log(kLogInfo, FormatComposite("开始查询组排行榜，GroupId:{0} category {1}", {groupId, category}));
  auto reply = Reply<velmora::Res_GroupInfo>::Make();
  velmora::VelmoraSdk::GroupQuery(groupId, category, reply->Callback());
  co_yield reply->Wait();
  bool success = false;
  if (reply->response) {
    if (reply->response->code == 200) {
      _v._log(kLogInfo, "查询组成员数据成功");
      _takeGroupMembers(category, reply->response->memberInfoDict);
      success = true;
    } else {
      _v._onHttpErr("VelmoraSdk.GroupQuery", reply->response->code);
    }
  }
  _v.onQueryGroupOver(category, success);
}

void VelmoraSaveDataService::_takeGroupMembers(int category,
                                               const std::optional<std::map<std::string, std::optional<std::string>>>& members) {
  // Creates the entry if there is none yet. From then on GetGroupRankData uses this list and no
  // longer reads the cache file.
  std::vector<RankField>& list = _groupRankData[category];
  list.clear();
  // A reply without members leaves the list empty in memory but does not touch the cache file.
  if (!members) return;
  std::vector<std::pair<std::string, std::string>> pairs;
  pairs.reserve(members->size());
  std::string cache;
  for (const auto& [digest, data] : *members) {
    pairs.emplace_back(digest, data.value_or(""));
    // Two lines for each member. Digest a1 with data {} and b2 without data give a1, {}, b2 and an
    // empty line, the layout that _readGroupCache takes apart again.
    cache += WithoutLineBreaks(digest) + "\n" + WithoutLineBreaks(data.value_or("")) + "\n";
  }
  list = _convertMembers(pairs);
  _v._writeFile(_v.GroupCacheName(category), cache);
}

// Makes the rows for a reply and for the cache alike, keeping the given order; sorting is left to
// GetGroupRankData.
std::vector<VelmoraBase::RankField> VelmoraSaveDataService::_convertMembers(
    const std::vector<std::pair<std::string, std::string>>& members) {
  std::vector<RankField> rows;
  rows.reserve(members.size());
  const bool logging = _v.enableLog();
  std::string lines;
  const std::string me = _v.UserIdMD5();
  for (const auto& [digest, text] : members) {
    RankField row;
    row.EncryptUserId = digest;
    row.IsMe = digest == me;
    try {
      row.Data = VelmoraData::Parse(text);
    } catch (const std::exception&) {
      _v._log(kLogError, FormatComposite("转换排行榜数据异常，data:{0}", {text}));
      // The member stays in the list with default data. HasData tells such a row from one whose
      // data was really read.
      row.Data = _v._defaultData;
      row.HasData = false;
    }
    if (logging) lines += FormatComposite("userId:{0} data:{1}\n", {digest, text});
    rows.push_back(std::move(row));
  }
  if (logging && !lines.empty()) _v._log(kLogInfo, lines);
  return rows;
}

std::vector<VelmoraBase::RankField> VelmoraSaveDataService::_readGroupCache(int category) {
  const std::string text = _v._readFile(_v.GroupCacheName(category));
  std::vector<std::string> pieces;
  size_t from = 0;
  // The end of the text is allowed as a start: after a final line break it yields one more, empty
  // piece, and empty text yields a single one.
  while (from <= text.size()) {
    size_t nl = text.find('\n', from);
    if (nl == std::string::npos) {
      pieces.push_back(text.substr(from));
      break;
    }
    pieces.push_back(text.substr(from, nl - from));
    from = nl + 1;
  }
  // Just one piece is removed. From a1, {}, b2 and an empty line, the split gives five pieces;
  // dropping the last leaves four, and b2 keeps its empty data.
  if (!pieces.empty() && pieces.back().empty()) pieces.pop_back();  // after the last line break
  std::vector<std::pair<std::string, std::string>> pairs;
  std::unordered_set<std::string> seen;
  // The pieces are read in twos. A digest at the end without its data line, as in a file cut
  // short, is left out.
  for (size_t i = 0; i + 1 < pieces.size(); i += 2) {
    if (!seen.insert(pieces[i]).second) continue;  // a digest met twice keeps its first data
    pairs.emplace_back(pieces[i], pieces[i + 1]);
  }
  return _convertMembers(pairs);
}

// Clears the memory and the file together, as a file left full would bring the old members back in
// the next run. The group id stays as it is.
void VelmoraSaveDataService::DropGroupRankData(int category) {
  _groupRankData[category].clear();
  _v._writeFile(_v.GroupCacheName(category), std::string());
}

std::vector<VelmoraBase::RankField>& VelmoraSaveDataService::GetGroupRankData(int category) {
  auto it = _groupRankData.find(category);
  // The cache is read on the first access to a category that no reply has filled yet. An empty
  // result is kept as well, so the file is not read again on every call.
  if (it == _groupRankData.end()) it = _groupRankData.emplace(category, _readGroupCache(category)).first;
  std::vector<RankField>& list = it->second;
  // Stays null if the player is not in the list; no row is added for them here, unlike on the
  // player boards.
  RankField* mine = nullptr;
  for (RankField& r : list)
    if (r.IsMe) mine = &r;
  _v.onSetLocalDataOfGroup(category, mine ? &mine->Data : nullptr);
  // Sorted after the hook, which may have changed the player's data. The returned reference is the
  // live list, and each call sorts it anew.
  _v.reSortGroup(category, list);
  return list;
}

// ---------------------------------------------------------------- fake players (tools)

engine::Routine VelmoraSaveDataService::AddFakeData() { return _v._taskRunner(_v._startTask(_addFakeDataBody()), false); }

engine::Routine VelmoraSaveDataService::AddFakeDataOfGroup(int category, engine::DateTime start, engine::DateTime end,
                                                           int level) {
  return _v._taskRunner(_v._startTask(_addFakeDataOfGroupBody(category, start, end, level)), false);
}

// Goes to the SDK directly and not through _loginBody, so the stored user id and the login line of
// the real player are not touched. The new user's id comes back in the shared string, which stays
// empty on failure.
engine::Routine VelmoraSaveDataService::_fakeLogin(std::shared_ptr<std::string> fakeUserId) {
  // A new random id for each call, sent as if it were that of another device.
  const std::string uid = _v.NewGuid();
  _v._log(kLogInfo, FormatComposite("使用假UID登录:{0}", {velmora::MaskUserId(uid)}));
  auto reply = Reply<velmora::Res_UserUidLogin>::Make();
  velmora::VelmoraSdk::UserUidLogin(uid, "deviceId", reply->Callback());
  co_yield reply->Wait();
  if (!reply->response) co_return;
  if (reply->response->code != 200) {
    _v._onHttpErr("VelmoraSdk.UserUidLogin", reply->response->code);
    co_return;
  }
  _v._log(kLogInfo, "使用假UID登录成功");
  const auto& info = reply->response->serverUserInfo;
  *fakeUserId = info && info->userId ? *info->userId : std::string();
  _v._log(kLogInfo, FormatComposite("假用户UserId:{0}", {velmora::MaskUserId(*fakeUserId)}));
}

engine::Routine VelmoraSaveDataService::_addFakeDataBody() {
  auto fakeUserId = std::make_shared<std::string>();
  co_yield _fakeLogin(fakeUserId);
  if (fakeUserId->empty()) co_return;
  VelmoraData data;
  // The hook fills in the fake values and has to run before the document is built from them.
  _v.onSetFakeData(data);
  const std::string doc = _v.BuildSaveDocument(data.ToFields());
  _v._log(kLogInfo, FormatComposite("添加假数据:{0}", {doc}));
  auto reply = Reply<velmora::Res_UserSaveData>::Make();
  // Sent under the fake user's id and outside the line of saves, which orders only the documents
  // of the real player.
  velmora::VelmoraSdk::UserSaveData(*fakeUserId, doc, reply->Callback());
  co_yield reply->Wait();
  if (!reply->response) co_return;
  if (SaveSucceeded(reply->response->code)) _v._log(kLogInfo, "添加假数据成功");
  else _v._onHttpErr("VelmoraSdk.UserSaveData", reply->response->code);
}

// Puts a fake player into a group with the given category, period and level. The reply is only
// logged: the real player's group id and board stay unchanged, so the new member shows up with the
// next query.
engine::Routine VelmoraSaveDataService::_addFakeDataOfGroupBody(int category, engine::DateTime start, engine::DateTime end,
                                                                int level) {
  auto fakeUserId = std::make_shared<std::string>();
  co_yield _fakeLogin(fakeUserId);
  if (fakeUserId->empty()) co_return;
  VelmoraData data;
  _v.onSetFakeDataOfGroup(category, data);
  // The same bare form as in a real join, so the fake member's data is read like that of the
  // others.
  const std::string doc = _v.BuildGroupDocument(data.ToFields());
  _v._log(kLogInfo, FormatComposite("加入小组，分类:{0} 假数据:{1}", {category, doc}));
  velmora::JoinGroupParams params;
  params.userId = *fakeUserId;
  params.startTime = _v.DateTimeToServerTime(start);
  params.endTime = _v.DateTimeToServerTime(end);
  params.category = category;
  params.level = level;
  params.data = doc;
  auto reply = Reply<velmora::Res_GroupInfo>::Make();
  velmora::VelmoraSdk::GroupJoin(params, reply->Callback());
  co_yield reply->Wait();
  if (!reply->response) co_return;
  if (reply->response->code == 200) _v._log(kLogInfo, "加入小组成功");
  else _v._onHttpErr("VelmoraSdk.GroupJoin", reply->response->code);
}
