// Team membership: the team kept in the key-value store, the own and the last-seen team records,
// the teams found, and the membership operations.
#include <algorithm>

#include "engine/core/Format.h"
#include "engine/text/RichText.h"
#include "src/backend/client/Md5.h"
#include "src/backend/client/VelmoraSdk.h"
#include "src/backend/services/VelmoraBase.h"
#include "src/backend/services/VelmoraReply.h"
#include "engine/storage/KeyValueStore.h"
#include "src/player/PlayerDataStore.h"

using engine::FormatComposite;

namespace {

// Text fields from the backend are optional; an absent one becomes the empty string, so the log
// lines and the key-value store always get a plain string.
std::string TeamText(const velmora::Text& t) { return t.value_or(std::string()); }

}  // namespace

// Nothing is kept here but the key: each read goes to the player's store, so a value written with
// Set is seen by the next Get on the same key.
std::string StoredText::Get() const { return PlayerDataStore::Store().GetString(_key); }
void StoredText::Set(const std::string& value) { PlayerDataStore::Store().SetString(_key, value); }

// A name or description that contains rich-text markup is shown as the characters it holds,
// instead of changing the look of the label around it.
std::string VelmoraBase::DisplayText(const std::string& backendText) { return engine::EscapeRichText(backendText); }

// ---------------------------------------------------------------- the operations

engine::Routine VelmoraTeamService::QueryTeam(bool showWait) {
  return _v._taskRunner(_v._startTask(_queryTeamListBody(false, std::string())), showWait);
}

engine::Routine VelmoraTeamService::SearchTeam(const std::string& name, bool showWait) {
  // The bodies take their strings by value on purpose. They are coroutines that wait for an
  // answer, and a reference to the caller's string could be dangling by the time the body resumes.
  return _v._taskRunner(_v._startTask(_queryTeamListBody(true, name)), showWait);
}

engine::Routine VelmoraTeamService::QueryTeamInfo(const std::string& teamId, bool showWait) {
  return _v._taskRunner(_v._startTask(_queryTeamInfoBody(teamId)), showWait);
}

engine::Routine VelmoraTeamService::CreateTeam(const std::string& logo, const std::string& name, const std::string& desc,
                                               int32_t status, int32_t minLevel, const std::string& data, bool) {
  _v._log(kLogInfo, FormatComposite("创建社团，logo:{0} name:{1} desc:{2} status:{3} minLevel:{4} data:{5}",
                                    {logo, name, desc, status, minLevel, data}));
  velmora::CreateTeamParams params{logo, name, desc, status, minLevel, data};
  // A creation always shows the waiting overlay.
  return _v._taskRunner(_v._startTask(_createTeamBody(std::move(params))), true);
}

engine::Routine VelmoraTeamService::EditTeam(const std::string& logo, const std::string& desc, int32_t status, int32_t minLevel,
                                             bool showWait) {
  // The initializer puts minLevel before status, the reverse of this method's parameters. Both are
  // int32_t, so swapping them would still compile and would send each value as the other.
  velmora::EditTeamParams params{logo, desc, minLevel, status};
  return _v._taskRunner(_v._startTask(_editTeamBody(std::move(params))), showWait);
}

engine::Routine VelmoraTeamService::JoinTeam(const std::string& teamId, bool showWaiting) {
  return _v._taskRunner(_v._startTask(_joinTeamBody(teamId)), showWaiting);
}

engine::Routine VelmoraTeamService::LeaveTeam(bool showWait) { return _v._taskRunner(_v._startTask(_leaveTeamBody()), showWait); }

engine::Routine VelmoraTeamService::KickTeamMember(const std::string& kickMemberMd5, bool showWait) {
  return _v._taskRunner(_v._startTask(_kickTeamMemberBody(kickMemberMd5)), showWait);
}

engine::Routine VelmoraTeamService::AddTeamAdmin(const std::string& selectedMd5UserId, bool showWait) {
  // Adding and removing share one body; the flag picks the local change, the request, the log text
  // and the hook.
  return _v._taskRunner(_v._startTask(_teamAdminBody(selectedMd5UserId, true)), showWait);
}

