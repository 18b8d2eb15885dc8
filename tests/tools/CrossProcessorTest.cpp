// What one build writes, another build reads: encrypted scripts, key files, the published file
// lists and a layout drawn into a PNG. Each test makes its files with this build's tools and
// library, then reads them back. To check two processors against each other, a run of one build
// makes them into GAME_CROSS_MAKE and a run of the other reads them from GAME_CROSS_READ
// (tools/cross-check).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <lua.hpp>
#include <optional>
#include <string>

#include "engine/data/PropertyList.h"
#include "engine/files/FileUtils.h"
#include "engine/graphics/Image.h"
#include "engine/lua/LuaEngine.h"
#include "scripting/LuaBindings.h"
#include "scripting/MyLua.h"
#include "support/ChildProcess.h"
#include "support/EmbeddedJvm.h"
#include "support/ScratchDirectory.h"
#include "update/FileList.h"
#include "update/Md5.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_support::ChildProcess;
using testing_support::ScratchDirectory;

const std::string kLayouts = std::string(TEST_SOURCE_DIR) + "/engine/layout/fixtures";

// Text whose handling differs where `char` is signed or unsigned, or where numbers are formatted
// by another C library: bytes above 127, a negative number, a fraction, 2^53, a bit operation.
constexpr char kMainScript[] =
    "MyLua:import('luaLib/cards')\n"
    "result = cards.summary('\\229\\141\\161\\231\\137\\140')\n";
constexpr char kLibraryScript[] =
    "cards = {}\n"
    "function cards.summary(name)\n"
    "  local bytes = {}\n"
    "  for i = 1, #name do bytes[#bytes + 1] = string.byte(name, i) end\n"
    "  return table.concat(bytes, ',') .. '|' .. string.format('%d %.3f', -7, 2 / 3) .. '|' ..\n"
    "         tostring(2 ^ 53) .. '|' .. bit.band(-1, 0xff) .. '|' ..\n"
    "         (('\\200' > '\\100') and 'above' or 'below')\n"
    "end\n";
constexpr char kScriptResult[] = "229,141,161,231,137,140|-7 0.667|9.007199254741e+15|255|above";

// Every byte but NUL (a key file's value is text up to its NUL), twice, and a line end.
std::string keyFileValue() {
    std::string value;
    for (int round = 0; round < 2; ++round) {
        for (int byte = 1; byte < 256; ++byte) value += static_cast<char>(byte);
    }
    return value + "\n";
}

// The resource tree that the publishing tool lists; the reading side makes the same tree to check
// the listed digests against.
struct Resource {
    const char* name;
    std::string bytes;
};
std::vector<Resource> resources() {
    std::string binary;
    for (int i = 0; i < 4096; ++i) binary += static_cast<char>((i * 37 + i / 256) & 0xff);
    return {{"Res/bg.png", binary},
            {"Res/\xe5\x8d\xa1\xe7\x89\x8c.png", binary.substr(100)},
            {"scripts/main.lcp", "return 1\n"},
            {"plist/name.plist", std::string(1, '\xff') + "\x80\x7f"}};
}

std::optional<std::string> environment(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? std::optional<std::string>(value) : std::nullopt;
}

class CrossProcessor : public ::testing::Test {
  protected:
    // This build's files of one kind are made into `made(kind)`; those to read are in
    // `toRead(kind)`: the same unless another build made them.
    std::string made(const std::string& kind) {
        const fs::path dir =
            fs::path(environment("GAME_CROSS_MAKE").value_or(scratch.path("made"))) / kind;
        fs::remove_all(dir);
        fs::create_directories(dir);
        return dir.string() + "/";
    }
    std::string toRead(const std::string& kind, const std::string& madeHere) {
        std::optional<std::string> other = environment("GAME_CROSS_READ");
        return other ? (fs::path(*other) / kind).string() + "/" : madeHere;
    }
    static void runTool(const std::vector<std::string>& argv) {
        ChildProcess tool(argv);
        ASSERT_EQ(tool.wait(120s), 0) << argv[0] << "\n" << tool.output() << tool.errors();
    }

    ScratchDirectory scratch;
};

