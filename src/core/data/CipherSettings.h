#pragma once
// The cipher's fixed constants, read from assets/settings/cipher.json by the packer and the game alike.
// The values are never logged and never written anywhere else.
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

struct CipherSettings {
  // How the 16-byte IV is taken from the name's MD5 digest.
  enum class IvRule { Digest, ReversedDigest, DigestXorFiller };

  std::array<std::uint8_t, 16> keyFiller{};
  IvRule ivRule = IvRule::Digest;

  // Reads {"key_filler_hex": "<32 hex digits>", "iv_rule": "digest|reversed_digest|digest_xor_filler"}.
  // On failure `error` gets a reason that quotes none of the values.
  static std::optional<CipherSettings> Parse(std::string_view jsonText, std::string* error = nullptr);
  static std::optional<CipherSettings> LoadFile(const std::filesystem::path& path, std::string* error = nullptr);
  // assets/settings/cipher.json below an assets folder.
  static std::filesystem::path PathUnder(const std::filesystem::path& assetsDir) { return assetsDir / "settings" / "cipher.json"; }
};
