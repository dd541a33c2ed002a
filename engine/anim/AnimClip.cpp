/*
 * Turns JSON into keyframed clips, samples them at a given time and writes the blended result onto
 * a tree of game objects. Parsing sorts keyframes and events by time, and both sampling and event
 * collection rely on that order. Sampling yields a pose whose flag bits say which values count.
 * The rig gathers poses in one slot per part path: flags are cleared first, clips are mixed from
 * the bottom up, and the result is applied last. Slots outlive the frame, so a found part is not
 * searched for again while it lives, and an unchanged attachment is not set again.
 */
#include "engine/anim/AnimClip.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>

#include "engine/core/GameObject.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Graphic.h"

namespace engine {

namespace {

// The size and type checks come first because indexing past the end is undefined on a const array
// and get<float> throws on a non-number. On false, `out` is untouched, so the caller's inherited
// value survives.
bool ReadVec2(const nlohmann::json& j, glm::vec2& out) {
  if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) return false;
  out = {j[0].get<float>(), j[1].get<float>()};
  return true;
}

bool ReadColor(const nlohmann::json& j, Color& out) {
  if (!j.is_array() || (j.size() != 3 && j.size() != 4)) return false;
  for (const auto& v : j)
    if (!v.is_number()) return false;
  // Three components mean an opaque colour: [1, 0, 0] becomes (1, 0, 0, 1).
  out = Color(j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j.size() == 4 ? j[3].get<float>() : 1.f);
  return true;
}

// Reads the keyframes of one part; false with the reason in `error`.
bool ReadFrames(const nlohmann::json& frames, float duration, AnimPartTimeline& part, std::string& error) {
  // The comma operator sets the reason and then yields false, here and in the returns below. A
  // failure can leave `part` partly filled, so callers must discard it.
  if (!frames.is_array()) return error = "\"frames\" is not an array", false;
  AnimKeyframe prev;
  for (const auto& f : frames) {
    if (!f.is_object()) return error = "a keyframe is not an object", false;
    // Each keyframe starts as a copy of the one written before it, so properties it leaves out
    // carry over. With no earlier keyframe they take the struct's defaults, such as scale 1 and
    // white.
    AnimKeyframe k = prev;
    // Attachment and easing are not inherited. An attachment is stored only where it is named,
    // since Sample looks back for the last one; an ease belongs to the one segment that starts
    // here.
    k.attachment.reset();
    k.ease = Ease::Linear;
    k.step = false;
    auto t = f.find("time");
    if (t == f.end() || !t->is_number()) return error = "a keyframe has no \"time\"", false;
    // A time beyond the clip lands on its end: 1.5 in a clip of duration 1 becomes 1. FromJson has
    // already refused negative durations, which std::clamp needs for a valid range.
    k.time = std::clamp(t->get<float>(), 0.f, duration);
    if (auto p = f.find("position"); p != f.end()) {
      if (!ReadVec2(*p, k.position)) return error = "\"position\" is not [x, y]", false;
      part.keyed |= kAnimPosition;
    }
    if (auto s = f.find("scale"); s != f.end()) {
      // A single number scales both axes alike: 2 becomes (2, 2).
      if (s->is_number()) k.scale = glm::vec2(s->get<float>());
      else if (!ReadVec2(*s, k.scale)) return error = "\"scale\" is neither a number nor [x, y]", false;
      part.keyed |= kAnimScale;
    }
    if (auto r = f.find("rotation"); r != f.end()) {
      if (!r->is_number()) return error = "\"rotation\" is not a number", false;
      k.rotation = r->get<float>();
      part.keyed |= kAnimRotation;
    }
    if (auto c = f.find("color"); c != f.end()) {
      if (!ReadColor(*c, k.color)) return error = "\"color\" is not [r, g, b(, a)]", false;
      part.keyed |= kAnimColor;
    }
    auto a = f.find("attachment");
    // "sprite" is consulted only when "attachment" is absent; if both are given, "attachment"
    // wins.
    if (a == f.end()) a = f.find("sprite");
    if (a != f.end()) {
      // Null is stored as an empty name, which Apply takes as "hide". An empty string in the JSON
      // is refused, so null is the one way to ask for it.
      if (a->is_null()) k.attachment = std::string();
      else if (a->is_string() && !a->get<std::string>().empty()) k.attachment = a->get<std::string>();
      else return error = "\"attachment\" is neither a sprite name nor null", false;
      part.keyed |= kAnimAttachment;
    }
    if (auto e = f.find("ease"); e != f.end()) {
      const std::string name = e->is_string() ? e->get<std::string>() : std::string();
      if (name == "Step") {
        // The ease stays Linear but has no effect, because Sample holds the segment's start values
        // when `step` is set.
        k.step = true;
      } else {
        k.ease = EaseFromName(name);
        if (k.ease == Ease::Unset) return error = "unknown ease \"" + name + "\"", false;
      }
    }
    part.frames.push_back(k);
    prev = k;
  }
  // Inheritance above followed the written order; only now are the frames put in time order. The
  // stable sort keeps keyframes with equal times as written, so two of them at 0.5 make a jump
  // from the first to the second.
  std::stable_sort(part.frames.begin(), part.frames.end(),
                   [](const AnimKeyframe& x, const AnimKeyframe& y) { return x.time < y.time; });
  return true;
}

}  // namespace

