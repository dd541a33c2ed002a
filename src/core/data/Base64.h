#pragma once
// Standard Base64 (RFC 4648 alphabet, "=" padding, no line breaks).
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "src/core/data/Bytes.h"

namespace Base64 {

std::string Encode(std::span<const std::uint8_t> bytes);
// Strict: a length that is not a multiple of 4, a character outside the alphabet, or padding
// anywhere but at the end gives none.
std::optional<Bytes> Decode(std::string_view text);

}  // namespace Base64
