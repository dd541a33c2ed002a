#pragma once
// Component classes by name, for building objects from templates (PrefabTemplate).
//
//   ComponentRegistry::Instance().Register<UIMainView>("UIMainView")
//       .Field("title", &UIMainView::title)          // bool, ints, floats, text, glm vectors, enums, vectors of these
//       .Setter("mode", [](UIMainView& v, const nlohmann::json& j) { v.SetMode(j.get<int>()); return true; });
//
// A library registers its classes from one function of its own (called at start-up by the app and by
// the asset packer, so that the packer can tell known template classes from unknown ones).
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "src/core/Singleton.h"

class ComponentRegistry : public Singleton<ComponentRegistry> {
 public:
  using Factory = std::function<engine::Component*(engine::GameObject&)>;
  // Sets one field from its JSON value; false when the value does not fit.
  using FieldSetter = std::function<bool(engine::Component&, const nlohmann::json&)>;

  struct ClassInfo {
    std::string name;
    Factory factory;
    std::map<std::string, FieldSetter, std::less<>> fields;
    // Registered as a stand-in (a placeholder view of a subsystem not built yet); registering the
    // class again clears it.
    bool standIn = false;
  };

  template <class T>
  class Builder {
   public:
    explicit Builder(ClassInfo& info) : info_(&info) {}
    // Binds a field name to a data member of T or of one of its bases.
    template <class M, class B>
    Builder& Field(std::string name, M B::*member) {
      static_assert(std::is_base_of_v<B, T>, "the field's class is T or a base of it");
      info_->fields[std::move(name)] = [member](engine::Component& c, const nlohmann::json& j) {
        auto* t = dynamic_cast<T*>(&c);
        return t && ComponentRegistry::FromJson(j, t->*member);
      };
      return *this;
    }
    // Binds a field name to a function.
    Builder& Setter(std::string name, std::function<bool(T&, const nlohmann::json&)> fn) {
      info_->fields[std::move(name)] = [fn = std::move(fn)](engine::Component& c, const nlohmann::json& j) {
        auto* t = dynamic_cast<T*>(&c);
        return t && fn(*t, j);
      };
      return *this;
    }

   private:
    ClassInfo* info_;
  };

  // Registers (or replaces) a class whose factory is AddComponent<T>().
  template <class T>
  Builder<T> Register(std::string name) {
    static_assert(std::is_base_of_v<engine::Component, T>, "Register needs a Component type");
    ClassInfo& info = classes_[name];
    info.name = name;
    info.factory = [](engine::GameObject& go) -> engine::Component* { return go.AddComponent<T>(); };
    info.fields.clear();
    info.standIn = false;
    return Builder<T>(info);
  }
  // Marks a registered class as a stand-in (see ClassInfo::standIn).
  void MarkStandIn(std::string_view name) {
    if (auto it = classes_.find(name); it != classes_.end()) it->second.standIn = true;
  }
  // Registers a class with a factory of its own (no fields).
  void RegisterFactory(std::string name, Factory factory);
  // Registers a name only: known to template checks (the asset packer), not instantiable.
  void Declare(std::string name);

  const ClassInfo* Find(std::string_view name) const;
  bool Has(std::string_view name) const { return Find(name) != nullptr; }
  std::vector<std::string> ClassNames() const;
  void Clear() { classes_.clear(); }

  // Adds a component of the class to the object; nullptr (and a log line) for an unknown class.
  engine::Component* Add(engine::GameObject& go, std::string_view className) const;
  // Sets a field of a component of the class; false (and a log line) when the field is unknown
  // or the value does not fit.
  bool SetField(engine::Component& c, std::string_view className, std::string_view field,
                const nlohmann::json& value) const;

  // Nodes with a "rect" block: the UI layer installs how such a node is made (with its rect transform)
  // and how the block is applied. Without them a rect node gets a plain transform placed at its
  // anchored position.
  using RectNodeFactory = std::function<engine::GameObject*(std::string name, engine::GameObject* parent)>;
  using RectApplier = std::function<void(engine::GameObject&, const nlohmann::json& rect)>;
  void SetRectNodeHandlers(RectNodeFactory factory, RectApplier apply) {
    rectFactory_ = std::move(factory);
    rectApply_ = std::move(apply);
  }
  const RectNodeFactory& rectNodeFactory() const { return rectFactory_; }
  const RectApplier& rectApplier() const { return rectApply_; }

  // JSON to field conversions used by Builder::Field.
  template <class M>
  static bool FromJson(const nlohmann::json& j, M& out) {
    if constexpr (std::is_same_v<M, bool>) {
      if (!j.is_boolean()) return false;
      out = j.get<bool>();
      return true;
    } else if constexpr (std::is_enum_v<M>) {
      if (!j.is_number_integer()) return false;
      out = static_cast<M>(j.get<long long>());
      return true;
    } else if constexpr (std::is_integral_v<M>) {
      if (!j.is_number_integer()) return false;
      out = j.get<M>();
      return true;
    } else if constexpr (std::is_floating_point_v<M>) {
      if (!j.is_number()) return false;
      out = j.get<M>();
      return true;
    } else if constexpr (std::is_same_v<M, std::string>) {
      if (!j.is_string()) return false;
      out = j.get<std::string>();
      return true;
    } else if constexpr (std::is_same_v<M, glm::vec2> || std::is_same_v<M, glm::vec3> || std::is_same_v<M, glm::vec4>) {
      constexpr int n = M::length();
      if (!j.is_array() || static_cast<int>(j.size()) != n) return false;
      M v{};
      for (int i = 0; i < n; ++i) {
        if (!j[static_cast<size_t>(i)].is_number()) return false;
        v[i] = j[static_cast<size_t>(i)].get<float>();
      }
      out = v;
      return true;
    } else if constexpr (requires { typename M::value_type; out.push_back(typename M::value_type{}); }) {
      if (!j.is_array()) return false;
      M v;
      for (const auto& e : j) {
        typename M::value_type x{};
        if (!FromJson(e, x)) return false;
        v.push_back(std::move(x));
      }
      out = std::move(v);
      return true;
    } else {
      static_assert(sizeof(M) == 0, "no JSON conversion for this field type; use Setter");
      return false;
    }
  }

 private:
  std::map<std::string, ClassInfo, std::less<>> classes_;
  RectNodeFactory rectFactory_;
  RectApplier rectApply_;
};
