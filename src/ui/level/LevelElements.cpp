/*
 * Resolves a list of child paths to objects once and afterwards serves them by index through
 * references that read as null when the object is gone. A path that fails leaves its slot empty,
 * so later indexes keep their meaning and callers need only a null check.
 */
#include "src/ui/level/LevelElements.h"

#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "src/core/Log.h"

bool HasElementKind(engine::GameObject* go, ElementKind kind) {
  if (!go) return false;
  const bool isRect = dynamic_cast<engine::RectTransform*>(&go->transform()) != nullptr;
  switch (kind) {
    case ElementKind::Rect: return isRect;
    case ElementKind::Button: return isRect && go->GetComponent<engine::UIImage>() != nullptr;
    case ElementKind::RichText: return go->GetComponent<engine::RichText>() != nullptr;
    case ElementKind::Image: return go->GetComponent<engine::UIImage>() != nullptr;
    case ElementKind::Object: return true;
  }
  return false;
}

void ElementBinder::Bind(std::span<const ElementPath> paths, const Finder& find, std::string_view owner) {
  // With three paths of which the second is missing, slot 1 stays empty and slot 2 still holds the
  // third child.
  objects_.assign(paths.size(), engine::Ref<engine::GameObject>());
  missing_.clear();
  wrongKinds_.clear();
  for (size_t i = 0; i < paths.size(); ++i) {
    engine::GameObject* go = find ? find(paths[i].path) : nullptr;
    if (!go) {
      missing_.emplace_back(paths[i].path);
      Log::ErrorFormat("{0}: no child {1}", std::string(owner), std::string(paths[i].path));
      continue;
    }
    // A child of the wrong kind is not stored, so its index reads as null just like a missing one.
    if (!HasElementKind(go, paths[i].kind)) {
      wrongKinds_.emplace_back(paths[i].path);
      Log::ErrorFormat("{0}: child {1} is not of its kind", std::string(owner), std::string(paths[i].path));
    }
    objects_[i] = go->ref();
  }
}

// The lists of missing and wrong-kind paths survive until the next Bind.
void ElementBinder::Forget() { objects_.clear(); }

engine::GameObject* ElementBinder::Object(int i) const {
  return i >= 0 && i < static_cast<int>(objects_.size()) ? objects_[static_cast<size_t>(i)].GetAlive() : nullptr;
}

engine::RectTransform* ElementBinder::Rect(int i) const {
  engine::GameObject* go = Object(i);
  return go ? dynamic_cast<engine::RectTransform*>(&go->transform()) : nullptr;
}

void ElementBinder::SetActive(int i, bool on) const {
  // Skips the call when the state already matches, so repeated refreshes do not toggle objects
  // needlessly.
  if (engine::GameObject* go = Object(i))
    if (go->activeSelf() != on) go->SetActive(on);
}
