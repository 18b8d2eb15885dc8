/*
 * Turns layout text into a JSON tree, and single JSON values into typed property values.
 * parseLayoutJson feeds the library's parse events to LayoutJsonBuilder, which keeps a stack of
 * open containers, appends each value to the innermost one and drops containers past the depth
 * limit. Separately, convertLayoutValue checks shape and range with small helpers such as number,
 * integerIn and colour, and answers false when a value does not fit its type. expectationFor and
 * describeType supply the wording for the error line a caller then writes.
 */
#include "engine/layout/LayoutJson.h"

#include <cmath>
#include <limits>
#include <unordered_map>
#include <vector>

#include "engine/layout/LayoutTexts.h"

namespace tern {

namespace {

// Builds the parsed value from the parser's events. The library's own builder with a depth
// callback rescans the enclosing array at the end of every object, and its ordered objects find a
// key by linear search; this one appends and finds keys through an index, so every event costs
// the same whatever the size of its container.
class LayoutJsonBuilder {
  public:
    using string_t = LayoutJson::string_t;
    using binary_t = LayoutJson::binary_t;

    // The outermost container counts as the first level. With maxDepth 2, the text [[[1], 2]]
    // becomes [[2]]: the innermost array finds two containers open and is dropped, and the 2
    // behind it takes its place.
    explicit LayoutJsonBuilder(size_t maxDepth) : maxDepth_(maxDepth) {}

    // Moves the tree out, so it is meant to be called once, after the parse has ended.
    LayoutJson take() { return std::move(root_); }

    bool null() { return add(nullptr); }
    bool boolean(bool value) { return add(value); }
    bool number_integer(LayoutJson::number_integer_t value) { return add(value); }
    bool number_unsigned(LayoutJson::number_unsigned_t value) { return add(value); }
    bool number_float(LayoutJson::number_float_t value, const string_t&) { return add(value); }
    bool string(string_t& value) { return add(std::move(value)); }
    // The library's event interface requires this handler, though JSON text has no binary values.
    bool binary(binary_t& value) { return add(std::move(value)); }

    bool start_object(size_t) { return open(LayoutJson::object()); }
    bool start_array(size_t) { return open(LayoutJson::array()); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }

    bool key(string_t& name) {
        if (skipped_ == 0) key_ = std::move(name);
        return true;
    }

    // A template, so that the error is thrown with the exact type the library passes and not
    // sliced to a base class. Because it throws, sax_parse cannot come back with a half-built
    // tree.
    template <class Exception>
    bool parse_error(size_t, const std::string&, const Exception& error) {
        throw error;
    }

  private:
    // An open array or object, with the index of an object's keys once it has several.
    struct Open {
        // Points into the parent's storage. It stays valid because the parent receives no further
        // member or element until this container has been closed and popped.
        LayoutJson* value;
        std::unordered_map<std::string, size_t> keys;
    };
    static constexpr size_t kIndexFrom = 8;

    template <typename Value>
    bool add(Value&& value) {
        if (skipped_ == 0) place(LayoutJson(std::forward<Value>(value)));
        return true;
    }

    // Once a container is dropped, skipped_ counts it and those opened inside it, and values are
    // ignored until close has brought the count back to zero. Dropped containers are not pushed on
    // open_, so close must test skipped_ before it pops.
    bool open(LayoutJson&& container) {
        if (skipped_ > 0 || open_.size() >= maxDepth_) {
            ++skipped_;
            return true;
        }
        open_.push_back({place(std::move(container)), {}});
        return true;
    }

    bool close() {
        if (skipped_ > 0) {
            --skipped_;
        } else {
            open_.pop_back();
        }
        return true;
    }

    // Stores the value as the root, as the next array element or under the pending key, and
    // returns its new address so that open can push it as the innermost container.
    LayoutJson* place(LayoutJson&& value) {
        if (open_.empty()) {
            root_ = std::move(value);
            return &root_;
        }
        Open& parent = open_.back();
        if (parent.value->is_array()) {
            auto& elements = parent.value->get_ref<LayoutJson::array_t&>();
            elements.push_back(std::move(value));
            return &elements.back();
        }
        auto& members = parent.value->get_ref<LayoutJson::object_t&>();
        size_t at = find(parent, members);
        if (at < members.size()) {
            auto existing = members.begin() + static_cast<std::ptrdiff_t>(at);
            // A repeated key overwrites the value where it stands. Positions do not change, so the
            // index needs no update.
            existing->second = std::move(value);
            return &existing->second;
        }
        // Must come before the member is added, since key_ is moved from there and members.size()
        // is still the new member's position. The first eight keys are indexed together below when
        // the eighth arrives; the ninth is entered here with position 8.
        if (members.size() >= kIndexFrom) parent.keys.emplace(key_, members.size());
        members.emplace_back(std::move(key_), std::move(value));
        if (members.size() == kIndexFrom) {
            for (size_t i = 0; i < members.size(); ++i)
                parent.keys.emplace(members.begin()[i].first, i);
        }
        return &members.back().second;
    }

