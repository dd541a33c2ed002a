#include "engine/anim/AnimClip.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/render/Renderer.h"

namespace engine {

namespace {
bool ReadVec2(const nlohmann::json& j, glm::vec2& out) {
  if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) return false;
  out = {j[0].get<float>(), j[1].get<float>()};
  return true;
}
}  // namespace

std::optional<AnimClip> AnimClip::FromJson(const std::string& name, const nlohmann::json& j) {
  if (!j.is_object()) return std::nullopt;
  AnimClip clip;
  clip.name = name;
  auto d = j.find("duration");
  if (d == j.end() || !d->is_number() || d->get<float>() < 0.f) return std::nullopt;
  clip.duration = d->get<float>();
  auto frames = j.find("frames");
  if (frames != j.end()) {
    if (!frames->is_array()) return std::nullopt;
    AnimKeyframe prev;
    for (const auto& f : *frames) {
      if (!f.is_object()) return std::nullopt;
      AnimKeyframe k = prev;
      k.sprite.reset();
      auto t = f.find("time");
      if (t == f.end() || !t->is_number()) return std::nullopt;
      k.time = std::clamp(t->get<float>(), 0.f, clip.duration);
      if (auto s = f.find("sprite"); s != f.end()) {
        if (!s->is_string()) return std::nullopt;
        k.sprite = s->get<std::string>();
      }
      if (auto p = f.find("position"); p != f.end() && !ReadVec2(*p, k.position)) return std::nullopt;
      if (auto s = f.find("scale"); s != f.end()) {
        if (!s->is_number()) return std::nullopt;
        k.scale = s->get<float>();
      }
      if (auto r = f.find("rotation"); r != f.end()) {
        if (!r->is_number()) return std::nullopt;
        k.rotation = r->get<float>();
      }
      clip.frames.push_back(k);
      prev = k;
    }
  }
  std::stable_sort(clip.frames.begin(), clip.frames.end(),
                   [](const AnimKeyframe& a, const AnimKeyframe& b) { return a.time < b.time; });
  return clip;
}

const std::string* AnimClip::SpriteAt(float t) const {
  const std::string* found = nullptr;
  for (const auto& k : frames) {
    if (k.time > t) break;
    if (k.sprite) found = &*k.sprite;
  }
  if (!found) {
    // Before the first keyframe: the first named sprite.
    for (const auto& k : frames)
      if (k.sprite) return &*k.sprite;
  }
  return found;
}

void AnimClip::PoseAt(float t, glm::vec2& position, float& scale, float& rotation) const {
  if (frames.empty()) return;
  if (t <= frames.front().time) {
    position = frames.front().position;
    scale = frames.front().scale;
    rotation = frames.front().rotation;
    return;
  }
  for (size_t i = 1; i < frames.size(); ++i) {
    const auto& a = frames[i - 1];
    const auto& b = frames[i];
    if (t <= b.time) {
      float span = b.time - a.time;
      float f = span > 0.f ? (t - a.time) / span : 1.f;
      position = a.position + (b.position - a.position) * f;
      scale = a.scale + (b.scale - a.scale) * f;
      rotation = a.rotation + (b.rotation - a.rotation) * f;
      return;
    }
  }
  position = frames.back().position;
  scale = frames.back().scale;
  rotation = frames.back().rotation;
}

SpriteResolver& DefaultSpriteResolver() {
  static SpriteResolver resolver;
  return resolver;
}

void ApplyClipPose(GameObject& go, const AnimClip& clip, float t, const SpriteResolver& resolver,
                   std::string* lastSprite) {
  if (clip.frames.empty()) return;
  glm::vec2 pos(0.f);
  float scale = 1.f, rot = 0.f;
  clip.PoseAt(t, pos, scale, rot);
  Transform& tr = go.transform();
  glm::vec3 lp = tr.localPosition();
  tr.SetLocalPosition({pos.x, pos.y, lp.z});
  tr.SetLocalScale(glm::vec3(scale));
  glm::vec3 e = tr.localEulerAngles();
  e.z = rot;
  tr.SetLocalEulerAngles(e);
  const std::string* name = clip.SpriteAt(t);
  if (!name || (lastSprite && *lastSprite == *name)) return;
  auto* sr = go.GetComponent<SpriteRenderer>();
  if (!sr) sr = go.AddComponent<SpriteRenderer>();
  const SpriteResolver& r = resolver ? resolver : DefaultSpriteResolver();
  sr->SetSprite(r ? r(*name) : nullptr);
  if (lastSprite) *lastSprite = *name;
}

}  // namespace engine
