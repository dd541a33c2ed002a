#pragma once
// A state-machine animator: states by name, each a keyframed clip (AnimClip) that poses the object
// and its parts; bool parameters drive the transitions; a transition may cross-fade from the state it
// leaves over a set time; a state's keyed events fire as its time passes them; disabling the
// component freezes it.
//
// Description (JSON):
//   {"default": "idle",
//    "defaultFade": 0.1,                                                      // seconds, 0 if left out
//    "states": {"idle": {"loop": true, "duration": 1, "frames": [...], "events": [...]}, "open": {...}},
//    "transitions": [{"from": "idle", "to": "open", "bool": "Open", "value": true, "fade": 0.2},
//                    {"from": "open", "to": "idle", "exit": true},          // when "open" has ended
//                    {"from": "*", "to": "idle", "bool": "Reset"}]}         // value defaults to true
#include <map>
#include <string>
#include <vector>

#include "engine/anim/AnimClip.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace engine {

class Animator : public Component {
 public:
  // Replaces the states; false (and a log line, the old ones kept) when the text is not valid.
  bool LoadDescription(const std::string& jsonText);
  bool LoadDescription(const nlohmann::json& doc);

  bool HasState(const std::string& name) const { return states_.count(name) != 0; }
  // Jumps to a state from its start; unknown names log and do nothing.
  void Play(const std::string& state, float normalizedTime = 0.f);
  // Goes to a state from its start, fading the pose of the state left out over `seconds`.
  void CrossFade(const std::string& state, float seconds);
  // Whether a cross-fade is under way.
  bool IsFading() const { return fadeDuration_ > 0.f; }
  void SetBool(const std::string& name, bool value);
  bool GetBool(const std::string& name) const;
  const std::string& currentState() const { return current_; }
  bool IsInState(const std::string& name) const { return current_ == name; }
  // Time in the state over its duration (keeps growing past 1 for looping states).
  float normalizedTime() const;
  float speed = 1.f;
  SpriteResolver spriteResolver;
  // Fired with the new state's name on every change of state.
  Event<const std::string&> onStateChanged;
  // Fired with the state's name for every keyed event its time passes (once per loop).
  Event<const std::string&, const AnimEvent&> onEvent;

  void Advance(float dt);
  void Update() override;

 private:
  struct State {
    AnimClip clip;
    bool loop = false;
  };
  struct Transition {
    std::string from, to, param;
    bool value = true;
    bool onExit = false;
    float fade = 0.f;
  };
  void Enter(const std::string& state, float time, float fade = 0.f);
  void CheckTransitions();
  void ApplyPose();

  std::map<std::string, State> states_;
  std::vector<Transition> transitions_;
  std::map<std::string, bool> bools_;
  std::string current_;
  float time_ = 0.f;
  // The state fading out under the current one, its own time, and the fade's progress.
  std::string fadingFrom_;
  float fadingFromTime_ = 0.f;
  float fadeTime_ = 0.f, fadeDuration_ = 0.f;
  float defaultFade_ = 0.f;
  AnimRig rig_;
};

}  // namespace engine
