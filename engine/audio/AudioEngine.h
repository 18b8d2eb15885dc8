// Background music and sound effects. There is no sound device behind it here: the engine keeps
// what plays, what is paused and at which volume, which is what the game and its tests act on.
#pragma once

#include <map>
#include <string>

#include "engine/audio/AudioDelegate.h"

namespace tern {

class AudioEngine {
  public:
    enum class State { Stopped, Playing, Paused };

    static AudioEngine* shared();

    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;

    void playBackgroundMusic(const std::string& path, bool loop);
    void stopBackgroundMusic();
    // Pausing affects only music that plays, resuming only music that is paused.
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    // The player reached the end of the track: a looping track starts over, any other stops and
    // the delegate is told.
    void backgroundMusicFinished();
    State backgroundMusicState() const { return musicState_; }
    bool isBackgroundMusicPlaying() const { return musicState_ == State::Playing; }
    const std::string& backgroundMusic() const { return musicPath_; }

    // Ids start at 1. No device reports the end of an effect, so it plays until it is stopped.
    unsigned playEffect(const std::string& path, bool loop);
    void pauseEffect(unsigned id);
    void resumeEffect(unsigned id);
    void stopEffect(unsigned id);
    void pauseAllEffects();
    void resumeAllEffects();
    void stopAllEffects();
    // Stopped for an id that is not playing or paused.
    State effectState(unsigned id) const;
    size_t effectCount() const { return effects_.size(); }

    // Clamped to 0..1; both start at 1.
    void setBackgroundMusicVolume(float volume);
    float backgroundMusicVolume() const { return musicVolume_; }
    void setEffectsVolume(float volume);
    float effectsVolume() const { return effectsVolume_; }

    // Stored, not owned; null removes it.
    void setDelegate(AudioDelegate* delegate) { delegate_ = delegate; }
    AudioDelegate* delegate() const { return delegate_; }

    // Shuts the audio down: everything stops and the delegate is forgotten. Playing again opens it
    // anew.
    void end();
    bool hasEnded() const { return ended_; }

  private:
    AudioEngine() = default;

    State musicState_ = State::Stopped;
    std::string musicPath_;
    bool musicLoops_ = false;
    std::map<unsigned, State> effects_;  // playing or paused
    unsigned nextEffectId_ = 1;
    float musicVolume_ = 1;
    float effectsVolume_ = 1;
    AudioDelegate* delegate_ = nullptr;
    bool ended_ = false;
};

}  // namespace tern
