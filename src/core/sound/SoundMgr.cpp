/*
 * Turns play requests into running audio sources. A request resolves its clip by id or name, then
 * PlayClip takes an idle SoundObject, or adds one, and BeginPlay marks it busy. From there OnTick
 * ages the effects until their length has passed and Reset frees them, while looping clips run
 * until something stops them. Fades are tweens that call back into their object to move its
 * volume, so they must end before the object does. The root node must be set through
 * SoundObject::Init before the first object is built, which the manager's constructor sees to.
 */
#include "src/core/sound/SoundMgr.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/tween/TweenTargets.h"
#include "src/core/Log.h"
#include "src/core/res/ResMgr.h"
#include "engine/storage/EngineStore.h"

namespace {

// The catalogue name of an id ("None" for -1), for log lines.
std::string AudioIdName(AudioName id) {
  // Ids outside the loaded catalogue, or any id but -1 while no ResMgr is alive, come out as their
  // plain number.
  const int i = static_cast<int>(id);
  if (i == -1) return "None";
  if (ResMgr::InstanceIfAlive() && i >= 0 && static_cast<size_t>(i) < ResMgr::InstanceIfAlive()->AllAudios.size())
    return ResMgr::InstanceIfAlive()->AllAudios[static_cast<size_t>(i)].Name;
  return std::to_string(i);
}

// A key that was never stored reads as 0, and so does a missing engine: both mean not muted.
bool StoredSwitch(const char* key) {
  engine::Engine* e = engine::Engine::CurrentOrNull();
  return e && engine::StoreOf(*e).GetInt(key, 0) != 0;
}

}  // namespace

// ---- SoundObject ----

engine::Ref<engine::GameObject>& SoundObject::RootRef() {
  // Holder is local to this function, so no other code can name the type and fetch the root past
  // this accessor.
  struct Holder {
    engine::Ref<engine::GameObject> root;
  };
  return GameContext::Current().Get<Holder>().root;
}

void SoundObject::Init(engine::GameObject* root) {
  if (!root) {
    Log::Error("SoundObject.Init failed, root is null");
    return;
  }
  engine::GameObject::DontDestroyOnLoad(root);
  RootRef() = root->ref();
}

// Without a root the object is still usable as bookkeeping: node_ and source_ stay empty, each
// later use of them checks for that, and a play is timed and freed as usual but makes no sound.
SoundObject::SoundObject(SoundMgr* owner) : owner_(owner) {
  engine::GameObject* root = Root();
  if (!root) {
    Log::Error("SoundObject construct failed, _sound_object_root is null, maybe SoundObject.Init not called");
    return;
  }
  engine::GameObject* go = engine::GameObject::Create("sound_obj", root);
  source_ = engine::Ref<engine::AudioSource>(go->AddComponent<engine::AudioSource>());
  go->SetActive(false);
  node_ = go->ref();
}

// Shared first half of the play variants. A refusal returns before any field is touched, so a clip
// already running on this object goes on undisturbed. On success the node is active again, as
// Reset left it inactive, and the caller has only to start the source.
bool SoundObject::BeginPlay(const AudioClipPtr& clip, bool loop, float overlapInterval) {
  if (isPlaying) {
    Log::Error("SoundObject.Play failed, soundObject is playing");
    return false;
  }
  if (!clip) {
    Log::Error("SoundObeject.Play failed, clip is null");
    return false;
  }
  isLoop = loop;
  isPlaying = true;
  clip_ = clip;
  if (auto* go = node_.Get()) go->SetActive(true);
  if (auto* src = source_.Get()) {
    src->clip = clip;
    src->loop = loop;
    // A muted clip still plays, so that unmuting makes it heard at its current position.
    src->SetMute(loop ? (owner_ && owner_->IsMusicMuted()) : (owner_ && owner_->IsSoundMuted()));
  }
  length = clip->length();
  elapsed = 0.f;
  overlapAfter = overlapInterval;
  return true;
}

void SoundObject::Play(const AudioClipPtr& clip, bool loop, float overlapInterval) {
  if (!BeginPlay(clip, loop, overlapInterval)) return;
  if (auto* src = source_.Get()) src->Play();
}

void SoundObject::PlayOneShot(const AudioClipPtr& clip, bool loop, float overlapInterval) {
  if (!BeginPlay(clip, loop, overlapInterval)) return;
  if (auto* src = source_.Get()) src->PlayOneShot(clip);
}

void SoundObject::PlayFadeIn(const AudioClipPtr& clip, bool loop, float overlapInterval) {
  Play(clip, loop, overlapInterval);
  // Play returns nothing, so this check tells whether the clip was taken. A null clip on an idle
  // object leaves isPlaying false and no fade begins.
  if (isPlaying && clip_ == clip) Fade(true, nullptr);
}

void SoundObject::KillFade() {
  // Completes the old fade: its end value and its completion action apply now.
  if (fade) {
    // The handle is moved out before Complete because the completion may call Stop, which must
    // find no fade left to kill.
    engine::TweenPtr old = std::move(fade);
    fade.reset();
    if (old->IsActive()) old->Complete();
  }
}