engine::Routine VelmoraTeamService::RemoveTeamAdmin(const std::string& selectedMd5UserId, bool showWait) {
  return _v._taskRunner(_v._startTask(_teamAdminBody(selectedMd5UserId, false)), showWait);
}

// ---------------------------------------------------------------- bodies

engine::Routine VelmoraTeamService::_queryTeamListBody(bool search, std::string name) {
  _v._log(kLogInfo, search ? FormatComposite("搜索社团:{0}", {name}) : std::string("查询推荐社团"));
  // Emptied before the first wait, so the list is already empty while the request runs and stays
  // empty when it fails. The hooks are told the outcome only after a successful answer has
  // refilled it.
  _teamList.clear();
  bool success = false;
  // Both replies are declared outside the branches because `res` points into whichever one is
  // used; declared inside, the reply could be destroyed before the list is copied below.
  std::shared_ptr<Reply<velmora::Res_TeamSearch>> found;
  std::shared_ptr<Reply<velmora::Res_TeamQuery>> recommended;
  const velmora::TeamListResponse* res = nullptr;
  if (search) {
    found = Reply<velmora::Res_TeamSearch>::Make();
    // A search sends only the name, no user id, so it needs no login check; the recommended teams
    // are asked for by user and do need one.
    velmora::VelmoraSdk::TeamSearch(name, found->Callback());
    co_yield found->Wait();
    // A search without an answer reports nothing.
    if (!found->response) co_return;
    res = &*found->response;
  } else {
    // A yielded routine hands back no value, so the result comes through this shared flag. It
    // starts false, and the request is sent only once _checkUserId has set it. The other
    // operations here use the same pattern.
    auto ok = std::make_shared<bool>(false);
    co_yield _v._login._checkUserId(ok);
    if (*ok) {
      recommended = Reply<velmora::Res_TeamQuery>::Make();
      velmora::VelmoraSdk::TeamQuery(_v.UserId(), recommended->Callback());
      co_yield recommended->Wait();
      if (recommended->response) res = &*recommended->response;
    }
  }
  // `res` is still null when there is no user id or no answer came; the recommended query then
  // goes straight to its hook with false and reports no error code.
  if (res) {
    if (res->code == 200) {
      _v._log(kLogInfo, search ? FormatComposite("搜索社团:{0}成功", {name}) : std::string("查询社团成功"));
      _teamList.insert(_teamList.end(), res->teamBaseInfoList.begin(), res->teamBaseInfoList.end());
      success = true;
    } else {
      _v._onHttpErr(search ? "VelmoraSdk.TeamSearch" : "VelmoraSdk.TeamQuery", res->code);
    }
  }
  if (search) _v.onSearchTeamOver(success);
  else _v.onQueryTeamOver(success);
}

engine::Routine VelmoraTeamService::_queryTeamInfoBody(std::string teamId) {
  _v._log(kLogInfo, FormatComposite("查询社团信息:{0}", {teamId}));
  bool success = false;
  auto ok = std::make_shared<bool>(false);
  co_yield _v._login._checkUserId(ok);
  if (*ok) {
    auto reply = Reply<velmora::Res_TeamQueryInfo>::Make();
    velmora::VelmoraSdk::TeamQueryInfo(teamId, reply->Callback());
    co_yield reply->Wait();
    if (reply->response) {
      if (reply->response->code == 200) {
        success = true;
        _v._log(kLogInfo, FormatComposite("查询社团信息{0}成功", {teamId}));
        // Passing false records the team as the last one seen; it becomes the player's own only if
        // its member dictionary lists the player.
        _onGetTeamInfo(&reply->response->team, false);
      } else {
        _v._onHttpErr("VelmoraSdk.TeamQueryInfo", reply->response->code);
      }
    }
  }
  // Reached on each path, also without a user id or an answer, so the game gets exactly one end
  // signal per query and can wait for it.
  _v.onQueryTeamInfoOver(success);
}

