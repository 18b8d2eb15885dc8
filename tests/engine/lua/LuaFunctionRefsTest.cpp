/*
 * Checks how Lua functions are held from C++ through integer references and called by them. A test
 * defines script functions with run, turns them into references with referenceGlobal or
 * lua::referenceFunction, pushes arguments and calls through executeFunctionByHandler or
 * callHandler, which give back an int. Arguments and results pass over one Lua stack, so its
 * height is compared after calls that succeed, raise an error or meet a removed reference. Script
 * globals carry back what the handlers saw.
 */
#include <gtest/gtest.h>
#include <tolua++.h>

#include <climits>

#include "engine/base/Retained.h"
#include "engine/base/String.h"
#include "engine/script/ScriptTypeNames.h"
#include "support/CapturedLog.h"
#include "support/LuaTestSupport.h"

namespace tern {
namespace {

using testing_support::LuaTest;

using testing_support::CapturedLog;

using LuaFunctionRefsTest = LuaTest;

TEST_F(LuaFunctionRefsTest, ReferencesStartAtOneAndAreNeverHandedOutTwice) {
    run("function f() end\nfunction g() end\nnotAFunction = 3");
    EXPECT_EQ(referenceGlobal("f"), 1);
    EXPECT_EQ(referenceGlobal("g"), 2);
    // Number 1 is free from here on, yet referencing the same function again must give 3. A
    // handler number still held somewhere after removal can then not reach a later function.
    lua::removeFunctionReference(L, 1);
    EXPECT_EQ(referenceGlobal("f"), 3) << "a removed reference is not reused";
    EXPECT_EQ(referenceGlobal("notAFunction"), lua::kNoFunction);
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(LuaFunctionRefsTest, ReferenceKeepsTheFunctionThroughCollectionUntilRemoved) {
    // The function is reachable only through the reference (and a weak table that watches it).
    run("watch = setmetatable({}, { __mode = 'v' })\n"
        "function makeHandler() local f = function(a, b) return a * b end watch[1] = f return f "
        "end");
    // The handler is made inside makeHandler, so no global names it. referenceFunction reads it at
    // the top and leaves it there, and the pop then drops the last strong hold besides the
    // reference.
    lua_getglobal(L, "makeHandler");
    lua_call(L, 0, 1);
    int reference = lua::referenceFunction(L, -1);
    lua_pop(L, 1);

    collectGarbage();
    run("assert(watch[1] ~= nil, 'collected while referenced')");
    stack->pushInt(6);
    stack->pushInt(7);
    EXPECT_EQ(stack->executeFunctionByHandler(reference, 2), 42);

    lua::removeFunctionReference(L, reference);
    collectGarbage();
    run("assert(watch[1] == nil, 'still held after removal')");
    // The function is gone, so the push must report failure. The call below must do the same with
    // 0 while still taking its one argument off the stack.
    EXPECT_FALSE(lua::pushFunctionByReference(L, reference));
    stack->pushInt(6);
    EXPECT_EQ(stack->executeFunctionByHandler(reference, 1), 0);
    EXPECT_EQ(lua_gettop(L), 0) << "the arguments of a call to a removed reference are consumed";
}

TEST_F(LuaFunctionRefsTest, RaisingCallGoesThroughTheTracebackAndKeepsTheStack) {
    run("function __G__TRACKBACK__(message) traced = message return 'traced: ' .. message end\n"
        "function fail(a, b) error('failed with ' .. a .. b) end");
    int reference = referenceGlobal("fail");
    // A value below the arguments shows whether a failing call pops too much or too little:
    // afterwards the height must be 1 and this string must still be at index 1.
    lua_pushliteral(L, "below");
    stack->pushString("x");
    stack->pushInt(1);
    CapturedLog log;
    EXPECT_EQ(stack->executeFunctionByHandler(reference, 2), 0);
    EXPECT_EQ(lua_gettop(L), 1);
    EXPECT_STREQ(lua_tostring(L, 1), "below");
    // error() puts the chunk name and line before the message, hence a search for a part instead
    // of a comparison. The arguments "x" and 1 join to "x1".
    EXPECT_NE(globalString("traced").find("failed with x1"), std::string::npos);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("traced: "), std::string::npos) << log.lines()[0];

    // Without the traceback function the error is still caught and logged.
    run("__G__TRACKBACK__ = nil");
    // Emptied so that the count of one line below belongs to the second call alone.
    log.clear();
    stack->pushInt(1);
    stack->pushInt(2);
    EXPECT_EQ(stack->executeFunctionByHandler(reference, 2), 0);
    EXPECT_EQ(lua_gettop(L), 1);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("failed with 12"), std::string::npos) << log.lines()[0];
    lua_settop(L, 0);
}

TEST_F(LuaFunctionRefsTest, ThousandCallsInARowLeaveTheStackHeightUnchanged) {
    run("function __G__TRACKBACK__(message) return message end\n"
        "calls = 0 function count(n) calls = calls + 1 return n end\n"
        "function fail() error('no') end");
    int counting = referenceGlobal("count");
    int failing = referenceGlobal("fail");
    // A second reference to the function that `counting` already names. Removing it must leave the
    // first one working, which the final count of calls proves.
    int removed = referenceGlobal("count");
    lua::removeFunctionReference(L, removed);
    const int handlers[] = {counting, failing, removed, lua::kNoFunction};
    lua_pushliteral(L, "below");
    CapturedLog log;
    for (int i = 0; i < 1000; ++i) {
        stack->pushInt(i);
        stack->pushString("extra");
        // The four handlers take turns: one succeeds, one raises, one was removed and one is no
        // function at all. Both arguments must be consumed in each case, or the height would drift
        // away from 1 over the loop.
        stack->executeFunctionByHandler(handlers[i % 4], 2);
        ASSERT_EQ(lua_gettop(L), 1) << "after call " << i;
    }
    EXPECT_STREQ(lua_tostring(L, 1), "below");
    // Of 1000 rounds a quarter, those with i % 4 == 0, reach count through its live reference. The
    // removed reference to the same function must add nothing.
    EXPECT_EQ(globalNumber("calls"), 250);
    lua_settop(L, 0);
}

TEST_F(LuaFunctionRefsTest, FirstResultBecomesAnInteger) {
    struct Case {
        const char* body;
        int result;
    };
    // Fractions are cut toward zero (-7.9 gives -7), numbers outside the range of int stop at its
    // ends, and NaN, strings and a missing result give 0. Booleans count as 1 and 0, and a second
    // result is dropped.
    const Case cases[] = {
        {"return 7.9", 7},   {"return -7.9", -7},      {"return true", 1},
        {"return false", 0}, {"return 'text'", 0},     {"return", 0},
        {"return 3, 4", 3},  {"return 1e20", INT_MAX}, {"return -1e20", INT_MIN},
        {"return 0/0", 0},
    };
    for (const Case& c : cases) {
        run(std::string("function handler() ") + c.body + " end");
        int reference = referenceGlobal("handler");
        EXPECT_EQ(stack->executeFunctionByHandler(reference, 0), c.result) << c.body;
        EXPECT_EQ(lua_gettop(L), 0) << c.body;
    }
}

TEST_F(LuaFunctionRefsTest, HandlerCallsPushEachArgumentAndObjectsByIdentity) {
    Retained<String> text = String::create("carried");
    run("function handler(n, yes, count, ratio, word, object, ...)"
        "  received = { n == nil, yes == true, count == 5, ratio == 2.5, word == 'w',"
        "               tolua.type(object), object:text(), select('#', ...) }"
        "  heldObject = object"
        "  return 9 end");
    int reference = referenceGlobal("handler");
    // One entry for each kind of argument, in the order of the handler's parameters; monostate
    // arrives as nil. The handler's select('#', ...) must be 0, so nothing is pushed beyond these
    // six.
    std::vector<ScriptArg> args{std::monostate{},
                                true,
                                5,
                                2.5,
                                std::string("w"),
                                ScriptObjectArg{text.get(), scripttype::String}};
    EXPECT_EQ(engine->callHandler(reference, args), 9);
    run("assert(received[1] and received[2] and received[3] and received[4] and received[5])"
        "assert(received[6] == 'tern.String', received[6])"
        "assert(received[7] == 'carried' and received[8] == 0)");
    // Pushing the same object again must find the value the handler stored in heldObject. Raw
    // equality compares the two userdata themselves, with no metamethod that could make different
    // ones look equal.
    stack->pushIdentity(text.get(), scripttype::String);
    lua_getglobal(L, "heldObject");
    EXPECT_TRUE(lua_rawequal(L, -1, -2)) << "the handler got the object's one script value";
    lua_settop(L, 0);

    engine->removeHandler(reference);
    EXPECT_EQ(engine->callHandler(reference, args), 0);
    EXPECT_EQ(engine->callHandler(lua::kNoFunction, args), 0);
    EXPECT_EQ(lua_gettop(L), 0);
}

// A binding in the manner of those that take script functions.
int takeFunction(lua_State* L) {
    // The third argument of the check says whether the function may be absent: 0 for the first
    // parameter, 1 for the second. On a mismatch the check fills `error`, and tolua_error raises a
    // Lua error from it without returning, so the reference is made for valid arguments alone.
    tolua_Error error{};
    if (!lua::isFunctionArgument(L, 1, 0, &error) || !lua::isFunctionArgument(L, 2, 1, &error)) {
        tolua_error(L, "#fbad arguments to 'take'.", &error);
    }
    lua_pushnumber(L, lua::referenceFunction(L, 1));
    return 1;
}

TEST_F(LuaFunctionRefsTest, FunctionArgumentCheckNamesLuaFunction) {
    lua_register(L, "take", takeFunction);
    run("ok, message = pcall(take, 12)");
    EXPECT_FALSE(globalTrue("ok"));
    EXPECT_NE(globalString("message").find("argument #1 is 'number'; 'LUA_FUNCTION' expected"),
              std::string::npos)
        << globalString("message");
    // print is a C function and passes as the first argument, so the complaint must name the
    // second. Optional means that it may be left out, not that it may have another type.
    run("ok, message = pcall(take, print, 'not a function')");
    EXPECT_NE(globalString("message").find("argument #2 is 'string'; 'LUA_FUNCTION' expected"),
              std::string::npos)
        << globalString("message");
    run("reference = take(function() return 5 end)");
    EXPECT_GT(globalNumber("reference"), 0) << "an absent optional function passes";
    EXPECT_EQ(stack->executeFunctionByHandler(static_cast<int>(globalNumber("reference")), 0), 5);
}

}  // namespace
}  // namespace tern
