#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/core/GameObject.h"
#include "engine/testing/Harness.h"

using namespace engine;

namespace {

// A mono 16-bit WAV of `seconds` of a quiet tone.
std::vector<uint8_t> MakeWav(float seconds, int rate = 22050) {
  int samples = static_cast<int>(seconds * static_cast<float>(rate));
  std::vector<uint8_t> b;
  auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i))); };
  auto u16 = [&](uint16_t v) { b.push_back(static_cast<uint8_t>(v)); b.push_back(static_cast<uint8_t>(v >> 8)); };
  b.insert(b.end(), {'R', 'I', 'F', 'F'});
  u32(36 + samples * 2);
  b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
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
  h.Step(60, 1.f / 60.f);
  EXPECT_TRUE(music->isPlaying());
  music->Pause();
  EXPECT_FALSE(music->isPlaying());
  music->UnPause();
  EXPECT_TRUE(music->isPlaying());
  music->Stop();
  EXPECT_FALSE(music->isPlaying());

  fx->SetVolume(1.5f);
  EXPECT_FLOAT_EQ(fx->volume(), 1.f);
  fx->SetVolume(-1.f);
  EXPECT_FLOAT_EQ(fx->volume(), 0.f);
  EXPECT_EQ(AudioClip::LoadFromMemory("junk", std::vector<uint8_t>{1, 2, 3}), nullptr);
}

// A decoded clip holds the mixer's samples exactly: the same bytes the mixer's own decoding gives,
// in a buffer of their size, for rates that need resampling and one that does not.
TEST(Audio, DecodedClipKeepsExactlyTheMixersSamples) {
  engine::testing::Harness h;
  for (int rate : {22050, 44100, 8000}) {
    const std::vector<uint8_t> wav = MakeWav(0.25f, rate);
    auto clip = AudioClip::LoadFromMemory("tone", wav);
    ASSERT_NE(clip, nullptr) << rate;
    ASSERT_NE(clip->chunk(), nullptr) << "a headless run mixes into SDL's dummy device";
    Mix_Chunk* reference = Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1);
    ASSERT_NE(reference, nullptr);
    EXPECT_EQ(clip->chunk()->alen, reference->alen) << rate;
    EXPECT_EQ(std::memcmp(clip->chunk()->abuf, reference->abuf, reference->alen), 0) << rate;
    EXPECT_LT(malloc_usable_size(clip->chunk()->abuf), reference->alen + 64u) << rate;
    EXPECT_NEAR(clip->length(), 0.25f, 0.01f) << rate;
    Mix_FreeChunk(reference);
  }
}

}  // namespace
