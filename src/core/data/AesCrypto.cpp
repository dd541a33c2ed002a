/*
 * Turns named blocks of bytes into text and back with AES-256-CBC, deriving key and IV from the
 * MD5 digest of the name and filler bytes in the cipher settings. Both directions share Build, so
 * a block can be read only under the name and settings it was written with. Settings load on first
 * use and stay in the current GameContext beside the cached digests. Decrypt falls back to the
 * input as text where Encrypt throws, and the Base64 pair wraps these two to carry binary content.
 */
#include "src/core/data/AesCrypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <array>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>

#include "src/core/GameContext.h"
#include "src/core/Log.h"
#include "src/core/data/Base64.h"
#include "src/core/data/Md5.h"
#include "src/core/data/PackagedResources.h"

namespace {

struct CryptoState {
  std::optional<CipherSettings> settings;
  // Remembers the attempt, so a failed load is not repeated and logged again on every call.
  bool loadTried = false;
  std::unordered_map<std::string, Md5Digest> digests;
};

// Kept in the current GameContext (the settings are read again by a fresh one).
CryptoState& State() { return GameContext::Current().Get<CryptoState>(); }

// The pointer leads into the context's state, so it must not be kept across Configure or Reset.
const CipherSettings* Settings() {
  CryptoState& st = State();
  if (!st.settings && !st.loadTried) {
    st.loadTried = true;
    const auto path = CipherSettings::PathUnder(PackagedResources::AssetsDir());
    std::string error;
    st.settings = CipherSettings::LoadFile(path, &error);
    if (!st.settings) Log::ErrorFormat("AesCrypto: cipher settings {0} not loaded: {1}", path.string(), error);
  }
  return st.settings ? &*st.settings : nullptr;
}

// The reference survives later insertions, since unordered_map does not move its elements when it
// rehashes; Reset ends it.
const Md5Digest& DigestOf(std::string_view name) {
  auto& map = State().digests;
  auto it = map.find(std::string(name));
  if (it == map.end()) it = map.emplace(std::string(name), Md5Of(name)).first;
  return it->second;
}

// Key and IV for one call; wiped when the call ends.
struct KeyIv {
  std::array<std::uint8_t, AesCrypto::KeyLength> key{};
  std::array<std::uint8_t, AesCrypto::IvLength> iv{};
  ~KeyIv() {
    // A plain memset could be optimised away here, because the arrays are not read again.
    OPENSSL_cleanse(key.data(), key.size());
    OPENSSL_cleanse(iv.data(), iv.size());
  }
};

void Build(KeyIv& out, const CipherSettings& s, std::string_view name) {
  const Md5Digest& d = DigestOf(name);
  // Key bytes 0 to 15 are the digest and 16 to 31 the filler.
  for (size_t i = 0; i < 16; ++i) {
    out.key[i] = d[i];
    out.key[16 + i] = s.keyFiller[i];
  }
  // The reversed rule puts d[15] into iv[0]. The XOR rule turns digest byte 0x5A and filler byte
  // 0x0F into 0x55.
  for (size_t i = 0; i < 16; ++i) {
    switch (s.ivRule) {
      case CipherSettings::IvRule::Digest: out.iv[i] = d[i]; break;
      case CipherSettings::IvRule::ReversedDigest: out.iv[i] = d[15 - i]; break;
      case CipherSettings::IvRule::DigestXorFiller: out.iv[i] = d[i] ^ s.keyFiller[i]; break;
    }
  }
}

// Lets each early return or throw below free the OpenSSL context.
struct CtxFree {
  void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using CtxPtr = std::unique_ptr<EVP_CIPHER_CTX, CtxFree>;

bool IsUtf8(std::string_view s) {
  size_t i = 0;
  const size_t n = s.size();
  while (i < n) {
    const auto c = static_cast<unsigned char>(s[i]);
    size_t len;
    std::uint32_t cp;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      // The lead byte gives the length and the top bits: C3 A9 starts as 0x03, and the next byte's
      // six bits make it 0xE9.
      len = 2, cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      len = 3, cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      len = 4, cp = c & 0x07;
    } else {
      return false;
    }
    // A sequence cut off by the end of the text is refused before its missing bytes are read.
    if (i + len > n) return false;
    for (size_t k = 1; k < len; ++k) {
      const auto cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    // Refuses values written longer than needed, beyond the Unicode range or in the surrogate
    // range. C0 AF decodes to 0x2F, which needs one byte, so it fails.
    if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF))
      return false;
    i += len;
  }
  return true;
}

