#pragma once
// One JSON configuration document: parsed from a section's text, merged with later texts
// (remote values over packaged ones) and read by a path of keys.
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "src/core/config/GlboalConfigData.h"

class JsonConfigMerger {
 public:
  JsonConfigMerger() = default;
  // The root becomes Parse(text): none when the text is not a JSON object.
  explicit JsonConfigMerger(std::string_view text);

  // The JSON object of a text, or none (logged) when it is not a JSON object.
  static std::optional<nlohmann::json> Parse(std::string_view text);

  bool HasRoot() const { return root_ != nullptr; }
  // Merges a text into the root: missing members are added, objects merge member by member,
  // arrays and other values replace, nulls leave the root's value. Nothing when there is no root,
  // or the text is empty or does not parse.
  void MergeText(std::string_view text);

  // The root's member `key`, or none.
  GlboalConfigData Item(std::string_view key) const;
  // The node at a path of keys; an empty path or a missing step gives none.
  GlboalConfigData Get(const std::vector<std::string>& path) const;
  GlboalConfigData Get(std::initializer_list<std::string_view> path) const;

  // Overwrites same-kind members of `target` from `source`; members `target` lacks or holds with
  // another kind are left alone.
  static void MergeObjects(nlohmann::json* target, const nlohmann::json* source);
  // Logs an object's JSON text as information.
  static void LogJson(const nlohmann::json& object);

  // A shared view of the current document (none without root).
  std::shared_ptr<const nlohmann::json> Root() const { return root_; }

 private:
  template <typename It>
  GlboalConfigData GetRange(It begin, It end) const;

  std::shared_ptr<const nlohmann::json> root_;
};
