#include "engine/layout/LayoutJson.h"

#include <cmath>
#include <limits>

namespace tern {

namespace {

bool number(const LayoutJson& in, float& out) {
    if (!in.is_number()) return false;
    double value = in.get<double>();
    if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max()) return false;
    out = static_cast<float>(value);
    return true;
}

bool integerIn(const LayoutJson& in, long low, long high, long& out) {
    if (in.is_number_unsigned()) {
        auto value = in.get<unsigned long long>();
        if (value > static_cast<unsigned long long>(high)) return false;
        out = static_cast<long>(value);
        return low <= out;
    }
    if (!in.is_number_integer()) return false;
    auto value = in.get<long long>();
    if (value < low || value > high) return false;
    out = static_cast<long>(value);
    return true;
}

bool pair(const LayoutJson& in, float& a, float& b) {
    return in.is_array() && in.size() == 2 && number(in[0], a) && number(in[1], b);
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool colour(const LayoutJson& in, Rgb& out) {
    if (in.is_string()) {
        const std::string& text = in.get_ref<const std::string&>();
        if (text.size() != 7 || text[0] != '#') return false;
        uint8_t channels[3];
        for (int i = 0; i < 3; ++i) {
            int high = hexDigit(text[1 + 2 * i]);
            int low = hexDigit(text[2 + 2 * i]);
            if (high < 0 || low < 0) return false;
            channels[i] = static_cast<uint8_t>(high * 16 + low);
        }
        out = {channels[0], channels[1], channels[2]};
        return true;
    }
    if (!in.is_array() || in.size() != 3) return false;
    long channels[3];
    for (size_t i = 0; i < 3; ++i) {
        if (!integerIn(in[i], 0, 255, channels[i])) return false;
    }
    out = {static_cast<uint8_t>(channels[0]), static_cast<uint8_t>(channels[1]),
           static_cast<uint8_t>(channels[2])};
    return true;
}

bool image(const LayoutJson& in, ImageRef& out) {
    if (in.is_string()) {
        if (in.get_ref<const std::string&>().empty()) return false;
        out = {in.get<std::string>(), {}};
        return true;
    }
    if (!in.is_object() || in.size() != 1 || !in.contains("frame")) return false;
    const LayoutJson& frame = in["frame"];
    if (!frame.is_string() || frame.get_ref<const std::string&>().empty()) return false;
    out = {{}, frame.get<std::string>()};
    return true;
}

}  // namespace

bool convertLayoutValue(const LayoutJson& in, PropertyType type, PropertyValue& out,
                        const ChoiceOptions* choices) {
    switch (type) {
        case PropertyType::Number: {
            float value;
            if (!number(in, value)) return false;
            out = value;
            return true;
        }
        case PropertyType::Integer: {
            long value;
            if (!integerIn(in, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(),
                           value))
                return false;
            out = static_cast<int>(value);
            return true;
        }
        case PropertyType::Boolean:
            if (!in.is_boolean()) return false;
            out = in.get<bool>();
            return true;
        case PropertyType::Text:
            if (!in.is_string()) return false;
            out = in.get<std::string>();
            return true;
        case PropertyType::Point: {
            Point value;
            if (!pair(in, value.x, value.y)) return false;
            out = value;
            return true;
        }
        case PropertyType::Size: {
            Size value;
            if (!pair(in, value.width, value.height) || value.width < 0 || value.height < 0)
                return false;
            out = value;
            return true;
        }
        case PropertyType::Scale: {
            ScaleValue value;
            if (number(in, value.x)) {
                value.y = value.x;
            } else if (!pair(in, value.x, value.y)) {
                return false;
            }
            out = value;
            return true;
        }
        case PropertyType::Colour: {
            Rgb value;
            if (!colour(in, value)) return false;
            out = value;
            return true;
        }
        case PropertyType::Opacity: {
            long value;
            if (!integerIn(in, 0, 255, value)) return false;
            out = Opacity{static_cast<uint8_t>(value)};
            return true;
        }
        case PropertyType::Insets: {
            Insets value;
            if (!in.is_array() || in.size() != 4 || !number(in[0], value.left) ||
                !number(in[1], value.top) || !number(in[2], value.right) ||
                !number(in[3], value.bottom))
                return false;
            if (value.left < 0 || value.top < 0 || value.right < 0 || value.bottom < 0)
                return false;
            out = value;
            return true;
        }
        case PropertyType::Image: {
            ImageRef value;
            if (!image(in, value)) return false;
            out = value;
            return true;
        }
        case PropertyType::Choice: {
            if (!choices || !in.is_string()) return false;
            for (const auto& [word, number] : *choices) {
                if (in.get_ref<const std::string&>() == word) {
                    out = number;
                    return true;
                }
            }
            return false;
        }
    }
    return false;
}

std::string expectationFor(PropertyType type, const ChoiceOptions* choices) {
    if (type != PropertyType::Choice || !choices) return describeType(type);
    std::string words = "one of";
    for (size_t i = 0; i < choices->size(); ++i) {
        words += i == 0 ? " \"" : ", \"";
        words += (*choices)[i].first + "\"";
    }
    return words;
}

const char* describeType(PropertyType type) {
    switch (type) {
        case PropertyType::Number:
            return "a number";
        case PropertyType::Integer:
            return "an integer";
        case PropertyType::Boolean:
            return "true or false";
        case PropertyType::Text:
            return "a text";
        case PropertyType::Point:
            return "a point [x, y]";
        case PropertyType::Size:
            return "a size [width, height] of numbers not below 0";
        case PropertyType::Scale:
            return "a number or [x, y]";
        case PropertyType::Colour:
            return "a colour \"#RRGGBB\" or [r, g, b] of integers 0-255";
        case PropertyType::Opacity:
            return "an integer 0-255";
        case PropertyType::Insets:
            return "insets [left, top, right, bottom] not below 0";
        case PropertyType::Image:
            return "a picture file or {\"frame\": name}";
        case PropertyType::Choice:
            return "one of the listed words";
    }
    return "a value";
}

}  // namespace tern
