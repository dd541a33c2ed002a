// The team's message board: the shown copy and its cache, the merge of each board received, the
// message operations with their local changes, the claimed welfare offers and their expiry.
#include <algorithm>

#include "engine/core/Format.h"
#include "engine/core/JsonText.h"
#include "engine/storage/KeyValueStore.h"
#include "src/backend/client/VelmoraSdk.h"
#include "src/backend/services/VelmoraBase.h"
#include "src/backend/services/VelmoraReply.h"
#include "src/player/PlayerDataStore.h"

using engine::FormatComposite;
using VelmoraDefine::TeamMsgType;

namespace {

// Keeps the messages shown to the player in step with the backend's board. Chat, help requests and
// welfare claims change _teamMsgList and show it first, then send; giving help and sending welfare
// wait for the answer. A board that comes back is merged by _onGetTeamMsg, which removes rows the
// backend no longer lists, updates known ones in place and inserts new ones by time. _teamMsgMd5
// is the digest of the last board: it is sent with each query, so an unchanged board need not be
// merged again, and it is cached in the same file as the list. Claims are also recorded in
// PlayerDataStore, so they survive a board that does not show them yet.
std::string MsgText(const velmora::Text& t) { return t.value_or(std::string()); }

// An absent list and an empty one are both written as an empty array, so the difference is lost
// once a message has been cached.
nlohmann::ordered_json Texts(const std::optional<std::vector<std::string>>& list) {
  nlohmann::ordered_json a = nlohmann::ordered_json::array();
  if (list)
    for (const std::string& s : *list) a.push_back(s);
  return a;
}

// Used for the cache and for the text sent with a message. An absent WelfareId is written as empty
// text, which _convertTeamMsg treats the same way. The key spelling is part of the format that
// ParamFrom reads, so the two have to change together.
nlohmann::ordered_json ParamJson(const VelmoraDefine::VelmoraMsgParam& p) {
  return {{"GoldEndTIme", p.GoldEndTIme}, {"IsGoldHelp", p.IsGoldHelp}, {"WelfareId", p.WelfareId.value_or("")}};
}

// Missing keys keep their defaults. A null is tolerated only for WelfareId; for the other two, as
// for any wrong type, get throws, and the caller decides what is lost.
VelmoraDefine::VelmoraMsgParam ParamFrom(const nlohmann::json& j) {
  if (!j.is_object()) throw std::runtime_error("the param is not a JSON object");
  VelmoraDefine::VelmoraMsgParam p;
  if (j.contains("GoldEndTIme")) p.GoldEndTIme = j.at("GoldEndTIme").get<int64_t>();
  if (j.contains("IsGoldHelp")) p.IsGoldHelp = j.at("IsGoldHelp").get<bool>();
  if (j.contains("WelfareId") && !j.at("WelfareId").is_null()) p.WelfareId = j.at("WelfareId").get<std::string>();
  return p;
}

// SendTime is left out because it can be worked out again from SendTimeUnix, which
// _loadTeamMsgData does after reading.
nlohmann::ordered_json MsgJson(const VelmoraDefine::TeamMsg& m) {
  nlohmann::ordered_json j;
  j["MsgIndex"] = m.MsgIndex;
  j["Id"] = m.Id;
  // The type is stored as its number, so renumbering TeamMsgType would change the meaning of
  // caches already written.
  j["MsgType"] = static_cast<int>(m.MsgType);
  j["SenderIdMd5"] = m.SenderIdMd5;
  j["SenderNickName"] = m.SenderNickName;
  j["KickMemberMd5"] = m.KickMemberMd5;
  j["KickMemberNickName"] = m.KickMemberNickName;
  j["HelpMax"] = m.HelpMax;
  j["HelpCur"] = Texts(m.HelpCur);
  j["HasHelped"] = m.HasHelped;
  j["Content"] = m.Content;
  j["AdminName"] = m.AdminName;
  j["SetAdminMd5"] = m.SetAdminMd5;
  j["SendTimeUnix"] = m.SendTimeUnix;
  j["IsMe"] = m.IsMe;
  j["MsgParam"] = ParamJson(m.MsgParam);
  j["StrategyId"] = m.StrategyId;
  j["WelfareIndex"] = m.WelfareIndex;
  j["WelfareClaimList"] = Texts(m.WelfareClaimList);
  j["WelfareEndTime"] = m.WelfareEndTime;
  j["HasClaimed"] = m.HasClaimed;
  return j;
}

// Leaves out unchanged when the key is missing or null, so the caller's default stands. A value
// that cannot be converted, such as text for a number, throws and ends the reading of the whole
// object.
template <typename T>
void Take(const nlohmann::json& j, const char* key, T& out) {
  auto it = j.find(key);
  if (it != j.end() && !it->is_null()) out = it->get<T>();
}

VelmoraDefine::TeamMsg MsgFrom(const nlohmann::json& j) {
  if (!j.is_object()) throw std::runtime_error("a message is not a JSON object");
  VelmoraDefine::TeamMsg m;
  // The number is read through an int that starts at the default type, so a message without a type
  // keeps that default.
  int type = static_cast<int>(m.MsgType);
  std::vector<std::string> helpCur, claims;
  Take(j, "MsgIndex", m.MsgIndex);
  Take(j, "Id", m.Id);
  Take(j, "MsgType", type);
  m.MsgType = static_cast<TeamMsgType>(type);
  Take(j, "SenderIdMd5", m.SenderIdMd5);
  Take(j, "SenderNickName", m.SenderNickName);
  Take(j, "KickMemberMd5", m.KickMemberMd5);
  Take(j, "KickMemberNickName", m.KickMemberNickName);
  Take(j, "HelpMax", m.HelpMax);
  // A value that is not an array leaves the list absent, but an array holding something other than
  // strings throws.
  if (j.contains("HelpCur") && j.at("HelpCur").is_array()) m.HelpCur = j.at("HelpCur").get<std::vector<std::string>>();
  Take(j, "HasHelped", m.HasHelped);
  Take(j, "Content", m.Content);
  Take(j, "AdminName", m.AdminName);
  Take(j, "SetAdminMd5", m.SetAdminMd5);
  Take(j, "SendTimeUnix", m.SendTimeUnix);
  Take(j, "IsMe", m.IsMe);
  if (j.contains("MsgParam") && j.at("MsgParam").is_object()) m.MsgParam = ParamFrom(j.at("MsgParam"));
  Take(j, "StrategyId", m.StrategyId);
  Take(j, "WelfareIndex", m.WelfareIndex);
  if (j.contains("WelfareClaimList") && j.at("WelfareClaimList").is_array())
    m.WelfareClaimList = j.at("WelfareClaimList").get<std::vector<std::string>>();
  Take(j, "WelfareEndTime", m.WelfareEndTime);
  Take(j, "HasClaimed", m.HasClaimed);
  return m;
}

// An absent list contains nothing, so callers need not test the optional first.
bool Contains(const std::optional<std::vector<std::string>>& list, const std::string& id) {
  return list && std::find(list->begin(), list->end(), id) != list->end();
}

}  // namespace

