// Colour values in bytes.
#pragma once

#include <cstdint>

namespace tern {

struct Rgb {
    uint8_t r = 255, g = 255, b = 255;

    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
    bool operator!=(const Rgb& o) const { return !(*this == o); }
};

struct Rgba {
    uint8_t r = 255, g = 255, b = 255, a = 255;

    bool operator==(const Rgba& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    bool operator!=(const Rgba& o) const { return !(*this == o); }
    Rgb rgb() const { return {r, g, b}; }
};

// Floating-point colour for primitive drawing, each channel 0..1.
struct ColourF {
    float r = 1, g = 1, b = 1, a = 1;
};

}  // namespace tern
