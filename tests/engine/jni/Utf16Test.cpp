/*
 * Checks the conversion between UTF-8 and UTF-16 both ways: well-formed text must match its
 * written-out code units, and input that forms no character must become U+FFFD while the text
 * around it is kept.
 */
#include <gtest/gtest.h>

#include "engine/jni/Utf16.h"

namespace tern {
namespace {

struct WellFormed {
    const char* utf8;
    std::u16string utf16;
};

TEST(Utf16, WellFormedTextConvertsBothWays) {
    const WellFormed cases[] = {
        {"", u""},
        {"plain ASCII", u"plain ASCII"},
        {"caf\xC3\xA9", u"caf\u00E9"},
        {"\xE4\xB8\xAD\xE6\x96\x87", u"\u4E2D\u6587"},
        {"\xEF\xBF\xBF", u"\uFFFF"},
        {"\xF0\x9F\x98\x80", u"\xD83D\xDE00"},
        {"\xF4\x8F\xBF\xBF", u"\xDBFF\xDFFF"},
        {"a\xF0\x90\x80\x80z", u"a\xD800\xDC00z"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(jni::utf8ToUtf16(c.utf8), c.utf16) << c.utf8;
        EXPECT_EQ(jni::utf16ToUtf8(c.utf16), c.utf8) << c.utf8;
    }
}

TEST(Utf16, KeepsEmbeddedNulCharacters) {
    // The length 3 matters: built from the bare literal, the string would end at the zero byte and
    // hold just "a".
    const std::string text("a\0b", 3);
    EXPECT_EQ(jni::utf8ToUtf16(text), std::u16string(u"a\0b", 3));
    EXPECT_EQ(jni::utf16ToUtf8(std::u16string(u"a\0b", 3)), text);
}

// A cut-short sequence that began validly gives one U+FFFD, as E2 82 does; in E0 80 AF the 80
// cannot follow E0, so the three bytes are replaced one by one.
TEST(Utf16, IllFormedUtf8BecomesReplacementCharacters) {
    const struct {
        const char* utf8;
        std::u16string utf16;
    } cases[] = {
        {"a\xFF"
         "b",
         u"a\uFFFDb"},                                      // never a lead byte
        {"\x80", u"\uFFFD"},                                // lone continuation byte
        {"\xC0\xAF", u"\uFFFD\uFFFD"},                      // overlong two-byte form
        {"\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},            // overlong three-byte form
        {"\xE2\x82", u"\uFFFD"},                            // cut short at the end
        {"\xE2\x82x", u"\uFFFDx"},                          // cut short before ASCII
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},            // an encoded surrogate
        {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
        {"\xF0\x9F\x98", u"\uFFFD"},                        // four-byte form cut short
    };
    for (const auto& c : cases) EXPECT_EQ(jni::utf8ToUtf16(c.utf8), c.utf16) << c.utf8;
}

TEST(Utf16, UnpairedSurrogatesBecomeReplacementCharacters) {
    EXPECT_EQ(jni::utf16ToUtf8(u"\xD83D"), "\xEF\xBF\xBD");
    // The literal is split because a hex escape swallows all hex digits after it, and "a" is one.
    EXPECT_EQ(jni::utf16ToUtf8(u"\xDE00"
                               "a"),
              "\xEF\xBF\xBD"
              "a");
    // The first D83D has no low half after it and is replaced alone; the second still pairs with
    // DE00 as U+1F600.
    EXPECT_EQ(jni::utf16ToUtf8(u"\xD83D\xD83D\xDE00"), "\xEF\xBF\xBD\xF0\x9F\x98\x80");
}

}  // namespace
}  // namespace tern