// Runs the volume over half a second, linearly, from 0 to 1 or from 1 to 0. SetVolume caps each
// step at maxVolume: with a cap of 0.4 a fade-in reaches 0.4 after 0.2 s and holds it for the
// rest.
void SoundObject::Fade(bool fadeIn, std::function<void()> completion) {
  KillFade();
  const float from = fadeIn ? 0.f : 1.f;
  SetVolume(from);
  engine::FloatTween tw = engine::FloatFromTo(from, fadeIn ? 1.f : 0.f, 0.5f, [this](float v) { SetVolume(v); });
  tw->SetEase(engine::Ease::Linear);
  // Held weakly, since a tween owning a shared pointer to itself through its own callback would
  // never be freed. The comparison in the callback clears the handle only if it still refers to
  // this tween.
  std::weak_ptr<engine::Tween> self = tw;
  tw->OnComplete([this, self, completion] {
    if (fade == self.lock()) fade.reset();
    if (completion) completion();
  });
  if (auto* go = node_.Get()) engine::LinkTo(tw.get(), go);
  fade = tw;
}

void SoundObject::Reset() {
  isLoop = false;
  isPlaying = false;
  length = 0.f;
  elapsed = 0.f;
  clip_.reset();
  if (auto* src = source_.Get()) src->clip.reset();
  if (auto* go = node_.Get()) go->SetActive(false);
}

void SoundObject::Stop() {
  // Drop the fade without its completion: a fade-out of an earlier play must not stop a later one.
  if (fade) {
    engine::TweenPtr old = std::move(fade);
    fade.reset();
    old->Kill(false);
  }
  if (auto* src = source_.Get()) src->Stop();
  Reset();
}

// The stop is the fade's completion, so music stays marked as playing during the fade, and
// PlayClip will not hand its object to another clip meanwhile.
void SoundObject::FadeOutAndStop() {
  if (!isPlaying) return;
  Fade(false, [this] { Stop(); });
}

void SoundObject::SetPaused(bool paused) {
  auto* src = source_.Get();
  if (!src) return;
  if (paused) src->Pause();
  else src->UnPause();
}

void SoundObject::SetMute(bool mute) {
  if (auto* src = source_.Get()) src->SetMute(mute);
}

// Sets both the cap for later fades and the present volume. SetVolume clamps the raw value again,
// so 1.5 gives a cap and a volume of 1.
void SoundObject::SetMaxVolume(float volume) {
  maxVolume = std::clamp(volume, 0.f, 1.f);
  SetVolume(volume);
}

void SoundObject::SetVolume(float volume) {
  if (auto* src = source_.Get()) src->SetVolume(std::clamp(volume, 0.f, maxVolume));
}

// The test comes before the addition, so an object is freed on the tick after its time is up. With
// a 1 s clip and ticks of 0.4 s, elapsed goes 0.4, 0.8, 1.2 and the fourth tick resets it.
void SoundObject::Tick(float dt) {
  if (isLoop) return;
  if (length <= elapsed) {
    // Free again; the clip has ended by itself (deactivating the node releases the source).
    Reset();
    return;
  }
  elapsed += dt;
}

// ---- SoundMgr ----

SoundMgr::SoundMgr() {
  // Has to precede any play: SoundObject's constructor parents its node to this root.
  SoundObject::Init(engine::GameObject::Create("sound_manager"));
  Init();
}

SoundMgr::~SoundMgr() {
  // The fades call back into their objects: end them before the objects go.
  for (auto& o : soundObjects_)
    if (o->fade) {
      engine::TweenPtr f = std::move(o->fade);
      f->Kill(false);
    }
  Stop();
}

// An installed source has the last word: if it returns null, the catalogue is not tried.
AudioClipPtr SoundMgr::LookUp(AudioName id) const {
  if (const ClipById& source = clipById()) return source(id);
  return ResMgr::InstanceIfAlive() ? ResMgr::InstanceIfAlive()->GetAudio(id) : nullptr;
}

AudioClipPtr SoundMgr::LookUpByName(const std::string& name) const {
  if (const ClipByName& source = clipByName()) return source(name);
  return ResMgr::InstanceIfAlive() ? ResMgr::InstanceIfAlive()->GetAudioByName(name) : nullptr;
}

bool SoundMgr::IsSoundMuted() const {
  const MuteSource& source = muteSource();
  return source ? source(false) : StoredSwitch("MuteSound");
}
bool SoundMgr::IsMusicMuted() const {
  const MuteSource& source = muteSource();
  return source ? source(true) : StoredSwitch("MuteMusic");
}

