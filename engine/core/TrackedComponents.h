#pragma once
// Lists of the components of a few kinds (renderers, cameras, lights) that are enabled on objects
// active in the hierarchy, kept as they are enabled and disabled, so that the renderer finds them
// without walking the scene every frame. The version changes whenever a list changes or the
// hierarchy's order may have (a parent, a sibling index or a scene changed), so a user that needs
// the lists in hierarchy order rebuilds that order only then.
#include <cstdint>
#include <vector>

namespace engine {

class Component;
class Scene;
class SceneManager;

enum class TrackedKind : uint8_t { None = 0, Renderer, Camera, Light };
inline constexpr int kTrackedKindCount = 4;

class TrackedComponents {
 public:
  TrackedComponents() = default;
  TrackedComponents(const TrackedComponents&) = delete;
  TrackedComponents& operator=(const TrackedComponents&) = delete;

  // In no particular order.
  const std::vector<Component*>& Of(TrackedKind kind) const { return lists_[static_cast<int>(kind)]; }
  uint64_t version() const { return version_; }
  void NoteHierarchyChange() { ++version_; }

  // The same components in hierarchy order (the scenes in their order, then the objects that
  // survive loads; parents before children, siblings and an object's components in order), sorted
  // again only when the version changed. Allocates nothing once its buffers have grown.
  const std::vector<Component*>& InOrder(TrackedKind kind, SceneManager& scenes);

  void Add(Component* c);
  void Remove(Component* c);

 private:
  void Order(SceneManager& scenes);

  std::vector<Component*> lists_[kTrackedKindCount];
  std::vector<Component*> ordered_[kTrackedKindCount];
  uint64_t version_ = 1;
  uint64_t orderedVersion_ = 0;
  // Sort keys: one path of numbers per component in one buffer.
  struct Key {
    Component* c;
    uint32_t first, count;
  };
  std::vector<Key> keys_;
  std::vector<uint32_t> paths_;
  std::vector<Scene*> scenes_;
};

}  // namespace engine
