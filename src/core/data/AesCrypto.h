#pragma once
// AES-256-CBC with PKCS#7 padding over UTF-8 text. The key is the MD5 digest of the asset's name
// followed by a fixed 16-byte filler; the IV is taken from the same digest. Both constants come from
// assets/settings/cipher.json (CipherSettings) and are rebuilt on every call, kept nowhere else.
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "src/core/data/Bytes.h"
#include "src/core/data/CipherSettings.h"

class AesCrypto {
 public:
  static constexpr int KeyLength = 32;
  static constexpr int IvLength = 16;

  // The deciphered text, or the input read as plain text when it does not decipher
  // (not whole blocks, bad padding, or output that is not UTF-8). A UTF-8 byte-order mark is dropped.
  static std::string Decrypt(std::span<const std::uint8_t> bytes, std::string_view name);
  static std::string Decrypt(std::string_view bytes, std::string_view name) { return Decrypt(AsSpan(bytes), name); }
  // The ciphertext of the text (UTF-8, no byte-order mark). Throws when no cipher settings are loaded.
  static Bytes Encrypt(std::string_view text, std::string_view name);
  // Decrypt, then Base64-decode. Text that is not valid Base64 gives a log line and none.
  static std::optional<Bytes> DecryptBase64(std::span<const std::uint8_t> bytes, std::string_view name);
  // Base64-encode, then Encrypt.
  static Bytes EncryptBase64(std::span<const std::uint8_t> bytes, std::string_view name);

  // Installs the cipher constants (the packer and tests). Without a call, the first use loads
  // CipherSettings from <AssetsDir>/settings/cipher.json.
  static void Configure(const CipherSettings& settings);
  // Forgets the constants and the digest cache; the next use loads the settings file again.
  static void Reset();
  static bool IsConfigured();

 private:
  static std::span<const std::uint8_t> AsSpan(std::string_view s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
  }
};
