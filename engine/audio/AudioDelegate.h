// Told by the audio engine when the background music has finished.
#pragma once

namespace tern {

class AudioDelegate {
  public:
    virtual ~AudioDelegate() = default;
    virtual void audioFinishedCallBack() = 0;
};

}  // namespace tern
