/*
 * Plays named clips on numbered tracks and blends them into one pose. A description is read into a
 * temporary and swapped in only when valid. SetAnimation and AddAnimation take an entry from
 * MakeEntry and either start it or queue it on its track. Advance then moves each track's current
 * entry, fires its events, switches to queued entries when their time comes, and ends with
 * ApplyPose. Handlers run in the middle of that pass and may change the tracks, so track state is
 * looked up again after they return.
 */
#include "engine/anim/SkeletonAnimation.h"

#include <cmath>
#include <iterator>

#include "engine/core/GameObject.h"
#include "engine/core/JsonText.h"
#include "engine/core/Logger.h"
#include "engine/core/Time.h"

namespace engine {

// With a duration of 2 and a trackTime of 5, a looping entry is at 1, and one that does not loop
// holds at 2. A zero duration is answered first, since fmod by zero gives NaN.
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

namespace {

// Holds the parsed result apart from the component, so a failure halfway leaves the loaded
// animations untouched.
struct Description {
  std::map<std::string, AnimClip> clips;
  std::map<std::pair<std::string, std::string>, float> mixes;
  float defaultMix = 0.f;
};

// Reads a description; false with the reason in `why`.
bool ReadDescription(const nlohmann::json& doc, Description& out, std::string& why) {
  auto anims = doc.is_object() ? doc.find("animations") : doc.end();
  if (!doc.is_object() || anims == doc.end() || !anims->is_object())
    return why = "description has no \"animations\" object", false;
  for (auto it = anims->begin(); it != anims->end(); ++it) {
    std::string reason;
    auto clip = AnimClip::FromJson(it.key(), it.value(), &reason);
    if (!clip) return why = "animation \"" + it.key() + "\" is malformed: " + reason, false;
    out.clips.emplace(it.key(), std::move(*clip));
  }
  if (auto d = doc.find("defaultMix"); d != doc.end()) {
    if (!d->is_number() || d->get<float>() < 0.f) return why = "\"defaultMix\" is not a time", false;
    out.defaultMix = d->get<float>();
  }
  if (auto m = doc.find("mix"); m != doc.end()) {
    if (!m->is_array()) return why = "\"mix\" is not an array", false;
    for (const auto& x : *m) {
      // Each key is checked with contains before it is read, because operator[] on a const object
      // must not be given a missing key.
      if (!x.is_object() || !x.contains("from") || !x["from"].is_string() || !x.contains("to") || !x["to"].is_string() ||
          !x.contains("duration") || !x["duration"].is_number() || x["duration"].get<float>() < 0.f)
        return why = "a mix needs \"from\", \"to\" and a \"duration\"", false;
      // When a pair is listed twice, the later duration wins.
      out.mixes[{x["from"].get<std::string>(), x["to"].get<std::string>()}] = x["duration"].get<float>();
    }
  }
  return true;
}

}  // namespace

bool SkeletonAnimation::CheckDescription(const nlohmann::json& doc, std::string* why) {
  Description d;
  std::string reason;
  if (ReadDescription(doc, d, reason)) return true;
  if (why) *why = reason;
  return false;
}

// On success this also discards mixes made with SetMix and stops all tracks without firing
// complete events, since their entries name animations of the old set. Pointers obtained from
// FindAnimation end with that set.
bool SkeletonAnimation::LoadDescription(const nlohmann::json& doc) {
  Description d;
  std::string why;
  if (!ReadDescription(doc, d, why)) {
    Logger::Write(LogLevel::Error, "SkeletonAnimation: " + why);
    return false;
  }
  clips_ = std::move(d.clips);
  mixes_ = std::move(d.mixes);
  defaultMix = d.defaultMix;
  tracks_.clear();
  rig_.Reset();
  return true;
}

bool SkeletonAnimation::LoadDescriptionFile(const std::filesystem::path& file) {
  // An empty optional means there is no file; a discarded document means the file is there but
  // does not parse.
  const std::optional<nlohmann::json> doc = ReadJsonFileIfPresent(file, false);
  if (!doc) {
    Logger::Write(LogLevel::Error, "SkeletonAnimation: no description at " + file.string());
    return false;
  }
  if (doc->is_discarded()) {
    Logger::Write(LogLevel::Error, "SkeletonAnimation: " + file.string() + " is not JSON");
    return false;
  }
  return LoadDescription(*doc);
}

float SkeletonAnimation::AnimationDuration(const std::string& name) const {
  auto it = clips_.find(name);
  return it == clips_.end() ? 0.f : it->second.duration;
}

// Names come out sorted, as the map keeps them.
std::vector<std::string> SkeletonAnimation::AnimationNames() const {
  std::vector<std::string> names;
  for (const auto& [n, c] : clips_) names.push_back(n);
  return names;
}

const AnimClip* SkeletonAnimation::FindAnimation(const std::string& name) const {
  auto it = clips_.find(name);
  return it == clips_.end() ? nullptr : &it->second;
}

// A pair set to 0 is still found by GetMix, so it forces a hard cut even when defaultMix is
// positive.
void SkeletonAnimation::SetMix(const std::string& from, const std::string& to, float duration) {
  mixes_[{from, to}] = std::max(0.f, duration);
}

float SkeletonAnimation::GetMix(const std::string& from, const std::string& to) const {
  auto it = mixes_.find({from, to});
  return it != mixes_.end() ? it->second : defaultMix;
}

std::shared_ptr<TrackEntry> SkeletonAnimation::MakeEntry(int track, const std::string& name, bool loop) {
  auto it = clips_.find(name);
  if (it == clips_.end()) {
    Logger::Write(LogLevel::Error, "SkeletonAnimation: unknown animation \"" + name + "\"");
    return nullptr;
  }
  std::shared_ptr<TrackEntry> e;
  // The loop variable must stay a reference: a copied shared_ptr would raise use_count to 2 and no
  // entry would ever look free. Whoever still holds an entry, be it a track, a fade or a caller,
  // keeps it from being reused.
  for (const std::shared_ptr<TrackEntry>& kept : entries_)
    if (kept.use_count() == 1) {
      e = kept;
      break;
    }
  if (e) {
    TrackEntry& r = *e;
    // Handlers left from the previous use would otherwise fire for the new animation. Fields added
    // to TrackEntry need a reset here, or an assignment below, too.
    r.complete.Clear();
    r.event.Clear();
    r.mixingFrom.reset();
    r.timeScale = 1.f;
    r.trackTime = 0.f;
    r.delay = 0.f;
    r.completedLoops = 0;
    r.alpha = 1.f;
    r.mixDuration = 0.f;
    r.mixTime = 0.f;
  } else {
    e = std::make_shared<TrackEntry>();
    // Past the limit, entries still work but are not kept; they are freed when their last holder
    // lets go.
    if (entries_.size() < kKeptEntries) entries_.push_back(e);
  }
  e->trackIndex = track;
  e->animation = name;  // the kept entry's string capacity is reused
  e->duration = it->second.duration;
  e->loop = loop;
  return e;
}

std::shared_ptr<TrackEntry> SkeletonAnimation::SetAnimation(int track, const std::string& name, bool loop) {
  // The entry is made before the track is touched, so an unknown name leaves the track playing as
  // it was.
  auto e = MakeEntry(track, name, loop);
  if (!e) return nullptr;
  Track& t = tracks_[track];
  t.queue.clear();
  t.waitBeforeFirst = 0.f;
  Start(t, e);
  // Pose at once, so the object does not show the old state until the next Update.
  ApplyPose();
  return e;
}

std::shared_ptr<TrackEntry> SkeletonAnimation::AddAnimation(int track, const std::string& name, bool loop, float delay) {
  auto e = MakeEntry(track, name, loop);
  if (!e) return nullptr;
  Track& t = tracks_[track];
  if (!t.current && t.queue.empty()) {
    if (delay > 0.f) {
      // With nothing to follow, the delay is counted down by Advance from waitBeforeFirst instead
      // of being compared with a previous entry's time.
      t.waitBeforeFirst = delay;
      t.queue.push_back(e);
    } else {
      Start(t, e);
      ApplyPose();
    }
    return e;
  }
  // An empty queue implies a current entry here, as the case with neither has returned above.
  const TrackEntry& prev = t.queue.empty() ? *t.current : *t.queue.back();
  // After an entry of duration 1, a delay of 0 gives 1 and -0.25 gives 0.75, which starts the next
  // one before the end. A looping entry is followed after one loop by the same rule.
  e->delay = delay > 0.f ? delay : std::max(0.f, prev.duration + delay);
  t.queue.push_back(e);
  return e;
}

std::shared_ptr<TrackEntry> SkeletonAnimation::GetCurrent(int track) const {
  auto it = tracks_.find(track);
  return it == tracks_.end() ? nullptr : it->second.current;
}

namespace {
// A template because Track is a private nested type that a free function cannot name; the
// argument's type is deduced instead.
template <class Track>
void Empty(Track& t) {
  t.current.reset();
  t.queue.clear();
  t.waitBeforeFirst = 0.f;
}
}  // namespace

// The pose last applied stays on the object until another ApplyPose, and no complete event is
// fired.
void SkeletonAnimation::ClearTrack(int track) {
  if (auto it = tracks_.find(track); it != tracks_.end()) Empty(it->second);
}

void SkeletonAnimation::ClearTracks() {
  for (auto& [id, t] : tracks_) Empty(t);
}

void SkeletonAnimation::Update() { Advance(Time::deltaTime()); }

void SkeletonAnimation::Start(Track& t, std::shared_ptr<TrackEntry> next) {
  std::shared_ptr<TrackEntry> prev = t.current;
  if (prev && next && prev != next) {
    const float mix = GetMix(prev->animation, next->animation);
    if (mix > 0.f) {
      // Cutting the older fade keeps the chain one entry deep, which is all ApplyPose reads, and
      // lets the older entry be reused.
      prev->mixingFrom.reset();  // a fade already under way ends here
      next->mixingFrom = prev;
      next->mixDuration = mix;
      next->mixTime = 0.f;
    }
  }
  t.current = std::move(next);
}

// The caller must hold a shared_ptr to the entry, since handlers may drop it from its track.
// Negative steps count as 0, so time never runs backwards.
void SkeletonAnimation::Move(TrackEntry& e, float step, bool fire) {
  const float before = e.trackTime;
  const float after = before + std::max(0.f, step);
  e.trackTime = after;
  if (!fire) return;
  const AnimClip* clip = FindAnimation(e.animation);
  // Keyed events: each fires once for every time the entry's time passes it. They are copied first:
  // a handler may load another description.
  std::vector<AnimEvent> due;
  if (clip) clip->EventsCrossed(before, after, e.loop, due);
  for (const AnimEvent& ev : due) {
    e.event.Invoke(e, ev);
    onEvent.Invoke(e, ev);
  }
  // Completion events for every end of the animation crossed in (before, after].
  if (e.duration > 0.f) {
    // For duration 2, going from 3 to 8.5 gives floor 1 and floor 4, so three completions, for the
    // ends at 4, 6 and 8. The small bias counts a quotient that rounding left just below a whole
    // number as having reached it.
    int endsBefore = static_cast<int>(std::floor(before / e.duration + 1e-6f));
    int endsAfter = static_cast<int>(std::floor(after / e.duration + 1e-6f));
    // An entry that does not loop has a single end, however far its time runs on.
    if (!e.loop) {
      endsBefore = before >= e.duration ? 1 : 0;
      endsAfter = after >= e.duration ? 1 : 0;
    }
    for (int k = endsBefore; k < endsAfter; ++k) {
      ++e.completedLoops;
      e.complete.Invoke(e);
      onComplete.Invoke(e);
    }
  } else if (e.completedLoops == 0 && !e.loop) {
    ++e.completedLoops;
    e.complete.Invoke(e);
    onComplete.Invoke(e);
  }
}

void SkeletonAnimation::Advance(float dt) {
  if (dt < 0.f) dt = 0.f;
  // The tracks in number order, found again by number after each one: a complete handler may set
  // or clear tracks. A track set during the pass past the last number waits for the next frame.
  if (tracks_.empty()) return;
  const int last = tracks_.rbegin()->first;
  for (auto nextTrack = tracks_.begin(); nextTrack != tracks_.end() && nextTrack->first <= last;) {
    const int id = nextTrack->first;
    nextTrack = tracks_.upper_bound(id);
    auto found = tracks_.find(id);
    if (found == tracks_.end()) continue;
    float left = dt * timeScale;
    if (!found->second.current) {
      Track& t = found->second;
      if (t.queue.empty()) continue;
      t.waitBeforeFirst -= left;
      if (t.waitBeforeFirst > 0.f) continue;
      // The time beyond the wait is played, not lost: a wait of 0.1 and a step of 0.25 start the
      // entry with 0.15 left.
      left = -t.waitBeforeFirst;
      t.waitBeforeFirst = 0.f;
      std::shared_ptr<TrackEntry> first = t.queue.front();
      t.queue.erase(t.queue.begin());
      Start(t, first);
    }
    // Move forward, switching to queued entries as their start comes, carrying the leftover.
    for (int guard = 0; guard < 64; ++guard) {
      auto it = tracks_.find(id);
      if (it == tracks_.end() || !it->second.current) break;
      // Holding cur and next here keeps MakeEntry from recycling them inside a handler, so the
      // identity checks after Move can be relied on.
      std::shared_ptr<TrackEntry> cur = it->second.current;
      std::shared_ptr<TrackEntry> next = it->second.queue.empty() ? nullptr : it->second.queue.front();
      const float before = cur->trackTime;
      // step is in the entry's own seconds, left and used are in the track's. With left 0.5,
      // timeScale 2 and a switch at 0.6, step is cut from 1 to 0.6, used is 0.3 and 0.2 goes to
      // the next entry.
      float step = left * cur->timeScale;
      const float switchAt = next ? next->delay : -1.f;
      const bool switching = next && before + step >= switchAt;
      // An entry queued late may already be past its start time; the step is then 0 and the switch
      // comes at once.
      if (switching) step = std::max(0.f, switchAt - before);
      // A stopped entry (timeScale 0) uses up all the time, which also avoids dividing by zero.
      const float used = cur->timeScale > 0.f ? step / cur->timeScale : left;
      // The entry fading out keeps its own clock (its events are not fired any more).
      if (std::shared_ptr<TrackEntry> from = cur->mixingFrom) {
        Move(*from, used * from->timeScale, false);
        // The fade runs on the track's seconds, so the entry's own timeScale does not stretch it.
        cur->mixTime += used;
        if (cur->mixTime >= cur->mixDuration) cur->mixingFrom.reset();
      }
      Move(*cur, step, true);
      if (!switching) break;
      auto again = tracks_.find(id);
      if (again == tracks_.end() || again->second.current != cur || again->second.queue.empty() ||
          again->second.queue.front() != next)
        break;  // a handler changed the track
      left = std::max(0.f, left - used);
      ApplyPose();  // the ending entry's last pose holds where the next one does not animate
      again = tracks_.find(id);
      if (again == tracks_.end() || again->second.queue.empty() || again->second.queue.front() != next) break;
      again->second.queue.erase(again->second.queue.begin());
      // The next entry starts at time 0; the following turn of the loop moves it by what is left.
      Start(again->second, next);
      if (left <= 0.f) break;
    }
  }
  ApplyPose();
}

void SkeletonAnimation::ApplyPose() {
  GameObject* go = gameObject();
  if (!go) return;
  // Tracks from the lowest up; within a track the entry fading out, then the one fading in.
  rig_.Begin();
  for (const auto& [id, t] : tracks_) {
    const TrackEntry* cur = t.current.get();
    if (!cur) continue;
    // The entry fading out is laid down at the current entry's alpha, not its own, and the current
    // one goes over it. At alpha 1 and 0.05 into a 0.2 fade, the new animation has weight 0.25.
    // The order matters, because each layer replaces part of what lies below.
    if (const TrackEntry* from = cur->mixingFrom.get())
      if (const AnimClip* c = FindAnimation(from->animation)) rig_.Mix(*go, *c, from->AnimationTime(), cur->alpha);
    if (const AnimClip* c = FindAnimation(cur->animation)) rig_.Mix(*go, *c, cur->AnimationTime(), cur->alpha * cur->MixAlpha());
  }
  rig_.Apply(*go, spriteResolver);
}

}  // namespace engine