    // Where the pending key stands in the object, or its size when it is new.
    size_t find(const Open& parent, const LayoutJson::object_t& members) const {
        if (members.size() >= kIndexFrom) {
            auto known = parent.keys.find(key_);
            return known == parent.keys.end() ? members.size() : known->second;
        }
        for (size_t i = 0; i < members.size(); ++i) {
            if (members.begin()[i].first == key_) return i;
        }
        return members.size();
    }

    size_t maxDepth_;
    LayoutJson root_;
    std::vector<Open> open_;
    std::string key_;
    size_t skipped_ = 0;  // open containers inside the one being left out
};

// Refuses values beyond float's range, such as 1e39, because converting them to float would be
// undefined. On failure out keeps its old value.
bool number(const LayoutJson& in, float& out) {
    if (!in.is_number()) return false;
    double value = in.get<double>();
    if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max()) return false;
    out = static_cast<float>(value);
    return true;
}

// Accepts only numbers written as integers, so 3.0 is refused. high must not be negative, since
// the unsigned comparison would turn it into a huge limit. out may have been written even when the
// result is false.
bool integerIn(const LayoutJson& in, long low, long high, long& out) {
    // Tested first because the library stores non-negative integers as unsigned and its
    // is_number_integer is true for those as well. Comparing before the cast keeps huge values
    // from wrapping into the range.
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

// May have written a when b turns out to be wrong, so callers pass a local and copy it only on
// success.
bool pair(const LayoutJson& in, float& a, float& b) {
    return in.is_array() && in.size() == 2 && number(in[0], a) && number(in[1], b);
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Takes either "#rrggbb" in upper or lower case, or an array of three integers from 0 to 255.
// "#0a80ff" gives 10, 128 and 255: the digits 0 and a make 0 * 16 + 10, and so on.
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

// A plain string fills the first field of the reference, and an object of the form {"frame":
// "name"} fills the second. Empty names are refused in both forms.
bool image(const LayoutJson& in, ImageRef& out) {
    if (in.is_string()) {
        if (in.get_ref<const std::string&>().empty()) return false;
        out = {in.get<std::string>(), {}};
        return true;
    }
    // The test for the key must precede the lookup below, because the library's const operator[]
    // requires that the key exists. The size test refuses an object with further keys.
    if (!in.is_object() || in.size() != 1 || !in.contains("frame")) return false;
    const LayoutJson& frame = in["frame"];
    if (!frame.is_string() || frame.get_ref<const std::string&>().empty()) return false;
    out = {{}, frame.get<std::string>()};
    return true;
}

}  // namespace

LayoutJson parseLayoutJson(const std::string& text, size_t maxDepth) {
    LayoutJsonBuilder builder(maxDepth);
    // The first true refuses anything but comments and white space after the value; the second
    // lets comments through. The result can be ignored because the builder throws on errors.
    LayoutJson::sax_parse(text, &builder, LayoutJson::input_format_t::json, true, true);
    return builder.take();
}

// Each case converts into a local and assigns out last, which is what leaves out untouched on
// failure, even when a helper has already written part of its result.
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
            // Zero is allowed for either side; only negative sizes are refused.
            if (!pair(in, value.width, value.height) || value.width < 0 || value.height < 0)
                return false;
            out = value;
            return true;
        }
        case PropertyType::Scale: {
            ScaleValue value;
            // A single number scales both axes, so 2 gives (2, 2), while [2, 3] sets them
            // separately.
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
            // The array order is left, top, right, bottom, and none of the four may be negative.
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
            // Without options no word can match, so the value is refused. Words are compared
            // exactly, including case, and the first match supplies the number.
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

// For the options left and right the result is kOneOf followed by "left", "right". Without
// options, a Choice falls back to its general description.
std::string expectationFor(PropertyType type, const ChoiceOptions* choices) {
    if (type != PropertyType::Choice || !choices) return describeType(type);
    std::string words = texts::layout::kOneOf;
    for (size_t i = 0; i < choices->size(); ++i) {
        words += i == 0 ? " \"" : ", \"";
        words += (*choices)[i].first + "\"";
    }
    return words;
}

const char* describeType(PropertyType type) {
    switch (type) {
        case PropertyType::Number:
            return texts::layout::kTypeNumber;
        case PropertyType::Integer:
            return texts::layout::kTypeInteger;
        case PropertyType::Boolean:
            return texts::layout::kTypeBoolean;
        case PropertyType::Text:
            return texts::layout::kTypeText;
        case PropertyType::Point:
            return texts::layout::kTypePoint;
        case PropertyType::Size:
            return texts::layout::kTypeSize;
        case PropertyType::Scale:
            return texts::layout::kTypeScale;
        case PropertyType::Colour:
            return texts::layout::kTypeColour;
        case PropertyType::Opacity:
            return texts::layout::kTypeOpacity;
        case PropertyType::Insets:
            return texts::layout::kTypeInsets;
        case PropertyType::Image:
            return texts::layout::kTypeImage;
        case PropertyType::Choice:
            return texts::layout::kTypeChoice;
    }
    // Reached only by a value that is none of the listed enumerators.
    return texts::layout::kTypeAny;
}

}  // namespace tern
