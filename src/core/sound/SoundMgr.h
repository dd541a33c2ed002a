#pragma once
// Music and sound effects over a growing pool of sound objects, each owning one audio source.
// Looping clips are music (one at a time); effects may overlap, but a new play of a clip is
// refused while an earlier play of it is younger than its overlap interval. The mute switches
// "MuteSound" and "MuteMusic" are read when a clip starts; SetMute changes the clips playing.
//
//   SoundMgr::Instance().PlaySound(AudioNames::SOUND_COMMON_BTN, 0.01f, 1.f);
//   SoundMgr::Instance().PlayMusicFadeIn(AudioNames::SOUND_GAME_BG);
//   SoundMgr::Instance().FadeOutSound(AudioNames::SOUND_GAME_BG);
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"
#include "src/core/UpdatableSingleton.h"
#include "src/core/res/ResNameFwd.h"

class SoundMgr;
using AudioClipPtr = std::shared_ptr<engine::AudioClip>;

class SoundObject {
 public:
  // Marks the root to survive scene changes and keeps it as the parent of every sound object.
  static void Init(engine::GameObject* root);
  static engine::GameObject* Root() { return RootRef().Get(); }

  explicit SoundObject(SoundMgr* owner);

  void Play(const AudioClipPtr& clip, bool loop, float overlapInterval);
  void PlayOneShot(const AudioClipPtr& clip, bool loop, float overlapInterval);
  void PlayFadeIn(const AudioClipPtr& clip, bool loop, float overlapInterval);
  // Stops the source and frees the object. A running fade is killed without its completion, so a
  // stale fade-out can never stop the object after it has been reused.
  void Stop();
  void FadeOutAndStop();
  void SetPaused(bool paused);
  void SetMute(bool mute);
  void SetMaxVolume(float volume);
  void SetVolume(float volume);
  AudioClipPtr GetClip() const { return clip_; }
  bool CanOverlap() const { return overlapAfter >= 0.f && elapsed >= overlapAfter; }
  void Tick(float dt);

  bool isLoop = false;
  bool isPlaying = false;
  float maxVolume = 1.f;
  float length = 0.f;
  float elapsed = 0.f;
  float overlapAfter = 0.f;
  engine::TweenPtr fade;

  engine::AudioSource* source() const { return source_.Get(); }
  engine::GameObject* node() const { return node_.Get(); }

 private:
  // The root's handle, kept in the current GameContext.
  static engine::Ref<engine::GameObject>& RootRef();
  bool BeginPlay(const AudioClipPtr& clip, bool loop, float overlapInterval);
  void Fade(bool fadeIn, std::function<void()> completion);
  void KillFade();
  void Reset();

  SoundMgr* owner_ = nullptr;
  engine::Ref<engine::GameObject> node_;
  engine::Ref<engine::AudioSource> source_;
  AudioClipPtr clip_;
};

class SoundMgr : public UpdatableSingleton<SoundMgr> {
 public:
  SoundMgr();
  ~SoundMgr() override;

  void PlaySound(AudioName id, float overlapInterval, float volume);
  void PlaySoundOneShot(AudioName id, float overlapInterval, float volume);
  void PlaySoundByName(const std::string& clipName, float overlapInterval, float volume);
  void PlayMusic(AudioName id);
  void PlayMusicFadeIn(AudioName id);
  void PlayMusicByName(const std::string& clipName);
  void PlayAudio(AudioName id, bool loop, bool oneShot, float overlapInterval, float volume, bool fadeIn);
  void PlayAudioByName(const std::string& clipName, bool loop, bool oneShot, float overlapInterval, float volume,
                       bool fadeIn);
  void PlayClip(const AudioClipPtr& clip, bool loop, bool oneShot, float overlapInterval, float volume, bool fadeIn);
  void StopSound(AudioName id);
  void FadeOutSound(AudioName id);
  void PauseSound(AudioName id, bool pause);
  void PauseMusic(bool pause);
  AudioClipPtr GetCurrentMusic() const;
  void SetMute(bool music, bool mute);
  bool IsSoundMuted() const;
  bool IsMusicMuted() const;

  const std::vector<std::unique_ptr<SoundObject>>& soundObjects() const { return soundObjects_; }

  // Where clips come from. The default (empty) reads the resource catalogue (ResMgr::GetAudio and
  // GetAudioByName); tests install their own. Kept in the current GameContext, apart from the
  // manager, so they hold across a new manager.
  using ClipById = std::function<AudioClipPtr(AudioName)>;
  using ClipByName = std::function<AudioClipPtr(const std::string&)>;
  static ClipById& clipById() { return Sources().clipById; }
  static ClipByName& clipByName() { return Sources().clipByName; }
  // Where the two mute switches are read. The default (empty) reads the player values "MuteSound"
  // and "MuteMusic" from the engine's key-value store (non-zero = muted).
  using MuteSource = std::function<bool(bool music)>;
  static MuteSource& muteSource() { return Sources().muteSource; }

 protected:
  void OnTick() override;

 private:
  struct ClipSources {
    ClipById clipById;
    ClipByName clipByName;
    MuteSource muteSource;
  };
  static ClipSources& Sources() { return GameContext::Current().Get<ClipSources>(); }
  AudioClipPtr LookUp(AudioName id) const;
  AudioClipPtr LookUpByName(const std::string& name) const;
  SoundObject* FindPlaying(const AudioClipPtr& clip) const;

  std::vector<std::unique_ptr<SoundObject>> soundObjects_;
};
