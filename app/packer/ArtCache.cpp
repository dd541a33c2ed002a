/*
 * Keeps drawn PNGs in a folder under hash-derived names, so that unchanged art is not drawn again.
 * Sha256Hex makes the hash, Find reads an entry back and counts a hit or a miss, and Store writes
 * one. An empty folder path turns the cache off: Find then counts a miss and Store does nothing.
 */
#include "app/packer/ArtCache.h"

#include "app/packer/PackContext.h"

#include <fstream>
#include <iterator>
#include <random>

#include <openssl/evp.h>

namespace packer {

namespace fs = std::filesystem;

std::string Sha256Hex(std::initializer_list<std::string_view> parts) {
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  EVP_DigestInit_ex(ctx, EVP_sha256(), nullptr);
  for (std::string_view p : parts) {
    // Each part is preceded by its length, so ("ab", "c") and ("a", "bc") differ.
    const std::uint64_t n = p.size();
    // The length goes in as eight raw bytes in the machine's own order, so the digest depends on
    // endianness.
    EVP_DigestUpdate(ctx, &n, sizeof n);
    EVP_DigestUpdate(ctx, p.data(), p.size());
  }
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  EVP_DigestFinal_ex(ctx, digest, &len);
  EVP_MD_CTX_free(ctx);
  static const char* hex = "0123456789abcdef";
  std::string out;
  for (unsigned i = 0; i < len; ++i) {
    out += hex[digest[i] >> 4];
    out += hex[digest[i] & 15];
  }
  return out;
}

std::optional<std::vector<std::uint8_t>> ArtCache::Find(const std::string& key) {
  if (dir_.empty()) {
    ++misses;
    return std::nullopt;
  }
  // A missing file reads as empty, so the size test below also handles absent entries.
  const std::string text = ReadFileBytes(PathOf(key));
  std::vector<std::uint8_t> bytes(text.begin(), text.end());
  // A PNG starts with its 8-byte signature; anything else is a broken entry, drawn again.
  if (bytes.size() < 8 || bytes[0] != 0x89 || bytes[1] != 'P') {
    ++misses;
    return std::nullopt;
  }
  ++hits;
  return bytes;
}

void ArtCache::Store(const std::string& key, const std::vector<std::uint8_t>& png) {
  if (dir_.empty()) return;
  std::error_code ec;
  fs::create_directories(dir_, ec);
  std::random_device rd;
  // The random suffix keeps two writers of the same key off each other's temporary file.
  const fs::path tmp = dir_ / (key + ".tmp" + std::to_string(rd()));
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    if (!out) {
      fs::remove(tmp, ec);
      return;
    }
  }
  fs::rename(tmp, PathOf(key), ec);
  if (ec) fs::remove(tmp, ec);
}

}  // namespace packer
