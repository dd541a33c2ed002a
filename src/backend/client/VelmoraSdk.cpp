#include "src/backend/client/VelmoraSdk.h"

#include <atomic>
#include <mutex>

#include "engine/core/Logger.h"
#include "src/backend/client/ClientState.h"
#include "src/backend/client/WireConfig.h"
#include "src/core/GameContext.h"

namespace velmora {

ClientState& ClientState::Current() { return GameContext::Current().Get<ClientState>(); }

void ClientState::Log(const std::string& content) const {
  if (!isLogPrint) return;
  engine::Logger::Write(engine::LogLevel::Info, content);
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
const SdkConfig& Config() {
  auto& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (!s.config) throw EncodeError("no client configuration");
  return *s.config;
}
Text Upper(const Text& t) {
  if (!t) return t;
  std::string s = *t;
  for (auto& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}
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
  if (!sdkConfig) {
    Log("### SDK config is null.Please set the config first.");
    return;
  }
  auto& s = State();
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    s.config = sdkConfig;
  }
  sdkConfig->baseLabel = sdkConfig->getBaseData();
  sdkConfig->RefreshRequestUrl();
  InitDataStructureReceiver();
  s.isInitialize = true;
  sdkConfig->PrintInfo();
}

std::shared_ptr<SdkConfig> VelmoraSdk::GetSDKConfig() {
  auto& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.config;
}

bool VelmoraSdk::IsInit() { return State().isInitialize; }

void VelmoraSdk::refreshSdkConfig() {
  if (auto c = GetSDKConfig()) c->baseLabel = c->getBaseData();
}

void VelmoraSdk::Log(const std::string& content) { State().Log(content); }

void VelmoraSdk::SetLogStatus(bool isOn) { State().isLogPrint = isOn; }

void VelmoraSdk::RegisterLogEventHandleFunc(LogEventHandle callback) {
  auto& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  auto next = std::make_shared<std::vector<LogEventHandle>>(*s.handlers);
  next->push_back(std::move(callback));
  s.handlers = std::move(next);
}

size_t VelmoraSdk::Pump() { return CompletionQueue::Drain(); }

std::string VelmoraSdk::Url(const char* path) {
  auto c = GetSDKConfig();
  return (c ? c->requestUrl.value_or("") : std::string()) + path;
}

// ---------------------------------------------------------------------------------------------
// account

namespace {
template <typename Res>
bool Refuse(const char* line, const Callback<Res>& done) {
  VelmoraSdk::Log(line);
  Complete(done, Result<Res>::None());
  return true;
}
}  // namespace

void VelmoraSdk::UserUidRegister(Callback<Res_UserRegister> done) {
  Post<Res_UserRegister>("v1/userRegister", Req_UserRegister(), std::move(done));
}

void VelmoraSdk::UserUidLogin(const Text& uid, const Text& uidCategory, Callback<Res_UserUidLogin> done) {
  if (IsNullOrEmpty(uid)) {
    Refuse("### UserUidLogin device could not to be null or empty string", done);
    return;
  }
  Req_UserUidLogin req;
  req.uid = uid;
  req.uidCategory = uidCategory;
  Post<Res_UserUidLogin>("v1/userUidLogin", req, std::move(done));
}

void VelmoraSdk::UserLogin(const Text& userId, Callback<Res_UserLogin> done) {
  if (IsNullOrEmpty(userId)) {
    Refuse("### UserLogin userId could not to be null or empty string", done);
    return;
  }
  Req_UserLogin req;
  req.userId = userId;
  Post<Res_UserLogin>("v2/userLogin", req, std::move(done));
}

void VelmoraSdk::UserSaveData(const Text& userId, const Text& data, Callback<Res_UserSaveData> done) {
  if (IsNullOrEmpty(userId) || IsNullOrEmpty(data)) {
    Refuse("### UserSaveData userId, userData could not to be null or empty string", done);
    return;
  }
  Req_UserSaveData req;
  req.userId = userId;
  req.data = data;
  Post<Res_UserSaveData>("v2/userSaveData", req, std::move(done));
}

void VelmoraSdk::UserOverrideData(const Text& userId, const Text& data, Callback<Res_UserOverrideData> done) {
  if (IsNullOrEmpty(userId) || IsNullOrEmpty(data)) {
    Refuse("### UserOverrideData userId, userData could not to be null or empty string", done);
    return;
  }
  Req_UserOverrideData req;
  req.userId = userId;
  req.data = data;
  Post<Res_UserOverrideData>("v1/userOverrideData", req, std::move(done));
}

void VelmoraSdk::QueryUserData(const Text& userId, Callback<Res_QueryUserData> done) {
  if (IsNullOrEmpty(userId)) {
    Refuse("### QueryUserData userId could not to be null or empty string", done);
    return;
  }
  Req_QueryUserData req;
  req.userId = userId;
  Post<Res_QueryUserData>("v2/queryUserData", req, std::move(done));
}

void VelmoraSdk::UserUidBind(const Text& userId, const Text& uidCategory, const Text& uid,
                             Callback<Res_UserUidBind> done) {
  if (IsNullOrEmpty(userId) || IsNullOrEmpty(uidCategory) || IsNullOrEmpty(uid)) {
    Refuse("### UserBind userId ,uidCategory or uid could not to be null or empty string", done);
    return;
  }
  Req_UserUidBind req;
  req.userId = userId;
  req.uid = uid;
  req.uidCategory = uidCategory;
  Post<Res_UserUidBind>("v1/userBind", req, std::move(done));
}

void VelmoraSdk::DeleteUser(const Text& userId, Callback<Res_UserDelete> done) {
  if (IsNullOrEmpty(userId)) {
    Refuse("### DeleteUser userId could not to be null or empty string", done);
    return;
  }
  Req_UserDelete req;
  req.userId = userId;
  Post<Res_UserDelete>("v2/deleteUser", req, std::move(done));
}

// ---------------------------------------------------------------------------------------------
// launch

void VelmoraSdk::Launch(const Text& userId, const std::optional<LaunchParams>& launchParams,
                        Callback<Res_Launch> done) {
  if (IsNullOrEmpty(userId)) {
    Refuse("### launch userId could not to be null or empty string", done);
    return;
  }
  if (!launchParams) {
    Refuse("### launchParams could not to be null", done);
    return;
  }
  Req_Launch req;
  req.userId = userId;
  req.launchParams = launchParams;
  Post<Res_Launch>("v6/launch", req, std::move(done));
}

// ---------------------------------------------------------------------------------------------
// service

void VelmoraSdk::QueryServerTime(Callback<Res_QueryServerTime> done) {
  Post<Res_QueryServerTime>("v1/queryServerTime", Req_QueryServerTime(), std::move(done));
}

void VelmoraSdk::QueryConfigInfo(const Text& userId, const std::map<int32_t, Text>& configMd5Dict,
                                 Callback<Res_QueryConfigInfo> done) {
  Req_QueryConfigInfo req;
  req.userId = userId;
  req.configMd5Dict = configMd5Dict;
  Post<Res_QueryConfigInfo>("v1/queryConfigInfo", req, std::move(done));
}

void VelmoraSdk::QueryVersionUpdateInfo(const Text& userId, Callback<Res_QueryVersionUpdateInfo> done) {
  Req_QueryVersionUpdateInfo req;
  req.userId = userId;
  Post<Res_QueryVersionUpdateInfo>("v1/queryVersionUpdateInfo", req, std::move(done));
}

// ---------------------------------------------------------------------------------------------
// transactions and WeChat sign-in

void VelmoraSdk::QueryWeChatOpenId(const Text& code, Callback<Res_WeChatQuerySession> done) {
  Req_WeChatQuerySession req;
  req.code = code;
  Post<Res_WeChatQuerySession>("v1/weChatQuerySession", req, std::move(done));
}

void VelmoraSdk::CreateTransaction(const Text& userId, const Text& productId, int32_t payType,
                                   Callback<Res_CreateTransaction> done) {
  Req_CreateTransaction req;
  req.userId = userId;
  req.productId = productId;
  req.payType = payType;
  Post<Res_CreateTransaction>("v1/createTransaction", req, std::move(done));
}

void VelmoraSdk::QueryTransaction(const Text& userId, const Text& transactionId,
                                  Callback<Res_QueryTransaction> done) {
  Req_QueryTransaction req;
  req.userId = userId;
  req.transactionId = transactionId;
  Post<Res_QueryTransaction>("v1/queryTransaction", req, std::move(done));
}

void VelmoraSdk::QueryMultiTransaction(const Text& userId, const std::optional<std::vector<Text>>& transactionIdList,
                                       Callback<Res_QueryMultiTransaction> done) {
  Req_QueryMultiTransaction req;
  req.userId = userId;
  req.transactionIdList = transactionIdList;
  Post<Res_QueryMultiTransaction>("v1/queryMultiTransaction", req, std::move(done));
}

// ---------------------------------------------------------------------------------------------
// data events

void VelmoraSdk::AddDataEvent(const Text& userId, const Text& eventData, bool isFlush) {
  DataEvent event;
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
    if (isFlush || s.dataEventList.size() >= 3) batch.dataEventList.swap(s.dataEventList);
  }
  if (batch.dataEventList.empty()) return;
  // The batch has left the pending list: it is sent once, and lost if the send fails.
  SendDataEvent(batch, [](Result<Res_DataEvent> r) {
    if (r.HasError()) Log("### SendDataEvent failed: " + *r.error);
  });
}

void VelmoraSdk::SendDataEvent(const Req_DataEvent& reqDataEvent, Callback<Res_DataEvent> done) {
  Post<Res_DataEvent>("v1/dataEvent", reqDataEvent, std::move(done));
}

size_t VelmoraSdk::PendingDataEventCount() {
  auto& s = State();
  std::lock_guard<std::mutex> lock(s.dataEventMutex);
  return s.dataEventList.size();
}

}  // namespace velmora
