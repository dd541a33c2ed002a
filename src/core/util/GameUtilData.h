#pragma once
// GameUtil: layer texts, the character filter, list equality, per-platform resources, digests,
// folding and deep copies.
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Strings.h"
#include "src/core/Log.h"
#include "src/core/data/Bytes.h"
#include "src/core/data/ProtoSerializer.h"
#include "src/core/util/LayerEmptyRow.h"

namespace GameUtil {

// "layer:count" pieces joined by ","; the layer in the text is 1-based. The first piece for a layer
// wins; a piece's missing or bad numbers read as 0 (the layer then as the first layer).
template <class Row = LayerEmptySpec>
std::vector<Row> ParseLayerInfoList(std::string_view text) {
  std::vector<Row> rows;
  if (text.empty()) return rows;
  try {
    for (std::string_view piece : engine::strings::Split(text, ',')) {
      if (piece.empty()) continue;
      auto parts = engine::strings::Split(piece, ':');
      std::int32_t layer = engine::strings::ParseInt32(parts[0], engine::strings::Blanks::Trim).value_or(0);
      layer = layer <= 1 ? 0 : layer - 1;  // compared before subtracting: the lowest int32 stays defined
      const std::int32_t count =
          parts.size() > 1 ? engine::strings::ParseInt32(parts[1], engine::strings::Blanks::Trim).value_or(0) : 0;
      bool seen = false;
      for (const Row& r : rows)
        if (r.layer() == layer) seen = true;
      if (seen) continue;
      Row row{};
      row.set_layer(layer);
      row.set_count(count);
      rows.push_back(std::move(row));
    }
  } catch (const std::exception& e) {
    Log::InfoFormat("_str2LayerInfoList 异常，str:{0} msg:{1}", std::string(text), std::string(e.what()));
  }
  return rows;
}

template <class Row = LayerEmptySpec>
std::string FormatLayerInfoList(const std::vector<Row>& rows) {
  std::string out;
  for (const Row& r : rows) {
    if (!out.empty()) out.push_back(',');
    out += std::to_string(static_cast<long long>(r.layer()) + 1) + ":" + std::to_string(r.count());
  }
  return out;
}
// Rows held by pointer: none rows are skipped.
template <class Row>
std::string FormatLayerInfoList(const std::vector<const Row*>& rows) {
  std::vector<Row> plain;
  for (const Row* r : rows)
    if (r) plain.push_back(*r);
  return FormatLayerInfoList(plain);
}

// The allowed sets of names: A = digits, Latin letters and the blank; B = A and ·~!@#$%^&*()-_=+;:'"\|,<.>/?
extern const std::u32string kAllowedSetA;
extern const std::u32string kAllowedSetB;

// The text without the characters outside the chosen set; `allAllowed` tells whether nothing was removed.
std::string StripDisallowedChars(std::string_view text, bool& allAllowed, bool useSetB);

// Two none lists are equal, one none list is unequal; then counts, then elements by their equality
// (none elements: equal to none only).
template <class T>
bool ListEquals(const std::vector<T>* a, const std::vector<T>* b) {
  if (!a || !b) return !a && !b;
  if (a->size() != b->size()) return false;
  for (size_t i = 0; i < a->size(); ++i) {
    const T& x = (*a)[i];
    const T& y = (*b)[i];
    if constexpr (std::is_pointer_v<T> || requires { x.get(); bool(x); }) {
      if (!x || !y) {
        if (static_cast<bool>(x) != static_cast<bool>(y)) return false;
        continue;
      }
      if (!(*x == *y)) return false;
    } else {
      if (!(x == y)) return false;
    }
  }
  return true;
}
template <class T>
bool ListEquals(const std::vector<T>& a, const std::vector<T>& b) {
  return ListEquals(&a, &b);
}

// The packaged resource "<folder>/android/<name>", else "<folder>/<name>".
std::optional<Bytes> LoadPlatformResource(std::string_view folder, std::string_view name);
std::optional<std::string> LoadPlatformResourceText(std::string_view folder, std::string_view name);

// 32 lower-case hex digits of the MD5 digest.
std::string Md5Hex(std::span<const std::uint8_t> bytes);
std::string Md5HexOfText(std::string_view text);  // UTF-8 bytes of the text

// The UTF-8 bytes folded by XOR onto the first 8, read as a little-endian integer.
std::int64_t FoldToInt64(std::string_view text);

// An independent copy made by serialising and reading back (protobuf messages, or JSON values).
template <class T>
T DeepClone(const T& value) {
  if constexpr (std::is_base_of_v<google::protobuf::MessageLite, T>) {
    return ProtoSerializer::Deserialize<T>(ProtoSerializer::Serialize(value));
  } else {
    return nlohmann::json::parse(nlohmann::json(value).dump()).template get<T>();
  }
}

// For each direct subfolder of `root` with a "templates" folder: the callback with the subfolder's
// name and every file in that folder and below it (sorted). Missing folders log "目录{0}不存在".
void ForEachTemplateFile(const std::filesystem::path& root,
                         const std::function<void(const std::string& folderName, const std::filesystem::path& file)>& callback);

}  // namespace GameUtil
