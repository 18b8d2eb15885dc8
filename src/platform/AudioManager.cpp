/*
 * Tracks which managers exist, by address, from constructor to destructor, and creates the shared
 * one that the audio engine gets as its delegate.
 */
#include "platform/AudioManager.h"

#include <unordered_set>

#include "engine/audio/AudioEngine.h"

namespace {

// Main thread only.
std::unordered_set<const void*>& liveManagers() {
    static std::unordered_set<const void*> managers;
    return managers;
}

}  // namespace

AudioManager* AudioManager::_currentDelegate = nullptr;

AudioManager::AudioManager() {
    liveManagers().insert(this);
}

AudioManager::~AudioManager() {
    liveManagers().erase(this);
    tern::AudioEngine* audio = tern::AudioEngine::shared();
    if (audio->delegate() == this) audio->setDelegate(nullptr);
}

bool AudioManager::isLive(const void* pointer) {
    // The pointer is only compared and never followed, so the address of a dead manager may be
    // passed.
    return liveManagers().count(pointer) != 0;
}

AudioManager* AudioManager::sharedManager() {
    if (!_currentDelegate) {
        _currentDelegate = new AudioManager();
        tern::AudioEngine::shared()->setDelegate(_currentDelegate);
    }
    return _currentDelegate;
}
