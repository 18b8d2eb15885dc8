// Calls by reference from native code, and LuaCallFuncInterval through the engine's action manager.
#include <gtest/gtest.h>

#include <lua.hpp>
#include <string>

#include "engine/base/Retained.h"
#include "engine/lua/LuaBinding.h"
#include "engine/lua/LuaFunctionRefs.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/script/ScriptEngine.h"
#include "scripting/LuaBindings.h"
#include "scripting/LuaCallFuncInterval.h"
#include "scripting/LuaFunctionCall.h"
#include "support/CapturedLog.h"
#include "support/EngineSetup.h"
#include "support/LuaTestSupport.h"
#include "tests/engine/layout/LayoutTestSupport.h"

namespace {

// Tests call the native functions with plain reference numbers, as an engine callback would, and
// watch the stack from outside.
class LuaFunctionCallTest : public testing_support::LuaTest {
  protected:
    LuaFunctionCallTest() {
        tern::setScriptEngine(engine);
        tolua_LuaEventHandler_luabinding_open(L);
    }

    // A reference to a new function made of `body`, which sees its arguments as `...`.
    int functionOf(const std::string& body) {
        // The global `made` is overwritten by each call, but the reference keeps the earlier
        // function, so a test can hold several at once.
        run("made = function(...) " + body + " end");
        return referenceGlobal("made");
    }
};

TEST_F(LuaFunctionCallTest, TheWantedValueIsTheFirstResultAsAnInteger) {
    struct Case {
        const char* result;
        int value;
    };
    // Numbers are truncated toward zero, so -2.9 gives -2, and false gives 0. Everything else, nil
    // included, gives 1.
    for (const Case& c : {Case{"7", 7}, Case{"-2.9", -2}, Case{"true", 1}, Case{"false", 0},
                          Case{"'text'", 1}, Case{"nil", 1}, Case{"{}", 1}}) {
        int handler = functionOf(std::string("return ") + c.result);
        int top = lua_gettop(L);
        // With the last argument true the result comes back as an int, and nothing is left on the
        // stack.
        EXPECT_EQ(runLuaFunction(handler, 0, true), c.value) << c.result;
        EXPECT_EQ(lua_gettop(L), top) << c.result;
    }
}

TEST_F(LuaFunctionCallTest, ArgumentsArriveInOrderAndAreAlwaysConsumed) {
    int handler = functionOf("seen = table.concat({...}, ',') return 'answer'");
    int top = lua_gettop(L);
    lua_pushstring(L, "a");
    lua_pushinteger(L, 2);
    // With the last argument false, 1 says that a result is waiting on the stack. The two
    // arguments are gone and the result stands in their place, hence top + 1.
    ASSERT_EQ(runLuaFunction(handler, 2, false), 1);
    EXPECT_EQ(lua_gettop(L), top + 1) << "the result waits for the caller";
    EXPECT_STREQ(lua_tostring(L, -1), "answer");
    // Closes the call above by removing the waiting result; the caller must have read it by then.
    finishRunLuaFunction(L);
    EXPECT_EQ(lua_gettop(L), top);
    EXPECT_EQ(globalString("seen"), "a,2");

    // A reference without a function, and a function that fails: the arguments go, nothing
    // stays, and 0 comes back in both modes.
    testing_support::CapturedLog log;
    int failing = functionOf("error('no luck')");
    tern::lua::removeFunctionReference(L, handler);
    // A removed reference, a function that raises and the number 0, each in both modes. The
    // arguments must go even when there is nothing to call, or every failed call would leave two
    // values behind.
    for (int reference : {handler, failing, 0}) {
        for (bool wantValue : {true, false}) {
            lua_pushstring(L, "a");
            lua_pushstring(L, "b");
            EXPECT_EQ(runLuaFunction(reference, 2, wantValue), 0) << reference;
            EXPECT_EQ(lua_gettop(L), top) << reference;
        }
    }
}

TEST_F(LuaFunctionCallTest, TheTracebackFunctionSeesAnErrorFirst) {
    testing_support::CapturedLog log;
    run("function __G__TRACKBACK__(message) traced = message; return 'traced: ' .. message end");
    // Level 0 keeps error from adding the script position, so the message can be compared exactly.
    int handler = functionOf("error('deep trouble', 0)");
    int top = lua_gettop(L);
    EXPECT_EQ(runLuaFunction(handler, 0, true), 0);
    EXPECT_EQ(lua_gettop(L), top);
    EXPECT_EQ(globalString("traced"), "deep trouble");
    ASSERT_FALSE(log.lines().empty());
    // The log carries what the traceback function returned, not the bare message it was given.
    EXPECT_NE(log.lines().back().find("traced: deep trouble"), std::string::npos)
        << log.lines().back();
}

TEST_F(LuaFunctionCallTest, PushLuaFunctionPushesOnlyAFunction) {
    int handler = functionOf("return 1");
    int top = lua_gettop(L);
    // True means that the function is on the stack and the caller has to remove it. On false
    // nothing was pushed, as the last height check confirms.
    ASSERT_TRUE(pushLuaFunction(handler));
    EXPECT_TRUE(lua_isfunction(L, -1));
    lua_pop(L, 1);
    tern::lua::removeFunctionReference(L, handler);
    EXPECT_FALSE(pushLuaFunction(handler));
    EXPECT_FALSE(pushLuaFunction(0));
    EXPECT_EQ(lua_gettop(L), top);
}

TEST_F(LuaFunctionCallTest, RunStringLeavesTheStackAsItWas) {
    testing_support::CapturedLog log;
    int top = lua_gettop(L);
    // Zero means success, and the chunk's three results are dropped. The two calls further down
    // fail at different stages, one while running and one while being parsed, and both give a
    // non-zero status.
    EXPECT_EQ(runString("ranString = 'yes' return 1, 2, 3"), 0);
    EXPECT_EQ(globalString("ranString"), "yes");
    EXPECT_NE(runString("error('x')"), 0);
    EXPECT_NE(runString("this is not lua"), 0);
    EXPECT_EQ(lua_gettop(L), top);
}

class LuaCallFuncIntervalTest : public LuaFunctionCallTest {
  protected:
    // The base fixture's constructor has already set the script engine when the director is
    // booted.
    LuaCallFuncIntervalTest() { testing_support::bootDirector(); }
};

TEST_F(LuaCallFuncIntervalTest, TheFunctionHearsTheStartAndEveryStepToTheEnd) {
    // The function records a value only after its check of the target passes, so a wrong target
    // would show up as a missing entry. rawequal asks for the very same object.
    run("heard = {}\n"
        "node = tern.Node:create()\n"
        "action = LuaCallFuncInterval:create(0.5, function(what, target)\n"
        "  assert(rawequal(target, node))\n"
        "  heard[#heard + 1] = tostring(what)\n"
        "end)\n"
        "assert(tolua.type(action) == 'LuaCallFuncInterval')\n"
        "node:runAction(action)");
    lua_getglobal(L, "node");
    tern::layouttest::runOnStage(tern::lua::toObject<tern::Node>(L, lua_gettop(L)));
    lua_pop(L, 1);
    // Eight frames of 0.1 seconds run past the action's half second, so a call made after the end
    // would be counted too.
    testing_support::runFrames(8, 0.1f);
    // Six entries: 'start' and five progress values. 'start' is no number and counts as 0, so the
    // first value must be above 0; the rest must rise, and the last must be exactly 1.
    run("assert(heard[1] == 'start', heard[1])\n"
        "assert(#heard == 6, #heard)\n"
        "for i = 2, #heard do assert(tonumber(heard[i]) > (tonumber(heard[i - 1]) or 0)) end\n"
        "assert(heard[#heard] == '1', heard[#heard])");
}

TEST_F(LuaCallFuncIntervalTest, TheActionLetsGoOfItsFunctionWhenItIsDestroyed) {
    run("function step() end");
    int handler = referenceGlobal("step");
    {
        tern::Retained<LuaCallFuncInterval> action = LuaCallFuncInterval::create(1, handler);
        // After a turn of the main loop the action lives on only through the test's own hold, so
        // leaving the block destroys it.
        tern::Director::shared()->mainLoop(0);
        EXPECT_EQ(action->handler(), handler);
        EXPECT_TRUE(pushLuaFunction(handler)) << "kept while the action lives";
        lua_pop(L, 1);
    }
    // The action owned the reference it was given and has dropped it; the global `step` itself
    // still exists.
    EXPECT_FALSE(pushLuaFunction(handler));
}

TEST_F(LuaCallFuncIntervalTest, CreateNamesItselfInItsArgumentError) {
    for (const char* call :
         {"LuaCallFuncInterval:create(1)", "LuaCallFuncInterval:create('x', function() end)",
          "LuaCallFuncInterval:create(1, function() end, 3)"}) {
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. The calls lack the function, give a text as the duration and pass one argument too
        // many.
        EXPECT_EQ(errorOf(call).rfind("error in function 'LuaCallFuncInterval.create'.", 0), 0u)
            << call << ": " << errorOf(call);
    }
}

}  // namespace
