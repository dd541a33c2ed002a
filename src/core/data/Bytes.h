/*
 * Defines the shared byte buffer type and copies between it and text byte for byte, with no
 * encoding check.
 */
#pragma once
// Byte buffers of the data layer.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

inline Bytes ToBytes(std::string_view text) { return Bytes(text.begin(), text.end()); }
inline std::string ToText(std::span<const std::uint8_t> bytes) { return std::string(bytes.begin(), bytes.end()); }
