/*
 * Keeps the playback state of one music track and of numbered effects, and changes it on request.
 * Music is a single state that moves between stopped, playing and paused; an effect is in the map
 * only while it plays or is paused, so stopping one means erasing it. The pause and resume calls
 * check the present state first and otherwise do nothing.
 */
#include "engine/audio/AudioEngine.h"

#include <algorithm>

namespace tern {

AudioEngine* AudioEngine::shared() {
    static AudioEngine* instance = new AudioEngine();
    return instance;
}

void AudioEngine::playBackgroundMusic(const std::string& path, bool loop) {
    ended_ = false;
    musicPath_ = path;
    musicLoops_ = loop;
    musicState_ = State::Playing;
}

void AudioEngine::stopBackgroundMusic() {
    musicState_ = State::Stopped;
}

void AudioEngine::pauseBackgroundMusic() {
    if (musicState_ == State::Playing) musicState_ = State::Paused;
}

void AudioEngine::resumeBackgroundMusic() {
    if (musicState_ == State::Paused) musicState_ = State::Playing;
}

void AudioEngine::backgroundMusicFinished() {
    if (musicState_ != State::Playing || musicLoops_) return;
    // Set before the delegate is called, so that a delegate which starts the next track from the
    // callback does not have its Playing state overwritten.
    musicState_ = State::Stopped;
    if (delegate_) delegate_->audioFinishedCallBack();
}

unsigned AudioEngine::playEffect(const std::string& path, bool loop) {
    ended_ = false;
    unsigned id = nextEffectId_++;
    effects_[id] = State::Playing;
    return id;
}

void AudioEngine::pauseEffect(unsigned id) {
    auto effect = effects_.find(id);
    if (effect != effects_.end() && effect->second == State::Playing)
        effect->second = State::Paused;
}

void AudioEngine::resumeEffect(unsigned id) {
    auto effect = effects_.find(id);
    if (effect != effects_.end() && effect->second == State::Paused)
        effect->second = State::Playing;
}

void AudioEngine::stopEffect(unsigned id) {
    effects_.erase(id);
}

void AudioEngine::pauseAllEffects() {
    for (auto& [id, state] : effects_) {
        if (state == State::Playing) state = State::Paused;
    }
}

void AudioEngine::resumeAllEffects() {
    // The state does not record who paused an effect, so those paused singly by pauseEffect resume
    // here too.
    for (auto& [id, state] : effects_) {
        if (state == State::Paused) state = State::Playing;
    }
}

void AudioEngine::stopAllEffects() {
    effects_.clear();
}

AudioEngine::State AudioEngine::effectState(unsigned id) const {
    auto effect = effects_.find(id);
    return effect == effects_.end() ? State::Stopped : effect->second;
}

void AudioEngine::setBackgroundMusicVolume(float volume) {
    musicVolume_ = std::clamp(volume, 0.f, 1.f);
}

void AudioEngine::setEffectsVolume(float volume) {
    effectsVolume_ = std::clamp(volume, 0.f, 1.f);
}

void AudioEngine::end() {
    stopBackgroundMusic();
    stopAllEffects();
    // The volumes, the music path and the next effect id are kept, so ids are not reused after a
    // restart.
    delegate_ = nullptr;
    ended_ = true;
}

}  // namespace tern
