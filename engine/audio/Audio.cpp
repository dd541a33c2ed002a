#include "engine/audio/Audio.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#if GAME_HAVE_ALSA
#include <alsa/asoundlib.h>
#endif

#include "engine/core/Engine.h"
#include "engine/core/Logger.h"
#include "engine/core/Window.h"

namespace engine {
namespace {

#if GAME_HAVE_ALSA
void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}
#endif

// While the device is opened, the sound library's own error lines stay off the console: a machine
// without a sound card would print a screenful of them before our one warning. They come back once
// a device is open, when they say something new.
class QuietAudioLibrary {
 public:
  QuietAudioLibrary() {
#if GAME_HAVE_ALSA
    snd_lib_error_set_handler(&IgnoreAlsaError);
#endif
  }
  void DeviceOpened() {
#if GAME_HAVE_ALSA
    snd_lib_error_set_handler(nullptr);
#endif
  }
};

constexpr SDL_AudioFormat kMixFormat = AUDIO_S16SYS;
constexpr int kFirstChannels = 16;

float SamplesSeconds(size_t samples) {
  return static_cast<float>(samples) / static_cast<float>(kMixRate * kMixChannels);
}

// A WAV file's samples converted to the mixer's format (SDL's own reader and converter); empty with
// `error` set when the bytes are no WAV SDL reads.
std::shared_ptr<const AudioSamples> DecodeWav(const std::vector<uint8_t>& bytes, std::string& error) {
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  SDL_AudioSpec source{};
  Uint8* buffer = nullptr;
  Uint32 length = 0;
  if (!rw || !SDL_LoadWAV_RW(rw, 1, &source, &buffer, &length)) {
    error = SDL_GetError();
    return nullptr;
  }
  SDL_AudioCVT cvt{};
  const int built = SDL_BuildAudioCVT(&cvt, source.format, source.channels, source.freq, kMixFormat, kMixChannels, kMixRate);
  if (built < 0) {
    error = SDL_GetError();
    SDL_FreeWAV(buffer);
    return nullptr;
  }
  std::vector<Uint8> work(static_cast<size_t>(length) * static_cast<size_t>(std::max(1, cvt.len_mult)));
  if (length > 0) std::memcpy(work.data(), buffer, length);
  SDL_FreeWAV(buffer);
  size_t converted = length;
  if (built == 1) {
    cvt.buf = work.data();
    cvt.len = static_cast<int>(length);
    if (SDL_ConvertAudio(&cvt) != 0) {
      error = SDL_GetError();
      return nullptr;
    }
    converted = static_cast<size_t>(cvt.len_cvt);
  }
  // An exact copy: the converter's buffer is sized for its worst case.
  auto samples = std::make_shared<AudioSamples>(converted / sizeof(int16_t));
  if (!samples->empty()) std::memcpy(samples->data(), work.data(), samples->size() * sizeof(int16_t));
  return samples;
}

// Length of a RIFF WAV from its header (used when the mixer is silent).
float WavSeconds(const std::vector<uint8_t>& b) {
  if (b.size() < 44 || std::string(b.begin(), b.begin() + 4) != "RIFF") return 0.f;
  auto u32 = [&](size_t o) { return uint32_t(b[o]) | uint32_t(b[o + 1]) << 8 | uint32_t(b[o + 2]) << 16 | uint32_t(b[o + 3]) << 24; };
  auto u16 = [&](size_t o) { return uint16_t(b[o] | b[o + 1] << 8); };
  size_t pos = 12;
  uint32_t byteRate = 0;
  while (pos + 8 <= b.size()) {
    uint32_t size = u32(pos + 4);
    std::string id(b.begin() + static_cast<long>(pos), b.begin() + static_cast<long>(pos) + 4);
    if (id == "fmt " && pos + 16 <= b.size()) byteRate = u32(pos + 16);
    if (id == "data") return byteRate ? static_cast<float>(std::min<size_t>(size, b.size() - pos - 8)) / byteRate : 0.f;
    (void)u16;
    pos += 8 + size + (size & 1);
  }
  return 0.f;
}

AudioService* Service() {
  Engine* e = Engine::CurrentOrNull();
  return e ? &e->Service<AudioService>() : nullptr;
}

}  // namespace

// ---- clips ----
AudioClip::~AudioClip() = default;

