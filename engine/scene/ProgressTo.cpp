/*
 * Interpolates a ProgressTimer's percentage linearly between the value read at the start and the
 * requested one.
 */
#include "engine/scene/ProgressTo.h"

#include "engine/scene/ProgressTimer.h"

namespace tern {

ProgressTo* ProgressTo::create(float duration, float percentage) {
    auto* action = new ProgressTo(duration, percentage);
    action->autorelease();
    return action;
}

bool ProgressTo::initWithDuration(float duration, float percentage) {
    ActionInterval::initWithDuration(duration);
    to_ = percentage;
    return true;
}

void ProgressTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (auto* timer = dynamic_cast<ProgressTimer*>(target)) from_ = timer->percentage();
}

void ProgressTo::update(float t) {
    auto* timer = dynamic_cast<ProgressTimer*>(target_);
    // The end value is set directly, free of rounding. setPercentage() clamps, so going from 0 to
    // 150 reaches 100 at t = 2/3 and stays there.
    if (timer) timer->setPercentage(t >= 1 ? to_ : from_ + (to_ - from_) * t);
}

}  // namespace tern
