#pragma once
// A template: a JSON tree of named nodes that instantiates into GameObjects and components.
// Format (docs/assets.md):
//   {"format": 1, "class": "<root component class>", "root": <node>}
//   node: {"name": "...", "active": true, "layer": 0,
//          "transform": {"position": [x,y,z], "rotation": [x,y,z] (euler degrees), "scale": [x,y,z]}
//            or "rect": {"anchorMin": [x,y], "anchorMax": [x,y], "pivot": [x,y], "anchoredPosition": [x,y],
//                        "sizeDelta": [w,h], "rotation": [x,y,z], "scale": [x,y,z]},
//          "components": [{"class": "Name", "enabled": true, "fields": {"field": value, ...}}, ...],
//          "children": [<node>, ...]}
// The root node carries a component of the template's "class" (the view or widget class).
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"

class ComponentRegistry;

class PrefabTemplate {
 public:
  PrefabTemplate(std::string name, nlohmann::json doc) : name_(std::move(name)), doc_(std::move(doc)) {}

  // Parses and checks a template text; none (and a log line) when it is not a valid template.
  static std::shared_ptr<PrefabTemplate> Parse(std::string name, std::string_view text);
  static std::shared_ptr<PrefabTemplate> LoadFile(const std::filesystem::path& path);

  // Problems of a template document, empty when it is well formed. With a registry, component classes
  // that it does not know are problems too.
  static std::vector<std::string> Validate(const nlohmann::json& doc, const ComponentRegistry* registry = nullptr);

  const std::string& name() const { return name_; }
  const std::string& rootClass() const;
  const nlohmann::json& document() const { return doc_; }

  // Builds the tree under `parent` (nullptr: a root of the active scene). The tree is built inactive
  // and fields are set before the root takes its own active flag, so components Awake with their
  // fields in place. Unknown classes and fields are logged and skipped.
  engine::GameObject* Instantiate(engine::GameObject* parent = nullptr,
                                  const ComponentRegistry* registry = nullptr) const;

 private:
  std::string name_;
  nlohmann::json doc_;
};
