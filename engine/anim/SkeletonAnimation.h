#pragma once
// 2D skeletal animation: named animations (AnimClip) that move, turn, scale, tint and swap the
// attachments of the object and its parts, played on numbered tracks: set at once or queued, looping
// or not, with complete and keyed events, a time scale, and mixing (a cross-fade over a set time)
// when one animation follows another on a track. Higher tracks are laid over lower ones, each
// replacing the properties it animates by its entry's alpha.
//
// Description (JSON), written under assets/anim/ and named from templates:
//   {"defaultMix": 0.1,
//    "mix": [{"from": "idle", "to": "open", "duration": 0.2}],
//    "animations": {"idle": <clip>, "win": <clip>, ...}}
//
//   auto* anim = go->AddComponent<engine::SkeletonAnimation>();
//   anim->LoadDescription(text);
//   anim->SetAnimation(0, "win", false);
//   anim->AddAnimation(0, "idle", true, 0.f);        // after "win" ends
//   anim->onComplete += [](engine::TrackEntry& e) { ... };
#include <algorithm>
#include <filesystem>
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
  float alpha = 1.f;        // how much the entry replaces what lies below it
  float mixDuration = 0.f;  // cross-fade from `mixingFrom` over this long
  float mixTime = 0.f;
  std::shared_ptr<TrackEntry> mixingFrom;  // the entry fading out while this one fades in
  // Fired each time the entry reaches the end of its animation (every loop for looping ones).
  Event<TrackEntry&> complete;
  // Fired once each time the entry's time passes a keyed event of its animation.
  Event<TrackEntry&, const AnimEvent&> event;
  // This entry's weight in its track's cross-fade: 0 when it starts mixing in, 1 once mixed.
  float MixAlpha() const { return mixDuration > 0.f ? std::min(1.f, mixTime / mixDuration) : 1.f; }
  // Time within the animation.
  float AnimationTime() const;
  bool IsComplete() const { return completedLoops > 0; }
};

class SkeletonAnimation : public Component {
 public:
  // Replaces the animations; false (and a log line, the old set kept) when the text is not valid.
  bool LoadDescription(const std::string& jsonText);
  bool LoadDescription(const nlohmann::json& doc);
  // Reads a description file (assets/anim/<name>.json once packed); false and a log line on a fault.
  bool LoadDescriptionFile(const std::filesystem::path& file);
  // Whether a description is valid, without loading it (the packer checks the authored files).
  static bool CheckDescription(const nlohmann::json& doc, std::string* why = nullptr);
  bool HasAnimation(const std::string& name) const { return clips_.count(name) != 0; }
  // Duration of a named animation; 0 when unknown.
  float AnimationDuration(const std::string& name) const;
  std::vector<std::string> AnimationNames() const;
  const AnimClip* FindAnimation(const std::string& name) const;

  // Cross-fade time when `to` follows `from` on a track (SetMix pairs first, then defaultMix).
  void SetMix(const std::string& from, const std::string& to, float duration);
  float GetMix(const std::string& from, const std::string& to) const;
  float defaultMix = 0.f;

  // Starts an animation at once on a track, dropping what played and what was queued there.
  // Unknown names log and give nullptr.
  std::shared_ptr<TrackEntry> SetAnimation(int track, const std::string& name, bool loop);
  // Queues an animation after the last one of the track. delay > 0: seconds after the previous
  // entry started; delay <= 0: the previous entry's duration plus delay. On an empty track it
  // starts like SetAnimation (after `delay` seconds when positive).
  std::shared_ptr<TrackEntry> AddAnimation(int track, const std::string& name, bool loop, float delay);
  std::shared_ptr<TrackEntry> GetCurrent(int track) const;
  // Drop what plays and what is queued. The tracks' lists stay allocated for the next entries.
  void ClearTrack(int track);
  void ClearTracks();

  float timeScale = 1.f;
  SpriteResolver spriteResolver;  // empty: DefaultSpriteResolver()
  // Fired for every entry that completes (after the entry's own event).
  Event<TrackEntry&> onComplete;
  // Fired for every keyed event of every track (after the entry's own event).
  Event<TrackEntry&, const AnimEvent&> onEvent;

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
  // A fresh entry: one of this component's earlier entries that nothing holds any more (its events
  // cleared, its fields reset), or a new one.
  std::shared_ptr<TrackEntry> MakeEntry(int track, const std::string& name, bool loop);
  // Makes `next` the current entry of the track, cross-fading from the one playing.
  void Start(Track& t, std::shared_ptr<TrackEntry> next);
  // Moves an entry's time forward by `step` (its own seconds), firing its events and completions.
  void Move(TrackEntry& e, float step, bool fire);
  void ApplyPose();
  std::map<std::string, AnimClip> clips_;
  std::map<std::pair<std::string, std::string>, float> mixes_;
  std::map<int, Track> tracks_;
  // Entries made so far, reused by MakeEntry once only this list holds them: an animation that
  // sets and queues its clips over and over allocates nothing once warm.
  std::vector<std::shared_ptr<TrackEntry>> entries_;
  static constexpr size_t kKeptEntries = 16;
  AnimRig rig_;
};

}  // namespace engine
