#include "platform/AudioManager.h"

#include "engine/audio/AudioEngine.h"

AudioManager* AudioManager::_currentDelegate = nullptr;

AudioManager::~AudioManager() {
    tern::AudioEngine* audio = tern::AudioEngine::shared();
    if (audio->delegate() == this) audio->setDelegate(nullptr);
}

AudioManager* AudioManager::sharedManager() {
    if (!_currentDelegate) {
        _currentDelegate = new AudioManager();
        tern::AudioEngine::shared()->setDelegate(_currentDelegate);
    }
    return _currentDelegate;
}
