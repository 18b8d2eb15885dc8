/*
 * Moves, scales and turns a node over time. Each action records the target's state in
 * startWithTarget, and update computes the value for t from that record instead of adding to the
 * previous one. So startWithTarget has to come before update, and a change made to the same
 * property by other code during the run is overwritten at the next update.
 */
#include "engine/scene/Motion.h"

#include <cmath>

#include "engine/scene/Node.h"

namespace tern {

namespace {
template <typename T>
T* autoreleased(T* action) {
    action->autorelease();
    return action;
}

// From t = 1 on it returns the end value itself, so the last step carries no rounding error and
// cannot overshoot.
float lerp(float from, float to, float t) {
    return t >= 1 ? to : from + (to - from) * t;
}
}  // namespace

MoveTo* MoveTo::create(float duration, const Point& position) {
    return autoreleased(new MoveTo(duration, position));
}

void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->position();
}

void MoveTo::update(float t) {
    if (target_) target_->setPosition(lerp(start_.x, end_.x, t), lerp(start_.y, end_.y, t));
}

MoveBy* MoveBy::create(float duration, const Point& delta) {
    return autoreleased(new MoveBy(duration, delta));
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->position();
}

void MoveBy::update(float t) {
    // Unlike lerp, this does not cap t: a value above 1 goes past the delta.
    if (target_) target_->setPosition(start_ + delta_ * t);
}

ScaleTo* ScaleTo::create(float duration, float scale) {
    return autoreleased(new ScaleTo(duration, scale, scale));
}

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    return autoreleased(new ScaleTo(duration, scaleX, scaleY));
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->scaleX();
    startY_ = target->scaleY();
}

void ScaleTo::update(float t) {
    if (!target_) return;
    target_->setScaleX(lerp(startX_, endX_, t));
    target_->setScaleY(lerp(startY_, endY_, t));
}

RotateTo* RotateTo::create(float duration, float degrees) {
    return autoreleased(new RotateTo(duration, degrees));
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = std::fmod(target->rotation(), 360.0f);
    delta_ = std::fmod(end_ - start_, 360.0f);
    // The difference lies within 360 either way; a full turn is added or taken off to get the
    // shorter way. From 350 to 10 the -340 becomes 20, so the node ends at 370 rather than turning
    // back.
    if (delta_ > 180) delta_ -= 360;
    if (delta_ < -180) delta_ += 360;
}

void RotateTo::update(float t) {
    if (target_) target_->setRotation(start_ + delta_ * t);
}

}  // namespace tern