engine::Routine VelmoraTeamService::_createTeamBody(velmora::CreateTeamParams params) {
  bool success = false;
  auto ok = std::make_shared<bool>(false);
  co_yield _v._login._checkUserId(ok);
  if (*ok) {
    auto reply = Reply<velmora::Res_TeamCreate>::Make();
    velmora::VelmoraSdk::TeamCreate(_v.UserId(), params, reply->Callback());
    co_yield reply->Wait();
    if (reply->response) {
      const int code = reply->response->code;
      if (code == 200 || code == 1005) {
        // 1005: already in a team, which comes back and is taken as the player's.
        _v._log(kLogInfo, code == 200 ? "创建社团成功" : "已有所属社团");
        // Messages of a former team must not show up under the new one. The change is announced
        // right after the clear, so the board's cache file is rewritten empty too, and this
        // happens before the new team record is set.
        _v._teamMsg._teamMsgList.clear();
        _v._teamMsg._onTeamMsgChange();
        _onGetTeamInfo(&reply->response->team, true);
        success = true;
      } else {
        _v._onHttpErr("VelmoraSdk.TeamCreate", code);
      }
    }
  }
  _v.onCreateTeamOver(success);
}

engine::Routine VelmoraTeamService::_editTeamBody(velmora::EditTeamParams params) {
  _v._log(kLogInfo, FormatComposite("编辑社团，logo:{0} desc:{1} status:{2} minLevel:{3} ",
                                    {TeamText(params.logo), TeamText(params.description), params.status, params.minJoinLevel}));
  bool success = false;
  auto ok = std::make_shared<bool>(false);
  co_yield _v._login._checkUserId(ok);
  if (*ok) {
    auto reply = Reply<velmora::Res_TeamEdit>::Make();
    velmora::VelmoraSdk::TeamEdit(_v.UserId(), params, reply->Callback());
    co_yield reply->Wait();
    if (reply->response) {
      const int code = reply->response->code;
      if (code == 200) {
        _v._log(kLogInfo, "编辑社团成功");
        success = true;
        // The own record takes the values once the backend has them; a refusal keeps the stored ones.
        if (_myTeamData) {
          _myTeamData->logo = params.logo;
          _myTeamData->description = params.description;
          _myTeamData->status = params.status;
          _myTeamData->minJoinLevel = params.minJoinLevel;
          // The last-seen record is a separate copy and may be of another team. With own id "A"
          // and last-seen id "A" both copies take the edit; with last-seen id "B" only the own
          // record does.
          if (_tempTeamData && _tempTeamData->id == _myTeamData->id) {
            _tempTeamData->logo = params.logo;
            _tempTeamData->description = params.description;
            _tempTeamData->status = params.status;
            _tempTeamData->minJoinLevel = params.minJoinLevel;
          }
          _v._log(kLogInfo, "修改本地数据完成");
        }
      } else if (code == 1005) {
        // Here 1005 means the player is in no team, while TeamCreate uses the same code for a
        // player who already has one. The local team is dropped to match the backend, and the edit
        // still ends as not successful.
        _v._log(kLogInfo, "未有所属社团");
        _onLoseTeam();
      } else {
        _v._onHttpErr("VelmoraSdk.TeamEdit", code);
      }
    }
  }
  _v.onEditTeamOver(success);
}

engine::Routine VelmoraTeamService::_joinTeamBody(std::string teamId) {
  _v._log(kLogInfo, FormatComposite("加入社团，ID:{0}", {teamId}));
  bool success = false;
  auto ok = std::make_shared<bool>(false);
  co_yield _v._login._checkUserId(ok);
  if (*ok) {
    auto reply = Reply<velmora::Res_TeamJoin>::Make();
    velmora::VelmoraSdk::TeamJoin(_v.UserId(), teamId, reply->Callback());
    co_yield reply->Wait();
    if (reply->response) {
      const int code = reply->response->code;
      // Bound into the reply, which this coroutine's frame keeps alive; _onGetTeamInfo copies the
      // record, so nothing refers to the reply afterwards.
      const Team& team = reply->response->team;
      if (code == 200) {
        _v._log(kLogInfo, "加入社团成功");
        _v._teamMsg._teamMsgList.clear();
        _v._teamMsg._onTeamMsgChange();
        _onGetTeamInfo(&team, true);
        success = true;
      } else if (code == 1007) {
        // Joining the team one is already in counts as success. The message board is left alone,
        // since its messages belong to that same team.
        _v._log(kLogInfo, "申请加入的社团与用户当前社团相同");
        // The answer may carry no team values; the own team then stays as it is.
        if (!velmora::IsNullOrEmpty(team.id)) _onGetTeamInfo(&team, true);
        success = true;
      } else if (code == 1006) {
        _v._log(kLogInfo, "加入的社团已经满员");
        // A full team triggers two hooks: this one for the reason, then onJoinTeamOver(false) at
        // the end.
        _v.onJoinTeamFull();
      } else {
        _v._onHttpErr("VelmoraSdk.TeamJoin", code);
      }
    }
  }
  _v.onJoinTeamOver(success);
}

