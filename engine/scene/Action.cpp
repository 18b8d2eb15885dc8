/*
 * Records an action's target and turns elapsed time into the fraction passed to update.
 */
#include "engine/scene/Action.h"

#include <algorithm>

namespace tern {

void Action::startWithTarget(Node* target) {
    target_ = target;
    originalTarget_ = target;
}

void Action::stop() {
    target_ = nullptr;
}

bool ActionInterval::initWithDuration(float duration) {
    setDuration(duration);
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    elapsed_ = 0;
    ++runs_;
}

void ActionInterval::step(float dt) {
    elapsed_ += dt;
    // Comparing first avoids dividing by a zero duration; 0.5 s of 2 s gives 0.25.
    float t = elapsed_ >= duration_ ? 1.0f : std::max(0.0f, elapsed_ / duration_);
    update(t);
}

}  // namespace tern
