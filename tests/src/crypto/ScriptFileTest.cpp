/*
 * Checks the layer that turns Lua scripts into encrypted files and back: the renaming between
 * plain and encrypted script names, and encryption with either the default key or one given by the
 * caller. Decryption is tried both into a separate string and in place, where the plaintext
 * replaces the file's bytes in the caller's buffer. The remaining cases fix what is left behind
 * after a failure and that alternating keys do not affect each other.
 */
#include <gtest/gtest.h>

#include "crypto/Aes.h"
#include "crypto/ScriptFile.h"

namespace crypto {
namespace {

// Matches are replaced wherever they occur, in folder names too. In "lluaa" the match starts at
// the second letter, giving "l" + "lcp" + "a". Each pair is also checked backwards, so the table
// holds only names that survive both ways.
TEST(ScriptFileName, ReplacesEveryLuaLeftToRight) {
    struct Case {
        const char* script;
        const char* file;
    } cases[] = {
        {"scripts/main.lua", "scripts/main.lcp"},
        {"luaLib/x.lua", "lcpLib/x.lcp"},
        {"ui/shop.lua", "ui/shop.lcp"},
        {"lualua", "lcplcp"},
        {"lluaa", "llcpa"},
        {"plain.txt", "plain.txt"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(encryptedScriptName(c.script), c.file) << c.script;
        EXPECT_EQ(plainScriptName(c.file), c.script) << c.file;
    }
}

TEST(ScriptFile, RoundTripKeepsEveryByte) {
    std::string text("local s = 'a\\0b'\nreturn s\n");
    // The literal above holds a backslash and a 0 as two characters of Lua source. The real NUL
    // has to be appended separately, because building a string from a literal stops at the first
    // one.
    text.push_back('\0');
    text += "after the NUL";
    std::vector<unsigned char> file = encryptScript(text);
    EXPECT_EQ(file.size() % 16, 0u);
    std::string back;
    ASSERT_EQ(decryptScript(file.data(), file.size(), &back), kAesOk);
    EXPECT_EQ(back, text);
}

TEST(ScriptFile, WrongKeyNeverGivesBackThePlaintext) {
    std::string text = "print('only for the right key')";
    std::vector<unsigned char> file = encryptScript(text);
    std::string back;
    int status = decryptScript(file.data(), file.size(), &back, "0000000000");
    EXPECT_NE(back, text);
    // With a wrong key the last byte can by chance look like valid padding, so success is not
    // ruled out and only the text must differ. When the call does fail, the output string must be
    // empty.
    if (status != kAesOk) {
        EXPECT_TRUE(back.empty());
    }
}

TEST(ScriptFile, DecryptsInPlaceAndEndsThePlaintextWithNul) {
    for (size_t length : {0, 1, 15, 16, 17, 40}) {
        std::string text(length, 's');
        std::vector<unsigned char> file = encryptScript(text);
        // A value that none of the lengths has, so a call that left it unset would be noticed.
        size_t plainLength = 99;
        ASSERT_EQ(decryptScriptInPlace(file.data(), file.size(), &plainLength), kAesOk) << length;
        EXPECT_EQ(plainLength, length);
        EXPECT_EQ(std::string(file.begin(), file.begin() + plainLength), text);
        EXPECT_EQ(file[plainLength], 0) << length;
    }
}

TEST(ScriptFile, ADamagedFileIsWipedWhereItLies) {
    // Encrypted under another key, so decrypting with the default one ends in bad padding. Ten
    // characters make one 16-byte block, which must be all zeros afterwards, while the length
    // keeps its 99.
    std::vector<unsigned char> file = encryptScript("secret = 1", "0000000000");
    size_t plainLength = 99;
    EXPECT_EQ(decryptScriptInPlace(file.data(), file.size(), &plainLength), kAesBadPadding);
    EXPECT_EQ(file, std::vector<unsigned char>(16, 0));
    EXPECT_EQ(plainLength, 99u);
}

// The script key's cipher is kept; other keys must neither use it nor disturb it.
TEST(ScriptFile, KeysTakeTurnsWithoutMixingUp) {
    const std::string otherKey = "0123456789";
    // Repeated turns make the default key work again after the other one was used, and the other
    // way round.
    for (int turn = 0; turn < 3; ++turn) {
        std::string back;
        std::vector<unsigned char> ours = encryptScript("ours = " + std::to_string(turn));
        ASSERT_EQ(decryptScript(ours.data(), ours.size(), &back), kAesOk);
        EXPECT_EQ(back, "ours = " + std::to_string(turn));
        std::vector<unsigned char> theirs = encryptScript("theirs", otherKey);
        ASSERT_EQ(decryptScript(theirs.data(), theirs.size(), &back, otherKey), kAesOk);
        EXPECT_EQ(back, "theirs");
    }
    std::string back;
    EXPECT_EQ(decryptScript(nullptr, 0, &back, ""), kAesRefused) << "an empty key";
}

}  // namespace
}  // namespace crypto
