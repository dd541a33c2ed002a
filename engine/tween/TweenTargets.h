#pragma once
// Typed tweens on engine objects. Each is linked to its target through a weak handle: once the
// target is destroyed the tween stops silently. Each is tagged with the target's instance id, so
// TweenManager::KillByTarget(TargetId(obj)) kills the tweens of one object.
#include <glm/glm.hpp>

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"

namespace engine {

uint64_t TargetId(const Object* o);

using FloatTween = std::shared_ptr<Tweener<float>>;
using Vec3Tween = std::shared_ptr<Tweener<glm::vec3>>;
using Vec2Tween = std::shared_ptr<Tweener<glm::vec2>>;
using Vec4Tween = std::shared_ptr<Tweener<glm::vec4>>;

enum class Axis { X = 0, Y = 1, Z = 2 };

// Positions.
Vec3Tween MoveTo(Transform* t, glm::vec3 end, float duration);       // world
Vec3Tween LocalMoveTo(Transform* t, glm::vec3 end, float duration);  // local
FloatTween MoveAxisTo(Transform* t, Axis axis, float end, float duration);
FloatTween LocalMoveAxisTo(Transform* t, Axis axis, float end, float duration);
// Scale.
Vec3Tween ScaleTo(Transform* t, glm::vec3 end, float duration);
Vec3Tween ScaleTo(Transform* t, float uniformEnd, float duration);
FloatTween ScaleAxisTo(Transform* t, Axis axis, float end, float duration);
// Z rotation in degrees, not wrapped: from the current angle to `endDegrees` the long way if asked
// (0 to -360 turns a full circle).
FloatTween RotateZTo(Transform* t, float endDegrees, float duration);
// A decaying random shake of the local position around its rest point; ends exactly at rest.
Vec3Tween ShakePosition(Transform* t, float duration, glm::vec3 strength, int vibrato = 10,
                        float randomness = 90.f);
Vec3Tween ShakeScale(Transform* t, float duration, glm::vec3 strength, int vibrato = 10);

// A plain float from -> to with an update callback (for custom values).
FloatTween FloatFromTo(float from, float to, float duration, std::function<void(float)> onValue);
std::shared_ptr<Tweener<int>> IntFromTo(int from, int to, float duration, std::function<void(int)> onValue);

// Links any tween to an object's life (and tags it for KillByTarget).
void LinkTo(Tween* tween, const Object* target);

}  // namespace engine
