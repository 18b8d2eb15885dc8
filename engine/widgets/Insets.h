// Distances from the four edges of a rectangle, in points.
#pragma once

namespace tern {

struct Insets {
    float left = 0;
    float top = 0;
    float right = 0;
    float bottom = 0;
    bool operator==(const Insets& o) const {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
    bool operator!=(const Insets& o) const { return !(*this == o); }
};

}  // namespace tern
