/*
 * Sets up the backend client, fans out its log lines, and starts the account, launch, service,
 * transaction and data event calls. State comes from the current game context through
 * ClientState::Current, so these functions keep no globals of their own. Init stores the
 * configuration, fills in its base label and request URL, and then raises the flag that IsInit
 * reports. A network operation hands Call a descriptor and a callback, plus argument checks and a
 * lambda that fills the request where it has arguments. Data events take a longer way: they gather
 * in a pending list under a separate mutex and leave in batches through SendDataEvent.
 */
#include "src/backend/client/VelmoraSdk.h"

#include <atomic>
#include <mutex>

#include "engine/core/Logger.h"
#include "src/backend/client/ClientState.h"
#include "src/backend/client/Operations.h"
#include "src/backend/client/WireConfig.h"
#include "src/core/GameContext.h"

namespace velmora {

// The lookup is repeated on every call, so the answer follows the current context. Code that must
// stay with one client, such as an archive worker, keeps the reference it got at the start.
ClientState& ClientState::Current() { return GameContext::Current().Get<ClientState>(); }

void ClientState::Log(const std::string& content) const {
  // The switch is tested before anything is written, so turning it off silences the registered
  // handlers as well as the engine log.
  if (!isLogPrint) return;
  engine::Logger::Write(engine::LogLevel::Info, content);
  // The handlers run on a snapshot taken under the lock and after its release. A handler may
  // therefore log or register another handler without locking the same mutex twice, and one
  // registered during this call first hears the next line.
  std::shared_ptr<const std::vector<LogEventHandle>> snapshot;
  {
    std::lock_guard<std::mutex> lock(mutex);
    snapshot = handlers;
  }
  for (const auto& h : *snapshot)
    if (h) h(content);
}

namespace {
ClientState& State() { return ClientState::Current(); }
}  // namespace

// ---------------------------------------------------------------------------------------------
// wire helpers

namespace wire {
// Throws instead of returning null, so encoding code can use the result without a check. The lock
// covers the pointer lookup, not later reads of the configuration's fields.
const SdkConfig& Config() {
  auto& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (!s.config) throw EncodeError("no client configuration");
  return *s.config;
}
// An absent text stays absent instead of turning into an empty one. Just the ASCII letters move:
// 'd' (100) becomes 100 - 97 + 65 = 68, 'D', while digits and the bytes of multi-byte characters
// pass unchanged.
Text Upper(const Text& t) {
  if (!t) return t;
  std::string s = *t;
  for (auto& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}
// The mirror of Upper, with the same treatment of absent text and non-ASCII bytes.
Text Lower(const Text& t) {
  if (!t) return t;
  std::string s = *t;
  for (auto& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}
void LogSerialize(const char* name) { VelmoraSdk::Log(std::string("### ") + name + " Serialize"); }
void LogDeserialize(const char* name) { VelmoraSdk::Log(std::string("### ") + name + " Deserialize"); }
}  // namespace wire

// ---------------------------------------------------------------------------------------------
// set-up and log

void VelmoraSdk::Init(std::shared_ptr<SdkConfig> sdkConfig) {
  // A null configuration changes nothing: an earlier configuration and the initialised flag stay
  // as they were.
  if (!sdkConfig) {
    Log("### SDK config is null.Please set the config first.");
    return;
  }
  auto& s = State();
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    // The object is shared with the caller, not copied, so the base label and URL written below
    // also show in the caller's instance.
    s.config = sdkConfig;
  }
  sdkConfig->baseLabel = sdkConfig->getBaseData();
  sdkConfig->RefreshRequestUrl();
  InitDataStructureReceiver();
  // Raised after the label and URL are filled in, so whoever sees IsInit return true on this
  // thread finds both done.
  s.isInitialize = true;
  sdkConfig->PrintInfo();
}

std::shared_ptr<SdkConfig> VelmoraSdk::GetSDKConfig() {
  auto& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.config;
}

bool VelmoraSdk::IsInit() { return State().isInitialize; }

// Recomputes the base label alone; the request URL is rebuilt by Init. Events already waiting in
// the pending list keep the label they were stamped with.
void VelmoraSdk::refreshSdkConfig() {
  if (auto c = GetSDKConfig()) c->baseLabel = c->getBaseData();
}

void VelmoraSdk::Log(const std::string& content) { State().Log(content); }

void VelmoraSdk::SetLogStatus(bool isOn) { State().isLogPrint = isOn; }

void VelmoraSdk::RegisterLogEventHandleFunc(LogEventHandle callback) {
  auto& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  // Copy, append, then swap the pointer: the published vector is never changed, which is what lets
  // Log walk its snapshot without holding the lock.
  auto next = std::make_shared<std::vector<LogEventHandle>>(*s.handlers);
  next->push_back(std::move(callback));
  s.handlers = std::move(next);
}

size_t VelmoraSdk::Pump() { return CompletionQueue::Drain(); }

std::string VelmoraSdk::Url(const char* path) { return RequestUrl(path); }

// Returns true at the first failed check and logs that one alone, so the order of the checks
// decides which message appears. An empty list refuses nothing.
bool Refused(const char* label, std::initializer_list<CallCheck> checks) {
  for (const auto& c : checks) {
    if (!c.failed) continue;
    // A check that names an argument gets the standard sentence, for example "### TeamJoin teamId
    // could not to be null or empty string" for label TeamJoin and arg teamId. A check without a
    // name brings its own complete line.
    VelmoraSdk::Log(c.arg ? std::string("### ") + label + " " + c.arg + " could not to be null or empty string" : c.line);
    return true;
  }
  return false;
}

// Base and path are joined with nothing between them, so the slash has to come from the configured
// base. With no configuration, or one without a request URL, the bare path is returned.
std::string RequestUrl(const char* path) {
  auto c = VelmoraSdk::GetSDKConfig();
  return (c ? c->requestUrl.value_or("") : std::string()) + path;
}

// ---------------------------------------------------------------------------------------------
// account

void VelmoraSdk::UserUidRegister(Callback<Res_UserRegister> done) { Call(op::UserUidRegister, std::move(done)); }

void VelmoraSdk::UserUidLogin(const Text& uid, const Text& uidCategory, Callback<Res_UserUidLogin> done) {
  // A refused uid is logged under the name "device", which is the word to search for. The category
  // is forwarded unchecked. The lambda captures by reference, so it has to run before this
  // function returns; the same holds for the other request-filling lambdas.
  Call(op::UserUidLogin, std::move(done), {Required(uid, "device")}, [&](auto& req) {
    req.uid = uid;
    req.uidCategory = uidCategory;
  });
}

void VelmoraSdk::UserLogin(const Text& userId, Callback<Res_UserLogin> done) {
  Call(op::UserLogin, std::move(done), {Required(userId, "userId")}, [&](auto& req) { req.userId = userId; });
}

void VelmoraSdk::UserSaveData(const Text& userId, const Text& data, Callback<Res_UserSaveData> done) {
  // Both arguments share one rule, so the log line does not tell which of them was missing.
  Call(op::UserSaveData, std::move(done),
       {Rule(IsNullOrEmpty(userId) || IsNullOrEmpty(data),
             "### UserSaveData userId, userData could not to be null or empty string")},
       [&](auto& req) {
         req.userId = userId;
         req.data = data;
       });
}

void VelmoraSdk::UserOverrideData(const Text& userId, const Text& data, Callback<Res_UserOverrideData> done) {
  Call(op::UserOverrideData, std::move(done),
       {Rule(IsNullOrEmpty(userId) || IsNullOrEmpty(data),
             "### UserOverrideData userId, userData could not to be null or empty string")},
       [&](auto& req) {
         req.userId = userId;
         req.data = data;
       });
}

void VelmoraSdk::QueryUserData(const Text& userId, Callback<Res_QueryUserData> done) {
  Call(op::QueryUserData, std::move(done), {Required(userId, "userId")}, [&](auto& req) { req.userId = userId; });
}

void VelmoraSdk::UserUidBind(const Text& userId, const Text& uidCategory, const Text& uid, Callback<Res_UserUidBind> done) {
  Call(op::UserUidBind, std::move(done),
       {Rule(IsNullOrEmpty(userId) || IsNullOrEmpty(uidCategory) || IsNullOrEmpty(uid),
             "### UserBind userId ,uidCategory or uid could not to be null or empty string")},
       [&](auto& req) {
         req.userId = userId;
         req.uid = uid;
         req.uidCategory = uidCategory;
       });
}

void VelmoraSdk::DeleteUser(const Text& userId, Callback<Res_UserDelete> done) {
  Call(op::DeleteUser, std::move(done), {Required(userId, "userId")}, [&](auto& req) { req.userId = userId; });
}

// ---------------------------------------------------------------------------------------------
// launch

void VelmoraSdk::Launch(const Text& userId, const std::optional<LaunchParams>& launchParams, Callback<Res_Launch> done) {
  // The parameters need a rule of their own because they are an optional structure, not a text.
  // Only their presence is tested, not their fields.
  Call(op::Launch, std::move(done), {Required(userId, "userId"), Rule(!launchParams, "### launchParams could not to be null")},
       [&](auto& req) {
         req.userId = userId;
         req.launchParams = launchParams;
       });
}

// ---------------------------------------------------------------------------------------------
// service

void VelmoraSdk::QueryServerTime(Callback<Res_QueryServerTime> done) { Call(op::QueryServerTime, std::move(done)); }

void VelmoraSdk::QueryConfigInfo(const Text& userId, const std::map<int32_t, Text>& configMd5Dict,
                                 Callback<Res_QueryConfigInfo> done) {
  // The empty check list lets an absent userId through into the request.
  Call(op::QueryConfigInfo, std::move(done), {}, [&](auto& req) {
    req.userId = userId;
    req.configMd5Dict = configMd5Dict;
  });
}

void VelmoraSdk::QueryVersionUpdateInfo(const Text& userId, Callback<Res_QueryVersionUpdateInfo> done) {
  Call(op::QueryVersionUpdateInfo, std::move(done), {}, [&](auto& req) { req.userId = userId; });
}

// ---------------------------------------------------------------------------------------------
// transactions and WeChat sign-in

void VelmoraSdk::QueryWeChatOpenId(const Text& code, Callback<Res_WeChatQuerySession> done) {
  Call(op::QueryWeChatOpenId, std::move(done), {}, [&](auto& req) { req.code = code; });
}

void VelmoraSdk::CreateTransaction(const Text& userId, const Text& productId, int32_t payType,
                                   Callback<Res_CreateTransaction> done) {
  Call(op::CreateTransaction, std::move(done), {}, [&](auto& req) {
    req.userId = userId;
    req.productId = productId;
    req.payType = payType;
  });
}

void VelmoraSdk::QueryTransaction(const Text& userId, const Text& transactionId, Callback<Res_QueryTransaction> done) {
  Call(op::QueryTransaction, std::move(done), {}, [&](auto& req) {
    req.userId = userId;
    req.transactionId = transactionId;
  });
}

void VelmoraSdk::QueryMultiTransaction(const Text& userId, const std::optional<std::vector<Text>>& transactionIdList,
                                       Callback<Res_QueryMultiTransaction> done) {
  // An absent list and an empty one are both forwarded as given.
  Call(op::QueryMultiTransaction, std::move(done), {}, [&](auto& req) {
    req.userId = userId;
    req.transactionIdList = transactionIdList;
  });
}

// ---------------------------------------------------------------------------------------------
// data events

void VelmoraSdk::AddDataEvent(const Text& userId, const Text& eventData, bool isFlush) {
  DataEvent event;
  // Project and base label are stamped when the event is added, not when it is sent. The
  // configuration lock is released before the event lock is taken, so the two are never nested
  // here.
  if (auto c = GetSDKConfig()) {
    event.projectId = c->projectId;
    event.baseData = c->baseLabel;
  }
  event.userId = userId;
  event.eventData = eventData;
  Req_DataEvent batch;
  {
    auto& s = State();
    std::lock_guard<std::mutex> lock(s.dataEventMutex);
    s.dataEventList.push_back(std::move(event));
    // The third pending event triggers a send: two calls leave two events waiting, and the next
    // swaps all three into the batch. With isFlush a single event goes at once. Swapping under the
    // lock keeps two callers from taking the same events.
    if (isFlush || s.dataEventList.size() >= 3) batch.dataEventList.swap(s.dataEventList);
  }
  // Sending happens outside the lock, so other callers can add events meanwhile.
  if (batch.dataEventList.empty()) return;
  // The batch has left the pending list: it is sent once, and lost if the send fails.
  SendDataEvent(batch, [](Result<Res_DataEvent> r) {
    if (r.HasError()) Log("### SendDataEvent failed: " + *r.error);
  });
}

void VelmoraSdk::SendDataEvent(const Req_DataEvent& reqDataEvent, Callback<Res_DataEvent> done) {
  // The whole request is copied from the caller's, and an empty event list is not refused at this
  // point.
  Call(op::SendDataEvent, std::move(done), {}, [&](auto& req) { req = reqDataEvent; });
}

// AddDataEvent empties the list as soon as it reaches three, so between calls the count is 0, 1 or
// 2.
size_t VelmoraSdk::PendingDataEventCount() {
  auto& s = State();
  std::lock_guard<std::mutex> lock(s.dataEventMutex);
  return s.dataEventList.size();
}

}  // namespace velmora
