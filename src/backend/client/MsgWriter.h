#pragma once
// Writes a request body: a bare sequence of MessagePack values, by position, with the msgpack
// packer. An absent text cannot be written: Str throws EncodeError.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include <msgpack.hpp>

#include "src/backend/client/Text.h"

namespace velmora {

class EncodeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class MsgWriter {
 public:
  MsgWriter() : packer_(buffer_) {}
  void Str(const Text& text, const char* name = "text");
  void Int(int64_t value) { packer_.pack_int64(value); }
  void Bool(bool value) { value ? packer_.pack_true() : packer_.pack_false(); }
  void Nil() { packer_.pack_nil(); }
  void ArrayHeader(uint32_t count) { packer_.pack_array(count); }
  void MapHeader(uint32_t count) { packer_.pack_map(count); }
  void Flush() {}
  std::vector<uint8_t> Bytes() const;

 private:
  msgpack::sbuffer buffer_;
  msgpack::packer<msgpack::sbuffer> packer_;
};

}  // namespace velmora
