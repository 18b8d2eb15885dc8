#include <gtest/gtest.h>

#include <string>

#include "engine/base/Log.h"

namespace tern {
namespace {

struct QuoteCase {
    std::string text;
    size_t limit;
    std::string quoted;
};

TEST(QuoteForLog, CutsLongTextAtACharacterBoundaryWithAMark) {
    const std::string mark = "\xE2\x80\xA6";
    const QuoteCase cases[] = {
        {"short", 8, "short"},
        {"exactly8", 8, "exactly8"},
        {"nine char", 8, "nine cha" + mark},
        {"", 0, ""},
        // Two-, three- and four-byte characters that the limit would split are left out whole.
        {"abc\xC3\xA9z", 4, "abc" + mark},
        {"ab\xE2\x82\xACz", 4, "ab" + mark},
        {"a\xF0\x9F\x98\x80z", 3, "a" + mark},
        {"a\xF0\x9F\x98\x80z", 5, "a\xF0\x9F\x98\x80" + mark},
        // Ill-formed text: a run of continuation bytes is cut after at most three steps back.
        {"a" + std::string(10, '\x80'), 8, "a" + std::string(4, '\x80') + mark},
    };
    for (const QuoteCase& c : cases) EXPECT_EQ(quoteForLog(c.text, c.limit), c.quoted) << c.text;
}

TEST(QuoteForLog, BoundsAHugeNameToTheDocumentedLength) {
    std::string huge(10 * 1024 * 1024, 'k');
    std::string quoted = quoteForLog(huge);
    EXPECT_EQ(quoted.size(), kLogQuoteLength + 3);
    EXPECT_EQ(quoted.substr(0, kLogQuoteLength), huge.substr(0, kLogQuoteLength));
}

}  // namespace
}  // namespace tern
