#pragma once
// Small operations on scene objects, interface graphics, texts and lists used by every view.
#include <cmath>
#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Args.h"
#include "engine/core/GameObject.h"
#include "engine/render/Color.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "src/core/Port.h"

// Timed infinite items: answered by the timed-item manager of the player layer, which installs it
// (the inert default: no item is timed).
class TimedItemQuery {
 public:
  virtual ~TimedItemQuery() = default;
  virtual bool IsTimedItem(int itemId) { return false; }
};

namespace UIUtil {

// The object's first component of kind T (derived kinds included, destroyed ones not), or a new T.
template <class T>
T* GetOrAddComponent(engine::GameObject* go) {
  if (!go) return nullptr;
  if (T* c = go->GetComponent<T>()) return c;
  return go->AddComponent<T>();
}
template <class T>
T* GetOrAddComponentOfTransform(engine::Transform* t) {
  return t ? GetOrAddComponent<T>(t->gameObject()) : nullptr;
}
template <class T>
T* GetOrAddComponentOfComponent(engine::Component* c) {
  return c ? GetOrAddComponent<T>(c->gameObject()) : nullptr;
}
// The first component whose kind is exactly T (not a derived kind), or a new T.
template <class T>
T* GetOrAddExactComponent(engine::GameObject* go) {
  if (!go) return nullptr;
  for (auto& c : go->components())
    if (c && !c->IsDestroyed() && typeid(*c) == typeid(T)) return static_cast<T*>(c.get());
  return go->AddComponent<T>();
}

void SetLayer(engine::GameObject* go, int layer);
void SetLayerRecursive(engine::Transform* t, int layer);
bool GetMeshBounds(engine::GameObject* go, float& minX, float& maxX, float& minY, float& maxY, float& minZ, float& maxZ);
inline glm::vec3 WithX(glm::vec3 v, float x) { v.x = x; return v; }
inline glm::vec3 WithY(glm::vec3 v, float y) { v.y = y; return v; }
inline glm::vec3 WithZ(glm::vec3 v, float z) { v.z = z; return v; }

void SetAlpha(engine::Graphic* g, float alpha);
void SetAlphaUnclamped(engine::Graphic* g, float alpha);
void SetTextAlpha(engine::Text* t, float alpha);
engine::Color WithAlpha(engine::Color c, float alpha);
void SetMaskable(engine::MaskableGraphic* g, bool maskable);
void EnableBestFit(engine::Text* t);
void EnableAutoSize(engine::RichText* t);
// <font="font_en SDF" material="{1}">{0}</font>
std::string FontTag(std::string_view text, std::string_view materialName);
// A localised format ({0}-style) filled with arguments that may come from outside (player names,
// backend texts): text arguments are escaped so that they show as typed inside rich text. Empty
// arguments leave the format as it is.
std::string FormatWithOutsideArgs(const std::string& format, const engine::Args& args);

bool IsTimedItem(int itemId);
inline bool IsPreProp(int itemId) { return itemId >= 101 && itemId <= 103; }
inline bool IsProp(int itemId) { return itemId >= 201 && itemId <= 204; }
template <class E, class = std::enable_if_t<std::is_enum_v<E>>>
bool IsTimedItem(E id) { return IsTimedItem(static_cast<int>(id)); }
template <class E, class = std::enable_if_t<std::is_enum_v<E>>>
bool IsPreProp(E id) { return IsPreProp(static_cast<int>(id)); }
template <class E, class = std::enable_if_t<std::is_enum_v<E>>>
bool IsProp(E id) { return IsProp(static_cast<int>(id)); }
inline bool IsBetween7And12(int v) { return v >= 7 && v <= 12; }
inline bool ApproxEqual(float a, float b) { return std::fabs(a - b) < 0.000001f; }
void AppendRepeated(std::string& builder, std::string_view text, int n);
std::string ReplacePrefix(std::string_view text, std::string_view oldPrefix, std::string_view newPrefix);

template <class T>
T GetClamped(const std::vector<T>& list, int index) {
  if (list.empty()) return T{};
  if (index < 0) index = 0;
  if (index >= static_cast<int>(list.size())) index = static_cast<int>(list.size()) - 1;
  return list[index];
}

namespace detail {
template <class T>
void AppendValue(std::ostringstream& os, const T& v) {
  if constexpr (std::is_enum_v<T>) os << static_cast<std::underlying_type_t<T>>(v);
  else if constexpr (std::is_same_v<T, bool>) os << (v ? "True" : "False");
  else os << v;
}
}  // namespace detail

// "[a, b, c]"; a given builder is cleared and reused.
template <class T>
std::string ListToText(const std::vector<T>* list, std::string* builder = nullptr) {
  std::ostringstream os;
  os << "[";
  if (list)
    for (size_t i = 0; i < list->size(); ++i) {
      if (i) os << ", ";
      detail::AppendValue(os, (*list)[i]);
    }
  os << "]";
  if (builder) {
    *builder = os.str();
    return *builder;
  }
  return os.str();
}
template <class T>
std::string ListToText(const std::vector<T>& list, std::string* builder = nullptr) { return ListToText(&list, builder); }
template <class T>
std::string ArrayToText(const std::vector<T>* a, std::string* builder = nullptr) { return ListToText(a, builder); }
template <class T>
std::string ArrayToText(const std::vector<T>& a, std::string* builder = nullptr) { return ListToText(&a, builder); }

// (i, j) of the first repeated reference, or (-1, -1).
template <class T>
std::pair<int, int> FindDuplicatePair(const std::vector<T*>& list) {
  for (size_t i = 0; i < list.size(); ++i) {
    if (!list[i]) continue;
    for (size_t j = i + 1; j < list.size(); ++j)
      if (list[j] == list[i]) return {static_cast<int>(i), static_cast<int>(j)};
  }
  return {-1, -1};
}

}  // namespace UIUtil
