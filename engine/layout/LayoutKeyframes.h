// Animation data of layout files: sequences and the keyframes of one node's property.
#pragma once

#include <string>
#include <vector>

#include "engine/layout/PropertyValue.h"

namespace tern {

enum class AnimatedProperty { Position, Scale, Rotation, Opacity, Colour, Visible };

// Shapes the change that arrives at a keyframe.
enum class Easing { Linear, Instant, EaseIn, EaseOut, EaseInOut };

struct Keyframe {
    float time = 0;       // seconds from the sequence's start
    PropertyValue value;  // of the property's type: Point, ScaleValue, float, Opacity, Rgb, bool
    Easing easing = Easing::Linear;
};

struct AnimationTrack {
    std::string sequence;
    AnimatedProperty property = AnimatedProperty::Position;
    std::vector<Keyframe> keyframes;  // ascending times, at least one
};

struct LayoutSequence {
    std::string name;
    float duration = 0;
    std::string next;  // starts when this one completes; empty for none
};

}  // namespace tern
