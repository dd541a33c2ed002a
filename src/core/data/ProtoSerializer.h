/*
 * Converts protobuf messages to byte buffers and back, refusing other types at compile time.
 */
#pragma once
// Protocol Buffers bytes of a record and back. Failures reach the caller as exceptions.
#include <google/protobuf/message_lite.h>

#include <span>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "src/core/data/Bytes.h"

class ProtoSerializer {
 public:
  template <class T>
  static Bytes Serialize(const T& record) {
    static_assert(std::is_base_of_v<google::protobuf::MessageLite, T>, "T must be a protobuf message");
    Bytes out(record.ByteSizeLong());
    // A message with no fields set can take zero bytes; the write is then skipped and the empty
    // buffer is the valid result.
    if (!out.empty() && !record.SerializeToArray(out.data(), static_cast<int>(out.size())))
      throw std::runtime_error("ProtoSerializer.Serialize failed, " + record.GetTypeName());
    return out;
  }

  template <class T>
  static T Deserialize(std::span<const std::uint8_t> bytes) {
    static_assert(std::is_base_of_v<google::protobuf::MessageLite, T>, "T must be a protobuf message");
    T record;
    // Zero bytes parse into a default record unless the message has required fields, so an empty
    // input is not by itself an error.
    if (!record.ParseFromArray(bytes.data(), static_cast<int>(bytes.size())))
      throw std::runtime_error("ProtoSerializer.Deserialize failed, not a " + record.GetTypeName() + " message");
    return record;
  }
};
