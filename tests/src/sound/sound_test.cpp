/*
 * Plays silent clips through the sound manager and steps the engine frame by frame, so overlap
 * intervals, fades and clip ends are checked without real audio or waiting. The fixture points the
 * manager's clip lookup at its own map; the tests then inspect the manager's list of sound
 * objects, which are reused once they stop. Indexes into that list follow the order in which
 * sounds were started. The manager is destroyed after each test, so mute settings and current
 * music do not carry over.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "engine/audio/Audio.h"
#include "engine/storage/EngineStore.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/testing/Harness.h"
#include "src/core/UpdateMgr.h"
#include "src/core/res/ResNameFwd.h"
#include "src/core/res/names/AudioName/SOUND_COMMON_BTN.h"
#include "src/core/res/names/AudioName/SOUND_GAME_BG.h"
#include "src/core/res/names/AudioName/SOUND_SPIN.h"
#include "src/core/sound/SoundMgr.h"
#include "tests/support/LogCapture.h"

namespace {

class SoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The 10 s clips outlast every test here, while the 0.1 s button clip ends by itself after
    // about six frames of 1/60 s.
    clips[AudioNames::SOUND_GAME_BG] = engine::AudioClip::MakeSilent("SOUND_GAME_BG", 10.f);
    clips[AudioNames::SOUND_SPIN] = engine::AudioClip::MakeSilent("SOUND_SPIN", 10.f);
    clips[AudioNames::SOUND_COMMON_BTN] = engine::AudioClip::MakeSilent("SOUND_COMMON_BTN", 0.1f);
    // The lambda captures this fixture, so each test has to install its own before the manager
    // looks up a clip. An id that is not in the map gives nullptr, the missing-clip case.
    SoundMgr::clipById() = [this](AudioName id) -> AudioClipPtr {
      auto it = clips.find(id);
      return it == clips.end() ? nullptr : it->second;
    };
  }
  // The manager goes while the engine it plays on is still there.
  void TearDown() override { GameContext::Current().Destroy<SoundMgr>(); }
  // The list also keeps stopped objects for reuse, so its size is not the number of sounds
  // playing.
  int Playing() {
    int n = 0;
    for (auto& o : mgr().soundObjects()) n += o->isPlaying ? 1 : 0;
    return n;
  }
  SoundMgr& mgr() { return SoundMgr::Instance(); }

  engine::testing::Harness h;
  std::map<AudioName, AudioClipPtr> clips;
};

TEST_F(SoundTest, MusicReplacesMusicAndTakesTheFirstFreeObject) {
  mgr().PlayMusic(AudioNames::SOUND_GAME_BG);
  mgr().PlaySound(AudioNames::SOUND_COMMON_BTN, 0.01f, 1.f);
  ASSERT_EQ(mgr().soundObjects().size(), 2u);
  // The old music stops before an object is chosen, so slot 0 is free again and is taken ahead of
  // adding a third.
  mgr().PlayMusic(AudioNames::SOUND_SPIN);
  EXPECT_EQ(mgr().GetCurrentMusic(), clips[AudioNames::SOUND_SPIN]);
  EXPECT_EQ(mgr().soundObjects().size(), 2u);  // the old music's object was reused
  EXPECT_EQ(mgr().soundObjects()[0]->GetClip(), clips[AudioNames::SOUND_SPIN]);
  EXPECT_EQ(Playing(), 2);
  ASSERT_NE(mgr().soundObjects()[0]->node(), nullptr);
  EXPECT_EQ(mgr().soundObjects()[0]->node()->name, "sound_obj");
  EXPECT_EQ(SoundObject::Root()->name, "sound_manager");
}

TEST_F(SoundTest, OverlapIntervalOfAnEffect) {
  mgr().PlaySound(AudioNames::SOUND_COMMON_BTN, 0.01f, 1.f);
  mgr().PlaySound(AudioNames::SOUND_COMMON_BTN, 0.01f, 1.f);  // same frame: refused
  EXPECT_EQ(Playing(), 1);
  h.Step(1, 1.f / 60.f);  // the tick has added one frame to elapsed
  h.Step(1, 1.f / 60.f);
  // Two frames are about 0.033 s: longer than the 0.01 s interval, so the play is accepted, but
  // shorter than the 0.1 s clip, so the first play still holds its object and a second one is
  // needed.
  mgr().PlaySound(AudioNames::SOUND_COMMON_BTN, 0.01f, 1.f);
  EXPECT_EQ(Playing(), 2);
  EXPECT_EQ(mgr().soundObjects().size(), 2u);

  // Interval -1: never again while the first play lives; free once the clip length has elapsed.
  h.Step(20, 1.f / 60.f);
  EXPECT_EQ(Playing(), 0);
  mgr().PlaySound(AudioNames::SOUND_COMMON_BTN, -1.f, 1.f);
  // Three frames are 0.05 s, half the clip, so the next play is refused. The ten frames after that
  // bring the total to about 0.22 s, past its end.
  h.Step(3, 1.f / 60.f);
  mgr().PlaySound(AudioNames::SOUND_COMMON_BTN, -1.f, 1.f);
  EXPECT_EQ(Playing(), 1);
  h.Step(10, 1.f / 60.f);
  EXPECT_EQ(Playing(), 0);
  mgr().PlaySound(AudioNames::SOUND_COMMON_BTN, -1.f, 1.f);
  EXPECT_EQ(Playing(), 1);
}

TEST_F(SoundTest, MuteSwitchesAreReadAtStartAndSetMuteTouchesOneKind) {
  // Written before the first mgr() call of the test, so the value is in the store when the manager
  // starts.
  engine::StoreOf(h.engine()).SetInt("MuteSound", 1);
  mgr().PlaySound(AudioNames::SOUND_COMMON_BTN, 0.01f, 1.f);
  mgr().PlayMusic(AudioNames::SOUND_GAME_BG);
  SoundObject* fx = mgr().soundObjects()[0].get();
  SoundObject* music = mgr().soundObjects()[1].get();
  EXPECT_TRUE(mgr().IsSoundMuted());
  EXPECT_FALSE(mgr().IsMusicMuted());
  // A muted effect still plays and occupies its object; only its source is silenced.
  EXPECT_TRUE(fx->isPlaying);
  EXPECT_TRUE(fx->source()->mute());
  EXPECT_FALSE(music->source()->mute());
  // The first argument is the mute state, the second picks the kind: true for music, false for
  // effects.
  mgr().SetMute(true, true);
  EXPECT_TRUE(music->source()->mute());
  EXPECT_TRUE(fx->source()->mute());
  mgr().SetMute(false, false);
  EXPECT_FALSE(fx->source()->mute());
  EXPECT_TRUE(music->source()->mute());
}

TEST_F(SoundTest, VolumeIsClampedAndAMissingClipIsLogged) {
  mgr().PlaySound(AudioNames::SOUND_COMMON_BTN, 0.01f, 1.5f);
  EXPECT_FLOAT_EQ(mgr().soundObjects()[0]->source()->volume(), 1.f);
  mgr().PlaySound(AudioNames::SOUND_SPIN, 0.01f, -1.f);
  EXPECT_FLOAT_EQ(mgr().soundObjects()[1]->source()->volume(), 0.f);
  // The clamped value is what gets stored, so -1 becomes 0 here as well as on the source.
  EXPECT_FLOAT_EQ(mgr().soundObjects()[1]->maxVolume, 0.f);

  LogCapture log;
  mgr().PlayMusic(AudioNames::SOUND_GAME_BG);
  mgr().PlaySound(AudioNames::None, 0.01f, 1.f);
  mgr().PlayMusic(AudioNames::None);
  // PlaySound and PlayMusic report a missing clip with the same text, so one call of each makes
  // two.
  EXPECT_EQ(log.Count("SoundMgr.PlayMusic failed, invalid resName None"), 2);
  EXPECT_EQ(mgr().GetCurrentMusic(), clips[AudioNames::SOUND_GAME_BG]);  // the music goes on
  mgr().PlayAudioByName("", false, false, 0.01f, 1.f, false);
  EXPECT_EQ(log.Size(), 2u);
}

TEST_F(SoundTest, FadeOutKeepsTheMusicCurrentUntilItStops) {
  mgr().PlayMusicFadeIn(AudioNames::SOUND_GAME_BG);
  SoundObject* o = mgr().soundObjects()[0].get();
  EXPECT_FLOAT_EQ(o->source()->volume(), 0.f);
  // 15 frames are 0.25 s and reach about half volume; after 35 frames, 0.58 s, the fade is
  // complete.
  h.Step(15, 1.f / 60.f);
  EXPECT_NEAR(o->source()->volume(), 0.5f, 0.02f);
  h.Step(20, 1.f / 60.f);
  EXPECT_FLOAT_EQ(o->source()->volume(), 1.f);

  mgr().FadeOutSound(AudioNames::SOUND_GAME_BG);
  h.Step(15, 1.f / 60.f);
  EXPECT_EQ(mgr().GetCurrentMusic(), clips[AudioNames::SOUND_GAME_BG]);
  EXPECT_NEAR(o->source()->volume(), 0.5f, 0.02f);
  h.Step(20, 1.f / 60.f);
  EXPECT_EQ(mgr().GetCurrentMusic(), nullptr);
  EXPECT_FALSE(o->isPlaying);
}

TEST_F(SoundTest, StoppingKillsTheFadeSoAStaleFadeCannotStopTheNextPlay) {
  mgr().PlayMusic(AudioNames::SOUND_GAME_BG);
  mgr().FadeOutSound(AudioNames::SOUND_GAME_BG);
  // Only 0.08 s into the fade, so it is still running when StopSound is called.
  h.Step(5, 1.f / 60.f);
  mgr().StopSound(AudioNames::SOUND_GAME_BG);
  EXPECT_EQ(mgr().GetCurrentMusic(), nullptr);
  EXPECT_EQ(mgr().soundObjects()[0]->fade, nullptr);
  mgr().PlayMusic(AudioNames::SOUND_SPIN);  // reuses the same object
  ASSERT_EQ(mgr().soundObjects().size(), 1u);
  h.Step(60, 1.f / 60.f);  // well past the old fade's end
  EXPECT_EQ(mgr().GetCurrentMusic(), clips[AudioNames::SOUND_SPIN]);
  // The reused object starts at full volume, not at the partly faded level the old music had
  // reached.
  EXPECT_FLOAT_EQ(mgr().soundObjects()[0]->source()->volume(), 1.f);
}

TEST_F(SoundTest, PauseAndStopFindThePlayingObject) {
  mgr().PlayMusic(AudioNames::SOUND_GAME_BG);
  mgr().PlaySound(AudioNames::SOUND_SPIN, 0.01f, 1.f);
  mgr().PauseMusic(true);
  EXPECT_TRUE(mgr().soundObjects()[0]->source()->isPaused());
  mgr().PauseSound(AudioNames::SOUND_SPIN, true);
  EXPECT_TRUE(mgr().soundObjects()[1]->source()->isPaused());
  mgr().PauseMusic(false);
  EXPECT_FALSE(mgr().soundObjects()[0]->source()->isPaused());
  mgr().StopSound(AudioNames::SOUND_SPIN);
  mgr().StopSound(AudioNames::SOUND_COMMON_BTN);  // not playing: nothing
  EXPECT_EQ(Playing(), 1);
  // Stopping deactivates the node but leaves the object in the list for the next play.
  EXPECT_FALSE(mgr().soundObjects()[1]->node()->activeSelf());
}

}  // namespace