// Times before the first keyframe give its values and times after the last give the last one's;
// between them the segment containing t is eased. The returned attachment points into this
// timeline's keyframes, so it must not be used after they change or go away.
AnimPose AnimPartTimeline::Sample(float t) const {
  AnimPose pose;
  pose.keyed = keyed;
  if (frames.empty()) {
    // With no keyframes there is nothing to set, so the flags are cleared and Mix leaves the part
    // alone.
    pose.keyed = 0;
    return pose;
  }
  // The attachment: the last keyframe at or before t that names one, else the first named.
  for (const auto& k : frames) {
    if (!k.attachment) continue;
    if (k.time <= t) {
      pose.attachment = &*k.attachment;
    } else {
      // Reached when t lies before the first named attachment. If the only name is at 0.4,
      // sampling at 0.1 already shows it.
      if (!pose.attachment) pose.attachment = &*k.attachment;
      break;
    }
  }
  auto set = [&](const AnimKeyframe& k) {
    pose.position = k.position;
    pose.scale = k.scale;
    pose.rotation = k.rotation;
    pose.color = k.color;
  };
  if (t <= frames.front().time) {
    set(frames.front());
    return pose;
  }
  for (size_t i = 1; i < frames.size(); ++i) {
    const AnimKeyframe& a = frames[i - 1];
    const AnimKeyframe& b = frames[i];
    // A time equal to b's belongs to the next segment. With frames at 0, 0.5, 0.5 and 1, sampling
    // at 0.5 skips both middle frames as ends and starts from the second of them.
    if (t >= b.time) continue;
    const float span = b.time - a.time;
    // For frames at 0.2 and 0.6, t = 0.3 gives f = 0.25 before easing. The test on `span` keeps
    // the division away from zero.
    float f = span > 0.f ? (t - a.time) / span : 1.f;
    f = a.step ? 0.f : EaseEvaluate(a.ease, f);
    pose.position = a.position + (b.position - a.position) * f;
    pose.scale = a.scale + (b.scale - a.scale) * f;
    // Angles are blended as plain numbers, not along the shorter arc: 350 to 10 passes through 180
    // at half way. Write 370 to turn onward by 20 degrees.
    pose.rotation = a.rotation + (b.rotation - a.rotation) * f;
    pose.color = Color(a.color.r + (b.color.r - a.color.r) * f, a.color.g + (b.color.g - a.color.g) * f,
                       a.color.b + (b.color.b - a.color.b) * f, a.color.a + (b.color.a - a.color.a) * f);
    return pose;
  }
  set(frames.back());
  return pose;
}

