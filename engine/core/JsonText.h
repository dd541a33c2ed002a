#pragma once
// Parsing JSON text that comes from outside the program (files, the store, the network) with its
// nesting bounded. Copying, comparing and printing a JSON value recurse once per level, so a
// value nested tens of thousands deep would overflow the stack long after it parsed; the parser
// refuses it instead.
//
//   nlohmann::json j = engine::ParseJson(text);            // throws nlohmann::json::exception
//   nlohmann::json d = engine::ParseJson(text, false);     // d.is_discarded() on any fault
//   if (auto j = engine::ReadJsonFileIfPresent(path)) ...  // nullopt when the file does not open
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

// Objects and arrays nested deeper than this are refused.
inline constexpr int kMaxJsonDepth = 256;

// The fault ParseJson throws for a value nested deeper than kMaxJsonDepth.
class JsonTooDeep : public nlohmann::json::exception {
 public:
  JsonTooDeep()
      : nlohmann::json::exception(
            599, ("[json.exception.too_deep.599] nesting deeper than " + std::to_string(kMaxJsonDepth) + " levels").c_str()) {}
};

template <typename Json = nlohmann::json>
Json ParseJson(std::string_view text, bool allowExceptions = true) {
  const auto bound = [](int depth, typename Json::parse_event_t event, Json&) {
    if (depth >= kMaxJsonDepth &&
        (event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start))
      throw JsonTooDeep();
    return true;
  };
  if (allowExceptions) return Json::parse(text.begin(), text.end(), bound);
  try {
    return Json::parse(text.begin(), text.end(), bound, false);
  } catch (const JsonTooDeep&) {
    return Json(Json::value_t::discarded);
  }
}

// The JSON document in the file at `path`, parsed as ParseJson does (throwing, or discarded on a
// fault when `allowExceptions` is false); nullopt when the file cannot be opened, so an absent
// optional file is no fault.
template <typename Json = nlohmann::json>
std::optional<Json> ReadJsonFileIfPresent(const std::filesystem::path& path, bool allowExceptions = true) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return ParseJson<Json>(text, allowExceptions);
}

}  // namespace engine
