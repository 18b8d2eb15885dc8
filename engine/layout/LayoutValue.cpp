/*
 * Holds one custom property value as a type tag with a field for each type. The factories set the
 * tag and the matching field and leave the others at their defaults, so the conversions and the
 * comparison switch on the tag before they read a field.
 */
#include "engine/layout/LayoutValue.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

namespace tern {

LayoutValue LayoutValue::integer(int value) {
    LayoutValue v;
    v.type_ = Type::Integer;
    v.integer_ = value;
    return v;
}

LayoutValue LayoutValue::number(float value) {
    LayoutValue v;
    v.type_ = Type::Float;
    v.float_ = value;
    return v;
}

LayoutValue LayoutValue::boolean(bool value) {
    LayoutValue v;
    v.type_ = Type::Boolean;
    v.boolean_ = value;
    return v;
}

LayoutValue LayoutValue::text(std::string value) {
    LayoutValue v;
    v.type_ = Type::Text;
    v.text_ = std::move(value);
    return v;
}

// The float 2147483647.0f rounds to 2147483648, so the bound shuts out 2^31 itself, and -2^31
// becomes 0 with it. Otherwise -2.7 gives -2. A text is read up to its first character that is no
// digit: "12px" gives 12.
int LayoutValue::intValue() const {
    switch (type_) {
        case Type::Integer:
            return integer_;
        case Type::Float:
            // Out-of-range floats would be undefined behaviour in the cast.
            if (!std::isfinite(float_) || std::fabs(float_) >= 2147483647.0f) return 0;
            return static_cast<int>(float_);
        case Type::Boolean:
            return boolean_ ? 1 : 0;
        case Type::Text:
            return static_cast<int>(std::strtol(text_.c_str(), nullptr, 10));
    }
    return 0;
}

float LayoutValue::floatValue() const {
    switch (type_) {
        case Type::Integer:
            return static_cast<float>(integer_);
        case Type::Float:
            return float_;
        case Type::Boolean:
            return boolean_ ? 1.0f : 0.0f;
        case Type::Text:
            return std::strtof(text_.c_str(), nullptr);
    }
    return 0;
}

bool LayoutValue::boolValue() const {
    switch (type_) {
        case Type::Integer:
            return integer_ != 0;
        case Type::Float:
            return float_ != 0;
        case Type::Boolean:
            return boolean_;
        case Type::Text:
            // The word must match exactly. Otherwise the text counts as a float, so "0.5" is true
            // although its intValue() is 0, and "yes" is false.
            return text_ == "true" || floatValue() != 0;
    }
    return false;
}

std::string LayoutValue::stringValue() const {
    switch (type_) {
        case Type::Integer:
            return std::to_string(integer_);
        case Type::Float: {
            // A stream writes 0.5 as "0.5", where std::to_string would give "0.500000"; it keeps
            // six significant digits.
            std::ostringstream out;
            out << float_;
            return out.str();
        }
        case Type::Boolean:
            return boolean_ ? "true" : "false";
        case Type::Text:
            return text_;
    }
    return {};
}

bool LayoutValue::operator==(const LayoutValue& other) const {
    // Values of different types are never equal, even when they convert alike: integer 1 differs
    // from number 1.0 and from the text "1".
    if (type_ != other.type_) return false;
    switch (type_) {
        case Type::Integer:
            return integer_ == other.integer_;
        case Type::Float:
            return float_ == other.float_;
        case Type::Boolean:
            return boolean_ == other.boolean_;
        case Type::Text:
            return text_ == other.text_;
    }
    return false;
}

}  // namespace tern
