/*
 * Wraps OpenSSL's block Base64 calls, adding the strict input checks that Decode needs and
 * trimming the buffers to the real length.
 */
#include "src/core/data/Base64.h"

#include <openssl/evp.h>

namespace Base64 {

std::string Encode(std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return {};
  // The extra byte takes the NUL that EVP_EncodeBlock writes; 5 bytes need 4 * 2 + 1 = 9, cut to 8
  // below.
  std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes.data(), static_cast<int>(bytes.size()));
  out.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return out;
}

static bool IsAlphabet(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

std::optional<Bytes> Decode(std::string_view text) {
  if (text.empty()) return Bytes{};
  if (text.size() % 4 != 0) return std::nullopt;
  size_t pad = 0;
  if (text.back() == '=') pad = (text[text.size() - 2] == '=') ? 2 : 1;
  for (size_t i = 0; i < text.size() - pad; ++i)
    if (!IsAlphabet(text[i])) return std::nullopt;
  Bytes out(3 * (text.size() / 4));
  const int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
  if (n < 0 || static_cast<size_t>(n) < pad) return std::nullopt;
  // EVP_DecodeBlock counts padding as zero bytes: "TQ==" yields 3, less 2 of padding leaves 1.
  out.resize(static_cast<size_t>(n) - pad);
  return out;
}

}  // namespace Base64
