#include "engine/audio/Audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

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

float ChunkSeconds(const Mix_Chunk* c) {
  int freq = 0, channels = 0;
  Uint16 format = 0;
  if (!c || Mix_QuerySpec(&freq, &format, &channels) == 0 || freq <= 0 || channels <= 0) return 0.f;
  int bytesPerSample = SDL_AUDIO_BITSIZE(format) / 8;
  if (bytesPerSample <= 0) return 0.f;
  return static_cast<float>(c->alen) / static_cast<float>(bytesPerSample * channels * freq);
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
AudioClip::~AudioClip() {
  if (chunk_) Mix_FreeChunk(chunk_);
}

std::shared_ptr<AudioClip> AudioClip::LoadFromMemory(const std::string& name, const std::vector<uint8_t>& bytes) {
  if (bytes.empty()) return nullptr;
  std::shared_ptr<AudioClip> clip(new AudioClip());
  clip->name_ = name;
  AudioService* svc = Service();
  if (svc && svc->deviceOpen()) {
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    Mix_Chunk* decoded = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
    if (!decoded) {
      Logger::Write(LogLevel::Warning, "AudioClip: cannot decode " + name + ": " + Mix_GetError());
      return nullptr;
    }
    // The mixer's converter leaves the samples in the buffer it converted in, sized for the worst
    // case (four times the samples for a mono 22 kHz file mixed in stereo at 44.1 kHz): the clip
    // keeps an exact copy instead.
    clip->pcm_.assign(decoded->abuf, decoded->abuf + decoded->alen);
    Mix_FreeChunk(decoded);
    if (clip->pcm_.empty()) clip->pcm_.assign(4, 0);
    clip->chunk_ = Mix_QuickLoad_RAW(clip->pcm_.data(), static_cast<Uint32>(clip->pcm_.size()));
    if (!clip->chunk_) {
      Logger::Write(LogLevel::Warning, "AudioClip: cannot keep " + name + ": " + Mix_GetError());
      return nullptr;
    }
    clip->length_ = ChunkSeconds(clip->chunk_);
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
    int freq = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&freq, &format, &channels);
    size_t bytes = static_cast<size_t>(clip->length_ * static_cast<float>(freq)) * static_cast<size_t>(channels) *
                   static_cast<size_t>(SDL_AUDIO_BITSIZE(format) / 8);
    clip->pcm_.assign(std::max<size_t>(bytes, 4), 0);
    clip->chunk_ = Mix_QuickLoad_RAW(clip->pcm_.data(), static_cast<Uint32>(clip->pcm_.size()));
  }
  return clip;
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
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    Logger::Write(LogLevel::Warning, std::string("Audio: no device, running silent: ") + Mix_GetError());
    // Silent for good: the driver's device watcher has nothing to watch for us.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  quiet.DeviceOpened();
  open_ = true;
  Mix_AllocateChannels(16);
  used_.assign(16, false);
}

// The audio subsystem's threads are joined here rather than left to the process's end: a driver's
// device watcher runs at the lowest priority (ALSA's wakes every 100 ms), and the last thread of an
// ending process is the one that frees its memory, which on a busy machine then takes seconds.
AudioService::~AudioService() {
  if (!open_) return;
  Mix_HaltChannel(-1);
  Mix_CloseAudio();
  open_ = false;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

double AudioService::now() const { return engine_.clock().unscaledTime(); }

int AudioService::AcquireChannel() {
  if (!open_) return -1;
  for (size_t i = 0; i < used_.size(); ++i)
    if (!used_[i]) {
      used_[i] = true;
      return static_cast<int>(i);
    }
  int n = static_cast<int>(used_.size());
  Mix_AllocateChannels(n * 2);
  used_.resize(static_cast<size_t>(n * 2), false);
  used_[static_cast<size_t>(n)] = true;
  return n;
}

void AudioService::ReleaseChannel(int channel) {
  if (!open_ || channel < 0 || channel >= static_cast<int>(used_.size())) return;
  Mix_HaltChannel(channel);
  used_[static_cast<size_t>(channel)] = false;
}

// ---- sources ----
AudioSource::~AudioSource() {
  if (channel_ >= 0)
    if (AudioService* svc = Service()) svc->ReleaseChannel(channel_);
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::ApplyVolume() {
  if (channel_ < 0) return;
  float v = mute_ ? 0.f : std::clamp(volume_, 0.f, 1.f);
  Mix_Volume(channel_, static_cast<int>(std::lround(v * MIX_MAX_VOLUME)));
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
  if (channel_ >= 0 && clip->chunk()) {
    ApplyVolume();
    Mix_PlayChannel(channel_, clip->chunk(), loop ? -1 : 0);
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
  if (channel_ >= 0) {
    float scaled = mute_ ? 0.f : std::clamp(v * volumeScale, 0.f, 1.f);
    Mix_Volume(channel_, static_cast<int>(std::lround(scaled * MIX_MAX_VOLUME)));
  }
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
  if (channel_ >= 0) Mix_Pause(channel_);
}

void AudioSource::UnPause() {
  if (!paused_) return;
  paused_ = false;
  if (AudioService* svc = Service()) pausedTotal_ += svc->now() - pausedAt_;
  if (channel_ >= 0) Mix_Resume(channel_);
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
