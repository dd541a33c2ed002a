#pragma once
// Bound children of the in-level interface's views and widgets, looked up once by slash path and
// checked for the kind their path's suffix names: "_rect" a rect transform, "_btn" a button (an
// image that takes the taps), "_tmpu" a rich text, "_img" and "_pro" an image (a bar's is filled),
// "_go" the plain object. A missing path or a child of the wrong kind is logged once and listed, so
// the view tests can check every template against what its class binds.
//
//   static constexpr ElementPath kPaths[] = {{"top_rect", ElementKind::Rect}, ...};
//   elements_.Bind(kPaths, [&](std::string_view p) { return root->Find(p); }, "UIGameView");
//   elements_.Get<engine::RichText>(TopLevelTmpu)->SetText("...");
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/RectTransform.h"

enum class ElementKind { Rect, Button, RichText, Image, Object };

struct ElementPath {
  std::string_view path;
  ElementKind kind;
};

// True when the object carries what the kind asks for.
bool HasElementKind(engine::GameObject* go, ElementKind kind);

class ElementBinder {
 public:
  using Finder = std::function<engine::GameObject*(std::string_view path)>;

  // Looks every path up (in order: element i is paths[i]) and checks its kind.
  void Bind(std::span<const ElementPath> paths, const Finder& find, std::string_view owner);
  void Forget();

  engine::GameObject* Object(int i) const;
  engine::RectTransform* Rect(int i) const;
  template <class T>
  T* Get(int i) const {
    engine::GameObject* go = Object(i);
    return go ? go->GetComponent<T>() : nullptr;
  }
  // Shows or hides the element's object.
  void SetActive(int i, bool on) const;

  const std::vector<std::string>& missing() const { return missing_; }
  const std::vector<std::string>& wrongKinds() const { return wrongKinds_; }

 private:
  std::vector<engine::Ref<engine::GameObject>> objects_;
  std::vector<std::string> missing_;
  std::vector<std::string> wrongKinds_;
};
