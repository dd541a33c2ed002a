/*
 * Tests sound from decoding to mixing. WAV files built in memory are loaded as clips, played by
 * sources while the harness steps frames, and compared sample by sample with what SDL's own reader
 * and converter produce. The mixer is then called directly on hand-written voices, so its
 * arithmetic is checked without clips or sources. The WAV builder feeds both the playback and the
 * decoding tests, so its header and sample count have to agree.
 */
#include <SDL.h>
#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/core/GameObject.h"
#include "engine/testing/Harness.h"

using namespace engine;

namespace {

// A mono 16-bit WAV of `seconds` of a quiet tone.
std::vector<uint8_t> MakeWav(float seconds, int rate = 22050) {
  // The cast drops a fraction of a sample: 0.25 s at 22050 gives 5512, not 5512.5.
  int samples = static_cast<int>(seconds * static_cast<float>(rate));
  std::vector<uint8_t> b;
  // WAV numbers are little-endian; writing the low byte first gives that on any host.
  auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i))); };
  auto u16 = [&](uint16_t v) { b.push_back(static_cast<uint8_t>(v)); b.push_back(static_cast<uint8_t>(v >> 8)); };
  b.insert(b.end(), {'R', 'I', 'F', 'F'});
  // The RIFF size leaves out its own 8 leading bytes: 36 for the rest of the header plus two for
  // each sample.
  u32(36 + samples * 2);
  b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  // The format chunk: 16 bytes long, PCM, one channel, the rate, bytes per second, bytes per
  // frame, bits per sample.
  u32(16); u16(1); u16(1); u32(rate); u32(rate * 2); u16(2); u16(16);
  b.insert(b.end(), {'d', 'a', 't', 'a'});
  u32(samples * 2);
  for (int i = 0; i < samples; ++i) u16(static_cast<uint16_t>((i % 50) * 100));
  return b;
}

TEST(Audio, OneShotEndsLoopKeepsPlayingMuteKeepsPosition) {
  engine::testing::Harness h;
  auto clip = AudioClip::LoadFromMemory("beep", MakeWav(0.5f));
  ASSERT_NE(clip, nullptr);
  EXPECT_NEAR(clip->length(), 0.5f, 0.02f);

  auto* go = GameObject::Create("Speaker");
  auto* fx = go->AddComponent<AudioSource>();
  fx->clip = clip;
  fx->Play();
  EXPECT_TRUE(fx->isPlaying());
  // The clip lasts 0.5 s. 12 frames bring it to 0.2 and the 6 muted ones to 0.3; the last 30 run
  // past its end.
  h.Step(12, 1.f / 60.f);
  fx->SetMute(true);
  EXPECT_TRUE(fx->isPlaying());  // muted, still running
  float before = fx->time();
  h.Step(6, 1.f / 60.f);
  fx->SetMute(false);
  EXPECT_GT(fx->time(), before);  // unmuting resumes at the current position, not from the start
  h.Step(30, 1.f / 60.f);
  EXPECT_FALSE(fx->isPlaying());

  auto* music = GameObject::Create("Music")->AddComponent<AudioSource>();
  music->clip = AudioClip::MakeSilent("bg", 0.2f);
  music->loop = true;
  music->Play();
  // One second of a 0.2 s clip, so it must have wrapped several times.
  h.Step(60, 1.f / 60.f);
  EXPECT_TRUE(music->isPlaying());
  music->Pause();
  EXPECT_FALSE(music->isPlaying());
  music->UnPause();
  EXPECT_TRUE(music->isPlaying());
  music->Stop();
  EXPECT_FALSE(music->isPlaying());

  // Volume is clamped to the range 0 to 1 at both ends.
  fx->SetVolume(1.5f);
  EXPECT_FLOAT_EQ(fx->volume(), 1.f);
  fx->SetVolume(-1.f);
  EXPECT_FLOAT_EQ(fx->volume(), 0.f);
  EXPECT_EQ(AudioClip::LoadFromMemory("junk", std::vector<uint8_t>{1, 2, 3}), nullptr);
}

// The WAV's samples as SDL's own reader and converter give them in the mixer's format.
std::vector<int16_t> ReferenceSamples(const std::vector<uint8_t>& wav) {
  SDL_AudioSpec source{};
  Uint8* buffer = nullptr;
  Uint32 length = 0;
  // The 1 makes SDL close the memory stream itself; the decoded buffer is ours to release with
  // SDL_FreeWAV.
  if (!SDL_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1, &source, &buffer, &length)) return {};
  SDL_AudioCVT cvt{};
  SDL_BuildAudioCVT(&cvt, source.format, source.channels, source.freq, AUDIO_S16SYS, kMixChannels, kMixRate);
  // SDL converts in place, so the buffer needs room for the largest intermediate size, len_mult
  // times the input.
  std::vector<Uint8> work(static_cast<size_t>(length) * static_cast<size_t>(std::max(1, cvt.len_mult)));
  std::memcpy(work.data(), buffer, length);
  SDL_FreeWAV(buffer);
  cvt.buf = work.data();
  cvt.len = static_cast<int>(length);
  size_t bytes = length;
  // When the file already has the mixer's format nothing is converted, and the original length
  // stands.
  if (cvt.needed) {
    SDL_ConvertAudio(&cvt);
    bytes = static_cast<size_t>(cvt.len_cvt);
  }
  std::vector<int16_t> out(bytes / 2);
  std::memcpy(out.data(), work.data(), out.size() * 2);
  return out;
}

