/*
 * Converts between UTF-8 and the UTF-16 of Java strings. Characters above U+FFFF become a
 * surrogate pair one way and are joined again the other way.
 */
#include "engine/jni/Utf16.h"

#include "engine/base/Utf8.h"

namespace tern {

namespace jni {

namespace {

void appendUtf16(std::u16string& out, char32_t code) {
    if (code < 0x10000) {
        out += static_cast<char16_t>(code);
        return;
    }
    // For U+1F600 this leaves 0xF600; the upper ten bits, 0x3D, give 0xD83D and the lower ten,
    // 0x200, give 0xDE00. Codes up to 0x10FFFF stay within the surrogate ranges.
    code -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (code >> 10));
    out += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
}

bool isHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool isLowSurrogate(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

}  // namespace

std::u16string utf8ToUtf16(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (const utf8::Character& character : utf8::characters(text)) {
        appendUtf16(out, character.codePoint);
    }
    return out;
}

std::string utf16ToUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        // The bounds test comes before the read of the next unit, so a high surrogate at the very
        // end counts as unpaired.
        if (isHighSurrogate(unit) && i + 1 < text.size() && isLowSurrogate(text[i + 1])) {
            utf8::append(out, 0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else if (isHighSurrogate(unit) || isLowSurrogate(unit)) {
            // Only the unpaired unit is replaced; the unit after it is still converted on its own.
            utf8::append(out, utf8::kReplacement);
        } else {
            utf8::append(out, unit);
        }
    }
    return out;
}

}  // namespace jni

}  // namespace tern
