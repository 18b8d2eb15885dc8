/*
 * Animates one node property by turning elapsed time into a value and writing that value through
 * the node's setters. Starting the action records the property's present value; an update then
 * blends either from that value to the first keyframe or between two keyframes. Both paths share
 * one blend that works by value type, and its result must hold the variant alternative belonging
 * to the property, because the final write fetches it with std::get.
 */
#include "engine/layout/KeyframeAction.h"

#include <cmath>

#include "engine/scene/Node.h"

namespace tern {

namespace {

float lerp(float a, float b, float f) {
    return a + (b - a) * f;
}

uint8_t lerpByte(uint8_t a, uint8_t b, float f) {
    // Rounds to nearest where a plain cast would truncate: halfway between 0 and 255 is 127.5,
    // stored as 128. The fraction must lie in 0..1 for the result to stay within a byte.
    return static_cast<uint8_t>(std::lround(lerp(a, b, f)));
}

}  // namespace

PropertyValue interpolate(const PropertyValue& from, const PropertyValue& to, float fraction) {
    // Values of different types cannot be blended, so the target value applies at once. Past this
    // check the std::get calls on `to` cannot throw.
    if (from.index() != to.index()) return to;
    if (auto* a = std::get_if<Point>(&from)) {
        const auto& b = std::get<Point>(to);
        return Point(lerp(a->x, b.x, fraction), lerp(a->y, b.y, fraction));
    }
    if (auto* a = std::get_if<ScaleValue>(&from)) {
        const auto& b = std::get<ScaleValue>(to);
        return ScaleValue{lerp(a->x, b.x, fraction), lerp(a->y, b.y, fraction)};
    }
    if (auto* a = std::get_if<float>(&from)) return lerp(*a, std::get<float>(to), fraction);
    if (auto* a = std::get_if<Opacity>(&from))
        return Opacity{lerpByte(a->value, std::get<Opacity>(to).value, fraction)};
    if (auto* a = std::get_if<Rgb>(&from)) {
        const auto& b = std::get<Rgb>(to);
        return Rgb{lerpByte(a->r, b.r, fraction), lerpByte(a->g, b.g, fraction),
                   lerpByte(a->b, b.b, fraction)};
    }
    return fraction >= 1 ? to : from;
}

float ease(Easing easing, float f) {
    switch (easing) {
        case Easing::Linear:
            return f;
        case Easing::Instant:
            return f >= 1 ? 1 : 0;
        case Easing::EaseIn:
            return f * f;
        case Easing::EaseOut:
            return 1 - (1 - f) * (1 - f);
        case Easing::EaseInOut:
            // The two halves meet at 0.5; a fraction of 0.25 gives 0.125 and 0.75 gives 0.875.
            return f < 0.5f ? 2 * f * f : 1 - 2 * (1 - f) * (1 - f);
    }
    return f;
}

KeyframeAction* KeyframeAction::create(AnimatedProperty property, std::vector<Keyframe> keyframes,
                                       float tween, float length) {
    auto* action = new KeyframeAction(property, std::move(keyframes), tween, length);
    action->autorelease();
    return action;
}

KeyframeAction::KeyframeAction(AnimatedProperty property, std::vector<Keyframe> keyframes,
                               float tween, float length)
    : ActionInterval(std::max(0.0f, tween) + std::max(0.0f, length)),
      property_(property),
      keyframes_(std::move(keyframes)),
      tween_(std::max(0.0f, tween)) {}

void KeyframeAction::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Read at the start and not in the constructor, so the tween departs from what the node shows
    // when the action begins.
    tweenStart_ = currentValue(target);
}

void KeyframeAction::update(float t) {
    if (!target_ || keyframes_.empty()) return;
    // With a tween of 0.5 and a length of 2 the duration is 2.5: t = 0.1 is 0.25 s, half of the
    // tween, and t = 0.5 is 1.25 s, which is 0.75 s into the keyframes. A zero tween fails the
    // comparison below, so it is not divided by.
    float time = t * duration();
    if (time < tween_) {
        apply(target_, interpolate(tweenStart_, keyframes_.front().value, time / tween_));
    } else {
        apply(target_, valueAt(time - tween_));
    }
}

// Needs at least one keyframe, in ascending order of time. Outside their range the first or last
// value holds.
PropertyValue KeyframeAction::valueAt(float time) const {
    if (time <= keyframes_.front().time) return keyframes_.front().value;
    for (size_t i = 1; i < keyframes_.size(); ++i) {
        const Keyframe& to = keyframes_[i];
        // Equal times are skipped too, so of two later keyframes at the same time the second takes
        // over and the value jumps.
        if (time >= to.time) continue;
        const Keyframe& from = keyframes_[i - 1];
        float span = to.time - from.time;
        float fraction = span > 0 ? (time - from.time) / span : 1;
        // The easing is that of the keyframe being approached, not of the one being left.
        return interpolate(from.value, to.value, ease(to.easing, fraction));
    }
    return keyframes_.back().value;
}

PropertyValue KeyframeAction::currentValue(Node* node) const {
    switch (property_) {
        case AnimatedProperty::Position:
            return node->position();
        case AnimatedProperty::Scale:
            return ScaleValue{node->scaleX(), node->scaleY()};
        case AnimatedProperty::Rotation:
            return node->rotation();
        case AnimatedProperty::Opacity:
            return Opacity{node->opacity()};
        case AnimatedProperty::Colour:
            return node->colour();
        case AnimatedProperty::Visible:
            return node->isVisible();
    }
    return {};
}

void KeyframeAction::apply(Node* node, const PropertyValue& value) const {
    switch (property_) {
        case AnimatedProperty::Position:
            node->setPosition(std::get<Point>(value));
            break;
        case AnimatedProperty::Scale: {
            const auto& scale = std::get<ScaleValue>(value);
            node->setScaleX(scale.x);
            node->setScaleY(scale.y);
            break;
        }
        case AnimatedProperty::Rotation:
            node->setRotation(std::get<float>(value));
            break;
        case AnimatedProperty::Opacity:
            node->setOpacity(std::get<Opacity>(value).value);
            break;
        case AnimatedProperty::Colour:
            node->setColour(std::get<Rgb>(value));
            break;
        case AnimatedProperty::Visible:
            node->setVisible(std::get<bool>(value));
            break;
    }
}

}  // namespace tern
