#pragma once
// A text that may be absent. The backend format tells an absent text (nil on the wire, or a
// request that cannot be written) from an empty one, so the client keeps the difference.
#include <optional>
#include <string>

namespace velmora {

using Text = std::optional<std::string>;

inline bool IsNullOrEmpty(const Text& t) { return !t || t->empty(); }

}  // namespace velmora
