/*
 * Checks that format() returns its text uncut, even with a 5000-character argument, and copes with
 * an empty result and an escaped percent sign.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/base/Format.h"

namespace tern {
namespace {

TEST(Format, KeepsTheWholeTextWhateverItsLength) {
    std::string longName(5000, 'x');
    EXPECT_EQ(format("file %s: line %d", longName.c_str(), 7), "file " + longName + ": line 7");
    EXPECT_EQ(format("%s", ""), "");
    EXPECT_EQ(format("%d%%", 50), "50%");
}

}  // namespace
}  // namespace tern
