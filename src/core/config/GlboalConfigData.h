#pragma once
// One node of a JSON configuration document, read as an integer, a float, a text, a boolean
// or an array. A value without node (the shared empty value) reads as 0, 0, "", false and no array.
//
// A value keeps the document it points into alive, so it stays readable even after its section
// has been merged again (a merge builds a new document; old values keep seeing the old one).
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

class GlboalConfigData {
 public:
  GlboalConfigData() = default;
  // Wraps `node`, which must live inside the document owned by `document`.
  GlboalConfigData(std::shared_ptr<const nlohmann::json> document, const nlohmann::json* node);
  // Wraps a copy of a stand-alone node.
  static GlboalConfigData FromJson(nlohmann::json node);
  // The shared empty value.
  static const GlboalConfigData& Empty();

  bool IsNone() const { return node_ == nullptr; }
  bool IsObject() const { return node_ && node_->is_object(); }
  bool IsArray() const { return node_ && node_->is_array(); }
  const nlohmann::json* Node() const { return node_; }

  // The child for a key: on an array a key that reads as an integer selects that element (none when
  // outside the array); on an object the member of that name; anything else gives none.
  GlboalConfigData Item(std::string_view key) const;

  int GetInt() const;               // integer or float node (floats rounded, halves to even); else 0
  float GetFloat() const;           // integer or float node; else 0
  std::string GetString() const;    // integer, float or string node as text; else ""
  bool GetBool() const;             // boolean node; else false
  std::optional<std::vector<GlboalConfigData>> GetArray() const;  // array node; else none

 private:
  std::shared_ptr<const nlohmann::json> document_;
  const nlohmann::json* node_ = nullptr;
};