std::shared_ptr<AudioClip> AudioClip::LoadFromMemory(const std::string& name, const std::vector<uint8_t>& bytes) {
  if (bytes.empty()) return nullptr;
  std::shared_ptr<AudioClip> clip(new AudioClip());
  clip->name_ = name;
  AudioService* svc = Service();
  if (svc && svc->deviceOpen()) {
    std::string error;
    clip->samples_ = DecodeWav(bytes, error);
    if (!clip->samples_) {
      Logger::Write(LogLevel::Warning, "AudioClip: cannot decode " + name + ": " + error);
      return nullptr;
    }
    clip->length_ = SamplesSeconds(clip->samples_->size());
  } else {
    clip->length_ = WavSeconds(bytes);
    if (clip->length_ <= 0.f) return nullptr;
  }
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::LoadFromFile(const std::string& name, const std::string& path) {
  SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
  if (!rw) return nullptr;
  Sint64 size = SDL_RWsize(rw);
  std::vector<uint8_t> bytes(size > 0 ? static_cast<size_t>(size) : 0);
  if (!bytes.empty()) SDL_RWread(rw, bytes.data(), 1, bytes.size());
  SDL_RWclose(rw);
  return LoadFromMemory(name, bytes);
}

std::shared_ptr<AudioClip> AudioClip::MakeSilent(const std::string& name, float seconds) {
  std::shared_ptr<AudioClip> clip(new AudioClip());
  clip->name_ = name;
  clip->length_ = std::max(0.f, seconds);
  AudioService* svc = Service();
  if (svc && svc->deviceOpen()) {
    const size_t frames = static_cast<size_t>(clip->length_ * static_cast<float>(kMixRate));
    clip->samples_ = std::make_shared<AudioSamples>(std::max<size_t>(frames, 1) * kMixChannels, int16_t{0});
  }
  return clip;
}

// ---- mixing ----
void MixVoices(std::span<AudioVoice> voices, std::span<int16_t> out) {
  thread_local std::vector<int32_t> sum;
  sum.assign(out.size(), 0);
  for (AudioVoice& v : voices) {
    if (!v.active || v.paused || !v.samples) continue;
    const AudioSamples& s = *v.samples;
    if (s.empty()) {
      v.active = false;
      continue;
    }
    const int32_t gain = static_cast<int32_t>(std::lround(std::clamp(v.volume, 0.f, 1.f) * 256.f));
    size_t i = 0;
    while (i < out.size()) {
      if (v.position >= s.size()) {
        if (!v.loop) {
          v.active = false;
          break;
        }
        v.position = 0;
      }
      const size_t n = std::min(out.size() - i, s.size() - v.position);
      for (size_t k = 0; k < n; ++k) sum[i + k] += (int32_t{s[v.position + k]} * gain) >> 8;
      i += n;
      v.position += n;
    }
    if (!v.loop && v.position >= s.size()) v.active = false;
  }
  for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<int16_t>(std::clamp<int32_t>(sum[i], INT16_MIN, INT16_MAX));
}

// ---- service ----
AudioService::AudioService(Engine& engine) : engine_(engine) {
  QuietAudioLibrary quiet;
  // Nobody hears a headless run: it mixes into SDL's dummy device, unless the environment names a
  // driver (SDL_AUDIODRIVER wins over a default hint). A run with a window asks for a real one.
  const Window* window = engine.window();
  if (!window || window->headless()) SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_DEFAULT);
  else SDL_ResetHint(SDL_HINT_AUDIODRIVER);
  // Counted by SDL: each service that started the subsystem quits it once.
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Logger::Write(LogLevel::Warning, std::string("Audio: no audio subsystem, running silent: ") + SDL_GetError());
    return;
  }
  SDL_AudioSpec want{};
  want.freq = kMixRate;
  want.format = kMixFormat;
  want.channels = kMixChannels;
  want.samples = 1024;
  want.callback = &AudioService::Callback;
  want.userdata = this;
  voices_.resize(kFirstChannels);
  used_.assign(kFirstChannels, false);
  // No changes allowed: SDL converts our format to whatever the device plays.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  if (device_ == 0) {
    Logger::Write(LogLevel::Warning, std::string("Audio: no device, running silent: ") + SDL_GetError());
    // Silent for good: the driver's device watcher has nothing to watch for us.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  quiet.DeviceOpened();
  open_ = true;
  SDL_PauseAudioDevice(device_, 0);
}