// Builds the clip in a local value, so the caller gets a complete clip or none. `error` may be
// null, and it is written only on failure.
std::optional<AnimClip> AnimClip::FromJson(const std::string& name, const nlohmann::json& j, std::string* error) {
  std::string why;
  auto fail = [&](const std::string& reason) -> std::optional<AnimClip> {
    if (error) *error = reason;
    return std::nullopt;
  };
  if (!j.is_object()) return fail("not an object");
  AnimClip clip;
  clip.name = name;
  auto d = j.find("duration");
  if (d == j.end() || !d->is_number() || d->get<float>() < 0.f) return fail("no \"duration\" of zero or more");
  clip.duration = d->get<float>();
  if (auto frames = j.find("frames"); frames != j.end()) {
    AnimPartTimeline root;
    if (!ReadFrames(*frames, clip.duration, root, why)) return fail(why);
    // An empty "frames" array adds no root part, so Part("") then returns nullptr.
    if (!root.frames.empty()) clip.parts.push_back(std::move(root));
  }
  if (auto parts = j.find("parts"); parts != j.end()) {
    if (!parts->is_object()) return fail("\"parts\" is not an object");
    for (auto it = parts->begin(); it != parts->end(); ++it) {
      // The empty path is reserved for the top-level "frames", so the root cannot be described
      // twice. Descendant paths are relative and may not start with a slash.
      if (it.key().empty() || it.key().front() == '/') return fail("a part has no path");
      if (!it.value().is_object() || !it.value().contains("frames")) return fail("part \"" + it.key() + "\" has no frames");
      AnimPartTimeline part;
      part.path = it.key();
      if (!ReadFrames(it.value()["frames"], clip.duration, part, why)) return fail("part \"" + it.key() + "\": " + why);
      clip.parts.push_back(std::move(part));
    }
  }
  if (auto events = j.find("events"); events != j.end()) {
    if (!events->is_array()) return fail("\"events\" is not an array");
    for (const auto& e : *events) {
      if (!e.is_object() || !e.contains("time") || !e["time"].is_number() || !e.contains("name") || !e["name"].is_string())
        return fail("an event lacks \"time\" or \"name\"");
      AnimEvent ev;
      // An event placed after the end is moved onto it, so a play head that reaches the end still
      // passes it.
      ev.time = std::clamp(e["time"].get<float>(), 0.f, clip.duration);
      ev.name = e["name"].get<std::string>();
      // The payload values are optional, and one of the wrong type is ignored and leaves the
      // default. A fractional number given as "int" leaves 0.
      if (auto v = e.find("int"); v != e.end() && v->is_number_integer()) ev.intValue = v->get<int>();
      if (auto v = e.find("float"); v != e.end() && v->is_number()) ev.floatValue = v->get<float>();
      if (auto v = e.find("string"); v != e.end() && v->is_string()) ev.stringValue = v->get<std::string>();
      clip.events.push_back(std::move(ev));
    }
    // ForEventsBetween stops at the first event past its range, so the list must be ordered.
    // Events at the same time fire as written.
    std::stable_sort(clip.events.begin(), clip.events.end(),
                     [](const AnimEvent& x, const AnimEvent& y) { return x.time < y.time; });
  }
  return clip;
}

const AnimPartTimeline* AnimClip::Part(const std::string& path) const {
  for (const auto& p : parts)
    if (p.path == path) return &p;
  return nullptr;
}

// The pointer refers to a name held by the clip's own keyframes and is valid only while they stay
// unchanged. An empty name means null was keyed.
const std::string* AnimClip::SpriteAt(float t) const {
  const AnimPartTimeline* root = Part("");
  if (!root || !(root->keyed & kAnimAttachment)) return nullptr;
  return root->Sample(t).attachment;
}