std::optional<std::string> TryDecipher(std::span<const std::uint8_t> bytes, std::string_view name) {
  const CipherSettings* s = Settings();
  // Padded CBC output is a non-empty multiple of 16 bytes, so other lengths cannot be ciphertext.
  if (!s || bytes.empty() || bytes.size() % 16 != 0) return std::nullopt;
  KeyIv kv;
  Build(kv, *s, name);
  CtxPtr ctx(EVP_CIPHER_CTX_new());
  if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, kv.key.data(), kv.iv.data()) != 1)
    return std::nullopt;
  // OpenSSL may write up to one block more than the input length during an update, hence the spare
  // 16 bytes.
  std::string out(bytes.size() + 16, '\0');
  int n1 = 0, n2 = 0;
  auto* dst = reinterpret_cast<unsigned char*>(out.data());
  if (EVP_DecryptUpdate(ctx.get(), dst, &n1, bytes.data(), static_cast<int>(bytes.size())) != 1) return std::nullopt;
  // Checks and strips the padding; a wrong key usually fails here. For 20 bytes of text in 32 of
  // ciphertext, n1 is 16 and n2 is 4.
  if (EVP_DecryptFinal_ex(ctx.get(), dst + n1, &n2) != 1) return std::nullopt;
  out.resize(static_cast<size_t>(n1 + n2));
  // Garbage from a wrong key can end in valid padding by chance, so the text itself is tested as
  // well.
  if (!IsUtf8(out)) return std::nullopt;
  // Drops a leading UTF-8 byte order mark, which a JSON parser or Base64 decoder further on need
  // not expect.
  if (out.size() >= 3 && out.compare(0, 3, "\xEF\xBB\xBF") == 0) out.erase(0, 3);
  return out;
}

}  // namespace

// Replaces the settings without touching the file. Cached digests stay valid because they depend
// on the names alone.
void AesCrypto::Configure(const CipherSettings& settings) {
  State().settings = settings;
  State().loadTried = true;
}

// Also forgets a failed attempt, so the next use reads the settings file again.
void AesCrypto::Reset() {
  State() = CryptoState{};
}

// Asking triggers the load when none has been tried yet.
bool AesCrypto::IsConfigured() { return Settings() != nullptr; }

// The caller is not told which way the text came about: missing settings, a wrong name and
// unencrypted input all end in the fallback.
std::string AesCrypto::Decrypt(std::span<const std::uint8_t> bytes, std::string_view name) {
  if (auto text = TryDecipher(bytes, name)) return std::move(*text);
  return ToText(bytes);
}

Bytes AesCrypto::Encrypt(std::string_view text, std::string_view name) {
  const CipherSettings* s = Settings();
  if (!s) throw std::runtime_error("AesCrypto.Encrypt: no cipher settings");
  KeyIv kv;
  Build(kv, *s, name);
  CtxPtr ctx(EVP_CIPHER_CTX_new());
  if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, kv.key.data(), kv.iv.data()) != 1)
    throw std::runtime_error("AesCrypto.Encrypt: cipher init failed");
  // Padding adds 1 to 16 bytes, so 20 bytes become 32 and 32 become 48; the extra block is enough
  // for each length.
  Bytes out(text.size() + 16);
  int n1 = 0, n2 = 0;
  if (EVP_EncryptUpdate(ctx.get(), out.data(), &n1, reinterpret_cast<const unsigned char*>(text.data()),
                        static_cast<int>(text.size())) != 1 ||
      EVP_EncryptFinal_ex(ctx.get(), out.data() + n1, &n2) != 1)
    throw std::runtime_error("AesCrypto.Encrypt: cipher failed");
  out.resize(static_cast<size_t>(n1 + n2));
  return out;
}

std::optional<Bytes> AesCrypto::DecryptBase64(std::span<const std::uint8_t> bytes, std::string_view name) {
  // Through Decrypt's fallback, a file holding unencrypted Base64 can still be decoded here.
  const std::string text = Decrypt(bytes, name);
  auto decoded = Base64::Decode(text);
  if (!decoded) Log::ErrorFormat("AesCrypto.DecryptBase64 failed, not Base64 text, name {0}", std::string(name));
  return decoded;
}

Bytes AesCrypto::EncryptBase64(std::span<const std::uint8_t> bytes, std::string_view name) {
  // Encoded first because TryDecipher accepts only UTF-8 text, a test that raw binary would
  // normally fail.
  return Encrypt(Base64::Encode(bytes), name);
}