engine::Routine VelmoraTeamService::_leaveTeamBody() {
  _v._log(kLogInfo, "离开社团");
  bool success = false;
  auto ok = std::make_shared<bool>(false);
  co_yield _v._login._checkUserId(ok);
  if (*ok) {
    auto reply = Reply<velmora::Res_TeamLeave>::Make();
    velmora::VelmoraSdk::TeamLeave(_v.UserId(), reply->Callback());
    co_yield reply->Wait();
    if (reply->response) {
      if (reply->response->code == 200) {
        _v._log(kLogInfo, "离开社团成功");
        success = true;
        // Runs before the final hook, so the game hears onLoseTeam first and onLeaveTeamOver(true)
        // second, with the records already gone in both.
        _onLoseTeam();
      } else {
        _v._onHttpErr("VelmoraSdk.TeamLeave", reply->response->code);
      }
    }
  }
  _v.onLeaveTeamOver(success);
}

engine::Routine VelmoraTeamService::_kickTeamMemberBody(std::string member) {
  _v._log(kLogInfo, FormatComposite("踢出成员:{0}", {member}));
  bool success = false;
  auto ok = std::make_shared<bool>(false);
  co_yield _v._login._checkUserId(ok);
  if (*ok) {
    auto reply = Reply<velmora::Res_TeamKickMember>::Make();
    velmora::VelmoraSdk::TeamKickMember(_v.UserId(), member, reply->Callback());
    co_yield reply->Wait();
    if (reply->response) {
      const int code = reply->response->code;
      if (code == 200) {
        _v._log(kLogInfo, FormatComposite("踢出成员:{0}成功", {member}));
        success = true;
      } else if (code == 1005) {
        _v._log(kLogInfo, "未有所属社团");
        // The backend says the player has no team, so the local one goes as well, while
        // onKickMemberOver still receives false.
        _onLoseTeam();
      } else {
        _v._onHttpErr("VelmoraSdk.TeamKickMember", code);
      }
    }
  }
  _v.onKickMemberOver(success);
}

