#pragma once
// MD5 digests (OpenSSL EVP).
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

using Md5Digest = std::array<std::uint8_t, 16>;

Md5Digest Md5Of(std::span<const std::uint8_t> bytes);
inline Md5Digest Md5Of(std::string_view text) {
  return Md5Of(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}
// Two lower-case hex digits per byte.
std::string HexLower(std::span<const std::uint8_t> bytes);
