#pragma once
#include <string>
#include <string_view>

namespace velmora {

// Lower-case hexadecimal MD5 of the UTF-8 bytes of `text` (the public form of a user id).
std::string Md5Hex(std::string_view text);
// The form in which a user id may appear in the log: never the id itself.
std::string MaskUserId(std::string_view userId);

}  // namespace velmora
