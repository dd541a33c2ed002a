/*
 * Implements the larger methods of the request writer and the reply cursor on top of msgpack. The
 * cursor's constructor copies the body, parses it once through TokenVisitor and keeps a flat list
 * of tokens; the read methods then only check the token at pos_ and step over it. A read that
 * throws leaves pos_ where it was. Damage in the body does not surface at once: the tokens before
 * it stay usable, and the reason is reported when a reader runs out of them.
 */
#include <algorithm>
#include <limits>

#include <msgpack.hpp>

#include "src/backend/client/MsgCursor.h"
#include "src/backend/client/MsgWriter.h"

namespace velmora {

void MsgWriter::Str(const Text& text, const char* name) {
  // Absent and empty differ: an empty text is written as a str of length zero. The test precedes
  // the packing, so a refused text leaves no half-written value in the buffer.
  if (!text) throw EncodeError(std::string("cannot write an absent text: ") + name);
  packer_.pack_str(static_cast<uint32_t>(text->size()));
  packer_.pack_str_body(text->data(), static_cast<uint32_t>(text->size()));
}

std::vector<uint8_t> MsgWriter::Bytes() const {
  const auto* p = reinterpret_cast<const uint8_t*>(buffer_.data());
  return std::vector<uint8_t>(p, p + buffer_.size());
}

namespace {
// With 64 containers open, the next one inside them is refused.
constexpr size_t kMaxDepth = 64;

const char* KindName(MsgCursor::Kind k) {
  switch (k) {
    case MsgCursor::Kind::Nil: return "nil";
    case MsgCursor::Kind::Bool: return "bool";
    case MsgCursor::Kind::UInt:
    case MsgCursor::Kind::Int: return "int";
    case MsgCursor::Kind::Float: return "float";
    case MsgCursor::Kind::Str: return "str";
    case MsgCursor::Kind::Bin: return "bin";
    case MsgCursor::Kind::Ext: return "ext";
    case MsgCursor::Kind::Array: return "array";
    case MsgCursor::Kind::Map: return "map";
  }
  return "unknown";
}

// Collects the parser's events as tokens; containers get their end index when they close.
struct TokenVisitor : msgpack::null_visitor {
  std::vector<MsgCursor::Token>& tokens;
  const char* base;  // the body the parser walks
  // Holds indexes, not pointers, because tokens may reallocate while containers are still open.
  std::vector<size_t> open;
  std::string problem;
  TokenVisitor(std::vector<MsgCursor::Token>& t, const char* b) : tokens(t), base(b) {}