// ---------------------------------------------------------------- change handling and cache

void VelmoraTeamMsgService::_onTeamMsgChange() {
  // Run after each change to the list: the hook sees it first and then it is written out, so the
  // cache follows what was shown.
  _v.onTeamMsgChange(_teamMsgList);
  _saveTeamMsgData();
}

void VelmoraTeamMsgService::_saveTeamMsgData() {
  // The whole list is written again each time, and the digest goes with it, because a digest is
  // only meaningful for the list it was received with.
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const TeamMsg& m : _teamMsgList) list.push_back(MsgJson(m));
  nlohmann::ordered_json doc = {{"Md5", _teamMsgMd5}, {"MsgList", std::move(list)}};
  _v._writeFile(VelmoraConfig::TeamMsgCacheFile, doc.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

// Returns the cached list and, through md5, its digest. Any failure gives an empty list and an
// empty digest, never one without the other: the digest is sent with the next query, and a digest
// kept without its messages would claim a board that is not held.
std::vector<VelmoraBase::TeamMsg> VelmoraTeamMsgService::_loadTeamMsgData(std::string& md5) {
  md5.clear();
  std::vector<TeamMsg> out;
  const std::string text = _v._readFile(VelmoraConfig::TeamMsgCacheFile);
  if (text.empty()) return out;
  try {
    const nlohmann::json doc = engine::ParseJson(text);
    if (!doc.is_object()) throw std::runtime_error("the cache is not a JSON object");
    // Read into a local and passed out only after every message has been converted.
    std::string digest;
    Take(doc, "Md5", digest);
    auto it = doc.find("MsgList");
    if (it != doc.end() && !it->is_null()) {
      if (!it->is_array()) throw std::runtime_error("\"MsgList\" is not a list");
      // One bad message throws and gives up the whole cache, since a partial list would no longer
      // match the digest.
      for (const nlohmann::json& m : *it) out.push_back(MsgFrom(m));
    }
    // Restores the date-time that MsgJson does not write.
    for (TeamMsg& m : out) m.SendTime = _v.ServerTimeToDateTime(m.SendTimeUnix);
    md5 = digest;
  } catch (const std::exception& e) {
    _v._log(kLogError, FormatComposite("加载社团消息缓存出错，msg:{0}\n{1}",
                                       {std::string(e.what()), std::string(VelmoraConfig::TeamMsgCacheFile)}));
    out.clear();
    md5.clear();
  }
  return out;
}

// ---------------------------------------------------------------- conversion

VelmoraBase::VelmoraMsgParam VelmoraTeamMsgService::_convertMsgParam(const std::string& text) {
  // A message without a parameter is normal, so it gives the defaults without an error in the log.
  if (text.empty()) return VelmoraMsgParam{};
  try {
    return ParamFrom(engine::ParseJson(text));
  } catch (const std::exception&) {
    _v._log(kLogError, FormatComposite("解析消息参数异常，{0}", {text}));
    // A broken parameter costs only the parameter; the message it belongs to is still converted.
    return VelmoraMsgParam{};
  }
}

// Produces the text sent along with chat, help and welfare messages. _convertMsgParam reads the
// same format from the "param" field of a received message.
std::string VelmoraTeamMsgService::_msgParam2Str(const VelmoraMsgParam& param) {
  return ParamJson(param).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// Turns a backend message into a shown one. The result is to be used only when valid is true. It
// is false for a null pointer, an unknown category, a welfare offer whose WelfareId is not among
// the known strategies, and a welfare id that could not be recorded as claimed.
VelmoraBase::TeamMsg VelmoraTeamMsgService::_convertTeamMsg(const velmora::TeamMsg* msg, int32_t msgIndex, bool& valid) {
  valid = true;
  TeamMsg m;
  if (!msg) {
    valid = false;
    return m;
  }
  // The position in the board as received, not in the sorted list.
  m.MsgIndex = msgIndex;
  m.Id = MsgText(msg->id);
  // The range test comes before the cast because a cast to an enum checks nothing. Category 9, for
  // example, leaves the type at its default and makes the message invalid.
  if (msg->category >= 1 && msg->category <= 8) m.MsgType = static_cast<TeamMsgType>(msg->category);
  else valid = false;
  const std::string& me = _v.UserIdMD5();
  m.SenderIdMd5 = MsgText(msg->md5SenderId);
  // The first test keeps a message without a sender from counting as the player's own when the
  // local id is empty too.
  m.IsMe = !m.SenderIdMd5.empty() && m.SenderIdMd5 == me;
  m.SenderNickName = MsgText(msg->senderNickname);
  const std::string content = MsgText(msg->content);
  try {
    // Empty content becomes a JSON null, which skips both branches below. Such a message keeps its
    // defaults and logs no error.
    const nlohmann::json c = content.empty() ? nlohmann::json() : engine::ParseJson(content);
    if (c.is_object()) {
      std::string md5UserId, kickedNickname, chatContent, param, adminName, strategyId;
      int32_t sumProgress = 0, index = 0;
      int64_t endTime = 0;
      std::optional<std::vector<std::string>> curProgress;
      // The fields of all categories are read up front and the switch picks those that apply. A
      // field of the wrong type therefore throws before the switch, even if this category does not
      // use it.
      Take(c, "md5UserId", md5UserId);
      Take(c, "kickedNickname", kickedNickname);
      Take(c, "sumProgress", sumProgress);
      // Kept optional so that a missing list stays apart from an empty one.
      if (c.contains("curProgress") && c.at("curProgress").is_array())
        curProgress = c.at("curProgress").get<std::vector<std::string>>();
      Take(c, "chatContent", chatContent);
      Take(c, "param", param);
      Take(c, "adminName", adminName);
      Take(c, "strategyId", strategyId);
      Take(c, "index", index);
      Take(c, "endTime", endTime);
      switch (m.MsgType) {
        case TeamMsgType::Kick:
          m.KickMemberMd5 = md5UserId;
          m.KickMemberNickName = kickedNickname;
          break;
        case TeamMsgType::Help:
          m.HelpMax = sumProgress;
          m.HelpCur = curProgress;
          // The player has helped when their own hashed id is in the progress list. Welfare offers
          // find HasClaimed in the same way.
          m.HasHelped = Contains(curProgress, me);
          m.MsgParam = _convertMsgParam(param);
          break;
        case TeamMsgType::Chat:
          m.Content = chatContent;
          m.MsgParam = _convertMsgParam(param);
          break;
        case TeamMsgType::AddAdmin:
        case TeamMsgType::RemoveAdmin:
          m.AdminName = adminName;
          // The field that names the removed member in a Kick message names the member whose role
          // changed here.
          m.SetAdminMd5 = md5UserId;
          break;
        case TeamMsgType::Welfare: {
          m.StrategyId = strategyId;
          m.WelfareIndex = index;
          m.WelfareClaimList = curProgress;
          m.WelfareEndTime = endTime;
          m.HasClaimed = Contains(curProgress, me);
          m.MsgParam = _convertMsgParam(param);
          const std::string welfareId = m.MsgParam.WelfareId.value_or("");
          // The dictionary belongs to the login service and is guarded by its mutex. The braces
          // around this case end the lock at the break, so it is not held during the rest of the
          // conversion.
          std::lock_guard<std::mutex> lock(_v._login._fetchStrategyIdMutex);
          if (welfareId.empty() || !_v._login._strategyIdDict.contains(welfareId)) valid = false;
          break;
        }
        default: break;
      }
    } else if (!c.is_null()) {
      throw std::runtime_error("the content is not a JSON object");
    }
  } catch (const std::exception& e) {
    _v._log(kLogError, FormatComposite("转换社团消息异常，Error:{0}，消息内容:\n{1}", {std::string(e.what()), content}));
  }
  // Claimed offers are stored joined by "-": an offer whose id holds one could never be told apart.
  if (valid && m.MsgType == TeamMsgType::Welfare && m.Id.find('-') != std::string::npos) {
    _v._log(kLogError, FormatComposite("社团福利消息Id含有\"-\"，不予接收:{0}", {m.Id}));
    valid = false;
  }
  // Set after the try block, so a message whose content failed to parse still has a time to be
  // placed by.
  m.SendTime = _v.ServerTimeToDateTime(msg->createTime);
  m.SendTimeUnix = msg->createTime;
  return m;
}

// ---------------------------------------------------------------- merge

void VelmoraTeamMsgService::_onGetTeamMsg(const std::string& md5, const std::vector<velmora::TeamMsg>* msgs, bool requireSort) {
  // A null msgs means the board has not changed: list and digest stay, and only the sort may run.
  // An empty list is different; it means the board has no messages and removes every row.
  if (msgs) {
    // The text is built only when logging is on, because a long board would be costly to format
    // for nothing.
    if (_v.enableLog()) {
      std::string lines;
      for (const velmora::TeamMsg& m : *msgs)
        lines += FormatComposite("Id:{0} catetory:{1} md5SenderId:{2} senderNickname:{3} content:{4}, createTime{5}",
                                 {MsgText(m.id), m.category, MsgText(m.md5SenderId), MsgText(m.senderNickname), MsgText(m.content),
                                  m.createTime}) +
                 "\n";
      _v._log(kLogInfo, FormatComposite("获取聊天信息当前md5:{0}，消息md5:{1}，消息列表:\n{2}", {_teamMsgMd5, md5, lines}));
    }
    // An answer without a digest keeps the previous one.
    if (!md5.empty()) _teamMsgMd5 = md5;
    // The index of each message as received, kept beside the sorted copy.
    std::vector<std::pair<velmora::TeamMsg, int32_t>> sorted;
    for (size_t i = 0; i < msgs->size(); ++i) sorted.emplace_back((*msgs)[i], static_cast<int32_t>(i));
    // Newest first. The sort is stable, so messages sent at the same time stay in the order
    // received. Times 10 and 30 at positions 0 and 1 become 30 with index 1, then 10 with index 0.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto& a, const auto& b) { return a.first.createTime > b.first.createTime; });
    _teamRawMsgList.clear();
    for (const auto& [m, i] : sorted) _teamRawMsgList.push_back(m);

    // What the backend no longer has goes, local messages included.
    for (size_t i = _teamMsgList.size(); i-- > 0;) {
      // A copy, because the row is erased before the id is used for the last time.
      const std::string id = _teamMsgList[i].Id;
      // Rows added locally have no id, so they always go here. When the backend accepted such a
      // message, its own copy is inserted below.
      const bool kept = !id.empty() && std::any_of(_teamRawMsgList.begin(), _teamRawMsgList.end(),
                                                   [&](const velmora::TeamMsg& r) { return MsgText(r.id) == id; });
      if (kept) continue;
      _teamMsgList.erase(_teamMsgList.begin() + static_cast<std::ptrdiff_t>(i));
      // A message that has left the board needs no claim record, and removing it keeps the stored
      // list from growing. For an id that was never claimed this does nothing.
      _removeClaimMsg(id);
    }
    // Oldest first, so that each insertion lands before the older ones.
    for (size_t k = sorted.size(); k-- > 0;) {
      bool valid = false;
      TeamMsg m = _convertTeamMsg(&sorted[k].first, sorted[k].second, valid);
      if (!valid) continue;
      // A known id is overwritten where it stands, so a row does not jump when only its progress
      // changes.
      auto same = std::find_if(_teamMsgList.begin(), _teamMsgList.end(), [&](const TeamMsg& t) { return t.Id == m.Id; });
      if (same != _teamMsgList.end()) {
        // The board may not show a claim made here yet. The local record fills the gap, so the
        // offer does not become claimable again.
        if (m.MsgType == TeamMsgType::Welfare && !m.HasClaimed) m.HasClaimed = _isMsgClaimed(m.Id);
        *same = std::move(m);
        continue;
      }
      const bool welfare = m.MsgType == TeamMsgType::Welfare;
      size_t at = 0;
      // Searches from the end for the last newer row of the same kind, welfare or not, and inserts
      // right after it; with none the message goes to the front. With rows at 30 and 10, a message
      // at 20 skips 10, stops at 30 and gets index 1, giving 30, 20, 10. Equal times do not count
      // as newer, so a message lands before its equals and, since insertion runs backwards, the
      // order received is kept.
      for (size_t i = _teamMsgList.size(); i-- > 0;) {
        const TeamMsg& t = _teamMsgList[i];
        if ((t.MsgType == TeamMsgType::Welfare) == welfare && t.SendTimeUnix > m.SendTimeUnix) {
          at = i + 1;
          break;
        }
      }
      _teamMsgList.insert(_teamMsgList.begin() + static_cast<std::ptrdiff_t>(at), std::move(m));
    }
  }
  // Lets the hook impose its own order. It applies to an unchanged board too, where the save here
  // is the only one made.
  if (requireSort) {
    _v.onSortTeamMsg(_teamMsgList);
    _saveTeamMsgData();
  }
  // Runs for each received board, even if the merge changed nothing; without a board the change
  // hook stays quiet.
  if (msgs) _onTeamMsgChange();
}

// Common ending of the operations whose answer carries the new board. It returns true only for
// code 200, after merging the board. A null response means no answer came and gives false without
// an error entry.
bool VelmoraTeamMsgService::_takeBoardAnswer(const velmora::BoardResponse* res, const char* name, const char* successText) {
  if (!res) return false;
  if (res->code == 200) {
    _v._log(kLogInfo, successText);
    // The board is always merged here, without asking for a sort, because the merge already places
    // new rows by time.
    _onGetTeamMsg(MsgText(res->md5), &res->teamMsgList, false);
    return true;
  }
  if (res->code == 1005) {
    _v._log(kLogInfo, "未有所属社团");
    _v._team._onLoseTeam();
  } else {
    _v._onHttpErr(std::string("VelmoraSdk.") + name, res->code);
  }
  return false;
}

// ---------------------------------------------------------------- operations

engine::Routine VelmoraTeamMsgService::QueryTeamMsg(bool requireSort, bool showWait) {
  // As in the other operations, the body is a coroutine whose text parameters are taken by value,
  // so they remain valid while it waits.
  return _v._taskRunner(_v._startTask(_queryTeamMsgBody(requireSort)), showWait);
}
engine::Routine VelmoraTeamMsgService::TeamChat(const std::string& content, bool showWait) {
  return _v._taskRunner(_v._startTask(_teamChatBody(content)), showWait);
}
engine::Routine VelmoraTeamMsgService::RequestTeamHelp(int32_t helpLimit, bool showWait) {
  return _v._taskRunner(_v._startTask(_requestTeamHelpBody(helpLimit)), showWait);
}
engine::Routine VelmoraTeamMsgService::GiveTeamHelp(const std::string& msgId, bool showWait) {
  return _v._taskRunner(_v._startTask(_giveTeamHelpBody(msgId)), showWait);
}
engine::Routine VelmoraTeamMsgService::SendTeamWelfare(const std::string& id, bool showWait) {
  return _v._taskRunner(_v._startTask(_sendTeamWelfareBody(id)), showWait);
}
engine::Routine VelmoraTeamMsgService::ClaimTeamWelfare(const std::string& msgId, bool showWait) {
  return _v._taskRunner(_v._startTask(_claimTeamWelfareBody(msgId)), showWait);
}

// Builds the row shown before the backend has answered. No Id is set, and that is how the next
// merge recognises the row as local and removes it.
VelmoraBase::TeamMsg VelmoraTeamMsgService::_localMessage(TeamMsgType type, const VelmoraMsgParam& param) {
  TeamMsg m;
  m.MsgType = type;
  m.SenderIdMd5 = _v.UserIdMD5();
  m.SenderNickName = _v.getName();
  m.SendTime = _v.getUtcNow();
  m.IsMe = true;
  m.MsgParam = param;
  return m;
}

engine::Routine VelmoraTeamMsgService::_queryTeamMsgBody(bool requireSort) {
  _v._log(kLogInfo, FormatComposite("查询社团信息，要求排序:{0}", {std::string(requireSort ? "True" : "False")}));
  bool update = false;
  bool success = false;
  auto ok = std::make_shared<bool>(false);
  co_yield _v._login._checkUserId(ok);
  if (*ok) {
    auto reply = Reply<velmora::Res_TeamQueryMsg>::Make();
    // Sends the digest of the board already held, so that the answer can say whether anything is
    // new.
    velmora::VelmoraSdk::TeamQueryMsg(_v.UserId(), _teamMsgMd5, reply->Callback());
    co_yield reply->Wait();
    if (reply->response) {
      const velmora::Res_TeamQueryMsg& res = *reply->response;
      if (res.code == 200) {
        success = true;
        _v._log(kLogInfo, FormatComposite("查询社团信息成功, msg:{0} isUpdate {1}", {MsgText(res.teamMsgMd5), res.isUpdate}));
        update = res.isUpdate;
        // Without an update the list is passed as null, not as an empty vector, which would clear
        // the board.
        _onGetTeamMsg(MsgText(res.teamMsgMd5), res.isUpdate ? &res.teamMsgList : nullptr, requireSort);
      } else if (res.code == 1005) {
        _v._log(kLogInfo, "未有所属社团");
        _v._team._onLoseTeam();
      } else {
        _v._onHttpErr("VelmoraSdk.TeamQueryMsg", res.code);
      }
    }
  }
  // The two flags are separate: success with update false means the query worked and the board was
  // already current.
  _v.onQueryTeamMsgOver(success, update);
}

engine::Routine VelmoraTeamMsgService::_teamChatBody(std::string content) {
  // Taken once before the first wait, so the local row and the sent message carry the same
  // parameter.
  const VelmoraMsgParam param = _v.getTeamChatParam();
  const std::string paramText = _msgParam2Str(param);
  _v._log(kLogInfo, FormatComposite("社团聊天:{0}，参数:{1}", {content, paramText}));
  TeamMsg local = _localMessage(TeamMsgType::Chat, param);
  local.Content = content;
  // The front is the newest position, so the player's text appears at once. If sending fails the
  // row stays until the next board is merged.
  _teamMsgList.insert(_teamMsgList.begin(), std::move(local));
  _onTeamMsgChange();
  // Tells the game the message is on display; onTeamChatResult follows later with the backend's
  // verdict.
  _v.onTeamChatOver();
  bool success = false;
  auto ok = std::make_shared<bool>(false);
  co_yield _v._login._checkUserId(ok);
  if (*ok) {
    auto reply = Reply<velmora::Res_TeamChat>::Make();
    velmora::VelmoraSdk::TeamChat(_v.UserId(), content, paramText, reply->Callback());
    co_yield reply->Wait();
    success = _takeBoardAnswer(reply->response ? &*reply->response : nullptr, "TeamChat", "社团聊天成功");
  }
  _v.onTeamChatResult(success);
}

engine::Routine VelmoraTeamMsgService::_requestTeamHelpBody(int32_t helpLimit) {
  const VelmoraMsgParam param = _v.getTeamHelpParam();
  const std::string paramText = _msgParam2Str(param);
  _v._log(kLogInfo, FormatComposite("请求社团帮助，限制:{0} 参数:{1}", {helpLimit, paramText}));
  // A new request replaces the player's earlier ones.
  std::erase_if(_teamMsgList, [](const TeamMsg& m) { return m.IsMe && m.MsgType == TeamMsgType::Help; });
  TeamMsg local = _localMessage(TeamMsgType::Help, param);
  local.HelpMax = helpLimit;
  // Starts as an empty list, meaning no one has helped yet.
  local.HelpCur.emplace();
  _teamMsgList.insert(_teamMsgList.begin(), std::move(local));
  // The removal and the insertion are announced together, so the board is never shown without a
  // request in between.
  _onTeamMsgChange();
  _v.onRequestTeamHelpOver();
  bool success = false;
  auto ok = std::make_shared<bool>(false);
  co_yield _v._login._checkUserId(ok);
  if (*ok) {
    auto reply = Reply<velmora::Res_TeamApplyHelps>::Make();
    velmora::VelmoraSdk::TeamApplyHelps(_v.UserId(), helpLimit, paramText, reply->Callback());
    co_yield reply->Wait();
    success = _takeBoardAnswer(reply->response ? &*reply->response : nullptr, "TeamApplyHelps", "请求社团帮助成功");
  }
  _v.onRequestTeamHelpResult(success);
}

engine::Routine VelmoraTeamMsgService::_giveTeamHelpBody(std::string msgId) {
  _v._log(kLogInfo, "给予社团帮助");
  // One give per request at a time: a second tap while the first is under way sends nothing.
  if (!_givingHelp.insert(msgId).second) co_return;
  bool success = false;
  auto ok = std::make_shared<bool>(false);
  co_yield _v._login._checkUserId(ok);
  if (*ok) {
    auto reply = Reply<velmora::Res_TeamGivingLife>::Make();
    // Runs only when the request is really about to go out, after the id check has passed.
    _v.onGiveTeamHelpSending(msgId);
    velmora::VelmoraSdk::TeamGivingLife(_v.UserId(), msgId, reply->Callback());
    co_yield reply->Wait();
    if (reply->response) {
      const int code = reply->response->code;
      if (code == 200) {
        _v._log(kLogInfo, "给予社团帮助成功");
        success = true;
      } else if (code == 1005) {
        _v._log(kLogInfo, "未有所属社团");
        _v._team._onLoseTeam();
      } else {
        _v._onHttpErr("VelmoraSdk.TeamGivingLife", code);
      }
    }
  }
  // Released on success and failure alike, so the player can try again after a refusal, and before
  // the hooks, so that one of them may start a new give for the same message.
  _givingHelp.erase(msgId);
  // The row changes, and the giver's reward follows, only once the backend has taken the life: a
  // refused give (already given, filled, not permitted) or no answer leaves the row as it was.
  if (success) {
    // The row is looked up only now, because the list may have changed during the waits and an
    // earlier iterator could be invalid. The row may be gone by this time.
    auto it = std::find_if(_teamMsgList.begin(), _teamMsgList.end(), [&](const TeamMsg& m) { return m.Id == msgId; });
    if (it != _teamMsgList.end()) {
      const int helped = it->HelpCur ? static_cast<int>(it->HelpCur->size()) : 0;
      // This give counts as one more. With HelpMax 5 and 4 helpers, 4 + 1 reaches the limit and
      // the row is removed; with 3 helpers the player is added and the row stays.
      if (helped + 1 >= it->HelpMax) {
        _teamMsgList.erase(it);
      } else {
        if (!it->HelpCur) it->HelpCur.emplace();
        it->HelpCur->push_back(_v.UserIdMD5());
        it->HasHelped = true;
      }
    }
    // Also runs when the row was not found, since the help was given all the same and the hook
    // below must follow.
    _onTeamMsgChange();
    _v.onGiveTeamHelpOver(msgId);
  }
  _v.onGiveTeamHelpResult(success, msgId);
}

engine::Routine VelmoraTeamMsgService::_sendTeamWelfareBody(std::string id) {
  auto strategyId = std::make_shared<std::string>();
  // The SDK takes a strategy id, so the caller's id is translated first. The routine writes it
  // into the shared string, which may be read only after this wait.
  co_yield _v._login._getStrategyId(id, strategyId);
  const VelmoraMsgParam param = _v.getTeamWelfareParam(id);
  const std::string paramText = _msgParam2Str(param);
  _v._log(kLogInfo, FormatComposite("发送社团福利，策略ID:{0} 参数:{1}", {*strategyId, paramText}));
  bool success = false;
  auto ok = std::make_shared<bool>(false);
  co_yield _v._login._checkUserId(ok);
  if (*ok) {
    auto reply = Reply<velmora::Res_TeamWelfareMsg>::Make();
    velmora::VelmoraSdk::TeamSendWelfareMsg(_v.UserId(), *strategyId, paramText, reply->Callback());
    co_yield reply->Wait();
    // No local row is added for an offer; it appears when the board in the answer is merged.
    success = _takeBoardAnswer(reply->response ? &*reply->response : nullptr, "TeamSendWelfareMsg", "发送社团福利成功");
  }
  _v.onSendWelfareResult(success);
}

// Marks the offer as claimed and announces it before anything is sent. The later answer decides
// only the result hook and, with code 200, brings a new board; a refusal does not undo the local
// claim.
engine::Routine VelmoraTeamMsgService::_claimTeamWelfareBody(std::string msgId) {
  _v._log(kLogInfo, "领取社团福利社团福利，消息Id:");
  const std::string& me = _v.UserIdMD5();
  for (TeamMsg& m : _teamMsgList) {
    if (m.Id != msgId) continue;
    if (!m.WelfareClaimList) m.WelfareClaimList.emplace();
    m.WelfareClaimList->push_back(me);
    m.HasClaimed = true;
  }
  // Recorded before the request, so the claim outlasts a restart and _onGetTeamMsg can restore
  // HasClaimed if a board arrives without it.
  _claimMsg(msgId);
  _onTeamMsgChange();
  _v.onClaimWelfareOver(msgId);
  bool success = false;
  auto ok = std::make_shared<bool>(false);
  co_yield _v._login._checkUserId(ok);
  if (*ok) {
    auto reply = Reply<velmora::Res_TeamWelfareMsg>::Make();
    velmora::VelmoraSdk::TeamReceiveWelfareMsg(_v.UserId(), msgId, reply->Callback());
    co_yield reply->Wait();
    success = _takeBoardAnswer(reply->response ? &*reply->response : nullptr, "TeamReceiveWelfareMsg", "领取社团福利成功");
  }
  _v.onClaimWelfareResult(success);
}

// ---------------------------------------------------------------- claimed offers

void VelmoraTeamMsgService::_loadMsgClaimList() {
  // Loaded once, on first use; from then on the list in memory is the one that counts.
  if (_msgClaimedList) return;
  _msgClaimedList.emplace();
  const std::string text = PlayerDataStore::Store().GetString(VelmoraConfig::TeamMsgClaimRecordKey);
  size_t start = 0;
  // Splits the text at each "-". For "a1-b2" the first pass takes 0 to 2, giving "a1", the second
  // takes 3 to 5, giving "b2", and start 6 ends the loop. Empty pieces are skipped, so an empty
  // record gives an empty list.
  while (start <= text.size()) {
    const size_t end = std::min(text.find('-', start), text.size());
    if (end > start) _msgClaimedList->push_back(text.substr(start, end - start));
    start = end + 1;
  }
}

// Loads the record when needed, so after a call the list is sure to exist. _claimMsg and
// _removeClaimMsg rely on that when they dereference it.
bool VelmoraTeamMsgService::_isMsgClaimed(const std::string& id) {
  _loadMsgClaimList();
  return Contains(_msgClaimedList, id);
}

void VelmoraTeamMsgService::_claimMsg(const std::string& id) {
  // A message without an id cannot be recorded, and the second test keeps each id in the list only
  // once.
  if (id.empty() || _isMsgClaimed(id)) return;
  // The record is stored joined by "-": such an id would come back as pieces.
  if (id.find('-') != std::string::npos) {
    _v._log(kLogError, FormatComposite("社团福利消息Id含有\"-\"，不记录领取:{0}", {id}));
    return;
  }
  _msgClaimedList->push_back(id);
  _saveMsgClaimList();
}

void VelmoraTeamMsgService::_removeClaimMsg(const std::string& id) {
  // Returns before saving when there is nothing to remove, so a merge writes the store only for
  // offers that were claimed.
  if (!_isMsgClaimed(id)) return;
  std::erase(*_msgClaimedList, id);
  _saveMsgClaimList();
}

void VelmoraTeamMsgService::_saveMsgClaimList() {
  if (!_msgClaimedList) return;
  std::string text;
  // The separator goes in front of every id but the first, so "a1" and "b2" give "a1-b2", the form
  // _loadMsgClaimList splits. An empty list is stored as empty text.
  for (const std::string& id : *_msgClaimedList) text += (text.empty() ? "" : "-") + id;
  PlayerDataStore::Store().SetString(VelmoraConfig::TeamMsgClaimRecordKey, text);
}

// Removes welfare offers whose end has come. It may be called very often, even each frame, because
// it does its work at most once a second.
void VelmoraTeamMsgService::ExpireWelfare() {
  const double now = engine::Time::timeAsDouble();
  // With the last run at 10.0, a call at 10.4 returns here and one at 11.0 goes on.
  if (now - _lastUpdateTime < 1.0) return;
  _lastUpdateTime = now;

  // Held until the method returns, so the hooks below run under it and must not lock _lockMutex
  // again.
  std::lock_guard<std::mutex> lock(_lockMutex);
  // Converted to server time, the unit of WelfareEndTime, so the two can be compared directly.
  const int64_t nowMs = VelmoraBase::DateTimeToServerTime(_v.getUtcNow());
  const size_t before = _teamMsgList.size();
  std::erase_if(_teamMsgList, [nowMs](const TeamMsg& m) {
    // An offer ends at its end time, not after it: with equal values it is removed.
    return m.MsgType == VelmoraDefine::TeamMsgType::Welfare && m.WelfareEndTime <= nowMs;
  });
  // The hooks and the cache write happen only when an offer was really removed, not on every pass.
  if (_teamMsgList.size() != before) {
    _onTeamMsgChange();
    _v.onRemoveExpiredMsg();
  }
}
