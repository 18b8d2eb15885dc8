/*
 * Loads encrypted scripts from a scratch resource directory and checks what reaches the Lua state,
 * standard output and the log. Most tests encrypt a text into an .lcp file, load it under its .lua
 * name and read back the globals it set. Loading runs a file every time, while importing goes
 * through a map of names shared by the whole class and runs a file once. Failures are reported and
 * never stop the caller. The last tests need no Lua state and cover the two functions that make
 * directories.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <lua.hpp>
#include <string>
#include <vector>

#include "crypto/ScriptFile.h"
#include "engine/files/FileUtils.h"
#include "engine/graphics/SpriteFrameCache.h"
#include "engine/graphics/TextureCache.h"
#include "engine/lua/LuaEngine.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "scripting/LuaBindings.h"
#include "scripting/MyLua.h"
#include "scripting/StartScene.h"
#include "support/CapturedLog.h"
#include "support/EngineSetup.h"
#include "support/LuaTestSupport.h"
#include "support/OddFiles.h"
#include "support/ScratchDirectory.h"

namespace {

using testing_support::CapturedLog;
using testing_support::ScratchDirectory;

// Logged first whenever a script fails to decrypt, compile or run; the line after it gives the
// reason.
constexpr char kDostringError[] = "--------------------------dostring error";

class ScriptLoading : public testing_support::LuaTest {
  protected:
    void SetUp() override {
        tern::FileUtils::shared()->setResourceRoot(resources_.path());
        luaopen_MyLua_luabinding(L);
    }

    // Takes the name on disk, ending in .lcp, while the tests load the same script under its .lua
    // name. The text keeps its full length, NUL bytes included.
    void writeScript(const std::string& fileName, const std::string& text) {
        std::vector<unsigned char> file = crypto::encryptScript(text);
        resources_.write(fileName, std::string(file.begin(), file.end()));
    }

    // Gives -1 for a global that is missing or no number, so scripts in these tests must not use
    // -1 as a real value.
    double global(const char* name) {
        lua_getglobal(L, name);
        double value = lua_isnumber(L, -1) ? lua_tonumber(L, -1) : -1;
        lua_pop(L, 1);
        return value;
    }

    ScratchDirectory resources_;
};

// The replacement is not limited to the extension: "luaLib/x.lua" is read from "lcpLib/x.lcp", so
// the directory on disk has to be renamed as well.
TEST_F(ScriptLoading, ReadsTheFileWhoseNameHasLcpForEveryLua) {
    writeScript("scripts/main.lcp", "mainRan = 1");
    writeScript("lcpLib/x.lcp", "libRan = 2");
    int top = lua_gettop(L);
    MyLua::loadLua("scripts/main.lua");
    MyLua::loadLua("luaLib/x.lua");
    EXPECT_EQ(global("mainRan"), 1);
    EXPECT_EQ(global("libRan"), 2);
    EXPECT_EQ(lua_gettop(L), top);
}

// The ending is added to a name without one, so all four imports, two native and two from a
// script, share the key "ui/shop.lua" and the file runs once.
TEST_F(ScriptLoading, ImportLoadsAScriptOnceUnderEitherName) {
    writeScript("ui/shop.lcp", "shopLoads = (shopLoads or 0) + 1");
    MyLua::import("ui/shop");
    MyLua::import("ui/shop.lua");
    run("MyLua:import('ui/shop') MyLua:import('ui/shop.lua')");
    EXPECT_EQ(global("shopLoads"), 1);
    EXPECT_EQ(MyLua::stdmap.count("ui/shop.lua"), 1u);
    EXPECT_EQ(MyLua::stdmap["ui/shop.lua"], 1);
}

// The inner import has to find the name already marked. Marking it only after the script had
// finished would send the import round in circles.
TEST_F(ScriptLoading, AScriptThatImportsItselfRunsOnce) {
    writeScript("loop.lcp", "loopRuns = (loopRuns or 0) + 1\nMyLua:import('loop')\n");
    MyLua::import("loop");
    EXPECT_EQ(global("loopRuns"), 1);
}

// The script counts its run before it fails, so a second attempt would make the count 2. The mark
// set by the first import stays in spite of the error.
TEST_F(ScriptLoading, AFailedImportIsNotTriedAgain) {
    writeScript("broken.lcp", "brokenRuns = (brokenRuns or 0) + 1\nerror('no')\n");
    MyLua::import("broken");
    MyLua::import("broken");
    EXPECT_EQ(global("brokenRuns"), 1);
}

// The first script fails to compile and runs not at all; the second runs up to its failing line,
// so ranUntil stays at 1. Standard output gets the full text of each failed script, the log gets
// the reasons.
TEST_F(ScriptLoading, AnErrorPrintsTheTextAndALogLineAndTheCallerGoesOn) {
    const std::string compileError = "local x = = 1\n";
    const std::string runError = "ranUntil = 1\nundefinedFunction()\nranUntil = 2\n";
    writeScript("bad.lcp", compileError);
    writeScript("fails.lcp", runError);
    CapturedLog log;
    ::testing::internal::CaptureStdout();
    run("MyLua:loadLua('bad.lua') MyLua:loadLua('fails.lua') callerWentOn = 1");
    std::string printed = ::testing::internal::GetCapturedStdout();

    EXPECT_EQ(printed, compileError + runError);
    // Each failure: the fixed line, then the script's error with its file and line.
    ASSERT_EQ(log.lines().size(), 4u);
    EXPECT_EQ(log.lines()[0], kDostringError);
    // The error carries the name given to loadLua, bad.lua, and not the .lcp name on disk.
    EXPECT_EQ(log.lines()[1].rfind("MyLua::loadLua------------------bad.lua:1: ", 0), 0u)
        << log.lines()[1];
    EXPECT_EQ(log.lines()[2], kDostringError);
    EXPECT_EQ(log.lines()[3].rfind("MyLua::loadLua------------------fails.lua:2: ", 0), 0u)
        << log.lines()[3];
    EXPECT_NE(log.lines()[3].find("undefinedFunction"), std::string::npos) << log.lines()[3];
    EXPECT_EQ(global("ranUntil"), 1);
    EXPECT_EQ(global("callerWentOn"), 1);
}

// A table has no text that lua_tostring could return, so the type's name stands in for the
// message.
TEST_F(ScriptLoading, AnErrorThatIsNoStringIsNamedByItsType) {
    writeScript("table.lcp", "error({})\n");
    CapturedLog log;
    ::testing::internal::CaptureStdout();
    MyLua::loadLua("table.lua");
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(log.lines(),
              (std::vector<std::string>{kDostringError, "MyLua::loadLua------------------table"}));
}

// The deepest that scripts load scripts (docs/input-limits.md).
constexpr int kLoadNestingLimit = 100;

// The first load counts as level 1, so level 101 is refused and both counters end at 100: every
// caller goes on after its inner load returns. In the cycle, ping has the odd levels and pong the
// even ones, which makes ping.lcp the file refused at 101.
TEST_F(ScriptLoading, ScriptsThatLoadThemselvesStopAtTheNestingLimitAndTheCallersGoOn) {
    struct Case {
        const char* shape;
        std::vector<std::pair<std::string, std::string>> files;  // name, text
        const char* first;
        const char* refused;  // the file whose load is not run
    } cases[] = {
        {"itself",
         {{"self.lcp", "runs = runs + 1\nMyLua:loadLua('self.lua')\nafter = after + 1\n"}},
         "self.lua",
         "self.lcp"},
        {"a cycle of two",
         {{"ping.lcp", "runs = runs + 1\nMyLua:loadLua('pong.lua')\nafter = after + 1\n"},
          {"pong.lcp", "runs = runs + 1\nMyLua:loadLua('ping.lua')\nafter = after + 1\n"}},
         "ping.lua",
         "ping.lcp"},
    };
    for (const Case& c : cases) {
        for (const auto& [name, text] : c.files) writeScript(name, text);
        // Twice: a refused load leaves no nesting behind.
        for (int pass = 0; pass < 2; ++pass) {
            run("runs = 0 after = 0");
            CapturedLog log;
            int top = lua_gettop(L);
            MyLua::loadLua(c.first);
            EXPECT_EQ(global("runs"), kLoadNestingLimit) << c.shape;
            EXPECT_EQ(global("after"), kLoadNestingLimit) << c.shape;
            EXPECT_EQ(lua_gettop(L), top) << c.shape;
            ASSERT_EQ(log.lines().size(), 1u) << c.shape;
            EXPECT_NE(log.lines()[0].find(resources_.path(c.refused)), std::string::npos)
                << log.lines()[0];
        }
    }
}

TEST_F(ScriptLoading, NamesHoldingNoPlainFileAreRefusedAtOnceWithALogLine) {
    for (const testing_support::OddFile& odd : testing_support::oddFiles()) {
        std::string path = resources_.path("odd.lcp");
        // Every kind of odd file is made at the same path, and one may be a directory, so the
        // remains of the previous kind go first.
        std::filesystem::remove_all(path);
        std::filesystem::remove(path + ".other");
        odd.make(path);
        CapturedLog log;
        ::testing::internal::CaptureStdout();
        int top = lua_gettop(L);
        // Opening something like a pipe without a writer can block for ever; the time limit turns
        // that into a failed test.
        EXPECT_TRUE(testing_support::finishesWithin(
            std::chrono::seconds(10), [] { MyLua::loadLua("odd.lua"); }, path))
            << odd.what << ": the load waited";
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), "") << odd.what;
        EXPECT_EQ(lua_gettop(L), top) << odd.what;
        ASSERT_EQ(log.lines().size(), 1u) << odd.what;
        // The refusal comes from the file reading itself, so there is no dostring line and no
        // script text on standard output.
        EXPECT_EQ(log.lines()[0].rfind("FileUtils: " + path, 0), 0u) << log.lines()[0];
    }
}

// The error is raised after loadLua has returned, so the name must be stored with the compiled
// function. Without a proper chunk name Lua would show a piece of the source as [string "..."]
// instead.
TEST_F(ScriptLoading, ErrorsRaisedLaterNameTheScript) {
    writeScript("scripts/shop.lcp", "function buy()\n  error('sold out')\nend\n");
    MyLua::loadLua("scripts/shop.lua");
    lua_getglobal(L, "buy");
    ASSERT_NE(lua_pcall(L, 0, 0, 0), 0);
    EXPECT_STREQ(lua_tostring(L, -1), "scripts/shop.lua:2: sold out");
    lua_pop(L, 1);
}

// Unlike a damaged file, a missing one is not reported at all, and nil names are treated the same
// way.
TEST_F(ScriptLoading, AMissingFileRunsNothingAndSaysNothing) {
    CapturedLog log;
    int top = lua_gettop(L);
    MyLua::loadLua("nowhere.lua");
    run("MyLua:import(nil) MyLua:loadLua(nil)");
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(lua_gettop(L), top);
}

TEST_F(ScriptLoading, APlaintextRunsUpToItsFirstNul) {
    // The length is given because a plain literal would end at the NUL: 13 characters, the NUL,
    // then 13 more make 27.
    writeScript("nul.lcp", std::string("beforeNul = 1\0afterNul = 1\n", 27));
    MyLua::loadLua("nul.lua");
    EXPECT_EQ(global("beforeNul"), 1);
    EXPECT_EQ(global("afterNul"), -1);
}

// A one-block file that decrypts to script text and then `tail`, 16 bytes in all. Blocks are
// encrypted one by one, so the first block of a longer file is that block alone.
std::string blockEndingWith(const std::string& tail) {
    // The start is 15 characters long, so a tail of 1 to 16 bytes always fills the block to 16.
    // After a tail of one or two bytes the "--" is still there and hides them in a Lua comment, so
    // a loader that ignored the padding would really set "damaged".
    std::string block = std::string("damaged = 1 -- ").substr(0, 16 - tail.size()) + tail;
    std::vector<unsigned char> file = crypto::encryptScript(block);
    // Cutting after 16 bytes drops the rest of the encrypted file, so the tail is what the loader
    // takes for padding.
    return std::string(file.begin(), file.begin() + 16);
}
// A literal 0 picks this overload, because converting an int to unsigned char ranks above building
// a string from a null pointer.
std::string blockEndingWith(unsigned char last) {
    return blockEndingWith(std::string(1, static_cast<char>(last)));
}

// The smallest PNG that the texture cache accepts: its signature and a 1 x 1 header.
const std::string kTinyPng("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x01\0\0\0\x01", 24);

TEST_F(ScriptLoading, DamagedFilesAreNotRunAndNameTheirFile) {
    std::vector<unsigned char> good = crypto::encryptScript("damaged = 1");
    std::string goodFile(good.begin(), good.end());
    struct Case {
        const char* what;
        std::string content;
    } cases[] = {
        {"length0", ""},
        {"length15", goodFile.substr(0, 15)},
        {"length17", goodFile + "x"},
        {"last0", blockEndingWith(0)},
        {"last17", blockEndingWith(17)},
        {"last255", blockEndingWith(255)},
        // Every padding byte must hold the padding's length, not only the last.
        {"pad2", blockEndingWith("\x05\x02")},
        {"pad5", blockEndingWith("\x04\x05\x05\x05\x05")},
        {"pad16", blockEndingWith(std::string("\x0f") + std::string(15, '\x10'))},
    };
    // A valid file is a non-empty multiple of 16 bytes and its padding length lies between 1 and
    // 16. The 11 characters of the good script pad to one block, so taking one byte off gives 15
    // and adding one gives 17. In pad2 the last byte claims two padding bytes, but the one before
    // it is 5.
    for (const Case& c : cases) {
        resources_.write(std::string(c.what) + ".lcp", c.content);
        CapturedLog log;
        MyLua::loadLua((std::string(c.what) + ".lua").c_str());
        EXPECT_EQ(global("damaged"), -1) << c.what;
        // The loader's error line, then what is wrong with the file.
        ASSERT_EQ(log.lines().size(), 2u) << c.what;
        EXPECT_EQ(log.lines()[0], kDostringError) << c.what;
        EXPECT_NE(log.lines()[1].find(resources_.path(std::string(c.what) + ".lcp")),
                  std::string::npos)
            << log.lines()[1];
    }
}

TEST_F(ScriptLoading, AFileOfAnotherKeyDoesNotRun) {
    std::vector<unsigned char> file = crypto::encryptScript("otherKey = 1", "0123456789");
    resources_.write("other.lcp", std::string(file.begin(), file.end()));
    CapturedLog log;
    ::testing::internal::CaptureStdout();
    // The printed text is thrown away, because a garbled script that happens to pass the padding
    // check is printed before the compiler's error.
    MyLua::loadLua("other.lua");
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(global("otherKey"), -1);
    // Caught by its padding, or else by the compiler: reported as a script that fails either way.
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(log.lines()[0], kDostringError);
}

TEST_F(ScriptLoading, RestartShowsANewFirstSceneAndKeepsTheScriptState) {
    testing_support::bootDirector();
    tern::Director::shared()->runWithScene(createStartScene());
    // Holding on to the old scene keeps its address in use, so the new scene cannot land there and
    // the comparison below means something.
    tern::Retained<tern::Scene> before = tern::Director::shared()->runningScene();
    writeScript("once.lcp", "onceLoads = (onceLoads or 0) + 1");
    MyLua::import("once");
    run("keptGlobal = 42");
    // Both caches get an entry first, so that finding them empty after the restart proves they
    // were cleared.
    resources_.write("Res/a.png", kTinyPng);
    tern::Texture* texture = tern::TextureCache::shared()->addImage("Res/a.png");
    ASSERT_NE(texture, nullptr);
    tern::SpriteFrameCache::shared()->addSpriteFrame(
        tern::SpriteFrame::create(texture, tern::Rect(0, 0, 1, 1)), "a");

    run("MyLua:restart()");
    // The new scene is looked at only after a frame has run, which gives the director the chance
    // to switch.
    testing_support::runFrames(1);

    tern::Scene* after = tern::Director::shared()->runningScene();
    ASSERT_NE(after, nullptr);
    EXPECT_NE(after, before.get());
    EXPECT_EQ(tern::TextureCache::shared()->count(), 0u);
    EXPECT_EQ(tern::SpriteFrameCache::shared()->count(), 0u);
    EXPECT_EQ(global("keptGlobal"), 42);
    // The record of imports outlives the restart along with the globals, so the script is not run
    // again.
    MyLua::import("once");
    EXPECT_EQ(global("onceLoads"), 1);
}

class Directories : public ::testing::Test {
  protected:
    ScratchDirectory scratch_;
};

// Everything up to the last separator is made as directories; the last part, file.png, is taken as
// a file name and left alone. The result says whether something new was made, so the same call
// returns false the second time, as do a null path and one without a separator.
TEST_F(Directories, CreateDirMakesEveryDirectoryOnTheWayAndTurnsBackslashesIntoSlashes) {
    std::string path = scratch_.path() + "dir1\\dir2/file.png";
    EXPECT_TRUE(MyLua::CreateDir(path.c_str()));
    EXPECT_TRUE(std::filesystem::is_directory(scratch_.path("dir1")));
    EXPECT_TRUE(std::filesystem::is_directory(scratch_.path("dir1/dir2")));
    EXPECT_FALSE(std::filesystem::exists(scratch_.path("dir1/dir2/file.png")));

    EXPECT_FALSE(MyLua::CreateDir(path.c_str())) << "nothing new to create";
    EXPECT_FALSE(MyLua::CreateDir(nullptr));
    EXPECT_FALSE(MyLua::CreateDir("no-separator"));
}

// No directory can be made below a plain file, so nothing is created and the result is false.
TEST_F(Directories, CreateDirCountsOnlyDirectoriesThatWereMade) {
    std::string blocker = scratch_.write("file", "a file where a directory should go");
    EXPECT_FALSE(MyLua::CreateDir((blocker + "/sub/x").c_str()));
}

TEST_F(Directories, CreateDirectoryIgnoresTheFileModeMask) {
    // A mask of 022 would normally cut mode 0777 down to 0755.
    mode_t previous = umask(022);
    EXPECT_TRUE(MyLua::createDirectory(scratch_.path("open").c_str()));
    EXPECT_TRUE(MyLua::createDirectory(scratch_.path("open").c_str())) << "also when it exists";
    // umask returns the mask it replaces, so this line both restores the test's own mask and shows
    // which one createDirectory left behind. It comes before the ASSERT, which could leave the
    // function early with the process-wide mask still changed.
    mode_t during = umask(previous);
    struct stat info {};
    ASSERT_EQ(stat(scratch_.path("open").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0777u);
    EXPECT_EQ(during, 022u) << "the caller's mask comes back";
}

}  // namespace
