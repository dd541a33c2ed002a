/*
 * Computes MD5 through OpenSSL's one-shot EVP call and formats byte runs as hex text.
 */
#include "src/core/data/Md5.h"

#include <openssl/evp.h>

#include <stdexcept>

Md5Digest Md5Of(std::span<const std::uint8_t> bytes) {
  Md5Digest digest{};
  unsigned int len = 0;
  // A provider that refuses MD5 makes the call fail, which becomes an exception rather than an
  // all-zero digest.
  if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &len, EVP_md5(), nullptr) != 1 || len != digest.size())
    throw std::runtime_error("MD5 digest failed");
  return digest;
}

std::string HexLower(std::span<const std::uint8_t> bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (std::uint8_t b : bytes) {
    // High half first: byte 0x2f gives '2', then 'f'.
    out.push_back(kDigits[b >> 4]);
    out.push_back(kDigits[b & 15]);
  }
  return out;
}
