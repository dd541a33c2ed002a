#pragma once
// Sound on SDL2's audio device: clips, sources (components) and the per-engine mixer service,
// which mixes its channels itself (16-bit stereo at 44.1 kHz) in the device's callback.
// Headless and in CI the dummy audio driver is used; when no device can be opened at all the
// service runs silent: sources still play, end and report their state by the clock.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

// The mixer's sample format: interleaved signed 16-bit stereo frames at this rate.
inline constexpr int kMixRate = 44100;
inline constexpr int kMixChannels = 2;
using AudioSamples = std::vector<int16_t>;

// One mixer channel: the clip's samples it plays, where it is, and how loud (0..1).
struct AudioVoice {
  std::shared_ptr<const AudioSamples> samples;
  size_t position = 0;  // in samples (not frames)
  float volume = 1.f;
  bool loop = false;
  bool paused = false;
  bool active = false;  // playing or paused; a clip that ends clears it
};

// Writes `out.size()` samples: the sum of the active, unpaused voices at their volumes, saturated
// to 16 bits; voices advance, loops wrap, and a voice that runs out ends.
void MixVoices(std::span<AudioVoice> voices, std::span<int16_t> out);

class Engine;

class AudioClip {
 public:
  ~AudioClip();
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  // Loads a WAV from memory or a file into the mixer's format; nullptr on failure.
  static std::shared_ptr<AudioClip> LoadFromMemory(const std::string& name, const std::vector<uint8_t>& bytes);
  static std::shared_ptr<AudioClip> LoadFromFile(const std::string& name, const std::string& path);
  // A clip of silence of the given length (tests, placeholders).
  static std::shared_ptr<AudioClip> MakeSilent(const std::string& name, float seconds);

  const std::string& name() const { return name_; }
  float length() const { return length_; }
  // The samples in the mixer's format; empty when the service runs silent.
  const std::shared_ptr<const AudioSamples>& samples() const { return samples_; }

 private:
  AudioClip() = default;
  std::string name_;
  float length_ = 0.f;
  std::shared_ptr<const AudioSamples> samples_;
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
  // Stops the channel and frees it.
  void ReleaseChannel(int channel);
  // Starts `samples` on a channel from its beginning.
  void PlayOnChannel(int channel, const std::shared_ptr<const AudioSamples>& samples, bool loop);
  void SetChannelVolume(int channel, float volume);
  void SetChannelPaused(int channel, bool paused);
  double now() const;

 private:
  static void Callback(void* self, uint8_t* stream, int bytes);
  AudioVoice* Voice(int channel);

  Engine& engine_;
  bool open_ = false;
  uint32_t device_ = 0;
  std::vector<bool> used_;
  // Read by the device's callback: changed only with the device locked.
  std::vector<AudioVoice> voices_;
};

}  // namespace engine
