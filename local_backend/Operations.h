#pragma once
// Shared by the local backend's operation files: result codes, request readers and reply helpers.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "local_backend/LocalBackend.h"
#include "local_backend/Sql.h"
#include "src/backend/client/MsgCursor.h"
#include "src/backend/client/MsgWriter.h"

namespace local_backend::ops {

constexpr int kOk = 200;
constexpr int kSaved = 100;
constexpr int kUnknownUser = 1001;
constexpr int kBadArgument = 1002;
constexpr int kUidTaken = 1003;
constexpr int kUserTeamNoTeam = 1004;
constexpr int kNoTeam = 1005;
constexpr int kTeamFull = 1006;
constexpr int kAlreadyMember = 1007;
constexpr int kInAnotherTeam = 1008;
constexpr int kNotPermitted = 1010;
constexpr int kNoSuchTeam = 1012;
constexpr int kAlreadyDone = 1013;

// A request value that is larger than the backend keeps; answered with HTTP 413.
class TooLarge : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The next request value as a text; a nil one makes the request malformed.
inline std::string Str(velmora::MsgCursor& in) {
  auto t = in.ReadText();
  if (!t) throw velmora::DecodeError("a request text is nil");
  return *t;
}

inline void TextOrNil(velmora::MsgWriter& w, const std::optional<std::string>& t) { t ? w.Str(t) : w.Nil(); }

// A code with a nil payload.
inline void Answer(ReplyOut& out, int code) {
  out.code = code;
  out.Nil();
}

// Whether a text is well-formed UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF).
inline bool ValidUtf8(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    size_t n = 0;
    uint32_t cp = 0;
    if (c < 0x80) {
      ++i;
      continue;
    }
    if (c >= 0xC2 && c <= 0xDF) n = 1, cp = c & 0x1F;
    else if (c >= 0xE0 && c <= 0xEF) n = 2, cp = c & 0x0F;
    else if (c >= 0xF0 && c <= 0xF4) n = 3, cp = c & 0x07;
    else return false;
    if (text.size() - i <= n) return false;
    for (size_t k = 1; k <= n; ++k) {
      const auto d = static_cast<unsigned char>(text[i + k]);
      if ((d & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (d & 0x3F);
    }
    if ((n == 2 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) || (n == 3 && (cp < 0x10000 || cp > 0x10FFFF)))
      return false;
    i += n + 1;
  }
  return true;
}

// The number of code points of a UTF-8 text (continuation bytes are not counted).
inline size_t CodePoints(std::string_view text) {
  size_t n = 0;
  for (unsigned char c : text) n += (c & 0xC0) != 0x80 ? 1 : 0;
  return n;
}

// The first `limit` code points of a UTF-8 text.
inline std::string FirstCodePoints(const std::string& text, size_t limit) {
  size_t seen = 0;
  for (size_t i = 0; i < text.size(); ++i)
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && seen++ == limit) return text.substr(0, i);
  return text;
}

// A JSON text of a value whose strings came from outside: bytes that are no UTF-8 become U+FFFD
// instead of failing the reply (as the client writes its documents).
inline std::string Dump(const nlohmann::json& value) {
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

inline nlohmann::json ParseObject(const std::optional<std::string>& text) {
  if (!text) return nlohmann::json::object();
  auto j = nlohmann::json::parse(*text, nullptr, false);
  return j.is_object() ? j : nlohmann::json::object();
}

}  // namespace local_backend::ops