// The audio subsystem's threads are joined here rather than left to the process's end: a driver's
// device watcher runs at the lowest priority (ALSA's wakes every 100 ms), and the last thread of an
// ending process is the one that frees its memory, which on a busy machine then takes seconds.
AudioService::~AudioService() {
  if (!open_) return;
  SDL_CloseAudioDevice(device_);
  open_ = false;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioService::Callback(void* self, uint8_t* stream, int bytes) {
  auto* svc = static_cast<AudioService*>(self);
  MixVoices(svc->voices_, std::span<int16_t>(reinterpret_cast<int16_t*>(stream), static_cast<size_t>(bytes) / sizeof(int16_t)));
}

double AudioService::now() const { return engine_.clock().unscaledTime(); }

AudioVoice* AudioService::Voice(int channel) {
  if (!open_ || channel < 0 || channel >= static_cast<int>(voices_.size())) return nullptr;
  return &voices_[static_cast<size_t>(channel)];
}

int AudioService::AcquireChannel() {
  if (!open_) return -1;
  for (size_t i = 0; i < used_.size(); ++i)
    if (!used_[i]) {
      used_[i] = true;
      return static_cast<int>(i);
    }
  const size_t n = used_.size();
  SDL_LockAudioDevice(device_);
  voices_.resize(n * 2);
  SDL_UnlockAudioDevice(device_);
  used_.resize(n * 2, false);
  used_[n] = true;
  return static_cast<int>(n);
}

void AudioService::ReleaseChannel(int channel) {
  AudioVoice* v = Voice(channel);
  if (!v) return;
  std::shared_ptr<const AudioSamples> drop;  // released outside the device's lock
  SDL_LockAudioDevice(device_);
  drop = std::move(v->samples);
  *v = AudioVoice{};
  SDL_UnlockAudioDevice(device_);
  used_[static_cast<size_t>(channel)] = false;
}

void AudioService::PlayOnChannel(int channel, const std::shared_ptr<const AudioSamples>& samples, bool loop) {
  AudioVoice* v = Voice(channel);
  if (!v || !samples) return;
  std::shared_ptr<const AudioSamples> drop = samples;
  SDL_LockAudioDevice(device_);
  std::swap(drop, v->samples);
  v->position = 0;
  v->loop = loop;
  v->paused = false;
  v->active = true;
  SDL_UnlockAudioDevice(device_);
}

void AudioService::SetChannelVolume(int channel, float volume) {
  if (AudioVoice* v = Voice(channel)) {
    SDL_LockAudioDevice(device_);
    v->volume = std::clamp(volume, 0.f, 1.f);
    SDL_UnlockAudioDevice(device_);
  }
}

void AudioService::SetChannelPaused(int channel, bool paused) {
  if (AudioVoice* v = Voice(channel)) {
    SDL_LockAudioDevice(device_);
    v->paused = paused;
    SDL_UnlockAudioDevice(device_);
  }
}

// ---- sources ----
AudioSource::~AudioSource() {
  if (channel_ >= 0)
    if (AudioService* svc = Service()) svc->ReleaseChannel(channel_);
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::ApplyVolume() {
  if (channel_ < 0) return;
  if (AudioService* svc = Service()) svc->SetChannelVolume(channel_, mute_ ? 0.f : volume_);
}

void AudioSource::SetVolume(float v) {
  volume_ = std::clamp(v, 0.f, 1.f);
  ApplyVolume();
}

void AudioSource::SetMute(bool m) {
  mute_ = m;
  ApplyVolume();
}

void AudioSource::Play() {
  Stop();
  if (!clip) return;
  AudioService* svc = Service();
  if (!svc) return;
  playing_ = true;
  paused_ = false;
  pausedTotal_ = 0;
  playLoop_ = loop;
  playLength_ = clip->length();
  startedAt_ = svc->now();
  channel_ = svc->AcquireChannel();
  if (channel_ >= 0 && clip->samples()) {
    ApplyVolume();
    svc->PlayOnChannel(channel_, clip->samples(), loop);
  }
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& c, float volumeScale) {
  if (!c) return;
  auto keep = clip;
  bool keepLoop = loop;
  clip = c;
  loop = false;
  float v = volume_;
  Play();
  if (channel_ >= 0)
    if (AudioService* svc = Service()) svc->SetChannelVolume(channel_, mute_ ? 0.f : v * volumeScale);
  clip = keep ? keep : c;
  loop = keepLoop;
}

void AudioSource::Stop() {
  if (channel_ >= 0)
    if (AudioService* svc = Service()) svc->ReleaseChannel(channel_);
  channel_ = -1;
  playing_ = false;
  paused_ = false;
}

void AudioSource::Pause() {
  if (!playing_ || paused_) return;
  paused_ = true;
  if (AudioService* svc = Service()) pausedAt_ = svc->now();
  if (AudioService* svc = Service()) svc->SetChannelPaused(channel_, true);
}

void AudioSource::UnPause() {
  if (!paused_) return;
  paused_ = false;
  if (AudioService* svc = Service()) pausedTotal_ += svc->now() - pausedAt_;
  if (AudioService* svc = Service()) svc->SetChannelPaused(channel_, false);
}

bool AudioSource::isPlaying() const {
  if (!playing_) return false;
  if (paused_) return false;
  if (playLoop_) return true;
  return time() < playLength_;
}

float AudioSource::time() const {
  if (!playing_) return 0.f;
  AudioService* svc = Service();
  if (!svc) return 0.f;
  double end = paused_ ? pausedAt_ : svc->now();
  double t = end - startedAt_ - pausedTotal_;
  if (t < 0) t = 0;
  if (playLoop_ && playLength_ > 0.f) t = std::fmod(t, static_cast<double>(playLength_));
  return static_cast<float>(t);
}

}  // namespace engine
