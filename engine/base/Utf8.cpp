/*
 * Splits UTF-8 into characters and encodes code points back to bytes. The three reading functions
 * step by the length decodeAt() reports, so they agree on boundaries even in malformed text. That
 * length is at least 1, which guarantees that each loop ends.
 */
#include "engine/base/Utf8.h"

namespace tern::utf8 {

namespace {

// The character that starts at `i`: its length and code point.
Character decodeAt(std::string_view text, size_t i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) return {i, 1, lead};
    // The allowed range of the first continuation byte excludes overlong forms, surrogates and
    // values above U+10FFFF; later continuation bytes are always 80..BF.
    size_t length = 0;
    char32_t code = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // Lead bytes C0 and C1 could only start overlong forms, so they fall through to the
    // replacement.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return {i, 1, kReplacement};
    }
    size_t taken = 1;
    while (taken < length && i + taken < text.size()) {
        const auto next = static_cast<unsigned char>(text[i + taken]);
        // The offending byte is not consumed and starts the next character: E2 82 41 gives one
        // replacement of length 2, then "A".
        if (next < low || next > high) break;
        // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        code = (code << 6) | (next & 0x3F);
        low = 0x80;
        high = 0xBF;
        ++taken;
    }
    return {i, taken, taken == length ? code : kReplacement};
}

}  // namespace

std::vector<Character> characters(std::string_view text) {
    std::vector<Character> result;
    for (size_t i = 0; i < text.size();) {
        result.push_back(decodeAt(text, i));
        i += result.back().length;
    }
    return result;
}

size_t count(std::string_view text) {
    size_t characterCount = 0;
    for (size_t i = 0; i < text.size(); i += decodeAt(text, i).length) ++characterCount;
    return characterCount;
}

size_t lastCharacterStart(std::string_view text) {
    size_t start = text.size();
    // The scan runs from the front, so a malformed tail is divided just as characters() divides
    // it.
    for (size_t i = 0; i < text.size(); i += decodeAt(text, i).length) start = i;
    return start;
}

// The size of the code alone picks the form, so the caller must pass a valid code point;
// surrogates are not replaced. U+00E9 becomes C3 A9.
void append(std::string& out, char32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

}  // namespace tern::utf8
