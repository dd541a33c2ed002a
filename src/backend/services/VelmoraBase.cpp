#include "src/backend/services/VelmoraBase.h"

#include <exception>
#include <filesystem>

#include "engine/core/Format.h"
#include "engine/core/Paths.h"
#include "engine/storage/KeyValueStore.h"
#include "src/backend/client/VelmoraConfig.h"
#include "src/backend/client/VelmoraSdk.h"
#include "src/backend/services/VelmoraConfig.h"
#include "src/core/GameContext.h"
#include "src/core/config/DeveloperMode.h"
#include "src/player/PlayerDataStore.h"

// ---------------------------------------------------------------- settings

std::string VelmoraConfig::HostName() { return velmora::VelmoraConfig::Get().HostName; }
std::string VelmoraConfig::TestHostName() { return velmora::VelmoraConfig::Get().TestHostName; }
std::string VelmoraConfig::LocalTestHostName1() { return velmora::VelmoraConfig::Get().LocalTestHostName1; }
std::string VelmoraConfig::LocalTestHostName2() { return velmora::VelmoraConfig::Get().LocalTestHostName2; }

// ---------------------------------------------------------------- group ids

std::string GroupIdIndexer::Key(int category) { return std::string(VelmoraConfig::GroupIdKey) + "_" + std::to_string(category); }

std::string GroupIdIndexer::operator[](int category) const { return PlayerDataStore::Store().GetString(Key(category)); }

void GroupIdIndexer::Set(int category, const std::string& groupId) { PlayerDataStore::Store().SetString(Key(category), groupId); }

// ---------------------------------------------------------------- life

VelmoraBase::VelmoraBase() = default;

VelmoraBase::~VelmoraBase() {
  // Bodies still running end now, while the layer they belong to is still whole.
  std::vector<FrameTaskRef> running = std::move(_running);
  for (FrameTaskRef& r : running) r.Stop();
}

std::string VelmoraBase::_dataFolder() const { return engine::Paths::DataDir(); }

void VelmoraBase::Init() {
  // The backend settings: a backend.json in the data folder overrides the packaged one.
  const std::filesystem::path own = std::filesystem::path(_dataFolder()) / "backend.json";
  std::error_code exists;
  if (std::filesystem::exists(own, exists) && !velmora::VelmoraConfig::LoadFrom(own.string()))
    _log(kLogError, engine::FormatComposite("读取{0}失败，使用默认设置", {own.string()}));
  const velmora::VelmoraConfig& settings = velmora::VelmoraConfig::Get();
  auto config = std::make_shared<velmora::SdkConfig>();
  config->hostName = settings.HostName;
  config->port = settings.Port;
  config->version = getVersionName();
  config->projectId = settings.ProjectId.empty() ? std::string(VelmoraConfig::ProjectId) : settings.ProjectId;
  config->origin = "default";
  config->campaign = "campaign_1";
  const std::string country = getCountryCode();
  config->country = country;
  config->platformId = 2;
  config->channelId = 1;
  config->language = country;
  config->userCategory = "A";
  config->resVersion = "1.0.0";
  config->requestTimeOutSecond = settings.RequestTimeOutSecond;
  config->InitHttpsProtocol(true);

  bool test = false;
  const BackendEndpoint* endpoint = GameContext::Current().Find<BackendEndpoint>();
  std::optional<InitData> chosen = getInitData();
  if (endpoint && endpoint->IsSet() && !(chosen && DeveloperMode::IsOn())) {
    // The start-up's backend: the one inside the game on a loopback port, or the one --backend names.
    config->hostName = endpoint->host;
    config->port = endpoint->port;
    config->InitHttpsProtocol(endpoint->https);
  } else if (chosen) {
    // A test backend is plain HTTP without certificate checks: only the makers' builds reach it.
    if (chosen->Test && !DeveloperMode::IsOn()) {
      _log(kLogError, engine::FormatComposite("测试服{0}只在开发者模式下可用，使用正式服", {chosen->Desc}));
    } else {
      config->hostName = chosen->HostName;
      config->port = chosen->Port;
      config->InitHttpsProtocol(!chosen->Test);
      test = chosen->Test;
    }
  }
  if (enableLog())
    _log(kLogInfo, engine::FormatComposite(
                       "初始化SDK\n是否是测试服:{0}\n服务器地址:{1}:{2}\n应用版本号:{3}\n分配的项目id:{4}\n来源:{5}\ncampaign:{6}\n"
                       "所属国家:{7}\n用户平台:{8}\n用户渠道信息:{9}\n使用语言:{10}\n用户类型:{11}\n资源版本号{12}",
                       {test, config->hostName.value_or(""), config->port, config->version.value_or(""),
                        config->projectId.value_or(""), config->origin.value_or(""), config->campaign.value_or(""),
                        config->country.value_or(""), config->platformId, config->channelId,
                        config->language.value_or(""), config->userCategory.value_or(""),
                        config->resVersion.value_or("")}));
  velmora::VelmoraSdk::Init(config);

  _cachePath = (std::filesystem::path(_dataFolder()) / VelmoraConfig::CachePath).string();
  _cachePathTable.clear();
  std::error_code ec;
  std::filesystem::create_directories(_cachePath, ec);
  if (ec) _log(kLogError, engine::FormatComposite("创建缓存目录失败:{0} {1}", {_cachePath, ec.message()}));
  // Groups read their cache when first shown (GetGroupRankData); the boards and the mail now.
  _rank.LoadCaches();
  _teamMsg._teamMsgList = _teamMsg._loadTeamMsgData(_teamMsg._teamMsgMd5);
  _teamEvent.LoadCaches();
  _email.LoadCaches();
}

