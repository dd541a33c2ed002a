// Encode and decode of a login and of a launch reply with 200 leaderboard rows; requests per
// second against the local backend with 8 clients in flight.
#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

#include <msgpack.hpp>

#include "BuildPaths.h"
#include "engine/core/Logger.h"
#include "local_backend/LocalBackend.h"
#include "src/backend/client/VelmoraConfig.h"
#include "src/backend/client/VelmoraSdk.h"
#include "src/core/GameContext.h"

using namespace velmora;

namespace {

// Clears the context before loading the settings and calling Init, so one benchmark does not
// inherit client state from another. Logging is silenced first to keep output out of the timings.
std::shared_ptr<SdkConfig> Setup(int port) {
  engine::Logger::SetSink([](engine::LogLevel, std::string_view) {});
  GameContext::Current().Clear();  // a fresh client library
  VelmoraConfig::LoadFrom(std::string(GAME_SOURCE_DIR) + "/assets/settings/backend.json");
  auto c = std::make_shared<SdkConfig>();
  c->hostName = "127.0.0.1";
  c->port = port;
  c->projectId = "Brevalle";
  c->version = "1.2.3";
  c->platformId = 2;
  c->channelId = 1;
  c->userCategory = std::string(1, 'A');
  c->country = "de";
  c->language = "de";
  c->origin = "default";
  c->campaign = "campaign_1";
  VelmoraSdk::Init(c);
  VelmoraSdk::SetLogStatus(false);  // measure the codec, not the console
  return c;
}

// Hand-written reply: an array of the code 200 and a two-element array holding the user id and the
// user data as a JSON string.
std::vector<uint8_t> LoginReply() {
  MsgWriter w;
  w.ArrayHeader(2);
  w.Int(200);
  w.ArrayHeader(2);
  w.Str("u0001a2b3c4d5e6f7");
  w.Str(std::string(R"({"level":120,"coins":5400,"lives":5,"name":"Player","avatar":3,"stars":310})"));
  return w.Bytes();
}

// Row ids end in two digits, 10 + i % 90, so they keep one length and repeat after 90 rows: row 95
// ends in 15, like row 5. Teams cycle through 17, so row 18 is in "Team 1" with tag "t1".
std::vector<uint8_t> LaunchReply(int rows) {
  MsgWriter w;
  w.ArrayHeader(2);
  w.Int(200);
  w.MapHeader(2);
  w.Int(1);
  w.Int(1767052800000);
  w.Int(2);
  w.Int(300);
  w.MapHeader(1);
  w.Int(1);
  w.ArrayHeader(static_cast<uint32_t>(rows));
  for (int i = 0; i < rows; ++i) {
    w.ArrayHeader(4);
    w.Str("9e107d9d372bb6826bd81d3542a419" + std::to_string(10 + i % 90));
    w.Str("Team " + std::to_string(i % 17));
    std::string tag = std::to_string(i % 17);
    tag.insert(tag.begin(), 't');
    w.Str(tag);
    w.Str(R"({"level":)" + std::to_string(1000 - i) + R"(,"name":"Player )" + std::to_string(i) +
          R"(","avatar":3,"frame":1,"country":"DE"})");
  }
  return w.Bytes();
}

// No request is sent, so the port given to Setup is just a filler. An iteration is one encode and
// one decode; the request and reply are built outside the loop.
void BM_LoginEncodeDecode(benchmark::State& state) {
  Setup(1);
  const auto reply = LoginReply();
  Req_UserUidLogin req;
  req.uid = "device-0123456789";
  req.uidCategory = "deviceId";
  for (auto _ : state) {
    auto body = CustomFormatter::Serialize(req);
    auto res = CustomFormatter::Deserialize<Res_UserUidLogin>(reply);
    benchmark::DoNotOptimize(body.data());
    benchmark::DoNotOptimize(res.code);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LoginEncodeDecode);

void BM_LaunchReply200Rows(benchmark::State& state) {
  Setup(1);
  const auto reply = LaunchReply(200);
  Req_Launch req;
  req.userId = "u0001a2b3c4d5e6f7";
  LaunchParams p;
  p.keyList = std::vector<int32_t>{1, 2};
  p.topCategoryList = std::vector<int32_t>{1};
  req.launchParams = p;
  for (auto _ : state) {
    auto body = CustomFormatter::Serialize(req);
    auto res = CustomFormatter::Deserialize<Res_Launch>(reply);
    benchmark::DoNotOptimize(body.data());
    // Key 1 is the category whose rows LaunchReply writes; reading its size keeps the decoded rows
    // in use.
    benchmark::DoNotOptimize(res.topInfoDictionary->at(1).size());
  }
  state.SetItemsProcessed(state.iterations());
  // Counts the reply's bytes only, not those of the encoded request.
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(reply.size()));
}
BENCHMARK(BM_LaunchReply200Rows);

// 8 operations kept in flight on the one I/O thread; completions pumped on this thread.
void BM_LocalBackendRequests8Clients(benchmark::State& state) {
  local_backend::LocalBackend server;
  // Port 0 lets the system choose a free port, so Setup has to wait for the number Start returns.
  int port = server.Start("127.0.0.1", 0);
  Setup(port);
  std::string userId;
  VelmoraSdk::UserUidLogin("bench-device", "deviceId", [&](Result<Res_UserUidLogin> r) {
    if (r.response && r.response->serverUserInfo) userId = r.response->serverUserInfo->userId.value_or("");
  });
  // The login callback runs from Pump on this thread, and the queries below need the user id it
  // stores.
  while (userId.empty()) {
    VelmoraSdk::Pump();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  const int kClients = 8, kPerIteration = 400;
  int64_t failures = 0;
  for (auto _ : state) {
    int started = 0, done = 0, inFlight = 0;
    // The callbacks capture these locals by reference. The loop below leaves only when 400 have
    // completed, and no more than 400 are started, so none is outstanding when the locals go away.
    std::function<void()> startOne = [&] {
      ++started;
      ++inFlight;
      VelmoraSdk::QueryUserData(userId, [&](Result<Res_QueryUserData> r) {
        // A failed request still counts as done, so the loop can finish; the failures counter
        // shows it.
        if (!r.response) ++failures;
        ++done;
        --inFlight;
      });
    };
    while (done < kPerIteration) {
      while (inFlight < kClients && started < kPerIteration) startOne();
      if (VelmoraSdk::Pump() == 0) std::this_thread::yield();
    }
  }
  state.SetItemsProcessed(state.iterations() * kPerIteration);
  state.counters["failures"] = static_cast<double>(failures);
  // The client's idle connections are closed while the server is still running, then the server
  // stops.
  HttpTools::CloseIdleConnections();
  server.Stop();
}
// Wall time, because much of the work happens on other threads and this thread's CPU time would
// not show it.
BENCHMARK(BM_LocalBackendRequests8Clients)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
