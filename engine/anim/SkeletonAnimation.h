#pragma once
// Stand-in for skeletal animation: named animations with durations on numbered tracks, set and
// queued, looping or not, with complete events and a time scale. The "skeleton" is the object
// itself: the animations are keyframed clips (AnimClip) that move it and swap its sprite.
//
// Description (JSON): {"animations": {"idle": <clip>, "win": <clip>, ...}}
//
//   auto* anim = go->AddComponent<engine::SkeletonAnimation>();
//   anim->LoadDescription(text);
//   anim->SetAnimation(0, "win", false);
//   anim->AddAnimation(0, "idle", true, 0.f);        // after "win" ends
//   anim->onComplete += [](engine::TrackEntry& e) { ... };
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimClip.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace engine {

struct TrackEntry {
  int trackIndex = 0;
  std::string animation;
  float duration = 0.f;
  bool loop = false;
  float timeScale = 1.f;
  float trackTime = 0.f;  // seconds since the entry started (not wrapped)
  float delay = 0.f;      // queued entries: start time relative to the previous entry's start
  int completedLoops = 0;
  // Fired each time the entry reaches the end of its animation (every loop for looping ones).
  Event<TrackEntry&> complete;
  // Time within the animation.
  float AnimationTime() const;
  bool IsComplete() const { return completedLoops > 0; }
};

class SkeletonAnimation : public Component {
 public:
  // Replaces the animations; false (and a log line, the old set kept) when the text is not valid.
  bool LoadDescription(const std::string& jsonText);
  bool LoadDescription(const nlohmann::json& doc);
  bool HasAnimation(const std::string& name) const { return clips_.count(name) != 0; }
  // Duration of a named animation; 0 when unknown.
  float AnimationDuration(const std::string& name) const;
  std::vector<std::string> AnimationNames() const;

  // Starts an animation at once on a track, dropping what played and what was queued there.
  // Unknown names log and give nullptr.
  std::shared_ptr<TrackEntry> SetAnimation(int track, const std::string& name, bool loop);
  // Queues an animation after the last one of the track. delay > 0: seconds after the previous
  // entry started; delay <= 0: the previous entry's duration plus delay. On an empty track it
  // starts like SetAnimation (after `delay` seconds when positive).
  std::shared_ptr<TrackEntry> AddAnimation(int track, const std::string& name, bool loop, float delay);
  std::shared_ptr<TrackEntry> GetCurrent(int track) const;
  void ClearTrack(int track);
  void ClearTracks();

  float timeScale = 1.f;
  SpriteResolver spriteResolver;  // empty: DefaultSpriteResolver()
  // Fired for every entry that completes (after the entry's own event).
  Event<TrackEntry&> onComplete;

  // Advances every track by dt (scaled by timeScale) and applies the pose. Update calls it with
  // the frame's delta.
  void Advance(float dt);

  void Update() override;

 private:
  struct Track {
    std::shared_ptr<TrackEntry> current;
    std::vector<std::shared_ptr<TrackEntry>> queue;
    float waitBeforeFirst = 0.f;  // a queued first entry on an empty track waits this long
  };
  std::shared_ptr<TrackEntry> MakeEntry(int track, const std::string& name, bool loop);
  void ApplyPose();
  std::map<std::string, AnimClip> clips_;
  std::map<int, Track> tracks_;
  std::string lastSprite_;
};

}  // namespace engine
