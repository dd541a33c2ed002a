// Login and identity, the strategy-id table, server time and the check of the device clock.
#include <algorithm>

#include "engine/core/Format.h"
#include "engine/core/JsonText.h"
#include "engine/storage/KeyValueStore.h"
#include "src/backend/client/Md5.h"
#include "src/backend/client/VelmoraSdk.h"
#include "src/backend/services/VelmoraBase.h"
#include "src/backend/services/VelmoraConfig.h"
#include "src/backend/services/VelmoraReply.h"
#include "src/core/gameutil/Calendar.h"
#include "src/player/PlayerDataStore.h"

using engine::FormatComposite;
using VelmoraDefine::LoginType;

namespace {

// The pair that a login or a bind sends: the id itself, and the category text that tells the
// backend which kind of id it is. _loginBody fills it once from the login type, so both requests
// take it from the same place.
struct UidOfType {
  std::string uid;
  std::string category;
};

// The user id is the only credential of every request, and the device uid gets it back: neither
// is written to the log in clear.
std::string Masked(const std::string& id) { return velmora::MaskUserId(id); }

}  // namespace

// ---------------------------------------------------------------- identity

std::string VelmoraLoginService::UserId() const { return PlayerDataStore::Store().GetString(VelmoraConfig::UseIdKey); }

// Both fields of the cached digest are dropped with the change of the stored id, so the next
// UserIdMD5 starts from the new one. Logout comes through here with an empty id.
void VelmoraLoginService::SetUserId(const std::string& userId) {
  PlayerDataStore::Store().SetString(VelmoraConfig::UseIdKey, userId);
  _useIdMD5.clear();
  _useIdMD5Of.clear();
}

// The digest is kept with the id it was made from and is made again when the stored id differs,
// which also covers a store changed without SetUserId. The result refers to the cached member, so
// its text changes with the next id: copy it to keep it across a wait.
const std::string& VelmoraLoginService::UserIdMD5() {
  const std::string id = UserId();
  if (_useIdMD5.empty() || _useIdMD5Of != id) {
    _useIdMD5 = velmora::Md5Hex(id);
    _useIdMD5Of = id;
  }
  return _useIdMD5;
}

void VelmoraLoginService::Logout() { SetUserId(""); }

// ---------------------------------------------------------------- login

engine::Routine VelmoraLoginService::Login(LoginType loginType, bool showWaiting) {
  return _v._taskRunner(_v._startTask(_loginBody(loginType)), showWaiting);
}