// Returns the one shared resolver by reference, so assigning to the result installs it for every
// rig that is given none. Until then it is an empty function, which Apply tests before calling.
SpriteResolver& DefaultSpriteResolver() {
  static SpriteResolver resolver;
  return resolver;
}

// ---- rig ----

namespace {

// Reads the part's current values as the bottom layer for Mix. `keyed` stays 0, and a part with
// neither a Graphic nor a SpriteRenderer reads as white.
AnimPose ReadPose(GameObject& go) {
  AnimPose p;
  const Transform& tr = go.transform();
  p.position = {tr.localPosition().x, tr.localPosition().y};
  p.scale = {tr.localScale().x, tr.localScale().y};
  p.rotation = tr.localEulerAngles().z;
  if (auto* g = go.GetComponent<Graphic>()) p.color = g->color();
  else if (auto* sr = go.GetComponent<SpriteRenderer>()) p.color = sr->color;
  return p;
}

Color LerpColor(const Color& a, const Color& b, float f) {
  return Color(a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f, a.a + (b.a - a.a) * f);
}

}  // namespace

// The handle is cached by path alone, so a rig must serve one root, or be Reset before it serves
// another. A part that was missing or has been destroyed is searched for again on the next call.
GameObject* AnimRig::Resolve(GameObject& root, const std::string& path, Slot& slot) {
  if (path.empty()) return &root;
  if (GameObject* go = slot.object.GetAlive()) return go;
  GameObject* go = root.Find(path);
  slot.object = Ref<GameObject>(go);
  return go;
}

// Only the properties the clip keys are touched. With a lower clip's x at 10, this clip's at 20
// and alpha 0.25, the slot ends at 12.5.
void AnimRig::Mix(GameObject& root, const AnimClip& clip, float t, float alpha) {
  if (alpha <= 0.f) return;
  alpha = std::min(alpha, 1.f);
  for (const AnimPartTimeline& part : clip.parts) {
    Slot& slot = slots_[part.path];
    GameObject* go = Resolve(root, part.path, slot);
    if (!go) continue;
    const AnimPose s = part.Sample(t);
    AnimPose& p = slot.pose;
    // What lies below this clip: an earlier clip's value this frame, else the part as it stands.
    const AnimPose below = ReadPose(*go);
    auto base = [&](uint8_t bit) { return (p.keyed & bit) != 0; };
    if (s.keyed & kAnimPosition) p.position = glm::mix(base(kAnimPosition) ? p.position : below.position, s.position, alpha);
    if (s.keyed & kAnimScale) p.scale = glm::mix(base(kAnimScale) ? p.scale : below.scale, s.scale, alpha);
    if (s.keyed & kAnimRotation) p.rotation = glm::mix(base(kAnimRotation) ? p.rotation : below.rotation, s.rotation, alpha);
    if (s.keyed & kAnimColor) p.color = LerpColor(base(kAnimColor) ? p.color : below.color, s.color, alpha);
    // Attachments cannot be blended: the clip's one shows once it weighs at least half.
    uint8_t bits = s.keyed & static_cast<uint8_t>(~kAnimAttachment);
    if ((s.keyed & kAnimAttachment) && s.attachment && (alpha >= 0.5f || !base(kAnimAttachment))) {
      // The name is copied into the slot because the sampled pointer belongs to the clip; the pose
      // then points at the slot's copy, which the map keeps at a fixed address.
      slot.attachment = *s.attachment;
      p.attachment = &slot.attachment;
      bits |= kAnimAttachment;
    }
    p.keyed |= bits;
  }
}

