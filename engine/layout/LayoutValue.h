// The value of a custom property of a layout node: typed by how the file writes it.
#pragma once

#include <string>

namespace tern {

class LayoutValue {
  public:
    enum class Type { Integer, Float, Boolean, Text };

    static LayoutValue integer(int value);
    static LayoutValue number(float value);
    static LayoutValue boolean(bool value);
    static LayoutValue text(std::string value);

    Type type() const { return type_; }
    // Conversions for receivers that read a value as another type: numbers convert into each
    // other (a float is truncated toward zero), a boolean is 0 or 1, a text is read as a decimal
    // number (0 when it is none) and is true when it is "true" or a non-zero number.
    int intValue() const;
    float floatValue() const;
    bool boolValue() const;
    // The text as written; numbers and booleans as they would be written in a file.
    std::string stringValue() const;

    bool operator==(const LayoutValue& other) const;
    bool operator!=(const LayoutValue& other) const { return !(*this == other); }

  private:
    LayoutValue() = default;

    Type type_ = Type::Integer;
    int integer_ = 0;
    float float_ = 0;
    bool boolean_ = false;
    std::string text_;
};

}  // namespace tern