// Waits for its turn, sends one bind or login request and reports the result through onLoginOver.
// Login runs it as a task of its own, while _checkUserId yields it directly from inside another
// body.
engine::Routine VelmoraLoginService::_loginBody(LoginType loginType) {
  // The line is left and the lock cleared however the login ends (its end, an exception, the
  // routine stopped), so that no later login or user-id check waits for it forever.
  struct Release {
    VelmoraLoginService* self;
    // Expires with the service, so a routine destroyed later does not reach the line or the lock
    // through a dangling self.
    std::weak_ptr<bool> alive;
    uint64_t ticket;
    bool holding = false;
    ~Release() {
      if (alive.expired()) return;
      std::erase(self->_loginLine, ticket);
      if (holding) self->_loginMutex = false;
    }
  } release{this, _v._alive, _loginNextTicket++};
  // Tickets keep the order of arrival. With 4 logging in and 5 and 6 in the line, the end of 4
  // clears the lock for both, but 6 goes on waiting because 5 is at the front.
  _loginLine.push_back(release.ticket);
  while (_loginMutex || _loginLine.front() != release.ticket) co_yield engine::NextFrame{};
  // There is no wait between taking the lock and leaving the line, so a waiting _checkUserId,
  // which looks at both, cannot find them free in between.
  _loginMutex = true;
  release.holding = true;
  std::erase(_loginLine, release.ticket);

  bool success = false;
  // The ids are compared because a logout or a bind may have changed the stored one since the
  // device login; then the backend is asked again. HasLogin is tested too, since two empty ids
  // would also compare equal.
  if (loginType == LoginType::Device && _v.HasLogin() && UserId() == _deviceLoginOf) {
    // This run's device login (a user-id check's, or one this login waited for) already brought
    // the stored id and its data: asking again would only repeat the answer.
    _v._log(kLogInfo, FormatComposite("本次启动已登录，UserId:{0}", {Masked(UserId())}));
    _v.onLoginOver(true);
    co_return;
  }
  try {
    _v._log(kLogInfo, FormatComposite("异步登录开始，登录类型{0}", {std::string(VelmoraDefine::LoginTypeName(loginType))}));
    UidOfType who;
    switch (loginType) {
      case LoginType::Device:
        who = {_v.getDeviceId(), "deviceId"};
        break;
      case LoginType::Facebook:
        who = {_v.getFacebookId(), "facebook"};
        break;
      case LoginType::Apple:
        who = {_v.getAppleId(), "apple"};
        break;
    }
    // With a user already stored, a Facebook or Apple id is bound to that user. Without one, the
    // same id is used to log in, as the device id is in either case.
    if (loginType != LoginType::Device && _v.HasLogin()) {
      _v._log(kLogInfo, FormatComposite("非设备登录类型，尝试绑定账户，账户ID:{0}", {Masked(who.uid)}));
      auto reply = Reply<velmora::Res_UserUidBind>::Make();
      velmora::VelmoraSdk::UserUidBind(UserId(), who.category, who.uid, reply->Callback());
      co_yield reply->Wait();
      if (reply->response) {
        const int code = reply->response->code;
        // A bind is accepted with 100 or 200, a login further down with 200 alone.
        if (code == 100 || code == 200) {
          success = true;
          const auto& info = reply->response->serverUserInfo;
          _onLoginSuccess(loginType, info ? info->userId : std::nullopt, info ? info->data : std::nullopt);
        } else {
          _v._onHttpErr("VelmoraSdk.UserUidBind", code);
        }
      }
    } else {
      _v._log(kLogInfo, FormatComposite("使用UID进行登录，uid:{0}", {Masked(who.uid)}));
      auto reply = Reply<velmora::Res_UserUidLogin>::Make();
      velmora::VelmoraSdk::UserUidLogin(who.uid, who.category, reply->Callback());
      co_yield reply->Wait();
      if (reply->response) {
        const int code = reply->response->code;
        if (code == 200) {
          success = true;
          const auto& info = reply->response->serverUserInfo;
          _onLoginSuccess(loginType, info ? info->userId : std::nullopt, info ? info->data : std::nullopt);
        } else {
          _v._onHttpErr("VelmoraSdk.UserUidLogin", code);
        }
      }
    }
  } catch (const std::exception& e) {
    // The exception may come out of _onLoginSuccess, after success was already set, so it has to
    // be taken back here.
    success = false;
    _v._log(kLogError, FormatComposite("登录发生异常:{0}", {std::string(e.what())}));
  }
  // The lock is still held during this call, because release is destroyed after it. A login
  // started from the hook therefore queues up and runs once this one has ended.
  _v.onLoginOver(success);
}

void VelmoraLoginService::_onLoginSuccess(LoginType loginType, const std::optional<std::string>& userId,
                                          const std::optional<std::string>& data) {
  _v._log(kLogInfo, "登录成功");
  // A reply without a user id keeps the stored one: the player's identity is never blanked.
  if (!userId || userId->empty()) return;
  _v._log(kLogInfo, FormatComposite("登录成功，userId:{0} data:{1}", {Masked(*userId), data.value_or("")}));
  SetUserId(*userId);
  // Set for device logins alone: this is what lets a later device login of the same run skip the
  // request.
  if (loginType == LoginType::Device) _deviceLoginOf = *userId;
  if (!data || data->empty()) return;
  // The user id is stored by now, so data that cannot be read costs the sync but neither the
  // identity nor the success of the login. An exception thrown by onSync ends in the same handler.
  try {
    VelmoraDefine::UserInfo info;
    nlohmann::json j = engine::ParseJson(*data);
    if (!j.is_object()) throw std::runtime_error("not an object");
    auto it = j.find("userData");
    // Parse takes text, so the member is dumped again. A missing or null "userData" leaves the
    // default in info, and onSync is still called.
    if (it != j.end() && !it->is_null()) info.userData = VelmoraData::Parse(it->dump());
    _v.onSync(loginType, info);
  } catch (const std::exception&) {
    _v._log(kLogError, FormatComposite("解析登录数据失败，data{0}", {*data}));
  }
}

// Run first by the bodies that need a user id. The answer comes back through the shared flag,
// which the caller reads after its co_yield.
engine::Routine VelmoraLoginService::_checkUserId(std::shared_ptr<bool> ok) {
  if (_v.HasLogin()) {
    *ok = true;
    co_return;
  }
  _v._log(kLogInfo, "没有userId，先进行登录");
  // A login already running or waiting (the start-up one) is this check's login as well: its
  // answer is awaited rather than sent again. Only when none brought a user id does the check
  // log in itself, and a check made meanwhile waits for that one in turn.
  while (_loginMutex || !_loginLine.empty()) co_yield engine::NextFrame{};
  // HasLogin is tested again rather than any login result, because the awaited login may have
  // failed or may have been answered without a user id.
  if (!_v.HasLogin()) co_yield _loginBody(LoginType::Device);
  if (_v.HasLogin()) {
    _v._log(kLogInfo, FormatComposite("登录成功，UserId:{0}", {Masked(UserId())}));
    *ok = true;
  } else {
    _v._log(kLogInfo, "登录失败");
    *ok = false;
  }
}

