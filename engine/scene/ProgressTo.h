// Moves a progress timer's percentage from where it stands when the action starts to a given one.
// On any other target it does nothing.
#pragma once

#include "engine/scene/Action.h"

namespace tern {

class ProgressTo : public ActionInterval {
  public:
    static ProgressTo* create(float duration, float percentage);  // autoreleased

    ProgressTo() = default;
    ProgressTo(float duration, float percentage) { initWithDuration(duration, percentage); }
    using ActionInterval::initWithDuration;
    bool initWithDuration(float duration, float percentage);

    float fromPercentage() const { return from_; }
    float toPercentage() const { return to_; }

    void startWithTarget(Node* target) override;
    void update(float t) override;

  private:
    float from_ = 0;
    float to_ = 0;
};

}  // namespace tern