void SoundMgr::PlaySound(AudioName id, float interval, float volume) { PlayAudio(id, false, false, interval, volume, false); }
void SoundMgr::PlaySoundOneShot(AudioName id, float interval, float volume) {
  PlayAudio(id, false, true, interval, volume, false);
}
void SoundMgr::PlaySoundByName(const std::string& name, float interval, float volume) {
  PlayAudioByName(name, false, false, interval, volume, false);
}
// The interval of -1 makes CanOverlap false throughout. Looping plays skip that test, but an
// effect play of the same clip is refused while the music runs.
void SoundMgr::PlayMusic(AudioName id) { PlayAudio(id, true, false, -1.f, 1.f, false); }
void SoundMgr::PlayMusicFadeIn(AudioName id) { PlayAudio(id, true, false, -1.f, 1.f, true); }
void SoundMgr::PlayMusicByName(const std::string& name) { PlayAudioByName(name, true, false, -1.f, 1.f, false); }

void SoundMgr::PlayAudio(AudioName id, bool loop, bool oneShot, float interval, float volume, bool fadeIn) {
  AudioClipPtr clip = LookUp(id);
  if (!clip) {
    Log::ErrorFormat("SoundMgr.PlayMusic failed, invalid resName {0}", AudioIdName(id));
    return;
  }
  PlayClip(clip, loop, oneShot, interval, volume, fadeIn);
}

void SoundMgr::PlayAudioByName(const std::string& name, bool loop, bool oneShot, float interval, float volume,
                               bool fadeIn) {
  // An empty name counts as no sound and passes silently; an unknown one is logged.
  if (name.empty()) return;
  AudioClipPtr clip = LookUpByName(name);
  if (!clip) {
    Log::ErrorFormat("SoundMgr.PlayMusic failed, invalid resName {0}", name);
    return;
  }
  PlayClip(clip, loop, oneShot, interval, volume, fadeIn);
}

// New music stops whatever loops, even the same clip, which then restarts. An effect is checked
// against the interval given to the earlier play, not its own: after a play with 0.01, a second in
// the same frame sees elapsed 0 and is dropped, while one after a 0.016 s tick goes through.
void SoundMgr::PlayClip(const AudioClipPtr& clip, bool loop, bool oneShot, float interval, float volume, bool fadeIn) {
  if (!clip) return;
  if (loop) {
    for (auto& o : soundObjects_)
      if (o->isPlaying && o->isLoop) o->Stop();
  } else {
    for (auto& o : soundObjects_)
      if (o->isPlaying && o->GetClip() == clip && !o->CanOverlap()) return;
  }
  SoundObject* obj = nullptr;
  for (auto& o : soundObjects_)
    if (!o->isPlaying) {
      obj = o.get();
      break;
    }
  if (!obj) {
    // Objects are held by pointer, so growing the vector does not move them and the `this`
    // captured by a running fade stays valid.
    soundObjects_.push_back(std::make_unique<SoundObject>(this));
    obj = soundObjects_.back().get();
  }
  // Set on every play, because Reset leaves the volume and its cap as the previous clip had them.
  obj->SetMaxVolume(volume);
  if (oneShot) obj->PlayOneShot(clip, loop, interval);
  else if (fadeIn) obj->PlayFadeIn(clip, loop, interval);
  else obj->Play(clip, loop, interval);
}

// Searches from the back and returns one object, so stopping, fading or pausing by id affects a
// single play even when several overlap.
SoundObject* SoundMgr::FindPlaying(const AudioClipPtr& clip) const {
  if (!clip) return nullptr;
  for (auto it = soundObjects_.rbegin(); it != soundObjects_.rend(); ++it)
    if ((*it)->isPlaying && (*it)->GetClip() == clip) return it->get();
  return nullptr;
}

void SoundMgr::StopSound(AudioName id) {
  if (SoundObject* o = FindPlaying(LookUp(id))) o->Stop();
}

void SoundMgr::FadeOutSound(AudioName id) {
  if (SoundObject* o = FindPlaying(LookUp(id))) o->FadeOutAndStop();
}

void SoundMgr::PauseSound(AudioName id, bool pause) {
  if (SoundObject* o = FindPlaying(LookUp(id))) o->SetPaused(pause);
}

void SoundMgr::PauseMusic(bool pause) {
  for (auto it = soundObjects_.rbegin(); it != soundObjects_.rend(); ++it)
    if ((*it)->isPlaying && (*it)->isLoop) {
      (*it)->SetPaused(pause);
      return;
    }
}

AudioClipPtr SoundMgr::GetCurrentMusic() const {
  for (auto it = soundObjects_.rbegin(); it != soundObjects_.rend(); ++it)
    if ((*it)->isPlaying && (*it)->isLoop) return (*it)->GetClip();
  return nullptr;
}

// Touches running clips only and stores nothing; idle objects read the switches in BeginPlay.
void SoundMgr::SetMute(bool music, bool mute) {
  for (auto& o : soundObjects_)
    if (o->isPlaying && o->isLoop == music) o->SetMute(mute);
}

void SoundMgr::OnTick() {
  const float dt = engine::Time::deltaTime();
  for (auto it = soundObjects_.rbegin(); it != soundObjects_.rend(); ++it)
    if ((*it)->isPlaying) (*it)->Tick(dt);
}
