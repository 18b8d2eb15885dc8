// UTF-8 text as characters: the one decoder of the engine (labels, text input, JNI strings).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tern::utf8 {

inline constexpr char32_t kReplacement = 0xFFFD;

// One character: where its bytes stand in the text and its code point.
struct Character {
    size_t offset;
    size_t length;
    char32_t codePoint;
};

// The characters of a text. Each ill-formed sequence (bad lead byte, missing or bad continuation,
// overlong form, encoded surrogate, value above U+10FFFF) is one U+FFFD per maximal invalid
// subpart, so every byte belongs to exactly one character.
std::vector<Character> characters(std::string_view text);
size_t count(std::string_view text);
// Offset of the last character (0 for an empty text): where deleting backward cuts.
size_t lastCharacterStart(std::string_view text);
void append(std::string& out, char32_t codePoint);

}  // namespace tern::utf8
