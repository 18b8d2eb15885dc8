// The standard property values of layout nodes, after the file's text has been checked and
// converted to the property's type.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/base/Colour.h"
#include "engine/base/Geometry.h"
#include "engine/widgets/Insets.h"

namespace tern {

struct ScaleValue {
    float x = 1;
    float y = 1;
    bool operator==(const ScaleValue& o) const { return x == o.x && y == o.y; }
};

// A picture file, or a frame of the sprite-frame cache.
struct ImageRef {
    std::string file;
    std::string frame;
    bool isFrame() const { return !frame.empty(); }
    bool operator==(const ImageRef& o) const { return file == o.file && frame == o.frame; }
};

struct Opacity {
    uint8_t value = 255;
    bool operator==(const Opacity& o) const { return value == o.value; }
};

enum class PropertyType {
    Number,
    Integer,
    Boolean,
    Text,
    Point,
    Size,
    Scale,
    Colour,
    Opacity,
    Insets,
    Image,
    Choice,  // one of a list of words, held as the word's integer
};

using PropertyValue = std::variant<float, int, bool, std::string, Point, Size, ScaleValue, Rgb,
                                   Opacity, Insets, ImageRef>;

// The words of a choice property and the integers they stand for.
using ChoiceOptions = std::vector<std::pair<std::string, int>>;

// What a file must write for a value of the type (for error lines).
const char* describeType(PropertyType type);

}  // namespace tern
