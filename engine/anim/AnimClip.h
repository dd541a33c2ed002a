#pragma once
// Keyframed clips shared by the animation stand-ins: each clip has a duration and keyframes that
// move, scale and turn the object and swap the sprite of its SpriteRenderer.
//
// JSON form of one clip:
//   {"duration": 1.0, "frames": [{"time": 0, "sprite": "idle_0", "position": [0, 0], "scale": 1,
//                                 "rotation": 0}, ...]}
// Position, scale and rotation are interpolated linearly between keyframes; the sprite switches at
// each keyframe that names one. Missing fields keep the value of the previous keyframe.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <nlohmann/json.hpp>

#include "engine/render/Sprite.h"

namespace engine {

class GameObject;

struct AnimKeyframe {
  float time = 0.f;
  std::optional<std::string> sprite;
  glm::vec2 position{0.f};
  float scale = 1.f;
  float rotation = 0.f;  // degrees about z
};

struct AnimClip {
  std::string name;
  float duration = 0.f;
  std::vector<AnimKeyframe> frames;  // sorted by time

  // Reads one clip; a malformed value gives nullopt (callers log it).
  static std::optional<AnimClip> FromJson(const std::string& name, const nlohmann::json& j);
  // The sprite name in force at `t` (the last keyframe at or before t that names one).
  const std::string* SpriteAt(float t) const;
  // Interpolated pose at `t`.
  void PoseAt(float t, glm::vec2& position, float& scale, float& rotation) const;
};

// Finds sprites by the names used in descriptions. The default resolver gives none; the game sets
// one that reads its catalogue, tests set their own.
using SpriteResolver = std::function<std::shared_ptr<Sprite>(const std::string& name)>;
SpriteResolver& DefaultSpriteResolver();

// Applies a clip's pose at time t to the object: local position (x, y; z kept), uniform local
// scale, z rotation, and the sprite of its SpriteRenderer (added when missing).
void ApplyClipPose(GameObject& go, const AnimClip& clip, float t, const SpriteResolver& resolver,
                   std::string* lastSprite);

}  // namespace engine
