#pragma once
// The packer's cache of drawn art: every rasterised or rendered picture is kept as a PNG named by the
// SHA-256 of what it was drawn from (the source bytes plus the drawing step's version), so a pack
// that changes no source draws nothing.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace packer {

// SHA-256 in lower-case hex of the concatenated parts.
std::string Sha256Hex(std::initializer_list<std::string_view> parts);

class ArtCache {
 public:
  // An empty folder keeps nothing.
  explicit ArtCache(std::filesystem::path dir) : dir_(std::move(dir)) {}
  const std::filesystem::path& dir() const { return dir_; }

  // The cached PNG bytes of a key, or nothing.
  std::optional<std::vector<std::uint8_t>> Find(const std::string& key);
  // Stores PNG bytes under a key (written to a temporary file and renamed, so a reader never sees
  // half a file). Failures are only a lost cache entry.
  void Store(const std::string& key, const std::vector<std::uint8_t>& png);
  std::filesystem::path PathOf(const std::string& key) const { return dir_ / (key + ".png"); }

  int hits = 0, misses = 0;

 private:
  std::filesystem::path dir_;
};

}  // namespace packer
