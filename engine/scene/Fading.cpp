/*
 * Fades from a start opacity, read from the target on start unless the constructor fixed it, to
 * the end opacity, and sets the interpolated value on each update.
 */
#include "engine/scene/Fading.h"

#include <cmath>

#include "engine/scene/Node.h"

namespace tern {

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    auto* action = new FadeTo(duration, opacity);
    action->autorelease();
    return action;
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!fixedStart_) start_ = target->opacity();
}

void FadeTo::update(float t) {
    if (!target_) return;
    // Worked out in float so that a falling fade gets a negative difference: 255 to 0 at t = 0.5
    // gives 127.5, set as 128.
    float opacity = start_ + (static_cast<float>(end_) - start_) * (t >= 1 ? 1 : t);
    target_->setOpacity(static_cast<uint8_t>(std::lround(opacity)));
}

FadeIn* FadeIn::create(float duration) {
    auto* action = new FadeIn(duration);
    action->autorelease();
    return action;
}

FadeOut* FadeOut::create(float duration) {
    auto* action = new FadeOut(duration);
    action->autorelease();
    return action;
}

}  // namespace tern
