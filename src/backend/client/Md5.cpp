#include "src/backend/client/Md5.h"

#include "src/core/data/Md5.h"

namespace velmora {

std::string Md5Hex(std::string_view text) { return HexLower(Md5Of(text)); }

std::string MaskUserId(std::string_view userId) {
  if (userId.empty()) return "<none>";
  return "md5:" + Md5Hex(userId);
}

}  // namespace velmora
