#pragma once
// Tests that run the game's executable: the executable writes its capture into the test's own data
// folder, and a copy is kept under <build>/test-artifacts for a person to look at. Every case also
// runs inside its binary's whole run, at the same time as its own process, so a fixed path under
// test-artifacts must never be the file a test reads back.
#include <unistd.h>

#include <filesystem>
#include <string>
#include "BuildPaths.h"

namespace apptest {

// Copies `capture` to <build>/test-artifacts/<name>; a failed copy only loses the kept picture.
inline void KeepCapture(const std::string& capture, const std::string& name) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(GAME_BINARY_DIR) / "test-artifacts";
  std::error_code ec;
  fs::create_directories(dir, ec);
  const fs::path tmp = dir / (name + ".part" + std::to_string(::getpid()));
  if (fs::copy_file(capture, tmp, fs::copy_options::overwrite_existing, ec)) fs::rename(tmp, dir / name, ec);
  if (ec) fs::remove(tmp, ec);
}

}  // namespace apptest
