/*
 * Drives the shared AudioEngine through playing, pausing, stopping and ending, and checks the
 * states it reports and the calls its delegate gets. The engine is one object for all the tests,
 * so each begins with end() to drop what an earlier one left behind. A test that sets a delegate
 * must also have it detached before returning, as the delegate lives on the test's stack.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioEngine.h"

namespace tern {
namespace {

using State = AudioEngine::State;

struct CountingDelegate : AudioDelegate {
    int finished = 0;
    void audioFinishedCallBack() override { ++finished; }
};

TEST(AudioEngine, PauseAndResumeAffectOnlyWhatPlaysOrIsPaused) {
    AudioEngine* audio = AudioEngine::shared();
    audio->end();
    audio->resumeBackgroundMusic();
    EXPECT_EQ(audio->backgroundMusicState(), State::Stopped) << "nothing to resume";

    audio->playBackgroundMusic("music/theme.mp3", true);
    unsigned click = audio->playEffect("sfx/click.ogg", false);
    unsigned rain = audio->playEffect("sfx/rain.ogg", true);
    EXPECT_NE(click, rain);
    // The rain is paused by itself before everything is paused; resumeAllEffects below still
    // brings it back, so a pause made singly is not kept apart from a general one.
    audio->pauseEffect(rain);

    audio->pauseBackgroundMusic();
    audio->pauseAllEffects();
    EXPECT_EQ(audio->backgroundMusicState(), State::Paused);
    EXPECT_EQ(audio->effectState(click), State::Paused);

    audio->resumeBackgroundMusic();
    audio->resumeAllEffects();
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    EXPECT_EQ(audio->effectState(click), State::Playing);
    EXPECT_EQ(audio->effectState(rain), State::Playing);

    audio->stopEffect(click);
    EXPECT_EQ(audio->effectState(click), State::Stopped);
    audio->resumeEffect(click);
    EXPECT_EQ(audio->effectState(click), State::Stopped) << "a stopped effect stays stopped";
    // Only the rain is left: a stopped effect no longer counts, while the click's old id can still
    // be asked for its state.
    EXPECT_EQ(audio->effectCount(), 1u);

    audio->stopBackgroundMusic();
    // Pausing after a stop must leave the music Stopped; were it Paused, a later resume would have
    // something to start.
    audio->pauseBackgroundMusic();
    EXPECT_EQ(audio->backgroundMusicState(), State::Stopped);
}

TEST(AudioEngine, DelegateIsToldWhenATrackEnds) {
    AudioEngine* audio = AudioEngine::shared();
    audio->end();
    CountingDelegate delegate;
    audio->setDelegate(&delegate);

    audio->playBackgroundMusic("music/loop.mp3", true);
    // The end of the track is reported by hand, so the test needs no real playback to run out.
    audio->backgroundMusicFinished();
    EXPECT_TRUE(audio->isBackgroundMusicPlaying()) << "a looping track starts over";
    EXPECT_EQ(delegate.finished, 0);

    audio->playBackgroundMusic("music/jingle.mp3", false);
    EXPECT_EQ(audio->backgroundMusic(), "music/jingle.mp3");
    audio->backgroundMusicFinished();
    EXPECT_EQ(audio->backgroundMusicState(), State::Stopped);
    EXPECT_EQ(delegate.finished, 1);
    audio->backgroundMusicFinished();
    EXPECT_EQ(delegate.finished, 1) << "nothing was playing";
    // The engine outlives this test, so it must not keep a pointer to the local delegate.
    audio->setDelegate(nullptr);
}

TEST(AudioEngine, EndStopsEverythingAndForgetsTheDelegate) {
    AudioEngine* audio = AudioEngine::shared();
    audio->end();
    CountingDelegate delegate;
    audio->setDelegate(&delegate);
    audio->playBackgroundMusic("music/theme.mp3", false);
    unsigned effect = audio->playEffect("sfx/click.ogg", false);
    audio->setEffectsVolume(1.5f);
    // A volume above the range is clamped: 1.5 is stored as 1.
    EXPECT_EQ(audio->effectsVolume(), 1);

    audio->end();
    EXPECT_TRUE(audio->hasEnded());
    EXPECT_EQ(audio->backgroundMusicState(), State::Stopped);
    EXPECT_EQ(audio->effectState(effect), State::Stopped);
    EXPECT_EQ(audio->delegate(), nullptr);

    // Playing an effect is enough to bring an ended engine back into use.
    audio->playEffect("sfx/click.ogg", false);
    EXPECT_FALSE(audio->hasEnded());
}

}  // namespace
}  // namespace tern
