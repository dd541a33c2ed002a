#include "engine/anim/SkeletonAnimation.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/JsonText.h"
#include "engine/core/Logger.h"
#include "engine/core/Time.h"

namespace engine {

float TrackEntry::AnimationTime() const {
  if (duration <= 0.f) return 0.f;
  if (loop) return std::fmod(trackTime, duration);
  return trackTime < duration ? trackTime : duration;
}

bool SkeletonAnimation::LoadDescription(const std::string& jsonText) {
  nlohmann::json doc = ParseJson(jsonText, false);
  if (doc.is_discarded()) {
    Logger::Write(LogLevel::Error, "SkeletonAnimation: description is not JSON");
    return false;
  }
  return LoadDescription(doc);
}

bool SkeletonAnimation::LoadDescription(const nlohmann::json& doc) {
  auto anims = doc.is_object() ? doc.find("animations") : doc.end();
  if (!doc.is_object() || anims == doc.end() || !anims->is_object()) {
    Logger::Write(LogLevel::Error, "SkeletonAnimation: description has no \"animations\" object");
    return false;
  }
  std::map<std::string, AnimClip> clips;
  for (auto it = anims->begin(); it != anims->end(); ++it) {
    auto clip = AnimClip::FromJson(it.key(), it.value());
    if (!clip) {
      Logger::Write(LogLevel::Error, "SkeletonAnimation: animation \"" + it.key() + "\" is malformed");
      return false;
    }
    clips.emplace(it.key(), std::move(*clip));
  }
  clips_ = std::move(clips);
  tracks_.clear();
  lastSprite_.clear();
  return true;
}

float SkeletonAnimation::AnimationDuration(const std::string& name) const {
  auto it = clips_.find(name);
  return it == clips_.end() ? 0.f : it->second.duration;
}

std::vector<std::string> SkeletonAnimation::AnimationNames() const {
  std::vector<std::string> names;
  for (const auto& [n, c] : clips_) names.push_back(n);
  return names;
}

std::shared_ptr<TrackEntry> SkeletonAnimation::MakeEntry(int track, const std::string& name, bool loop) {
  auto it = clips_.find(name);
  if (it == clips_.end()) {
    Logger::Write(LogLevel::Error, "SkeletonAnimation: unknown animation \"" + name + "\"");
    return nullptr;
  }
  auto e = std::make_shared<TrackEntry>();
  e->trackIndex = track;
  e->animation = name;
  e->duration = it->second.duration;
  e->loop = loop;
  return e;
}

std::shared_ptr<TrackEntry> SkeletonAnimation::SetAnimation(int track, const std::string& name, bool loop) {
  auto e = MakeEntry(track, name, loop);
  if (!e) return nullptr;
  Track& t = tracks_[track];
  t.current = e;
  t.queue.clear();
  t.waitBeforeFirst = 0.f;
  ApplyPose();
  return e;
}

std::shared_ptr<TrackEntry> SkeletonAnimation::AddAnimation(int track, const std::string& name, bool loop,
                                                            float delay) {
  auto e = MakeEntry(track, name, loop);
  if (!e) return nullptr;
  Track& t = tracks_[track];
  if (!t.current && t.queue.empty()) {
    if (delay > 0.f) {
      t.waitBeforeFirst = delay;
      t.queue.push_back(e);
    } else {
      t.current = e;
      ApplyPose();
    }
    return e;
  }
  const TrackEntry& prev = t.queue.empty() ? *t.current : *t.queue.back();
  e->delay = delay > 0.f ? delay : std::max(0.f, prev.duration + delay);
  t.queue.push_back(e);
  return e;
}

std::shared_ptr<TrackEntry> SkeletonAnimation::GetCurrent(int track) const {
  auto it = tracks_.find(track);
  return it == tracks_.end() ? nullptr : it->second.current;
}

void SkeletonAnimation::ClearTrack(int track) { tracks_.erase(track); }
void SkeletonAnimation::ClearTracks() { tracks_.clear(); }

void SkeletonAnimation::Update() { Advance(Time::deltaTime()); }

void SkeletonAnimation::Advance(float dt) {
  if (dt < 0.f) dt = 0.f;
  // The tracks in number order, found again by number after each one: a complete handler may set
  // or clear tracks. A track set during the pass past the last number waits for the next frame.
  if (tracks_.empty()) return;
  const int last = tracks_.rbegin()->first;
  for (auto next = tracks_.begin(); next != tracks_.end() && next->first <= last;) {
    const int id = next->first;
    next = tracks_.upper_bound(id);
    auto found = tracks_.find(id);
    if (found == tracks_.end()) continue;
    float left = dt * timeScale;
    if (!found->second.current) {
      Track& t = found->second;
      if (t.queue.empty()) continue;
      t.waitBeforeFirst -= left;
      if (t.waitBeforeFirst > 0.f) continue;
      left = -t.waitBeforeFirst;
      t.waitBeforeFirst = 0.f;
      t.current = t.queue.front();
      t.queue.erase(t.queue.begin());
    }
    // Move forward, switching to queued entries as their start comes, carrying the leftover.
    for (int guard = 0; guard < 64; ++guard) {
      auto it = tracks_.find(id);
      if (it == tracks_.end() || !it->second.current) break;
      std::shared_ptr<TrackEntry> cur = it->second.current;
      std::shared_ptr<TrackEntry> next = it->second.queue.empty() ? nullptr : it->second.queue.front();
      const float step = left * cur->timeScale;
      const float before = cur->trackTime;
      float after = before + step;
      float switchAt = next ? next->delay : -1.f;
      bool switching = next && after >= switchAt;
      if (switching) after = std::max(before, switchAt);
      cur->trackTime = after;
      // Completion events for every end of the animation crossed in (before, after].
      if (cur->duration > 0.f) {
        int endsBefore = static_cast<int>(std::floor(before / cur->duration + 1e-6f));
        int endsAfter = static_cast<int>(std::floor(after / cur->duration + 1e-6f));
        if (!cur->loop) {
          endsBefore = before >= cur->duration ? 1 : 0;
          endsAfter = after >= cur->duration ? 1 : 0;
        }
        for (int k = endsBefore; k < endsAfter; ++k) {
          ++cur->completedLoops;
          cur->complete.Invoke(*cur);
          onComplete.Invoke(*cur);
        }
      } else if (cur->completedLoops == 0 && (!cur->loop)) {
        ++cur->completedLoops;
        cur->complete.Invoke(*cur);
        onComplete.Invoke(*cur);
      }
      if (!switching) break;
      auto again = tracks_.find(id);
      if (again == tracks_.end() || again->second.current != cur || again->second.queue.empty() ||
          again->second.queue.front() != next)
        break;  // a handler changed the track
      const float used = cur->timeScale > 0.f ? (after - before) / cur->timeScale : left;
      left = std::max(0.f, left - used);
      again->second.current = next;
      again->second.queue.erase(again->second.queue.begin());
      if (left <= 0.f) break;
    }
  }
  ApplyPose();
}

void SkeletonAnimation::ApplyPose() {
  // The highest track with an entry decides the pose.
  for (auto it = tracks_.rbegin(); it != tracks_.rend(); ++it) {
    if (!it->second.current) continue;
    auto clip = clips_.find(it->second.current->animation);
    if (clip == clips_.end()) continue;
    ApplyClipPose(*gameObject(), clip->second, it->second.current->AnimationTime(), spriteResolver, &lastSprite_);
    return;
  }
}

}  // namespace engine
