// Plays the keyframes of one property of a node: first a tween from the node's current value to
// the first keyframe's value, then the keyframes on their own times.
#pragma once

#include <vector>

#include "engine/layout/LayoutKeyframes.h"
#include "engine/scene/Action.h"

namespace tern {

class KeyframeAction : public ActionInterval {
  public:
    // Autoreleased. `length` is the sequence's duration; the action lasts tween + length.
    static KeyframeAction* create(AnimatedProperty property, std::vector<Keyframe> keyframes,
                                  float tween, float length);

    KeyframeAction(AnimatedProperty property, std::vector<Keyframe> keyframes, float tween,
                   float length);

    void startWithTarget(Node* target) override;
    void update(float t) override;

    // The property's value at `time` seconds into the keyframes.
    PropertyValue valueAt(float time) const;

  private:
    PropertyValue currentValue(Node* node) const;
    void apply(Node* node, const PropertyValue& value) const;

    AnimatedProperty property_;
    std::vector<Keyframe> keyframes_;
    float tween_;
    PropertyValue tweenStart_;
};

// The value between `from` (fraction 0) and `to` (fraction 1) of the same type; booleans keep
// `from` until the fraction reaches 1.
PropertyValue interpolate(const PropertyValue& from, const PropertyValue& to, float fraction);
// The eased fraction for a fraction of 0..1.
float ease(Easing easing, float fraction);

}  // namespace tern