  bool Add(MsgCursor::Kind k) {
    MsgCursor::Token t;
    t.kind = k;
    tokens.push_back(std::move(t));
    // A plain value ends right after itself, so Skip treats it like a container without contents.
    tokens.back().end = static_cast<uint32_t>(tokens.size());
    return true;
  }
  bool visit_nil() { return Add(MsgCursor::Kind::Nil); }
  bool visit_boolean(bool v) {
    Add(MsgCursor::Kind::Bool);
    tokens.back().boolean = v;
    return true;
  }
  bool visit_positive_integer(uint64_t v) {
    Add(MsgCursor::Kind::UInt);
    tokens.back().u = v;
    return true;
  }
  bool visit_negative_integer(int64_t v) {
    Add(MsgCursor::Kind::Int);
    tokens.back().u = static_cast<uint64_t>(v);
    return true;
  }
  // Only the kind is kept: a float can be skipped but not read.
  bool visit_float32(float) { return Add(MsgCursor::Kind::Float); }
  bool visit_float64(double) { return Add(MsgCursor::Kind::Float); }
  bool visit_str(const char* v, uint32_t size) {
    // Stores a position instead of a copy. In the body 92 01 A2 68 69 the text "hi" gets
    // textOffset 3 and textSize 2.
    Add(MsgCursor::Kind::Str);
    // An empty str may come without a pointer into the body.
    if (size > 0) tokens.back().textOffset = static_cast<uint32_t>(v - base);
    tokens.back().textSize = size;
    return true;
  }
  bool visit_bin(const char*, uint32_t) { return Add(MsgCursor::Kind::Bin); }
  bool visit_ext(const char*, uint32_t) { return Add(MsgCursor::Kind::Ext); }
  bool Start(MsgCursor::Kind k, uint32_t n) {
    if (open.size() >= kMaxDepth) {
      problem = "nesting too deep";
      return false;
    }
    Add(k);
    tokens.back().count = n;
    open.push_back(tokens.size() - 1);
    return true;
  }
  bool End() {
    // For [1, [2, 3], 4] the tokens are array, 1, array, 2, 3, 4. The inner array at index 2 gets
    // end 5, the outer one end 6.
    tokens[open.back()].end = static_cast<uint32_t>(tokens.size());
    open.pop_back();
    return true;
  }
  bool start_array(uint32_t n) { return Start(MsgCursor::Kind::Array, n); }
  bool end_array() { return End(); }
  bool start_map(uint32_t n) { return Start(MsgCursor::Kind::Map, n); }
  bool end_map() { return End(); }
  void parse_error(size_t, size_t at) { problem = "malformed value at byte " + std::to_string(at); }
  void insufficient_bytes(size_t, size_t at) { problem = "body ends inside a value at byte " + std::to_string(at); }
};
}  // namespace

MsgCursor::MsgCursor(std::span<const uint8_t> body, size_t maxBytes) {
  if (body.empty()) throw DecodeError("empty body");
  // Token offsets and indexes are 32 bits: no limit reaches past them.
  maxBytes = std::min<size_t>(maxBytes, std::numeric_limits<uint32_t>::max());
  if (body.size() > maxBytes)
    throw DecodeError("body of " + std::to_string(body.size()) + " bytes is over the limit of " + std::to_string(maxBytes) +
                      " bytes");
  // Texts are cut from this copy later, so the caller's bytes need not outlive the constructor.
  body_.assign(reinterpret_cast<const char*>(body.data()), body.size());
  const char* data = body_.data();
  size_t off = 0;
  TokenVisitor visitor(tokens_, data);
  // Each pass parses one top-level value, since a body may hold several in a row.
  while (off < body.size()) {
    size_t before = off;
    bool complete = false;
    try {
      complete = msgpack::parse(data, body.size(), off, visitor);
    } catch (const std::exception& e) {
      visitor.problem = e.what();
    }
    if (!complete) {
      // Containers left open end with the last value read.
      for (size_t idx : visitor.open) tokens_[idx].end = static_cast<uint32_t>(tokens_.size());
      visitor.open.clear();
      // Not thrown here: Next adds it to its message once the readable tokens are used up.
      brokenTail_ = visitor.problem.empty() ? "unreadable bytes" : visitor.problem;
      break;
    }
    // Without progress in the body the loop would never end.
    if (off <= before) break;
  }
  if (tokens_.empty()) throw DecodeError("no value in the body: " + brokenTail_);
}

// Only looks; callers advance pos_ after the kind has been accepted.
const MsgCursor::Token& MsgCursor::Next(const char* expected) const {
  if (pos_ >= tokens_.size())
    throw DecodeError(std::string("read past the end of the body (expected ") + expected + ")" +
                      (brokenTail_.empty() ? "" : "; " + brokenTail_));
  return tokens_[pos_];
}

// The position counts tokens, headers included, and is not a byte offset.
static DecodeError Mismatch(const char* expected, const MsgCursor::Token& t, size_t pos) {
  return DecodeError(std::string("expected ") + expected + " but found " + KindName(t.kind) + " at value " +
                     std::to_string(pos));
}

uint32_t MsgCursor::ReadArrayHeader() {
  const auto& t = Next("array");
  if (t.kind != Kind::Array) throw Mismatch("array", t, pos_);
  ++pos_;
  return t.count;
}

uint32_t MsgCursor::ReadMapHeader() {
  const auto& t = Next("map");
  if (t.kind != Kind::Map) throw Mismatch("map", t, pos_);
  ++pos_;
  return t.count;
}

int64_t MsgCursor::ReadInt64() {
  const auto& t = Next("int");
  if (t.kind == Kind::UInt) {
    // 9223372036854775807 still passes; one more is refused before pos_ moves.
    if (t.u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
      throw DecodeError("integer does not fit 64 bits at value " + std::to_string(pos_));
    ++pos_;
    return static_cast<int64_t>(t.u);
  }
  if (t.kind == Kind::Int) {
    ++pos_;
    return t.i();
  }
  throw Mismatch("int", t, pos_);
}

int32_t MsgCursor::ReadInt32() {
  size_t at = pos_;
  int64_t v = ReadInt64();
  if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) {
    // ReadInt64 has already stepped over the value, so the position is put back before throwing,
    // for example on 2147483648.
    pos_ = at;
    throw DecodeError("integer does not fit 32 bits at value " + std::to_string(at));
  }
  return static_cast<int32_t>(v);
}

bool MsgCursor::ReadBool() {
  const auto& t = Next("bool");
  if (t.kind != Kind::Bool) throw Mismatch("bool", t, pos_);
  ++pos_;
  return t.boolean;
}

Text MsgCursor::ReadText() {
  const auto& t = Next("str");
  if (t.kind == Kind::Nil) {
    ++pos_;
    return std::nullopt;
  }
  if (t.kind != Kind::Str) throw Mismatch("str", t, pos_);
  ++pos_;
  return body_.substr(t.textOffset, t.textSize);
}

bool MsgCursor::IsNil() const { return Next("a value").kind == Kind::Nil; }

bool MsgCursor::TryReadNil() {
  if (!IsNil()) return false;
  ++pos_;
  return true;
}

void MsgCursor::Skip() {
  Next("a value to skip");
  // For a container this jumps over its contents too; one cut short by damage ends at the last
  // token.
  pos_ = tokens_[pos_].end;
}

}  // namespace velmora