// ---------------------------------------------------------------- strategy ids

engine::Routine VelmoraLoginService::LoadStrategy(bool showWaiting) {
  return _v._taskRunner(_v._startTask(_fetchStrategyBody()), showWaiting);
}

// Replaces the whole name-to-id table. Until the reply has proved good and carries a list, nothing
// is touched, so a failed fetch leaves the earlier table in use.
engine::Routine VelmoraLoginService::_fetchStrategyBody() {
  auto ok = std::make_shared<bool>(false);
  co_yield _checkUserId(ok);
  if (!*ok) co_return;
  velmora::LaunchParams params;
  params.keyList = std::vector<int32_t>{4};
  auto reply = Reply<velmora::Res_Launch>::Make();
  velmora::VelmoraSdk::Launch(UserId(), params, reply->Callback());
  co_yield reply->Wait();
  if (!reply->response) co_return;
  if (reply->response->code != 200) {
    _v._onHttpErr("VelmoraSdk.Launch", reply->response->code);
    co_return;
  }
  _v._log(kLogInfo, "获取策略Id成功！");
  if (!reply->response->userStrategyList) co_return;
  // Taken after the last wait: the mutex is not held while the routine is suspended, and readers
  // see either the old table or the complete new one.
  std::lock_guard<std::mutex> lock(_fetchStrategyIdMutex);
  _strategyIdDict.clear();
  for (const velmora::UserStrategy& strategy : *reply->response->userStrategyList) {
    // One strategy can name several entries: id "7" with infos {"_id":"shop"} and {"_id":"ads"}
    // gives shop -> 7 and ads -> 7. An unreadable info is logged and skipped without losing the
    // others.
    for (const velmora::Text& info : strategy.strategyInfoList) {
      if (!info || info->empty()) continue;
      std::string name;
      try {
        nlohmann::json j = engine::ParseJson(*info);
        // An entry without a text "_id" names no strategy.
        if (!j.is_object() || !j.contains("_id") || !j["_id"].is_string()) throw std::runtime_error("no _id");
        name = j["_id"].get<std::string>();
      } catch (const std::exception&) {
        _v._log(kLogError, FormatComposite("解析策略信息失败:{0}", {*info}));
        continue;
      }
      // A strategy without an id is stored with an empty one. StrategyIdOf then answers as for an
      // unknown name, but _getStrategyId counts the name as known and does not fetch again.
      const std::string id = strategy.id.value_or("");
      _v._log(kLogInfo, FormatComposite("增加策略{0}的ID:{1}", {name, id}));
      _strategyIdDict.emplace(name, id);  // the first strategy that names it wins
    }
  }
}

engine::Routine VelmoraLoginService::_getStrategyId(std::string name, std::shared_ptr<std::string> id) {
  bool known;
  {
    // The lock ends with this block. _fetchStrategyBody locks the same non-recursive mutex, so
    // holding it across the co_yield would deadlock.
    std::lock_guard<std::mutex> lock(_fetchStrategyIdMutex);
    known = _strategyIdDict.count(name) > 0;
  }
  if (!known) co_yield _fetchStrategyBody();
  *id = StrategyIdOf(name);
}

std::string VelmoraLoginService::StrategyIdOf(const std::string& name) const {
  // The id is returned as a copy made under the lock, since a later fetch clears the table.
  std::lock_guard<std::mutex> lock(_fetchStrategyIdMutex);
  auto it = _strategyIdDict.find(name);
  return it == _strategyIdDict.end() ? std::string() : it->second;
}

// ---------------------------------------------------------------- server time

engine::DateTime VelmoraBase::ServerTimeToDateTime(int64_t serverMs) {
  // Milliseconds from the backend are outside input: out-of-range values are clamped to the
  // date-time range instead of overflowing.
  constexpr int64_t kTicksPerMs = 10000;
  constexpr int64_t kMinMs = -(GameUtil::kUnixEpochTicks / kTicksPerMs);
  constexpr int64_t kMaxMs = (GameUtil::kMaxTicks - GameUtil::kUnixEpochTicks) / kTicksPerMs;
  // The clamp has to come before the multiplication, which is where a huge value would overflow. A
  // normal 1500 ms becomes the epoch plus 15,000,000 ticks.
  const int64_t ms = std::clamp(serverMs, kMinMs, kMaxMs);
  return GameUtil::FromTicks(GameUtil::kUnixEpochTicks + ms * kTicksPerMs);
}

