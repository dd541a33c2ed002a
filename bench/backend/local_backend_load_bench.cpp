// The local backend under load on loopback: 64 keep-alive clients saving and reading at once
// (latency percentiles), and normal requests while 20 connections trickle their headers.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

#include "BuildPaths.h"
#include "engine/core/Logger.h"
#include "local_backend/LocalBackend.h"
#include "local_backend/WireClient.h"
#include "src/backend/client/VelmoraConfig.h"

namespace {
using Clock = std::chrono::steady_clock;

void Quiet() {
  engine::Logger::SetSink([](engine::LogLevel, std::string_view) {});
  velmora::VelmoraConfig::LoadFrom(std::string(GAME_SOURCE_DIR) + "/assets/settings/backend.json");
}

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  size_t i = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())));
  return v[i];
}

// 64 clients at once, each on its own keep-alive connection: a login, then 50 saves and reads
// alternating, 10 ms apart, as a busy game would send them. Every request's time counts, the
// login's too, from the moment the client sends it.
void BM_KeepAliveClients(benchmark::State& state) {
  Quiet();
  const int clients = static_cast<int>(state.range(0));
  const int perClient = 50;
  const auto thinkTime = std::chrono::milliseconds(10);
  local_backend::Settings settings;
  settings.workers = static_cast<int>(state.range(1));  // 0: sized to this machine
  // range(2): 1 keeps the database in a file on disk (beside the benchmark), 0 in memory.
  const bool onDisk = state.range(2) != 0;
  const std::filesystem::path folder = std::filesystem::current_path() / "local_backend_load_bench.d";
  std::filesystem::remove_all(folder);
  if (onDisk) std::filesystem::create_directories(folder);
  const std::string db = onDisk ? (folder / "local_backend.db").string() : ":memory:";
  state.SetLabel(onDisk ? "file database" : "in-memory database");
  local_backend::LocalBackend server(db, settings);
  server.SetRecording(0);
  const int port = server.Start("127.0.0.1", 0);
  std::vector<double> all;
  int64_t failures = 0;
  for (auto _ : state) {
    std::vector<std::vector<double>> latencies(clients);
    std::atomic<int64_t> failed{0};
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c)
      threads.emplace_back([&, c] {
        local_backend::WireClient client("127.0.0.1", port, 60.0);
        auto start = Clock::now();
        std::string userId = client.Login("load-device-" + std::to_string(c));
        latencies[c].push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        if (userId.empty()) {
          std::fprintf(stderr, "login failed\n");
          return void(++failed);
        }
        for (int i = 0; i < perClient; ++i) {
          std::this_thread::sleep_for(thinkTime);
          auto t0 = Clock::now();
          std::optional<int> code;
          if (i % 2 == 0) {
            code = client.Save(userId, R"({"userData":{"CurLevel":)" + std::to_string(i) + R"(,"Coin":500}})");
            if (code != 100) {
              ++failed;
              std::fprintf(stderr, "save failed: %d\n", code.value_or(-1));
            }
          } else {
            velmora::MsgWriter w;
            w.Str(local_backend::WireClient::kProjectId);
            w.Str(userId);
            w.Int(2);
            if (client.Post("v2/queryUserData", w).code != 200) ++failed;
          }
          latencies[c].push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        }
      });
    for (auto& t : threads) t.join();
    for (auto& l : latencies) all.insert(all.end(), l.begin(), l.end());
    failures += failed;
  }
  state.counters["p50_ms"] = Percentile(all, 0.50);
  state.counters["p99_ms"] = Percentile(all, 0.99);
  state.counters["max_ms"] = Percentile(all, 1.0);
  state.counters["failures"] = static_cast<double>(failures);
  state.SetItemsProcessed(static_cast<int64_t>(all.size()));
  server.Stop();
  std::filesystem::remove_all(folder);
}
// Arguments: clients, workers (0: sized to the machine; 32 is what an 8-core machine gets),
// database (0: in memory, 1: a file on disk).
BENCHMARK(BM_KeepAliveClients)
    ->Args({64, 0, 0})
    ->Args({64, 32, 0})
    ->Args({64, 0, 1})
    ->Args({64, 32, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Opens a connection and sends the start of a request; the caller trickles the rest.
int OpenTrickle(int port) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd);
    return -1;
  }
  const char start[] = "POST /velmoraServer/v2/queryUserData HTTP/1.1\r\nHost: 127.0.0.1\r\n";
  (void)!::send(fd, start, sizeof start - 1, MSG_NOSIGNAL);
  return fd;
}

// 20 connections that send one header byte a second; meanwhile 6 normal requests, each given
// 5 seconds. Reports how many were answered and how long they took.
void BM_NormalRequestsBesideTricklers(benchmark::State& state) {
  Quiet();
  local_backend::LocalBackend server;
  server.SetRecording(0);
  const int port = server.Start("127.0.0.1", 0);
  std::vector<double> latencies;
  int answered = 0, asked = 0;
  for (auto _ : state) {
    std::vector<int> fds;
    for (int i = 0; i < 20; ++i) fds.push_back(OpenTrickle(port));
    std::atomic<bool> done{false};
    std::thread trickler([&] {
      while (!done) {
        for (int fd : fds)
          if (fd >= 0) (void)!::send(fd, "X", 1, MSG_NOSIGNAL);
        for (int i = 0; i < 10 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    for (int i = 0; i < 6; ++i) {
      local_backend::WireClient client("127.0.0.1", port, 5.0);
      auto t0 = Clock::now();
      std::string userId = client.Login("normal-device-" + std::to_string(i));
      ++asked;
      if (!userId.empty()) {
        ++answered;
        latencies.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
      }
    }
    done = true;
    trickler.join();
    for (int fd : fds)
      if (fd >= 0) ::close(fd);
  }
  state.counters["answered"] = answered;
  state.counters["asked"] = asked;
  state.counters["max_ms"] = Percentile(latencies, 1.0);
  server.Stop();
}
BENCHMARK(BM_NormalRequestsBesideTricklers)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
