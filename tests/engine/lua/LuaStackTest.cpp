/*
 * Checks the script stack as C++ code uses it: running strings and files, finding modules and
 * pushing plain values. Script text goes in through executeString, executeScriptFile or require,
 * and a test then looks at the returned status, the captured log and the globals the script set.
 * Files are written to a scratch directory, and package.loaded decides whether a path runs again.
 * Failures must come back as a status with one logged line and an unchanged Lua stack.
 */
#include <gtest/gtest.h>

#include "support/CapturedLog.h"
#include "support/LuaTestSupport.h"
#include "support/ScratchDirectory.h"

namespace tern {
namespace {

using testing_support::LuaTest;

using testing_support::CapturedLog;
using testing_support::ScratchDirectory;

using LuaStackTest = LuaTest;

TEST_F(LuaStackTest, ExecuteStringReportsTheStatusAndKeepsTheStack) {
    struct Case {
        const char* code;
        int status;
        const char* logged;  // part of the logged error, or null when nothing is logged
    };
    // One case for each stage: success, code that does not compile, a raised string and a raised
    // table. The table has no text of its own, so the log must describe the kind of value instead.
    const Case cases[] = {
        {"answer = 6 * 7", 0, nullptr},
        {"answer = ", LUA_ERRSYNTAX, "unexpected symbol"},
        {"error('boom')", LUA_ERRRUN, "boom"},
        {"error({})", LUA_ERRRUN, "a table value"},
    };
    lua_pushliteral(L, "below");
    for (const Case& c : cases) {
        // Made anew in each round, so the line count covers this case alone.
        CapturedLog log;
        int top = lua_gettop(L);
        EXPECT_EQ(stack->executeString(c.code), c.status) << c.code;
        EXPECT_EQ(lua_gettop(L), top) << c.code;
        if (c.logged) {
            ASSERT_EQ(log.lines().size(), 1u) << c.code;
            EXPECT_NE(log.lines()[0].find(c.logged), std::string::npos) << log.lines()[0];
        } else {
            EXPECT_TRUE(log.lines().empty()) << c.code;
        }
    }
    EXPECT_STREQ(lua_tostring(L, -1), "below");
    lua_pop(L, 1);
    // Still 6 * 7 from the first case: "answer = " fails to compile, so it never gets to assign
    // anything.
    EXPECT_EQ(globalNumber("answer"), 42);
}

TEST_F(LuaStackTest, ScriptFileRunsOnceAsAModuleOfItsPath) {
    ScratchDirectory scratch;
    std::string counting = scratch.write("counting.lua",
                                         "runs = (runs or 0) + 1\n"
                                         "moduleKey = ...\n"
                                         "return { runs = runs }\n");
    std::string silent = scratch.write("silent.lua", "silentRuns = (silentRuns or 0) + 1\n");

    EXPECT_EQ(stack->executeScriptFile(counting), 0);
    EXPECT_EQ(stack->executeScriptFile(counting), 0);
    EXPECT_EQ(globalNumber("runs"), 1) << "a second run of the same path does nothing";
    EXPECT_EQ(globalString("moduleKey"), counting) << "the chunk gets its path, as require does";
    // The path is handed to Lua as a global, which spares quoting it inside script text.
    lua_pushstring(L, counting.c_str());
    lua_setglobal(L, "countingPath");
    run("assert(package.loaded[countingPath].runs == 1)");

    // The entry in package.loaded is what stops a second run. With it cleared the chunk runs
    // again, and `runs` reaches 2 because the global itself was not reset.
    run("package.loaded[countingPath] = nil");
    EXPECT_EQ(stack->executeScriptFile(counting), 0);
    EXPECT_EQ(globalNumber("runs"), 2) << "removed from the loaded-module table, it runs again";

    // This chunk returns nothing, so something other than its result has to be stored as the mark
    // of a loaded module, or the second call would run it again.
    EXPECT_EQ(stack->executeScriptFile(silent), 0);
    EXPECT_EQ(stack->executeScriptFile(silent), 0);
    EXPECT_EQ(globalNumber("silentRuns"), 1) << "a chunk without result is recorded as loaded";
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(LuaStackTest, FailedOrMissingScriptFileIsNotRecordedAndNamesItsPlace) {
    ScratchDirectory scratch;
    std::string failing = scratch.write("failing.lua",
                                        "attempts = (attempts or 0) + 1\n"
                                        "error('not yet')\n");
    {
        CapturedLog log;
        EXPECT_EQ(stack->executeScriptFile(failing), LUA_ERRRUN);
        ASSERT_EQ(log.lines().size(), 1u);
        // The error is raised on the second line of the file, so the place must read
        // failing.lua:2.
        EXPECT_NE(log.lines()[0].find("failing.lua:2: not yet"), std::string::npos)
            << log.lines()[0];
    }
    EXPECT_EQ(stack->executeScriptFile(failing), LUA_ERRRUN);
    EXPECT_EQ(globalNumber("attempts"), 2) << "a failed run is not recorded as loaded";

    // The same path with a chunk that succeeds. Two failed runs left `attempts` at 2, so reaching
    // 3 shows that the new contents were read and run, not a remembered failure.
    scratch.write("failing.lua", "attempts = attempts + 1\n");
    EXPECT_EQ(stack->executeScriptFile(failing), 0);
    EXPECT_EQ(globalNumber("attempts"), 3);

    CapturedLog log;
    // A file that cannot be opened has its own status, apart from LUA_ERRRUN for one that fails
    // while running.
    EXPECT_EQ(stack->executeScriptFile(scratch.path("absent.lua")), LUA_ERRFILE);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("absent.lua"), std::string::npos) << log.lines()[0];
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(LuaStackTest, APrecompiledScriptFileIsRefused) {
    ScratchDirectory scratch;
    // string.dump gives the function as bytecode. The file below carries the usual .lua name, so
    // the refusal has to come from its contents.
    run("chunk = string.dump(function() ranPrecompiled = true end)");
    lua_getglobal(L, "chunk");
    size_t length = 0;
    // Bytecode contains zero bytes, so it is copied with its length. The pointer belongs to the
    // Lua string, so the copy is made before the pop.
    const char* bytes = lua_tolstring(L, -1, &length);
    std::string path = scratch.write("precompiled.lua", std::string(bytes, length));
    lua_pop(L, 1);
    CapturedLog log;
    EXPECT_NE(stack->executeScriptFile(path), 0);
    EXPECT_FALSE(globalTrue("ranPrecompiled"));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("wrong mode"), std::string::npos) << log.lines()[0];
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(LuaStackTest, RequireRefusesAPrecompiledModuleOnTheSearchPath) {
    ScratchDirectory scratch;
    run("chunk = string.dump(function() ranPrecompiled = true return {} end)");
    lua_getglobal(L, "chunk");
    size_t length = 0;
    const char* bytes = lua_tolstring(L, -1, &length);
    scratch.write("lib/compiled.lua", std::string(bytes, length));
    lua_pop(L, 1);
    // A source module in the same directory shows that the search path works and that the other
    // one is refused for its form.
    scratch.write("lib/plain.lua", "return { text = 'source' }\n");
    stack->addSearchPath(scratch.path("lib"));
    // pcall turns each refusal into a message the test can read. Dots in a module name become
    // directories, so 'nowhere.at.all' must be reported as nowhere/at/all.lua.
    run("ok, message = pcall(require, 'compiled')\n"
        "plain = require('plain').text\n"
        "missingOk, missing = pcall(require, 'nowhere.at.all')");
    EXPECT_FALSE(globalTrue("ok"));
    EXPECT_FALSE(globalTrue("ranPrecompiled"));
    EXPECT_NE(globalString("message").find("wrong mode"), std::string::npos)
        << globalString("message");
    EXPECT_NE(globalString("message").find("compiled.lua"), std::string::npos)
        << globalString("message");
    EXPECT_EQ(globalString("plain"), "source");
    EXPECT_FALSE(globalTrue("missingOk"));
    EXPECT_NE(globalString("missing").find("nowhere/at/all.lua"), std::string::npos)
        << globalString("missing");
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(LuaStackTest, SearchPathsServeRequireAndRelativeScriptFiles) {
    ScratchDirectory scratch;
    scratch.write("lib/greeting.lua", "return { text = 'hello' }\n");
    scratch.write("lib/game/start.lua", "started = require('greeting').text\n");

    stack->addSearchPath(scratch.path("lib"));
    stack->addSearchPath(scratch.path("lib"));
    EXPECT_EQ(stack->searchPaths().size(), 1u) << "a directory is added once";
    // The last argument makes find search for plain text; '?' and '.' would otherwise act as
    // pattern characters.
    run("assert(package.path:find('lib/?.lua', 1, true))");

    // The relative name is looked up under the added directory. The script then requires
    // 'greeting', which lies in lib and not beside start.lua, so modules too are found from the
    // search path and not from the caller's directory.
    EXPECT_EQ(stack->executeScriptFile("game/start.lua"), 0);
    EXPECT_EQ(globalString("started"), "hello");
}

TEST_F(LuaStackTest, PushesArriveWithTheirScriptTypes) {
    stack->pushInt(-3);
    // 2.5 has an exact binary form, so it survives the way from float to Lua number and can be
    // compared for equality.
    stack->pushFloat(2.5f);
    stack->pushBoolean(true);
    // The length is given because a plain literal would end at the zero byte. The same goes for
    // reading it back with lua_tolstring.
    stack->pushString(std::string("a\0b", 3));
    stack->pushNil();
    ASSERT_EQ(lua_gettop(L), 5);
    EXPECT_EQ(lua_tonumber(L, 1), -3);
    EXPECT_EQ(lua_tonumber(L, 2), 2.5);
    EXPECT_EQ(lua_type(L, 3), LUA_TBOOLEAN);
    EXPECT_TRUE(lua_toboolean(L, 3));
    size_t length = 0;
    const char* text = lua_tolstring(L, 4, &length);
    EXPECT_EQ(std::string(text, length), std::string("a\0b", 3)) << "strings keep NUL bytes";
    EXPECT_TRUE(lua_isnil(L, 5));
    lua_settop(L, 0);
}

}  // namespace
}  // namespace tern
