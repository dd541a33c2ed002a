#pragma once
// Every request encodes itself and every response decodes itself, by position.
#include <cstdint>
#include <span>
#include <vector>

#include "src/backend/client/MsgCursor.h"
#include "src/backend/client/MsgWriter.h"
#include "src/backend/client/VelmoraConfig.h"

namespace velmora {

class ICustomSerialize {
 public:
  virtual ~ICustomSerialize() = default;
  virtual void Serialize(MsgWriter& writer) const = 0;
};

class ICustomDeserialize {
 public:
  virtual ~ICustomDeserialize() = default;
  virtual void Deserialize(MsgCursor& reader) = 0;
};

// The library's formatter: a request's body bytes, and a response read from body bytes.
struct CustomFormatter {
  static std::vector<uint8_t> Serialize(const ICustomSerialize& message) {
    MsgWriter writer;
    message.Serialize(writer);
    return writer.Bytes();
  }
  // Throws DecodeError when the bytes do not decode as T or are more than the reply limit.
  template <typename T>
  static T Deserialize(std::span<const uint8_t> bytes) {
    MsgCursor reader(bytes, VelmoraConfig::Get().MaxReplyBytes);
    T message;
    message.Deserialize(reader);
    return message;
  }
};

}  // namespace velmora
