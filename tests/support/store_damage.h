#pragma once
// Test helpers for damaged store files.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace test_support {

inline std::string ReadBytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// Overwrites one 4 KiB page in the middle of a store file with junk. The file must hold the whole
// store (its journal folded in and gone) and more than 8 pages; false when it does not.
inline bool DamageMiddlePage(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (fs::exists(path + "-wal", ec)) return false;
  const auto pages = fs::file_size(path, ec) / 4096;
  if (ec || pages <= 8) return false;
  std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
  f.seekp(static_cast<std::streamoff>(pages / 2 * 4096));
  const std::string junk(4096, '\xA5');
  f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
  return static_cast<bool>(f);
}

}  // namespace test_support