// A decoded clip holds the mixer's samples exactly: the converter's output in a buffer of its
// size, for rates that need resampling and one that does not; garbage and a truncated file give none.
TEST(Audio, DecodedClipKeepsExactlyTheMixersSamples) {
  engine::testing::Harness h;
  for (int rate : {22050, 44100, 8000}) {
    const std::vector<uint8_t> wav = MakeWav(0.25f, rate);
    auto clip = AudioClip::LoadFromMemory("tone", wav);
    ASSERT_NE(clip, nullptr) << rate;
    ASSERT_NE(clip->samples(), nullptr) << "a headless run mixes into SDL's dummy device";
    const std::vector<int16_t> reference = ReferenceSamples(wav);
    ASSERT_FALSE(reference.empty()) << rate;
    EXPECT_EQ(*clip->samples(), reference) << rate;
    // Asks the allocator for the block's real size, which also shows spare capacity that size()
    // hides. The 64 bytes allow for rounding by the allocator.
    EXPECT_LT(malloc_usable_size(const_cast<int16_t*>(clip->samples()->data())), reference.size() * 2 + 64u) << rate;
    EXPECT_NEAR(clip->length(), 0.25f, 0.01f) << rate;
  }
  std::vector<uint8_t> cut = MakeWav(0.25f);
  // 30 bytes end inside the format chunk, before any sample data.
  cut.resize(30);
  EXPECT_EQ(AudioClip::LoadFromMemory("cut", cut), nullptr);
}

// The channel mixer: volumes scale, voices add and saturate, loops wrap across the buffer's end,
// a clip that runs out ends and leaves silence, paused and ended voices add nothing.
TEST(Audio, MixerAddsScalesWrapsAndEnds) {
  // The voices below list samples, position, volume, and then whether they loop, are paused, and
  // are active.
  auto samples = [](std::vector<int16_t> v) { return std::make_shared<const AudioSamples>(std::move(v)); };
  struct Case {
    const char* name;
    std::vector<AudioVoice> voices;
    std::vector<int16_t> out;
    std::vector<bool> activeAfter;
  };
  // A voice that uses its last sample exactly at the buffer's end is already inactive after that
  // call. The loop case starts at index 1 and so reads 2, 3, 1, 2, 3, 1.
  const Case cases[] = {
      {"full volume copies", {{samples({100, -200, 300, -400}), 0, 1.f, false, false, true}}, {100, -200, 300, -400}, {false}},
      {"half volume halves", {{samples({100, -200, 300, -400}), 0, 0.5f, false, false, true}}, {50, -100, 150, -200}, {false}},
      {"two voices add",
       {{samples({100, 100, 100, 100}), 0, 1.f, false, false, true}, {samples({-30, 20, -30, 20}), 0, 1.f, false, false, true}},
       {70, 120, 70, 120},
       {false, false}},
      {"the sum saturates",
       {{samples({30000, -30000}), 0, 1.f, true, false, true}, {samples({30000, -30000}), 0, 1.f, true, false, true}},
       {32767, -32768, 32767, -32768},
       {true, true}},
      {"a loop wraps", {{samples({1, 2, 3}), 1, 1.f, true, false, true}}, {2, 3, 1, 2, 3, 1}, {true}},
      {"a short clip ends in silence", {{samples({7, 8}), 0, 1.f, false, false, true}}, {7, 8, 0, 0, 0, 0}, {false}},
      {"paused and ended voices are silent",
       {{samples({5, 5}), 0, 1.f, false, true, true}, {samples({9, 9}), 0, 1.f, false, false, false}},
       {0, 0, 0, 0},
       {true, false}},
      {"muted still advances", {{samples({5, 5, 5, 5, 5, 5}), 0, 0.f, false, false, true}}, {0, 0, 0, 0}, {true}},
  };
  for (const Case& c : cases) {
    // Mixing moves positions and clears active flags, so it works on a copy of the case.
    std::vector<AudioVoice> voices = c.voices;
    // Filled with a value no case expects, so silence has to be written and cannot be left over.
    std::vector<int16_t> out(c.out.size(), 1234);
    MixVoices(voices, out);
    EXPECT_EQ(out, c.out) << c.name;
    for (size_t i = 0; i < voices.size(); ++i) EXPECT_EQ(voices[i].active, c.activeAfter[i]) << c.name << " voice " << i;
  }
  // A voice keeps its place between buffers.
  std::vector<AudioVoice> one = {{samples({1, 2, 3, 4, 5, 6}), 0, 1.f, false, false, true}};
  // Six samples over two buffers of four: the second call continues at the fifth and pads with
  // zeros.
  std::vector<int16_t> first(4), second(4);
  MixVoices(one, first);
  MixVoices(one, second);
  EXPECT_EQ(first, (std::vector<int16_t>{1, 2, 3, 4}));
  EXPECT_EQ(second, (std::vector<int16_t>{5, 6, 0, 0}));
  EXPECT_FALSE(one[0].active);
}

}  // namespace
