// The sample game's built trees: what the shell will find in them. Every script but the plain start
// script must be encrypted with this build's key and compile once decrypted, or the game would stop
// at the first import of it with nothing but a "dostring error" line.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <lua.hpp>
#include <memory>
#include <string>

#include "crypto/Aes.h"
#include "crypto/ScriptFile.h"

namespace fs = std::filesystem;

namespace {

std::string readAll(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The compiler's message, or "" when the text compiles.
std::string compileProblem(const std::string& text, const std::string& name) {
    std::unique_ptr<lua_State, decltype(&lua_close)> L(luaL_newstate(), lua_close);
    if (luaL_loadbuffer(L.get(), text.data(), text.size(), name.c_str()) == 0) return "";
    return lua_tostring(L.get(), -1);
}

class DemoTrees : public testing::TestWithParam<const char*> {};

TEST_P(DemoTrees, ScriptsAreEncryptedWithTheBuildKeyAndCompile) {
    fs::path tree = fs::path(DEMO_TREES_DIR) / GetParam();
    ASSERT_TRUE(fs::is_directory(tree)) << tree;
    int encrypted = 0;
    for (const auto& entry : fs::recursive_directory_iterator(tree)) {
        std::string name = fs::relative(entry.path(), tree).generic_string();
        std::string extension = entry.path().extension().string();
        if (extension == ".lua") {
            EXPECT_EQ(name, "scripts/main.lua") << "a plain script besides the start script";
            EXPECT_EQ(compileProblem(readAll(entry.path()), name), "") << name;
        } else if (extension == ".lcp") {
            std::string bytes = readAll(entry.path());
            std::string text;
            ASSERT_EQ(crypto::decryptScript(reinterpret_cast<const unsigned char*>(bytes.data()),
                                            bytes.size(), &text),
                      crypto::kAesOk)
                << name;
            EXPECT_EQ(compileProblem(text, name), "") << name;
            ++encrypted;
        }
    }
    EXPECT_TRUE(fs::exists(tree / "scripts/main.lua"));
    EXPECT_TRUE(fs::exists(tree / "scripts/game/app.lcp"));
    EXPECT_GT(encrypted, 5);
}

INSTANTIATE_TEST_SUITE_P(Trees, DemoTrees, testing::Values("packaged", "update-v1", "update-v2"),
                         [](const auto& info) {
                             std::string name = info.param;
                             name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
                             return name;
                         });

}  // namespace
