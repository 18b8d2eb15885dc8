// The scripts' listener for the end of the background music. The audio engine keeps the shared
// manager as its delegate; on this platform the listener is accepted and has no effect.
#pragma once

#include "engine/audio/AudioDelegate.h"
#include "engine/base/Object.h"

class AudioManager : public tern::AudioDelegate, public tern::Object {
  public:
    // The one registered instance, created on first use; it lives until the process ends.
    static AudioManager* sharedManager();

    AudioManager();
    // The audio engine forgets a manager that dies as its delegate.
    ~AudioManager() override;

    bool isSharedManager() const { return this == _currentDelegate; }
    // Whether `pointer` is a manager that has not died. Script values carry a manager's own
    // address, which the engine's object bookkeeping does not know, so the binding asks here.
    static bool isLive(const void* pointer);

    void audioFinishedCallBack() override {}
    void setBackgroundMusicCompletionListener_selector(tern::Object* target,
                                                       const char* selectorName) {}

  private:
    static AudioManager* _currentDelegate;
};
