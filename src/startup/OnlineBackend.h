#pragma once
// Where this run's backend is. `--backend URL` names an external server (http://host:port or
// https://host[:port]); a backend.json in the data folder is the makers' own choice and is left
// alone; otherwise the local backend runs inside the game on a free loopback port, its state in
// "local_backend.db" in the data folder, and stops with the game.
#include <memory>
#include <optional>
#include <string>

#include "src/backend/services/VelmoraConfig.h"

namespace local_backend {
class LocalBackend;
}

class OnlineBackend {
 public:
  OnlineBackend();
  ~OnlineBackend();
  OnlineBackend(const OnlineBackend&) = delete;
  OnlineBackend& operator=(const OnlineBackend&) = delete;

  // Reads a --backend value: "http://127.0.0.1:8080", "https://example.org" (port 443); a path
  // after the address is ignored. Empty with `problem` set when the text is no such address.
  static std::optional<BackendEndpoint> ParseUrl(const std::string& url, std::string* problem);

  // Chooses the backend and puts it into the game context (BackendEndpoint); starts the one inside
  // the game when nothing else is named. A backend that cannot start is logged and the game plays
  // offline. `url` is the --backend value ("" when not given).
  void Choose(const std::string& url, const std::string& dataDir);

  bool Embedded() const { return server_ != nullptr; }
  int EmbeddedPort() const;
  // Stops the one inside the game (if any); also done when this goes.
  void Stop();

 private:
  std::unique_ptr<local_backend::LocalBackend> server_;
};
