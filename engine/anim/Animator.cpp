/*
 * Runs a state machine over animation clips: it loads states and transitions from JSON, moves a
 * play head, and poses the object through the rig. Each change of state goes through Enter, which
 * resets the time, sets up or cancels a fade, poses at once and then tells listeners. A frame
 * advances the clocks, delivers the events passed, follows transitions and poses last, so the pose
 * shown belongs to the state finally reached. Play times are stored unwrapped and are folded into
 * the clip only when sampled.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/JsonText.h"
#include "engine/core/Logger.h"
#include "engine/core/Time.h"

namespace engine {

bool Animator::LoadDescription(const std::string& jsonText) {
  nlohmann::json doc = ParseJson(jsonText, false);
  if (doc.is_discarded()) {
    Logger::Write(LogLevel::Error, "Animator: description is not JSON");
    return false;
  }
  return LoadDescription(doc);
}

// Everything is parsed into locals and moved into the members only once all checks have passed, so
// a failed load leaves the running description as it was. Parameters set by SetBool are kept
// across a load.
bool Animator::LoadDescription(const nlohmann::json& doc) {
  auto fail = [](const std::string& why) {
    Logger::Write(LogLevel::Error, "Animator: " + why);
    return false;
  };
  if (!doc.is_object()) return fail("description is not an object");
  auto st = doc.find("states");
  if (st == doc.end() || !st->is_object() || st->empty()) return fail("description has no states");
  std::map<std::string, State> states;
  for (auto it = st->begin(); it != st->end(); ++it) {
    std::string why;
    auto clip = AnimClip::FromJson(it.key(), it.value(), &why);
    if (!clip) return fail("state \"" + it.key() + "\" is malformed: " + why);
    State s;
    s.clip = std::move(*clip);
    if (auto l = it.value().find("loop"); l != it.value().end() && l->is_boolean()) s.loop = l->get<bool>();
    states.emplace(it.key(), std::move(s));
  }
  std::vector<Transition> transitions;
  if (auto tr = doc.find("transitions"); tr != doc.end()) {
    if (!tr->is_array()) return fail("\"transitions\" is not an array");
    for (const auto& t : *tr) {
      if (!t.is_object() || !t.contains("from") || !t.contains("to") || !t["from"].is_string() || !t["to"].is_string())
        return fail("a transition lacks \"from\" or \"to\"");
      Transition x;
      x.from = t["from"].get<std::string>();
      x.to = t["to"].get<std::string>();
      // Only the target must exist, because Enter is given it without a further check. The source
      // may be "*", which matches from any state.
      if (!states.count(x.to)) return fail("transition to unknown state \"" + x.to + "\"");
      if (t.contains("bool") && t["bool"].is_string()) x.param = t["bool"].get<std::string>();
      if (t.contains("value") && t["value"].is_boolean()) x.value = t["value"].get<bool>();
      if (t.contains("exit") && t["exit"].is_boolean()) x.onExit = t["exit"].get<bool>();
      // The default is read further down, so a negative marker stands in until then; explicit
      // negative fades are refused, so it cannot clash. With a "defaultFade" of 0.2, a missing
      // fade becomes 0.2, while an explicit 0 stays a hard cut.
      x.fade = -1.f;  // the description's default
      if (auto f = t.find("fade"); f != t.end()) {
        if (!f->is_number() || f->get<float>() < 0.f) return fail("a transition's \"fade\" is not a time");
        x.fade = f->get<float>();
      }
      if (x.param.empty() && !x.onExit) return fail("a transition has no condition");
      transitions.push_back(std::move(x));
    }
  }
  float defaultFade = 0.f;
  if (auto f = doc.find("defaultFade"); f != doc.end()) {
    if (!f->is_number() || f->get<float>() < 0.f) return fail("\"defaultFade\" is not a time");
    defaultFade = f->get<float>();
  }
  for (auto& x : transitions)
    if (x.fade < 0.f) x.fade = defaultFade;
  // The map is sorted by name, so the fallback is the alphabetically first state, not the first
  // one written. It also applies when "default" names an unknown state.
  std::string def = states.begin()->first;
  if (auto d = doc.find("default"); d != doc.end() && d->is_string() && states.count(d->get<std::string>()))
    def = d->get<std::string>();
  states_ = std::move(states);
  transitions_ = std::move(transitions);
  defaultFade_ = defaultFade;
  fadingFrom_.clear();
  fadeDuration_ = 0.f;
  // Must come before Enter, which poses at once: the slots still remember parts and attachments
  // from the previous description.
  rig_.Reset();
  Enter(def, 0.f);
  return true;
}

// Entering the current state restarts it without a change notice. Listeners are called last, when
// state, time and pose are already in place, so a handler may itself start another state.
void Animator::Enter(const std::string& state, float time, float fade) {
  bool changed = current_ != state;
  if (fade > 0.f && !current_.empty()) {
    // A fade under way ends here: the state being left is what fades out now.
    fadingFrom_ = current_;
    // The outgoing state's name and time must be saved before they are overwritten below;
    // ApplyPose needs both to keep that clip running under the new one.
    fadingFromTime_ = time_;
    fadeTime_ = 0.f;
    fadeDuration_ = fade;
  } else {
    fadingFrom_.clear();
    fadeDuration_ = 0.f;
  }
  current_ = state;
  time_ = time;
  ApplyPose();
  if (changed) onStateChanged.Invoke(current_);
}

void Animator::Play(const std::string& state, float normalizedTime) {
  auto it = states_.find(state);
  if (it == states_.end()) {
    Logger::Write(LogLevel::Error, "Animator: unknown state \"" + state + "\"");
    return;
  }
  // Converts a fraction of the clip to seconds: 0.5 in a clip of 2 seconds starts at 1.
  Enter(state, normalizedTime * it->second.clip.duration);
}

void Animator::CrossFade(const std::string& state, float seconds) {
  if (!states_.count(state)) {
    Logger::Write(LogLevel::Error, "Animator: unknown state \"" + state + "\"");
    return;
  }
  // A negative time becomes 0, which Enter treats as a cut.
  Enter(state, 0.f, std::max(0.f, seconds));
}

void Animator::SetBool(const std::string& name, bool value) {
  bools_[name] = value;
  // An active animator reacts within this call, so the state may already have changed on return.
  // Otherwise the value is only stored, and the next Advance looks at it.
  if (isActiveAndEnabled()) CheckTransitions();
}

// A parameter that was never set reads as false, so a transition waiting for false can fire
// without any SetBool.
bool Animator::GetBool(const std::string& name) const {
  auto it = bools_.find(name);
  return it != bools_.end() && it->second;
}

// Not wrapped or capped: a looping clip of 1 second reads 2.5 after two and a half loops. With no
// known state or a clip of zero length it gives 1, as if finished.
float Animator::normalizedTime() const {
  auto it = states_.find(current_);
  if (it == states_.end() || it->second.clip.duration <= 0.f) return 1.f;
  return time_ / it->second.clip.duration;
}

void Animator::CheckTransitions() {
  // A few hops at most per call, so a cycle of always-true conditions cannot hang the frame.
  for (int hop = 0; hop < 8; ++hop) {
    auto st = states_.find(current_);
    if (st == states_.end()) return;
    // A looping state never counts as ended, so its exit transitions do not fire.
    const bool ended = !st->second.loop && time_ >= st->second.clip.duration;
    const Transition* hit = nullptr;
    for (const auto& t : transitions_) {
      if (t.from != "*" && t.from != current_) continue;
      // Without this, a "*" transition whose condition stays true would restart its own target on
      // every check. A transition that names its source may still lead back to it.
      if (t.to == current_ && t.from == "*") continue;
      if (!t.param.empty() && GetBool(t.param) != t.value) continue;
      if (t.onExit && !ended) continue;
      // The first match in the description's order wins. A parameter and an exit condition on the
      // same transition must both hold.
      hit = &t;
      break;
    }
    if (!hit) return;
    // The new state starts at 0; time past the old clip's end is not carried over. The next hop
    // looks the state up afresh, as a listener may have changed it.
    Enter(hit->to, 0.f, hit->fade);
  }
}

void Animator::Update() { Advance(Time::deltaTime()); }

void Animator::Advance(float dt) {
  if (states_.empty()) return;
  // A negative dt counts as no time. A step of 0 delivers no events, but transitions and the pose
  // are still handled below.
  const float step = dt > 0.f ? dt * speed : 0.f;
  const float before = time_;
  time_ += step;
  if (fadeDuration_ > 0.f) {
    // The outgoing clip keeps playing while it fades. The fade clock uses the same scaled step, so
    // at speed 2 a fade of 0.4 seconds takes 0.2.
    fadingFromTime_ += step;
    fadeTime_ += step;
    if (fadeTime_ >= fadeDuration_) fadingFrom_.clear(), fadeDuration_ = 0.f;
  }
  // The events are copied first and the state remembered: a handler may play another state.
  if (auto st = states_.find(current_); st != states_.end() && step > 0.f) {
    std::vector<AnimEvent> due;
    st->second.clip.EventsCrossed(before, time_, st->second.loop, due);
    const std::string state = current_;
    for (const AnimEvent& ev : due) onEvent.Invoke(state, ev);
  }
  // Runs after the events so that those at the very end of a clip are delivered before an exit
  // transition leaves it.
  CheckTransitions();
  ApplyPose();
}

namespace {
// Folds a running time into the clip: with duration 1, a time of 2.5 gives 0.5 when looping and 1,
// the held end, when not.
float ClipTime(const AnimClip& clip, bool loop, float time) {
  if (clip.duration <= 0.f) return time;
  return loop ? std::fmod(time, clip.duration) : std::min(time, clip.duration);
}
}  // namespace

void Animator::ApplyPose() {
  auto it = states_.find(current_);
  GameObject* go = gameObject();
  if (it == states_.end() || !go) return;
  const State& s = it->second;
  rig_.Begin();
  float alpha = 1.f;
  if (auto from = states_.find(fadingFrom_); fadeDuration_ > 0.f && from != states_.end()) {
    // The outgoing clip goes in first at full weight to form the layer the current one blends
    // over. A property that only the outgoing clip keys is written until the fade ends, then stays
    // where it was left.
    rig_.Mix(*go, from->second.clip, ClipTime(from->second.clip, from->second.loop, fadingFromTime_), 1.f);
    // At 0.1 into a fade of 0.4 the current clip weighs 0.25. At 0 Mix skips it, so a fade begins
    // on exactly the outgoing pose.
    alpha = std::clamp(fadeTime_ / fadeDuration_, 0.f, 1.f);
  }
  rig_.Mix(*go, s.clip, ClipTime(s.clip, s.loop, time_), alpha);
  rig_.Apply(*go, spriteResolver);
}

}  // namespace engine
