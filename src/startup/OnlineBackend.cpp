/*
 * Settles which server the game talks to and owns the one that runs inside the process. Choose
 * stops at the first source that applies: a given address, then a config file, then the embedded
 * server. A malformed address also ends the search, leaving the endpoint in the game context
 * untouched. EmbeddedPort and Stop work from server_, which is filled only once the embedded
 * server has started.
 */
#include "src/startup/OnlineBackend.h"

#include <cstdlib>
#include <exception>
#include <filesystem>

#include "local_backend/LocalBackend.h"
#include "src/core/GameContext.h"
#include "src/core/Log.h"

namespace {
// Connection workers of the backend inside the game (each kept-alive connection holds one).
constexpr int kEmbeddedWorkers = 16;
}  // namespace

// Both are defined here because destroying the unique_ptr needs the complete LocalBackend type,
// which the header only declares.
OnlineBackend::OnlineBackend() = default;
OnlineBackend::~OnlineBackend() { Stop(); }

std::optional<BackendEndpoint> OnlineBackend::ParseUrl(const std::string& url, std::string* problem) {
  auto fail = [&](const std::string& why) -> std::optional<BackendEndpoint> {
    if (problem) *problem = "--backend needs an address like http://127.0.0.1:8080, not \"" + url + "\" (" + why + ")";
    return std::nullopt;
  };
  BackendEndpoint e;
  std::string rest;
  if (url.rfind("http://", 0) == 0) {
    rest = url.substr(7);
  } else if (url.rfind("https://", 0) == 0) {
    rest = url.substr(8);
    e.https = true;
  } else {
    return fail("http:// or https:// first");
  }
  // Without a slash, find gives npos and substr keeps the whole text; "example.org:8080/api"
  // becomes "example.org:8080".
  rest = rest.substr(0, rest.find('/'));
  const size_t colon = rest.rfind(':');
  e.host = rest.substr(0, colon);
  if (colon == std::string::npos) {
    e.port = e.https ? 443 : 80;
  } else {
    const std::string digits = rest.substr(colon + 1);
    char* end = nullptr;
    const long port = std::strtol(digits.c_str(), &end, 10);
    // *end catches trailing text such as "80a". A number too large for long is clamped by strtol
    // and then fails the range check.
    if (digits.empty() || *end != '\0' || port < 1 || port > 65535) return fail("a port from 1 to 65535");
    e.port = static_cast<int>(port);
  }
  if (e.host.empty()) return fail("no host");
  // This also refuses a bracketed IPv6 address and a user name before "@". The cast matters
  // because isalnum is undefined for negative char values.
  for (char c : e.host)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_')) return fail("a bad host name");
  return e;
}

void OnlineBackend::Choose(const std::string& url, const std::string& dataDir) {
  if (!url.empty()) {
    std::string problem;
    if (std::optional<BackendEndpoint> e = ParseUrl(url, &problem)) {
      Log::InfoFormat("[Boot] online play against {0}", url);
      GameContext::Current().Get<BackendEndpoint>() = *e;
    } else {
      Log::Error("[Boot] " + problem);
    }
    return;
  }
  // With an error code, exists reports a failed lookup as false instead of throwing, and the
  // embedded server is tried.
  std::error_code ec;
  if (std::filesystem::exists(std::filesystem::path(dataDir) / "backend.json", ec)) {
    Log::Info("[Boot] online play as the data folder's backend.json says");
    return;
  }
  try {
    const std::string db = (std::filesystem::path(dataDir) / "local_backend.db").string();
    // One client, this game: the smallest pool a standalone server takes, not four workers per
    // core (sixty threads here to start, and to wake and join on the way out).
    local_backend::Settings settings = local_backend::Settings::LoadDefault();
    // A positive count from the loaded settings wins over the built-in one.
    if (settings.workers <= 0) settings.workers = kEmbeddedWorkers;
    auto server = std::make_unique<local_backend::LocalBackend>(db, settings);
    server->SetRecording(0);
    // Port 0 lets the system pick a free port, so the endpoint must use the number Start returns.
    const int port = server->Start("127.0.0.1", 0);
    // Handed over only after Start succeeds; if it throws, the local pointer destroys the server
    // and server_ is unchanged.
    server_ = std::move(server);
    GameContext::Current().Get<BackendEndpoint>() = BackendEndpoint{"127.0.0.1", port, false};
    Log::InfoFormat("[Boot] online play against the backend inside the game on 127.0.0.1:{0}", port);
  } catch (const std::exception& e) {
    Log::ErrorFormat("[Boot] the backend inside the game could not start ({0}); playing offline", std::string(e.what()));
  }
}

int OnlineBackend::EmbeddedPort() const { return server_ ? server_->Port() : 0; }

// Repeatable: after the first call server_ is null, so the destructor may follow an explicit Stop.
void OnlineBackend::Stop() {
  if (server_) server_->Stop();
  server_.reset();
}
