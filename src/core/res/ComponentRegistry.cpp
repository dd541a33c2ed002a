/*
 * Keeps component classes by name and uses them to create components and set their fields from
 * JSON. Add runs a class's factory, and SetField then looks up the setter bound to that class and
 * field. Both go through Find, and both report failure by return value and log line.
 */
#include "src/core/res/ComponentRegistry.h"

#include "src/core/Log.h"

void ComponentRegistry::RegisterFactory(std::string name, Factory factory) {
  ClassInfo& info = classes_[name];
  info.name = std::move(name);
  info.factory = std::move(factory);
  // Replacing a class drops its old setters, so fields have to be bound after registration.
  info.fields.clear();
  info.standIn = false;
}

// The entry gets no factory, so Has finds it while Add refuses it. A class already registered
// keeps its factory and fields.
void ComponentRegistry::Declare(std::string name) {
  auto it = classes_.find(name);
  if (it != classes_.end()) return;
  ClassInfo& info = classes_[name];
  info.name = std::move(name);
}

const ComponentRegistry::ClassInfo* ComponentRegistry::Find(std::string_view name) const {
  auto it = classes_.find(name);
  return it == classes_.end() ? nullptr : &it->second;
}

std::vector<std::string> ComponentRegistry::ClassNames() const {
  std::vector<std::string> out;
  out.reserve(classes_.size());
  for (const auto& [name, info] : classes_) out.push_back(name);
  return out;
}

engine::Component* ComponentRegistry::Add(engine::GameObject& go, std::string_view className) const {
  const ClassInfo* info = Find(className);
  if (!info || !info->factory) {
    Log::ErrorFormat("ComponentRegistry.Add failed, unknown component class {0} on {1}", std::string(className), go.name);
    return nullptr;
  }
  return info->factory(go);
}

bool ComponentRegistry::SetField(engine::Component& c, std::string_view className, std::string_view field,
                                 const nlohmann::json& value) const {
  const ClassInfo* info = Find(className);
  if (!info) return false;
  auto it = info->fields.find(field);
  if (it == info->fields.end()) {
    Log::WarningFormat("ComponentRegistry.SetField, {0} has no field {1}", std::string(className), std::string(field));
    return false;
  }
  bool ok = false;
  try {
    // A setter may throw while converting a value; that counts as a bad value and does not stop
    // the caller.
    ok = it->second(c, value);
  } catch (const std::exception&) {
    ok = false;
  }
  if (!ok)
    Log::WarningFormat("ComponentRegistry.SetField, bad value for {0}.{1}: {2}", std::string(className),
                       std::string(field), value.dump());
  return ok;
}