// ---------------------------------------------------------------- tasks

VelmoraBase::TaskStatePtr VelmoraBase::_startTask(engine::Routine body) {
  auto state = std::make_shared<TaskState>();
  _track(FrameTask::Start(_guard(std::move(body), state, "task"), true));
  return state;
}

void VelmoraBase::_track(FrameTaskRef task) {
  std::erase_if(_running, [](const FrameTaskRef& r) { return !r.IsRunning(); });
  if (task.IsRunning()) _running.push_back(task);
}

engine::Routine VelmoraBase::_guard(engine::Routine body, TaskStatePtr state, std::string name) {
  struct Mark {
    TaskStatePtr state;
    ~Mark() {
      if (state) state->done = true;
    }
  } mark{state};
  while (body.StepNoThrow()) {
    try {
      co_yield body.CurrentWait();
    } catch (...) {
      // A nested routine of the body failed; the body meets the same failure when it goes on.
    }
  }
  if (std::exception_ptr e = body.TakeError()) {
    std::string what = "unknown exception";
    try {
      std::rethrow_exception(e);
    } catch (const std::exception& ex) {
      what = ex.what();
    } catch (...) {
    }
    _log(kLogError, engine::FormatComposite("{0}发生异常:{1}", {name, what}));
  }
}

engine::Routine VelmoraBase::_taskRunner(TaskStatePtr state, bool show) {
  // The caller runs this routine, so it can outlive the layer: a layer replaced while it waits
  // stops the body (which marks the state done), and then the layer must not be touched.
  std::weak_ptr<bool> alive = _alive;
  if (show) showWaiting(true);
  while (state && !state->done) co_yield engine::NextFrame{};
  if (show && !alive.expired()) showWaiting(false);
  co_yield engine::NextFrame{};
}

// ---------------------------------------------------------------- log

void VelmoraBase::_log(int type, const std::string& text) {
  if (!enableLog()) return;
  log(type, text);
}

void VelmoraBase::_onHttpErr(const std::string& name, int code) {
  _log(kLogError, engine::FormatComposite("执行{0}返回错误码:{1}", {name, code}));
}
