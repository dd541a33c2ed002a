// Mail: the query, the completion of a mail with its local trash list, and one cache file per type.
#include "engine/core/Format.h"
#include "engine/core/JsonText.h"
#include "src/backend/client/VelmoraSdk.h"
#include "src/backend/services/VelmoraBase.h"
#include "src/backend/services/VelmoraConfig.h"
#include "src/backend/services/VelmoraReply.h"

using engine::FormatComposite;
using VelmoraDefine::EmailType;

namespace {

// Saving and loading both walk this list, so a type that is not in it does not survive a restart.
// None is left out.
constexpr EmailType kCachedTypes[] = {EmailType::Normal,        EmailType::LevelUp,    EmailType::OrderRecover,
                                      EmailType::FeedbackAward, EmailType::GameNotify, EmailType::TeamGiveLife,
                                      EmailType::Trash};

nlohmann::ordered_json ToJson(const VelmoraDefine::EmailData& m) {
  nlohmann::ordered_json j;
  j["Id"] = m.Id;
  j["Type"] = static_cast<int>(m.Type);
  j["Content"] = m.Content;
  // An unset value is written as null, which FromJson reads back as unset, so a round trip keeps
  // the difference from an empty nickname.
  j["TeamGiveLifeData"] = m.TeamGiveLifeData ? nlohmann::ordered_json{{"nickname", m.TeamGiveLifeData->nickname}}
                                             : nlohmann::ordered_json(nullptr);
  return j;
}

// A cached mail; members of the wrong kind throw, missing ones keep their defaults.
VelmoraDefine::EmailData FromJson(const nlohmann::json& j) {
  VelmoraDefine::EmailData m;
  if (!j.is_object()) throw std::runtime_error("a mail is not a JSON object");
  if (j.contains("Id")) m.Id = j.at("Id").get<std::string>();
  if (j.contains("Type")) m.Type = static_cast<EmailType>(j.at("Type").get<int>());
  if (j.contains("Content")) m.Content = j.at("Content").get<std::string>();
  auto life = j.find("TeamGiveLifeData");
  if (life != j.end() && life->is_object())
    m.TeamGiveLifeData = VelmoraDefine::EmailTeamGiveLifeData{life->value("nickname", std::string())};
  return m;
}

}  // namespace

// The number of the type is part of the file name, so Trash is kept in "EmailCache_999".
// Renumbering an enumerator would leave its old file unread.
std::string VelmoraBase::EmailCacheName(EmailType type) {
  return std::string(VelmoraConfig::EmailCacheFile) + "_" + std::to_string(static_cast<int>(type));
}

// Returns the live list and adds an empty one for a type not seen before. As it can insert into
// _emailDict, avoid calling it while walking that container.
std::vector<VelmoraBase::EmailData>& VelmoraEmailService::GetEmailListByType(EmailType type) { return _emailDict[type]; }

// ---------------------------------------------------------------- query

engine::Routine VelmoraEmailService::QueryEmail(bool showWait) {
  return _v._taskRunner(_v._startTask(_queryEmailBody()), showWait);
}

// Both ways out report through onQueryEmailOver. Without a reply of code 200, the lists and the
// trash stay as they were, so the mails from the cache remain usable.
engine::Routine VelmoraEmailService::_queryEmailBody() {
  _v._log(kLogInfo, "开始查询邮件");
  auto ok = std::make_shared<bool>(false);
  co_yield _v._login._checkUserId(ok);
  if (!*ok) {
    _v.onQueryEmailOver(false);
    co_return;
  }
  // Taken once before the wait, so the repeated completions below go to the same user whose mails
  // were queried.
  const std::string userId = _v.UserId();
  auto reply = Reply<velmora::Res_EmailQuery>::Make();
  velmora::VelmoraSdk::EmailQuery(userId, reply->Callback());
  co_yield reply->Wait();
  bool success = false;
  if (reply->response) {
    if (reply->response->code == 200) {
      success = true;
      // Cleared only once a good reply is there to refill them. The trash is spared because the
      // loop below still compares against it.
      for (auto& [type, list] : _emailDict)
        if (type != EmailType::None && type != EmailType::Trash) list.clear();
      std::vector<EmailData>& trash = GetEmailListByType(EmailType::Trash);
      if (reply->response->userEmailsList) {
        for (const velmora::UserEmail& mail : *reply->response->userEmailsList) {
          std::optional<EmailData> m = _convertEmail(mail);
          // A mail of an unknown category is skipped, and the rest of the list is still taken.
          if (!m) continue;
          const bool trashed =
              std::any_of(trash.begin(), trash.end(), [&](const EmailData& t) { return t.Id == m->Id; });
          if (trashed) {
            // Completed here before, still listed there: complete it again, and keep it hidden.
            velmora::VelmoraSdk::EmailComplete(userId, m->Id, std::string(),
                                               [](velmora::Result<velmora::Res_OperationStatus>) {});
            continue;
          }
          GetEmailListByType(m->Type).push_back(std::move(*m));
        }
      }
      // Has to come after the loop, which looks up each listed mail in the trash. Saving after
      // that writes the refilled lists and the emptied trash together.
      trash.clear();
      _saveEmailCache();
    } else {
      _v._onHttpErr("VelmoraSdk.EmailQuery", reply->response->code);
    }
  }
  _v.onQueryEmailOver(success);
}

