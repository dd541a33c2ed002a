#pragma once
// Shared by the local backend's operation files: result codes, request readers and reply helpers.
#include <optional>
#include <stdexcept>
#include <string>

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

inline nlohmann::json ParseObject(const std::optional<std::string>& text) {
  if (!text) return nlohmann::json::object();
  auto j = nlohmann::json::parse(*text, nullptr, false);
  return j.is_object() ? j : nlohmann::json::object();
}

}  // namespace local_backend::ops
