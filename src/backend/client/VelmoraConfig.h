#pragma once
// Backend connection settings, read at run time from assets/settings/backend.json: the hosts and
// ports of the production and test backends, the project id and the one-byte wire scramble
// constant (obfuscation only; production traffic goes over HTTPS with certificate checks).
#include <cstddef>
#include <cstdint>
#include <string>

namespace velmora {

struct VelmoraConfig {
  bool Test = false;
  std::string HostName;
  std::string TestHostName;
  std::string LocalTestHostName1;
  std::string LocalTestHostName2;
  int Port = 4523;
  int TestPort = 8080;
  std::string ProjectId = "Brevalle";
  int RequestTimeOutSecond = 15;
  uint8_t WireScrambleKey = 0;
  // The largest reply body the client takes ("maxReplyBytes"); a larger one fails its request.
  size_t MaxReplyBytes = kDefaultMaxReplyBytes;
  static constexpr size_t kDefaultMaxReplyBytes = 2u << 20;
  bool loaded = false;  // false when no settings file could be read (defaults in use)

  // The settings in use; loaded on first use from the default places (see LoadDefault). They are
  // the process's, not a game context's: the scramble constant is read off the main thread too
  // (the local backend's server threads and wire clients encode with it), so they sit behind a
  // lock and stay put when a context ends.
  static const VelmoraConfig& Get();
  // Replaces the settings in use with the ones read from `path`; false (and defaults kept) on failure.
  static bool LoadFrom(const std::string& path);
  // Reads one settings file; a missing or malformed file gives defaults with loaded = false.
  static VelmoraConfig Read(const std::string& path);
  // Looks for <dataDir>/backend.json, $GAME_ASSETS_DIR/settings/backend.json,
  // ./assets/settings/backend.json and finally the source tree's copy.
  static VelmoraConfig LoadDefault(const std::string& dataDir = "");
};

}  // namespace velmora
