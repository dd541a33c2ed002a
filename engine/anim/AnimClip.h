#pragma once
// Keyframed 2D animation clips shared by SkeletonAnimation and Animator.
//
// A clip moves the parts of a rig: the animated object itself (path "") and any of its descendants
// by slash path. Each part has keyframes that set its local position, scale, z rotation, colour and
// attachment (the sprite it shows); each keyframe eases the segment that starts at it. A clip also
// carries named events at times.
//
// JSON form of one clip:
//   {"duration": 1.0,
//    "frames": [{"time": 0, "position": [0, 0], "scale": 1, "rotation": 0, "ease": "OutBack"}, ...],
//    "parts": {"lid": {"frames": [{"time": 0, "color": [1, 1, 1, 0], "attachment": "lid_open"}]}},
//    "events": [{"time": 0.2, "name": "burst", "int": 1, "float": 0.5, "string": "x"}]}
//   position [x, y]; scale a number or [x, y]; rotation in degrees; color [r, g, b] or [r, g, b, a];
//   "attachment" (or "sprite") a sprite name, or null to hide a descendant part; "ease" one of the
//   standard ease names or "Step" (hold until the next keyframe), Linear by default.
// A property is animated on a part only when one of its keyframes names it; a keyframe that leaves
// out a property the part animates keeps the previous keyframe's value.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/Ref.h"
#include "engine/render/Color.h"
#include "engine/render/Sprite.h"
#include "engine/tween/Ease.h"

namespace engine {

class GameObject;

// The properties a part's timeline animates (bit flags).
enum AnimProperty : uint8_t {
  kAnimPosition = 1,
  kAnimScale = 2,
  kAnimRotation = 4,
  kAnimColor = 8,
  kAnimAttachment = 16,
};

struct AnimKeyframe {
  float time = 0.f;
  glm::vec2 position{0.f};
  glm::vec2 scale{1.f};
  float rotation = 0.f;  // degrees about z
  Color color = Color::white();
  // Set when this keyframe changes the attachment; an empty name hides the part.
  std::optional<std::string> attachment;
  Ease ease = Ease::Linear;
  bool step = false;  // hold the values until the next keyframe
};

// The sampled values of one part; `keyed` says which of them the timeline sets.
struct AnimPose {
  uint8_t keyed = 0;
  glm::vec2 position{0.f};
  glm::vec2 scale{1.f};
  float rotation = 0.f;
  Color color = Color::white();
  const std::string* attachment = nullptr;  // the attachment in force (kAnimAttachment keyed)
};

struct AnimPartTimeline {
  std::string path;  // "" is the animated object itself
  uint8_t keyed = 0;
  std::vector<AnimKeyframe> frames;  // sorted by time
  AnimPose Sample(float t) const;
};

struct AnimEvent {
  float time = 0.f;
  std::string name;
  int intValue = 0;
  float floatValue = 0.f;
  std::string stringValue;
};

struct AnimClip {
  std::string name;
  float duration = 0.f;
  std::vector<AnimPartTimeline> parts;  // the root part (path "") first when it has keyframes
  std::vector<AnimEvent> events;        // sorted by time

  // Reads one clip; a malformed value gives nullopt and the reason in `error`.
  static std::optional<AnimClip> FromJson(const std::string& name, const nlohmann::json& j, std::string* error = nullptr);
  const AnimPartTimeline* Part(const std::string& path) const;
  // The root part's attachment in force at `t`, or nullptr.
  const std::string* SpriteAt(float t) const;
  // The events with a time in (from, to]; with `includeFrom` also those at `from` itself.
  template <class F>
  void ForEventsBetween(float from, float to, bool includeFrom, F&& fn) const {
    for (const AnimEvent& e : events) {
      if (e.time > to) break;
      if (e.time > from || (includeFrom && e.time == from)) fn(e);
    }
  }
  // The events passed when a play head moves from `before` to `after` seconds (not wrapped), in the
  // order they are passed: a looping clip passes each of its events once per loop. Events at time 0
  // count at the start (before <= 0) and at every loop's wrap.
  void EventsCrossed(float before, float after, bool loop, std::vector<AnimEvent>& out) const;
};

// Finds sprites by the names used in descriptions. The default resolver gives none; the game sets
// one that reads its catalogue, tests set their own.
using SpriteResolver = std::function<std::shared_ptr<Sprite>(const std::string& name)>;
SpriteResolver& DefaultSpriteResolver();

// Applies clips to the parts of one object: each frame, Begin, then Mix the clips from the lowest
// layer up (a clip's values replace what lies below by `alpha`: 1 replaces, 0.5 is half way), then
// Apply writes the values to the parts. Parts are found by path once and held by weak handles.
class AnimRig {
 public:
  void Begin() {
    for (auto& [path, s] : slots_) s.pose.keyed = 0;
  }
  void Mix(GameObject& root, const AnimClip& clip, float t, float alpha);
  void Apply(GameObject& root, const SpriteResolver& resolver);
  // Forgets the parts and the attachments shown (after a new description is loaded).
  void Reset() { slots_.clear(); }

 private:
  struct Slot {
    AnimPose pose;
    std::string attachment;  // what the pose's attachment points at, kept for this frame
    Ref<GameObject> object;
    std::optional<std::string> shown;  // the attachment last applied
  };
  GameObject* Resolve(GameObject& root, const std::string& path, Slot& slot);
  std::map<std::string, Slot> slots_;
};

// Applies one clip at time t to the object and its parts (no blending).
void ApplyClipPose(GameObject& go, const AnimClip& clip, float t, const SpriteResolver& resolver, AnimRig& rig);

}  // namespace engine
