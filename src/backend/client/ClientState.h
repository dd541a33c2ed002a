#pragma once
// The client library's state, one per game context: the facade's configuration and switches, the
// library log's handlers, the pending data events, the request time-out and the completion queue.
// The facade's static operations reach the current context's state on the main thread. The
// client's own threads (the I/O thread, the archive workers) are context instances made after the
// state; each holds a reference to the state it was started for, which outlives it, and never asks
// for the current context.
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "src/backend/client/Async.h"
#include "src/backend/client/HttpTools.h"
#include "src/backend/client/SdkConfig.h"
#include "src/backend/client/ServiceMessages.h"

namespace velmora {

struct ClientState {
  using LogEventHandle = std::function<void(const std::string&)>;

  // The current context's state (main thread).
  static ClientState& Current();

  // The library log: the engine log and every registered handler, while the switch is on. Safe
  // from any thread.
  void Log(const std::string& content) const;

  mutable std::mutex mutex;  // guards config and handlers
  std::shared_ptr<SdkConfig> config;
  std::atomic<bool> isInitialize{false};
  std::atomic<bool> isLogPrint{true};
  std::shared_ptr<const std::vector<LogEventHandle>> handlers = std::make_shared<std::vector<LogEventHandle>>();
  std::mutex dataEventMutex;
  std::vector<DataEvent> dataEventList;
  std::atomic<int> timeoutSecond{HttpTools::kDefaultTimeoutSecond};
  CompletionQueue queue;
};

}  // namespace velmora
