/*
 * Checks how UTF-8 text is split into characters, bytes that form no valid character included, and
 * how code points are encoded back into bytes.
 */
#include <gtest/gtest.h>

#include "engine/base/Utf8.h"

namespace tern {
namespace {

// The literal is broken before "b" because a hex escape takes in any hex digits that follow, and b
// is one.
TEST(Utf8, EveryByteBelongsToExactlyOneCharacter) {
    // "a", "é", a stray continuation byte, "€", a lead byte cut short by "b", "😀".
    const std::string text =
        "a\xC3\xA9\x80\xE2\x82\xAC\xE2\x82"
        "b\xF0\x9F\x98\x80";
    struct Expected {
        size_t offset, length;
        char32_t codePoint;
    };
    // Offsets run on without gaps: the cut-short E2 82 fills 7 and 8 as one replacement, so "b"
    // starts at 9.
    const Expected expected[] = {
        {0, 1, U'a'},          {1, 2, U'\u00E9'},          {3, 1, utf8::kReplacement},
        {4, 3, U'€'},          {7, 2, utf8::kReplacement}, {9, 1, U'b'},
        {10, 4, U'\U0001F600'}};
    std::vector<utf8::Character> characters = utf8::characters(text);
    // Asserted, since the loop indexes expected by the same i.
    ASSERT_EQ(characters.size(), std::size(expected));
    for (size_t i = 0; i < characters.size(); ++i) {
        EXPECT_EQ(characters[i].offset, expected[i].offset) << "character " << i;
        EXPECT_EQ(characters[i].length, expected[i].length) << "character " << i;
        EXPECT_EQ(characters[i].codePoint, expected[i].codePoint) << "character " << i;
    }
    EXPECT_EQ(utf8::count(text), std::size(expected));
    EXPECT_EQ(utf8::lastCharacterStart(text), 10u);
    EXPECT_EQ(utf8::lastCharacterStart(""), 0u);
}

TEST(Utf8, AppendEncodesEachRange) {
    std::string out;
    for (char32_t codePoint : {U'A', U'\u00E9', U'€', U'\U0001F600'}) utf8::append(out, codePoint);
    EXPECT_EQ(out, "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
}

}  // namespace
}  // namespace tern
