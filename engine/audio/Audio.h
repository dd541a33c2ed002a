#pragma once
// Sound on SDL2_mixer: clips, sources (components) and the per-engine mixer service.
// Headless and in CI the dummy audio driver is used; when no device can be opened at all the
// service runs silent: sources still play, end and report their state by the clock.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"

struct Mix_Chunk;

namespace engine {

class Engine;

class AudioClip {
 public:
  ~AudioClip();
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  // Loads a WAV (or any format SDL_mixer reads) from memory or a file; nullptr on failure.
  static std::shared_ptr<AudioClip> LoadFromMemory(const std::string& name, const std::vector<uint8_t>& bytes);
  static std::shared_ptr<AudioClip> LoadFromFile(const std::string& name, const std::string& path);
  // A clip of silence of the given length (tests, placeholders).
  static std::shared_ptr<AudioClip> MakeSilent(const std::string& name, float seconds);

  const std::string& name() const { return name_; }
  float length() const { return length_; }
  Mix_Chunk* chunk() const { return chunk_; }

 private:
  AudioClip() = default;
  std::string name_;
  float length_ = 0.f;
  Mix_Chunk* chunk_ = nullptr;
  std::vector<uint8_t> pcm_;  // the samples in the mixer's format; the chunk points into them
};

class AudioSource : public Component {
 public:
  ~AudioSource() override;

  std::shared_ptr<AudioClip> clip;
  bool loop = false;

  void Play();
  void PlayOneShot(const std::shared_ptr<AudioClip>& oneShotClip, float volumeScale = 1.f);
  void Stop();
  void Pause();
  void UnPause();

  float volume() const { return volume_; }
  void SetVolume(float v);
  bool mute() const { return mute_; }
  void SetMute(bool m);
  bool isPlaying() const;
  bool isPaused() const { return paused_; }
  // Seconds into the current play (loops wrap).
  float time() const;

 protected:
  void OnDisable() override;

 private:
  void ApplyVolume();
  int channel_ = -1;
  float volume_ = 1.f;
  bool mute_ = false;
  bool paused_ = false;
  bool playing_ = false;
  double startedAt_ = 0;
  double pausedAt_ = 0;
  double pausedTotal_ = 0;
  float playLength_ = 0.f;
  bool playLoop_ = false;
};

// One mixer per engine (made on first use through Engine::Service).
class AudioService {
 public:
  explicit AudioService(Engine& engine);
  ~AudioService();
  bool deviceOpen() const { return open_; }
  // A free mixer channel (grows the channel count as needed); -1 when silent.
  int AcquireChannel();
  void ReleaseChannel(int channel);
  double now() const;

 private:
  Engine& engine_;
  bool open_ = false;
  std::vector<bool> used_;
};

}  // namespace engine