std::optional<VelmoraBase::EmailData> VelmoraEmailService::_convertEmail(const velmora::UserEmail& mail) {
  EmailData m;
  m.Id = mail.id.value_or(std::string());
  // The cast relies on the categories 1 to 5 having the same numbers as the enumerators Normal to
  // GameNotify. Category 6 has its own branch because its content must be parsed for the sender.
  if (mail.category >= 1 && mail.category <= 5) {
    m.Type = static_cast<EmailType>(mail.category);
  } else if (mail.category == 6) {
    m.Type = EmailType::TeamGiveLife;
    const std::string content = mail.content.value_or(std::string());
    try {
      const nlohmann::json j = engine::ParseJson(content);
      m.TeamGiveLifeData = VelmoraDefine::EmailTeamGiveLifeData{j.at("nickname").get<std::string>()};
    } catch (const std::exception& e) {
      // The mail is kept even if its content does not parse; it then has no TeamGiveLifeData, so
      // readers must check the optional.
      _v._log(kLogError, FormatComposite("解析社团生命赠送信息失败，msg:{0}\n{1}", {std::string(e.what()), content}));
    }
  } else {
    _v.log(kLogInfo, FormatComposite("非法的邮件类型:{0}", {mail.category}));
    return std::nullopt;
  }
  return m;
}

// ---------------------------------------------------------------- completion

engine::Routine VelmoraEmailService::CompleteEmail(const std::string& emailId, const std::string& data, bool showWait) {
  return _v._taskRunner(_v._startTask(_completeEmailBody(emailId, data)), showWait);
}

// The parameters are taken by value because the routine suspends: its frame keeps the copies,
// while references could outlive the caller's strings.
engine::Routine VelmoraEmailService::_completeEmailBody(std::string emailId, std::string data) {
  _v._log(kLogInfo, FormatComposite("完成邮件，Id:{0} data:{1}", {emailId, data}));
  // The mail leaves its list before the backend answers; the trash keeps it until the next query.
  std::vector<EmailData> moved;
  for (auto& [type, list] : _emailDict) {
    // Mails already in the trash stay there, so completing the same id twice does not add a second
    // entry. The request is still sent when no list holds the id.
    if (type == EmailType::Trash) continue;
    // Walking from the end keeps the remaining indexes valid after an erase. There is no stop at
    // the first match, so all mails with this id are taken out.
    for (size_t i = list.size(); i-- > 0;) {
      if (list[i].Id != emailId) continue;
      moved.push_back(std::move(list[i]));
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
      _v._log(kLogInfo, "删除本地邮件成功");
    }
  }
  // Fetched after the walk, since this call may add the Trash entry to _emailDict.
  std::vector<EmailData>& trash = GetEmailListByType(EmailType::Trash);
  for (EmailData& m : moved) trash.push_back(std::move(m));
  // Saved before the request, so a restart during the wait still finds the mail in the trash and
  // the next query can complete it again.
  _saveEmailCache();
  // Reports the local change at once, whatever the backend says later. The outcome follows in
  // onCompleteEmailResult, which gets false when the user check fails, no response comes or the
  // code is not 200; the mail is not put back in those cases.
  _v.onCompleteEmailOver();

  bool success = false;
  auto ok = std::make_shared<bool>(false);
  co_yield _v._login._checkUserId(ok);
  if (*ok) {
    auto reply = Reply<velmora::Res_OperationStatus>::Make();
    velmora::VelmoraSdk::EmailComplete(_v.UserId(), emailId, data, reply->Callback());
    co_yield reply->Wait();
    if (reply->response) {
      if (reply->response->code == 200) {
        _v._log(kLogInfo, "完成邮件成功");
        success = true;
      } else {
        _v._onHttpErr("VelmoraSdk.EmailComplete", reply->response->code);
      }
    }
  }
  _v.onCompleteEmailResult(success);
}

// ---------------------------------------------------------------- cache

void VelmoraEmailService::_saveEmailCache() {
  // Every cached type is written, empty ones too, so a list that has become empty replaces its
  // older file.
  for (EmailType type : kCachedTypes) {
    nlohmann::ordered_json emails = nlohmann::ordered_json::array();
    for (const EmailData& m : GetEmailListByType(type)) emails.push_back(ToJson(m));
    nlohmann::ordered_json doc = {{"Emails", std::move(emails)}};
    // With the replace handler, invalid UTF-8 in a mail becomes a replacement character; the
    // default handler would throw out of the save.
    _v._writeFile(_v.EmailCacheName(type), doc.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
  }
}

std::vector<VelmoraBase::EmailData> VelmoraEmailService::_loadEmailCache(EmailType type) {
  std::vector<EmailData> out;
  const std::string text = _v._readFile(_v.EmailCacheName(type));
  if (text.empty()) return out;
  try {
    const nlohmann::json doc = engine::ParseJson(text);
    if (!doc.is_object()) throw std::runtime_error("the cache is not a JSON object");
    auto it = doc.find("Emails");
    if (it == doc.end() || it->is_null()) return out;
    if (!it->is_array()) throw std::runtime_error("\"Emails\" is not a list");
    for (const nlohmann::json& m : *it) out.push_back(FromJson(m));
  } catch (const std::exception& e) {
    _v._log(kLogError, FormatComposite("加载邮件榜缓存出错，type:{0} msg:{1}\n{2}",
                                       {static_cast<int>(type), std::string(e.what()), _v.EmailCacheName(type)}));
    // One unreadable mail discards the whole list of its type, including those read before it. The
    // other types have their own files and are not affected.
    out.clear();
  }
  return out;
}

void VelmoraEmailService::LoadCaches() {
  // Replaces everything in memory with what the files hold, so changes that were not saved are
  // lost.
  _emailDict.clear();
  for (EmailType t : kCachedTypes) _emailDict[t] = _loadEmailCache(t);
}