// Writes only keyed properties and keeps what a 2D clip does not describe: the z of position and
// scale, and the x and y angles.
void AnimRig::Apply(GameObject& root, const SpriteResolver& resolver) {
  for (auto& [path, slot] : slots_) {
    const AnimPose& p = slot.pose;
    if (!p.keyed) continue;
    GameObject* go = Resolve(root, path, slot);
    if (!go) continue;
    Transform& tr = go->transform();
    if (p.keyed & kAnimPosition) {
      glm::vec3 lp = tr.localPosition();
      tr.SetLocalPosition({p.position.x, p.position.y, lp.z});
    }
    if (p.keyed & kAnimScale) tr.SetLocalScale({p.scale.x, p.scale.y, tr.localScale().z});
    if (p.keyed & kAnimRotation) {
      glm::vec3 e = tr.localEulerAngles();
      e.z = p.rotation;
      tr.SetLocalEulerAngles(e);
    }
    if (p.keyed & kAnimColor) {
      if (auto* g = go->GetComponent<Graphic>()) {
        if (!(g->color() == p.color)) g->SetColor(p.color);
      } else if (auto* sr = go->GetComponent<SpriteRenderer>()) {
        sr->color = p.color;
      }
    }
    // The sprite is resolved and set only when the name differs from the one last applied. A
    // sprite changed elsewhere therefore stays until the attachment changes or the rig is Reset.
    if ((p.keyed & kAnimAttachment) && p.attachment && slot.shown != *p.attachment) {
      slot.shown = *p.attachment;
      if (p.attachment->empty()) {
        if (go != &root) go->SetActive(false);  // the animated object itself never hides itself
        // Attachment is the last property handled, so skipping to the next part loses nothing.
        continue;
      }
      if (go != &root && !go->activeSelf()) go->SetActive(true);
      const SpriteResolver& r = resolver ? resolver : DefaultSpriteResolver();
      std::shared_ptr<Sprite> sprite = r ? r(*p.attachment) : nullptr;
      if (auto* img = go->GetComponent<UIImage>()) {
        img->SetSprite(std::move(sprite));
      } else {
        auto* sr = go->GetComponent<SpriteRenderer>();
        if (!sr) sr = go->AddComponent<SpriteRenderer>();
        sr->SetSprite(std::move(sprite));
      }
    }
  }
}

// A step covers the times after `before` up to and including `after`, so consecutive steps neither
// miss nor repeat an event on their shared edge.
void AnimClip::EventsCrossed(float before, float after, bool loop, std::vector<AnimEvent>& out) const {
  if (events.empty() || after <= before) return;
  auto collect = [&](float from, float to, bool includeFrom) {
    ForEventsBetween(from, to, includeFrom, [&](const AnimEvent& ev) { out.push_back(ev); });
  };
  const float d = duration;
  if (!loop || d <= 0.f) {
    // The end is capped at the duration, so a finished clip fires nothing more. A looping clip of
    // zero length also comes here, and its events at 0 fire on the first step.
    collect(before, std::min(after, d), before <= 0.f);
    return;
  }
  const int first = static_cast<int>(std::floor(before / d));
  // The cap bounds the work of a huge jump in time; loops beyond it give no events.
  const int last = std::min(static_cast<int>(std::floor(after / d)), first + 1000);
  for (int k = first; k <= last; ++k) {
    const float base = static_cast<float>(k) * d;
    const float from = std::max(0.f, before - base);
    const float to = std::min(d, after - base);
    if (to < from) continue;
    // With duration 1, going from 0.9 to 2.1 collects (0.9, 1], then [0, 1], then [0, 0.1]. The
    // start counts only when this step crosses it: a step that begins exactly at 1.0 leaves out
    // time 0, because the step that ended there took it.
    collect(from, to, from <= 0.f && (base > before || before <= 0.f));
  }
}

void ApplyClipPose(GameObject& go, const AnimClip& clip, float t, const SpriteResolver& resolver, AnimRig& rig) {
  rig.Begin();
  rig.Mix(go, clip, t, 1.f);
  rig.Apply(go, resolver);
}

}  // namespace engine