TEST_F(CrossProcessor, EncryptedScriptsDecryptAndRun) {
    const std::string here = made("scripts");
    ScratchDirectory plain(scratch.path("plain"));
    plain.write("scripts/main.lua", kMainScript);
    plain.write("luaLib/cards.lua", kLibraryScript);
    runTool({SCRIPTCRYPT_PROGRAM, "encrypt", plain.path(), here + "game"});

    const std::string game = toRead("scripts", here) + "game";
    ASSERT_TRUE(fs::exists(game + "/lcpLib/cards.lcp")) << game;
    // The tool's decryption gives the plain scripts back byte for byte...
    runTool({SCRIPTCRYPT_PROGRAM, "decrypt", game, scratch.path("decrypted")});
    EXPECT_EQ(tern::FileUtils::shared()->readFile(scratch.path("decrypted/luaLib/cards.lua")),
              std::optional<std::string>(kLibraryScript));
    // ...and the shell's loader runs them.
    tern::FileUtils::shared()->setResourceRoot(game);
    lua_State* L = tern::LuaEngine::defaultEngine()->state();
    luaopen_MyLua_luabinding(L);
    MyLua::loadLua("scripts/main.lua");
    lua_getglobal(L, "result");
    EXPECT_STREQ(lua_tostring(L, -1), kScriptResult);
    lua_pop(L, 1);
}

TEST_F(CrossProcessor, KeyFilesReadBack) {
    testing_support::startJvm();
    const std::string here = made("keys");
    testing_support::activity::setAnswer("getPhonePath", here);
    MyLua::writeStringtoFile_string("everyByte", keyFileValue().c_str());
    MyLua::writeStringtoFile_string("enableMusic", "false");

    testing_support::activity::setAnswer("getPhonePath", toRead("keys", here));
    const char* value = MyLua::readerStringFromFile("everyByte");
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(std::string(value), keyFileValue());
    EXPECT_STREQ(MyLua::readerStringFromFile("enableMusic"), "false");
}

TEST_F(CrossProcessor, PublishedFileListsRead) {
    const std::string here = made("lists");
    ScratchDirectory tree(scratch.path("resources"));
    for (const Resource& resource : resources()) tree.write(resource.name, resource.bytes);
    runTool({PUBLISHUPDATE_PROGRAM, "--resources", tree.path(), "--out", here + "server",
             "--base-url", "http://127.0.0.1:9/files/", "--root-path", "a1/b2/c3", "--static",
             here + "filelist-static.plist"});

    const std::string lists = toRead("lists", here);
    for (const std::string& name :
         {std::string("server/filelist.plist"), std::string("server/filelist-hd.plist"),
          std::string("filelist-static.plist")}) {
        SCOPED_TRACE(name);
        std::optional<tern::StringTable> list = tern::PropertyList::readStringTable(lists + name);
        ASSERT_TRUE(list);
        std::string refused;
        EXPECT_TRUE(update::acceptsListEntries(*list, &refused)) << refused;
        ASSERT_EQ(list->count(), resources().size());
        for (const Resource& resource : resources()) {
            std::optional<std::string_view> md5 = list->find(resource.name);
            ASSERT_TRUE(md5) << resource.name;
            EXPECT_TRUE(update::sameMd5(*md5, update::md5Text(resource.bytes))) << resource.name;
        }
    }
    const std::optional<std::string> version =
        tern::FileUtils::shared()->readFile(lists + "server/filelistmd5.txt");
    ASSERT_TRUE(version);
    EXPECT_TRUE(update::sameMd5(version->substr(0, 32),
                                update::fileMd5Text(lists + "server/filelist.plist")));
}

TEST_F(CrossProcessor, ALayoutDrawnIntoAPngReadsAsTheSamePicture) {
    const std::string here = made("layouts");
    const std::vector<std::string> draw = {
        LAYOUTSHOT_PROGRAM, "--resources", kLayouts, "--size", "320x480",
        "--design",         "320x480",     "--time", "1",      "Res/CheckFile.ccbi"};
    std::vector<std::string> drawHere = draw;
    drawHere.push_back(here + "CheckFile.png");
    runTool(drawHere);
    std::vector<std::string> drawAgain = draw;
    drawAgain.push_back(scratch.path("again.png"));
    runTool(drawAgain);

    auto read = [](const std::string& path) {
        std::optional<std::string> bytes = tern::FileUtils::shared()->readFile(path);
        return bytes ? tern::decodeImage(*bytes) : std::nullopt;
    };
    std::optional<tern::Image> theirs = read(toRead("layouts", here) + "CheckFile.png");
    std::optional<tern::Image> ours = read(scratch.path("again.png"));
    ASSERT_TRUE(theirs && ours);
    ASSERT_EQ(theirs->width, 320);
    ASSERT_EQ(theirs->height, 480);
    EXPECT_EQ(theirs->rgba, ours->rgba);
}

}  // namespace
