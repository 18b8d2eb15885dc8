// Interval actions that change their target's opacity.
#pragma once

#include <cstdint>

#include "engine/scene/Action.h"

namespace tern {

// From the target's opacity when it starts to the given one.
class FadeTo : public ActionInterval {
  public:
    static FadeTo* create(float duration, uint8_t opacity);  // autoreleased

    FadeTo(float duration, uint8_t opacity) : ActionInterval(duration), end_(opacity) {}

    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    FadeTo(float duration, uint8_t from, uint8_t to)
        : ActionInterval(duration), fixedStart_(true), start_(from), end_(to) {}

  private:
    bool fixedStart_ = false;
    uint8_t start_ = 255;
    uint8_t end_;
};

// From transparent to opaque.
class FadeIn : public FadeTo {
  public:
    static FadeIn* create(float duration);  // autoreleased
    explicit FadeIn(float duration) : FadeTo(duration, 0, 255) {}
};

// From opaque to transparent.
class FadeOut : public FadeTo {
  public:
    static FadeOut* create(float duration);  // autoreleased
    explicit FadeOut(float duration) : FadeTo(duration, 255, 0) {}
};

}  // namespace tern
