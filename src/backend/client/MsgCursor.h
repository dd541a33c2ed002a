#pragma once
// Reads a body by position, as a stream of values: array and map headers are values of their own
// and the elements follow them, so a reader that ignores a header's count reads on into whatever
// comes next. msgpack's parser walks the body and hands each value over in byte order; nothing is
// allocated from a header's count. A value of an unexpected type, or reading past the end, throws
// DecodeError.
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "src/backend/client/Text.h"
#include "src/backend/client/VelmoraConfig.h"

namespace velmora {

class DecodeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class MsgCursor {
 public:
  enum class Kind : uint8_t { Nil, Bool, UInt, Int, Float, Str, Bin, Ext, Array, Map };
  // One value; 32 bytes whatever it holds (a str's bytes stay in the cursor's copy of the body).
  struct Token {
    Kind kind;
    bool boolean = false;
    uint32_t count = 0;       // elements of an array, pairs of a map
    uint32_t end = 0;         // index after this value and everything inside it
    uint32_t textOffset = 0;  // str: where its bytes start in the body
    uint32_t textSize = 0;    // str: how many bytes it has
    uint64_t u = 0;           // UInt; an Int keeps its two's complement here
    int64_t i() const { return static_cast<int64_t>(u); }
  };

  // Takes the body's values one after another. A response is one array in positional terms, but
  // the parser sees container ends by their counts: a section that puts two values after its key
  // ends the map early, and the values after it come as further top-level values; a header that
  // promises more than follows simply leaves the body short. Either way the stream of values is
  // the same. Values that arrive before malformed or missing bytes stay readable; an empty body or
  // one whose first byte is no value throws. So does a body longer than `maxBytes`: every value
  // read becomes a token, so the body's length bounds what a reply can make the client hold.
  explicit MsgCursor(std::span<const uint8_t> body, size_t maxBytes = VelmoraConfig::kDefaultMaxReplyBytes);

  uint32_t ReadArrayHeader();
  uint32_t ReadMapHeader();
  int32_t ReadInt32();
  int64_t ReadInt64();
  bool ReadBool();
  // A str, or nil (absent text).
  Text ReadText();
  // True when the next value is nil (throws at the end: there must be a next value).
  bool IsNil() const;
  // Consumes the next value when it is nil.
  bool TryReadNil();
  // Skips the next value whole, however nested.
  void Skip();
  bool AtEnd() const { return pos_ >= tokens_.size(); }
  const std::vector<Token>& Tokens() const { return tokens_; }

 private:
  const Token& Next(const char* expected) const;
  std::string body_;
  std::vector<Token> tokens_;
  size_t pos_ = 0;
  std::string brokenTail_;  // why the bytes after the last value could not be read
};

}  // namespace velmora