// The inverse of ServerTimeToDateTime, cut to whole milliseconds towards zero: 25,000 ticks after
// the epoch give 2, and 25,000 before it give -2.
int64_t VelmoraBase::DateTimeToServerTime(engine::DateTime t) {
  return (GameUtil::ToTicks(t) - GameUtil::kUnixEpochTicks) / 10000;
}

engine::Routine VelmoraLoginService::QueryServerTime(bool showWait) {
  return _v._taskRunner(_v._startTask(_queryServerTimeBody()), showWait);
}

engine::Routine VelmoraLoginService::_queryServerTimeBody() {
  _v._log(kLogInfo, "查询服务器时间");
  // The former time is given up before the request. After a failed query the field holds the
  // minimum date rather than nothing, so GetServerTime gives nullopt only while no query has
  // begun.
  _serverTime = GameUtil::MinDateTime();
  auto reply = Reply<velmora::Res_QueryServerTime>::Make();
  velmora::VelmoraSdk::QueryServerTime(reply->Callback());
  co_yield reply->Wait();
  if (!reply->response) co_return;
  if (reply->response->code != 200) {
    _v._onHttpErr("VelmoraSdk.QueryServerTime", reply->response->code);
    co_return;
  }
  _serverTime = _v.ServerTimeToDateTime(reply->response->curServerTime);
  // Read together with _serverTime: the two form one anchor, and GetServerTime is right only if
  // both belong to the same reply.
  _timeSinceStartupWhenGetServerTime = engine::Time::clock().realtimeSinceStartup();
  _v._log(kLogInfo, FormatComposite("查询服务器时间成功, serverTime:{0}", {VelmoraData::Dt2Str(*_serverTime)}));
}

std::optional<engine::DateTime> VelmoraLoginService::GetServerTime() const {
  if (!_serverTime) return std::nullopt;
  // The time moves on with the engine's running clock, not with the device's date. A server time
  // of 12:00:00 taken at 30.0 s reads 12:01:05.5 at 95.5 s.
  const double elapsed = engine::Time::clock().realtimeSinceStartup() - _timeSinceStartupWhenGetServerTime;
  return *_serverTime + std::chrono::duration_cast<engine::DateTime::duration>(std::chrono::duration<double>(elapsed));
}

engine::Routine VelmoraLoginService::ValidateTime(bool showWait, std::function<void(bool)> callback) {
  return _v._taskRunner(_v._startTask(_validateTimeBody(std::make_shared<bool>(false), std::move(callback))), showWait);
}

// Asks for a fresh server time of its own and leaves the anchor of GetServerTime alone. No reply
// or an error code counts as not valid; with the check switched off, the answer is true without a
// request.
engine::Routine VelmoraLoginService::_validateTimeBody(std::shared_ptr<bool> valid, std::function<void(bool)> callback) {
  *valid = false;
  if (!_v.enableTimeValid()) {
    *valid = true;
  } else {
    auto reply = Reply<velmora::Res_QueryServerTime>::Make();
    velmora::VelmoraSdk::QueryServerTime(reply->Callback());
    co_yield reply->Wait();
    if (reply->response) {
      if (reply->response->code == 200) {
        const engine::DateTime server = _v.ServerTimeToDateTime(reply->response->curServerTime);
        const engine::DateTime local = _v.getUtcNow();
        // Compared as milliseconds: both sides are inside the date-time range, so nothing overflows.
        const int64_t serverMs = _v.DateTimeToServerTime(server), localMs = _v.DateTimeToServerTime(local);
        // Widened before the multiplication from seconds. The window includes its lower end but
        // not its upper one: with 300 s allowed and a server time of 1,000,000 ms, local 700,000
        // passes and 1,300,000 does not.
        const int64_t allowMs = int64_t{VelmoraConfig::ValidTimeAllow} * 1000;
        *valid = serverMs - allowMs <= localMs && localMs < serverMs + allowMs;
        _v._log(kLogInfo, FormatComposite("验证时间，服务器:{0} 本地:{1} 成功:{2}",
                                          {VelmoraData::Dt2Str(server), VelmoraData::Dt2Str(local), *valid}));
      } else {
        _v._onHttpErr("VelmoraSdk.QueryServerTime", reply->response->code);
      }
    }
  }
  // _joinGroupBody passes no callback and reads the shared flag instead.
  if (callback) callback(*valid);
}