engine::Routine VelmoraTeamService::_teamAdminBody(std::string member, bool add) {
  _v._log(kLogInfo, FormatComposite(add ? "增加管理员{0}" : "移除管理员{0}", {member}));
  // Without an own team there is no admin list to change: the routine ends with no request sent
  // and neither admin hook called.
  if (!_myTeamData) co_return;
  // The list is optional in the team record; an absent one is created empty so that both branches
  // can work on it.
  if (!_myTeamData->adminList) _myTeamData->adminList.emplace();
  // Use this reference only before the first wait. While the coroutine is suspended another
  // operation may reset or replace _myTeamData, which would leave it dangling.
  std::vector<velmora::Text>& admins = *_myTeamData->adminList;
  if (add) {
    admins.push_back(member);
  } else {
    auto it = std::find(admins.begin(), admins.end(), velmora::Text(member));
    // Only the first match is erased, and an id that is not in the list changes nothing; the check
    // is needed because erasing end() is undefined.
    if (it != admins.end()) admins.erase(it);
  }
  _v._log(kLogInfo, "修改本地数据完成");
  auto ok = std::make_shared<bool>(false);
  co_yield _v._login._checkUserId(ok);
  if (!*ok) co_return;
  bool success = false;
  int code = 0;
  // Keeps "no answer" apart from a refusal: `code` stays 0 when nothing came back, and without
  // this flag that 0 would be reported as an error code.
  bool answered = false;
  if (add) {
    auto reply = Reply<velmora::Res_TeamAddAdmin>::Make();
    velmora::VelmoraSdk::TeamAddAdmin(_v.UserId(), member, reply->Callback());
    co_yield reply->Wait();
    // The two requests have different reply types, so each branch reduces its reply to `answered`
    // and `code` for the shared handling below. The assignment inside the condition is intended;
    // the code is read only when a response exists.
    if ((answered = reply->response.has_value())) code = reply->response->code;
  } else {
    auto reply = Reply<velmora::Res_TeamRemoveAdmin>::Make();
    velmora::VelmoraSdk::TeamRemoveAdmin(_v.UserId(), member, reply->Callback());
    co_yield reply->Wait();
    if ((answered = reply->response.has_value())) code = reply->response->code;
  }
  if (answered) {
    if (code == 200) {
      _v._log(kLogInfo, FormatComposite(add ? "增加管理员{0}成功" : "移除管理员{0}成功", {member}));
      success = true;
    } else if (code == 1005) {
      _v._log(kLogInfo, "未有所属社团");
      _onLoseTeam();
    } else {
      _v._onHttpErr(add ? "VelmoraSdk.TeamAddAdmin" : "VelmoraSdk.TeamRemoveAdmin", code);
    }
  }
  if (add) _v.onAddTeamAdminOver(success);
  else _v.onRemoveTeamAdminOver(success);
}

// ---------------------------------------------------------------- records

void VelmoraTeamService::_onGetTeamInfo(const Team* team, bool myTeam) {
  if (!team) return;
  // Each team received lands here, the player's own included, so this is simply the last team
  // seen. It is a full copy because the caller's record lives in a reply that is soon released.
  _tempTeamData = *team;
  // The text runs through each admin and member, so it is built only when logging is on.
  if (_v.enableLog()) {
    std::string text = FormatComposite("name:{0} logo:{1} leader:{2} score:{3} status:{4} help:{5} minJoinLv:{6}\n",
                                       {TeamText(team->name), TeamText(team->logo), TeamText(team->leaderId), team->score, team->status,
                                        team->weekHelps, team->minJoinLevel});
    if (team->adminList)
      for (const velmora::Text& a : *team->adminList) text += TeamText(a) + "\n";
    if (team->memberDictionary)
      for (const auto& [md5, record] : *team->memberDictionary) text += FormatComposite("{0} {1}\n", {md5, TeamText(record)});
    _v._log(kLogInfo, text);
  }
  if (!myTeam) {
    // Members are keyed by the MD5 of their user id, so the player is looked up by digest, not by
    // the plain id.
    const std::string& me = _v.UserIdMD5();
    // A team without a member dictionary counts as one the player is not in. Example: looking at
    // team "B" while in "A" leaves the own record and the stored keys on "A"; looking at "A" finds
    // the digest and refreshes both.
    if (!team->memberDictionary || !team->memberDictionary->contains(me)) return;
  }
  _myTeamData = *team;
  // Id, logo and name also go to the key-value store, so they can be read without the full record.
  // They are written together with _myTeamData to keep the two in step.
  _v._teamIdKey.Set(TeamText(team->id));
  _v._teamLogoKey.Set(TeamText(team->logo));
  _v._teamNameKey.Set(TeamText(team->name));
}

void VelmoraTeamService::_onLoseTeam() {
  // Empty strings in these keys stand for having no team. They are cleared even when no own record
  // is loaded, since the stored values can exist without one.
  _v._teamIdKey.Set("");
  _v._teamLogoKey.Set("");
  _v._teamNameKey.Set("");
  if (_myTeamData) {
    // Must come before the own record is reset, because its id is compared here. A last-seen
    // record of another team survives: losing "A" while viewing "B" keeps "B".
    if (_tempTeamData && _tempTeamData->id == _myTeamData->id) _tempTeamData.reset();
    _myTeamData.reset();
  }
  // Called last, so a handler that reads the records or the stored keys already finds the team
  // gone.
  _v.onLoseTeam();
}
