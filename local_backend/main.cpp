// local_backend [--port P] [--db FILE] [--host ADDRESS] [--settings FILE] [--quiet]
// Runs the local stand-in of the backend for local play until interrupted (Ctrl-C or SIGTERM).
#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <atomic>

#include "local_backend/LocalBackend.h"
#include "local_backend/Sql.h"

namespace {

constexpr const char* kUsage =
    "usage: local_backend [--port P] [--db FILE] [--host ADDRESS] [--settings FILE] [--quiet]\n"
    "  --port P         the port to listen on, 0-65535 (0: any free port; default 8080)\n"
    "  --db FILE        the SQLite file that keeps the state (default local_backend.db)\n"
    "  --host ADDRESS   the address to listen on (default 127.0.0.1)\n"
    "  --settings FILE  the limits (default: assets/settings/local_backend.json)\n"
    "  --quiet          no line per request\n";

// The signal handler only writes to this pipe; the main thread waits on it and stops the server.
int g_stopPipe[2] = {-1, -1};

void OnSignal(int) {
  const int saved = errno;
  const char byte = 1;
  (void)!::write(g_stopPipe[1], &byte, 1);
  errno = saved;
}

[[noreturn]] void Refuse(const std::string& what) {
  std::fprintf(stderr, "local backend: %s\n%s", what.c_str(), kUsage);
  std::exit(2);
}

int ParsePort(const std::string& text) {
  char* end = nullptr;
  errno = 0;
  long value = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || errno != 0 || value < 0 || value > 65535)
    Refuse("--port needs a port number from 0 to 65535, not \"" + text + "\"");
  return static_cast<int>(value);
}

}  // namespace

int main(int argc, char** argv) {
  std::string host = "127.0.0.1", db = "local_backend.db", settingsPath;
  int port = 8080;
  bool quiet = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto next = [&]() -> std::string {
      if (i + 1 >= argc) Refuse(a + " needs a value");
      return argv[++i];
    };
    if (a == "--port")
      port = ParsePort(next());
    else if (a == "--db")
      db = next();
    else if (a == "--host")
      host = next();
    else if (a == "--settings")
      settingsPath = next();
    else if (a == "--quiet")
      quiet = true;
    else if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else
      Refuse("unknown option \"" + a + "\"");
  }
  try {
    std::string from = settingsPath;
    local_backend::Settings settings =
        settingsPath.empty() ? local_backend::Settings::LoadDefault(&from) : local_backend::Settings::Load(settingsPath);
    if (::pipe(g_stopPipe) != 0) throw std::runtime_error("cannot make the stop pipe");
    struct sigaction action = {};
    action.sa_handler = OnSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    // The server's threads start with the two signals blocked, so that only this thread takes them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    local_backend::LocalBackend backend(db, settings);
    backend.SetRecording(0);
    // Crash-safety tests: the process ends at once (as kill -9 would) after that many writing
    // statements once it serves, wherever inside an operation that falls.
    if (const char* at = std::getenv("LOCAL_BACKEND_TEST_EXIT_AFTER_STATEMENTS"); at && std::atol(at) > 0) {
      const long limit = std::atol(at);
      local_backend::Sql::SetStatementHook([limit] {
        static std::atomic<long> statements{0};
        if (++statements >= limit) std::_Exit(137);
      });
    }
    if (!quiet)
      backend.SetRequestLog([](const std::string& line) {
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
      });
    const int bound = backend.Start(host, port);
    pthread_sigmask(SIG_UNBLOCK, &stopSignals, nullptr);
    std::printf("local backend on http://%s:%d/velmoraServer/ (state in %s, limits from %s)\n", host.c_str(), bound,
                db.c_str(), from.empty() ? "the built-in defaults" : from.c_str());
    std::fflush(stdout);

    char byte;
    while (::read(g_stopPipe[0], &byte, 1) < 0 && errno == EINTR) {
    }
    std::printf("local backend: stopping\n");
    std::fflush(stdout);
    backend.Stop();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "local backend: %s\n", e.what());
    return 1;
  }
  return 0;
}
