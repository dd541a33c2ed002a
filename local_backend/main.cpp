// local_backend --port P --db FILE [--host 127.0.0.1]
// Runs the local stand-in of the backend for local play until interrupted.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "local_backend/LocalBackend.h"

namespace {
local_backend::LocalBackend* g_backend = nullptr;
void OnSignal(int) {
  if (g_backend) g_backend->Stop();
}
}  // namespace

int main(int argc, char** argv) {
  std::string host = "127.0.0.1", db = "local_backend.db";
  int port = 8080;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto next = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "%s needs a value\n", a.c_str());
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--port")
      port = std::atoi(next().c_str());
    else if (a == "--db")
      db = next();
    else if (a == "--host")
      host = next();
    else {
      std::fprintf(stderr, "usage: local_backend --port P --db FILE [--host ADDRESS]\n");
      return 2;
    }
  }
  try {
    local_backend::LocalBackend backend(db);
    g_backend = &backend;
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    std::printf("local backend on http://%s:%d/velmoraServer/ (state in %s)\n", host.c_str(), port, db.c_str());
    std::fflush(stdout);
    backend.Run(host, port);
    g_backend = nullptr;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "local backend: %s\n", e.what());
    return 1;
  }
  return 0;
}
