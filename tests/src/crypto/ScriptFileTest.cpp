#include <gtest/gtest.h>

#include "crypto/Aes.h"
#include "crypto/ScriptFile.h"

namespace crypto {
namespace {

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
    if (status != kAesOk) {
        EXPECT_TRUE(back.empty());
    }
}

}  // namespace
}  // namespace crypto
