// Native code calling the scripts' global callbacks by name.
#include <gtest/gtest.h>

#include <lua.hpp>
#include <string>
#include <vector>

#include "app/NativeInit.h"
#include "engine/base/Array.h"
#include "engine/base/String.h"
#include "engine/files/FileUtils.h"
#include "engine/input/TouchDelegate.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/layout/LayoutAnimationManager.h"
#include "engine/layout/LayoutReader.h"
#include "engine/layout/NodeLoaderLibrary.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "scripting/MyAnimationManagerDelegate.h"
#include "scripting/MyLua.h"
#include "support/BareThread.h"
#include "support/CapturedLog.h"
#include "support/EngineSetup.h"
#include "tests/src/scripting/ScriptBridgeTest.h"

namespace {

using testing_support::ScriptBridgeTest;
using Calls = std::vector<std::string>;

class MyLuaCallbacks : public ScriptBridgeTest {};

// A default stream keeps six significant digits, drops trailing zeros and switches to an exponent
// when the number needs more places. So 1234567 becomes 1.23457e+06, 2.0 becomes 2, and 0.0001 is
// the smallest power of ten still written out plainly.
TEST_F(MyLuaCallbacks, FloatsTravelAsTheDefaultStreamFormatWritesThem) {
    struct Case {
        float value;
        const char* text;
    } cases[] = {{0.5f, "0.5"}, {2.0f, "2"},     {1234567.0f, "1.23457e+06"}, {0.25f, "0.25"},
                 {1.0f, "1"},   {-3.5f, "-3.5"}, {0.0001f, "0.0001"}};
    for (const Case& c : cases) EXPECT_EQ(MyLua::floatText(c.value), c.text) << c.value;
}

// A handler id goes through as given, while a node is first registered and travels as the id it
// was given: 100, the first one under useCountingIds. getDelegateObject must lead from that id
// back to the same node.
TEST_F(MyLuaCallbacks, HandlerCallbacksPassTheirIdsAndValuesAsStrings) {
    useCountingIds();
    tern::Retained<tern::Node> node = tern::Node::create();
    MyLua::callLuaFuncBack(4);
    MyLua::callLuaFuncBackN(5, node);
    MyLua::callLuaFuncBackF(3, 0.25f);
    EXPECT_EQ(calls(),
              (Calls{"callLuaFuncBack(4)", "callLuaFuncBackN(5,100)", "callLuaFuncBackF(3,0.25)"}));
    EXPECT_EQ(MyLua::getDelegateObject(100), node.get());
}

// Each call registers its objects afresh, even though the same target and layer are passed every
// time. The target takes the lower id and the layer the next one, so a script can rely on the
// order of the ids matching the order of the arguments.
TEST_F(MyLuaCallbacks, ScrollAndDownloadCallbacksRegisterTheirObjectsInArgumentOrder) {
    useCountingIds();
    tern::Retained<tern::Node> target = tern::Node::create();
    tern::Retained<tern::Layer> layer = tern::Layer::create();
    MyLua::scrollLayerScrolledToPageNumber(target, layer, 2);
    // Lua globals cannot be overloaded, so the form with a second page number calls a callback of
    // another name, the one ending in _from.
    MyLua::scrollLayerScrolledToPageNumber(target, layer, 2, 3);
    MyLua::scrollingLayer(target, layer);
    MyLua::scrollLayerMoveEnded(target, layer);
    MyLua::onScrollingLayer(target, layer);
    MyLua::onSelectedPage(target, layer);
    MyLua::fileDownloadOK(target, "/phone/Res/a.png");
    EXPECT_EQ(calls(), (Calls{"callScrollLayerScrolledToPageNumber(100,101,2)",
                              "callScrollLayerScrolledToPageNumber_from(102,103,2,3)",
                              "callScrollingLayer(104,105)", "callScrollingMoveEnded(106,107)",
                              "callOnScrollingLayer(108,109)", "callOnSelectedPage(110,111)",
                              "callDownloadFinished(112,/phone/Res/a.png)"}));
    // Six calls with two objects use ids 100 to 111, the target on the even ones and the layer on
    // the odd ones. That leaves 112 for the download, which registers a target only.
    for (long id = 100; id < 112; id += 2) {
        EXPECT_EQ(MyLua::getDelegateObject(id), target.get()) << id;
        EXPECT_EQ(MyLua::getDelegateObject(id + 1), layer.get()) << id;
    }
    EXPECT_EQ(MyLua::getDelegateObject(112), target.get());
}

TEST_F(MyLuaCallbacks, CallLuaFunctionPassesTheArraysTextsAndLeavesTheStackAsItWas) {
    // The count in front of the joined texts tells no argument ("0:") from one empty argument
    // ("1:"). An empty string inside the array must still arrive as an argument of its own, which
    // gives "3:a||c d". The first argument of callLuaFunction, empty or 'ignored.lua', has no
    // effect on which global is called.
    run("seen = nil\n"
        "function take(...) seen = select('#', ...) .. ':' .. table.concat({...}, '|') end\n"
        "MyLua:callLuaFunction('', 'take', tern.Array:create())\n"
        "empty = seen\n"
        "local args = tern.Array:create()\n"
        "args:add(tern.String:create('a'))\n"
        "args:add(tern.String:create(''))\n"
        "args:add(tern.String:create('c d'))\n"
        "MyLua:callLuaFunction('ignored.lua', 'take', args)\n"
        "three = seen");
    EXPECT_EQ(globalString("empty"), "0:");
    EXPECT_EQ(globalString("three"), "3:a||c d");

    // When a script makes the call, Lua discards whatever the binding leaves on its stack frame. A
    // direct native call has no such frame, so a leftover value would stay on the stack and show
    // up as a changed top.
    int top = lua_gettop(L);
    tern::Array* args = tern::Array::create();
    args->add(tern::String::create("x"));
    MyLua::callLuaFunction(L, "", "take", args);
    EXPECT_EQ(lua_gettop(L), top);
    EXPECT_EQ(globalString("seen"), "1:x");
}

TEST_F(MyLuaCallbacks, AnArrayElementThatIsNoStringIsRefusedBeforeAnythingIsCalled) {
    run("called = false\n"
        "function take() called = true end");
    // With the colon call MyLua itself counts as argument 1, so the array is argument 4. Its first
    // element is a proper string, so the test also shows that all elements are checked before the
    // function is called, not one by one on the way.
    std::string error = errorOf(
        "local args = tern.Array:create()\n"
        "args:add(tern.String:create('a'))\n"
        "args:add(tern.Node:create())\n"
        "MyLua:callLuaFunction('', 'take', args)");
    EXPECT_NE(error.find("error in function 'callLuaFunction'."), std::string::npos) << error;
    EXPECT_NE(error.find("argument #4"), std::string::npos) << error;
    EXPECT_FALSE(globalTrue("called"));
}

TEST_F(MyLuaCallbacks, AnErrorRaisedInsideAScriptCallTravelsBackToItsPcall) {
    // pcall needs the function as a value, hence the dot and MyLua passed by hand as self. Level 0
    // in error() leaves out the file and line, so the second message can be compared whole. Had
    // either call succeeded, its global would hold false instead of a text.
    run("local ok, message = pcall(MyLua.callLuaFunction, MyLua, '', 'undefinedCallback',\n"
        "                          tern.Array:create())\n"
        "caught = not ok and message\n"
        "function failing() error('inside the callback', 0) end\n"
        "local ok2, message2 = pcall(MyLua.callLuaFunction, MyLua, '', 'failing',\n"
        "                            tern.Array:create())\n"
        "caught2 = not ok2 and message2");
    EXPECT_EQ(globalString("caught"), "attempt to call global 'undefinedCallback' (a nil value)");
    EXPECT_EQ(globalString("caught2"), "inside the callback");
}

// A game that lacks a callback learns which one from the error, whatever the global holds instead;
// a callable table is called like a function.
TEST_F(MyLuaCallbacks, ACallbackThatIsNotAFunctionIsNamedInTheError) {
    // An empty error text marks the case that must succeed. There __call receives the table itself
    // first and the array's '7' as id.
    struct Case {
        const char* definition;
        const char* error;
    } cases[] = {
        {"callLuaFuncBack = nil", "attempt to call global 'callLuaFuncBack' (a nil value)"},
        {"callLuaFuncBack = 3", "attempt to call global 'callLuaFuncBack' (a number value)"},
        {"callLuaFuncBack = {}", "attempt to call global 'callLuaFuncBack' (a table value)"},
        {"callLuaFuncBack = setmetatable({}, {__call = function(self, id) called = id end})", ""},
    };
    for (const Case& c : cases) {
        // Clearing "called" first keeps a value from an earlier case from passing for this one's.
        run(std::string("called = nil\n") + c.definition);
        std::string error = errorOf(
            "local args = tern.Array:create()\n"
            "args:add(tern.String:create('7'))\n"
            "MyLua:callLuaFunction('', 'callLuaFuncBack', args)");
        EXPECT_EQ(error, c.error) << c.definition;
        // The first character of the error text decides: in a failing case "called" is still nil,
        // which globalString reports as "(not a string)".
        EXPECT_EQ(globalString("called"), *c.error ? "(not a string)" : "7") << c.definition;
    }
}

// --- layout animation completions ---

class AnimationCompletions : public ScriptBridgeTest {
  protected:
    void SetUp() override {
        testing_support::bootDirector();
        tern::FileUtils::shared()->setResourceRoot(TEST_SOURCE_DIR "/engine/layout/fixtures");
        root = tern::LayoutReader::create(tern::NodeLoaderLibrary::shared())
                   ->readNodeGraphFromFile("Res/Anim.ccbi", nullptr);
        // A fatal failure in SetUp returns at once and gtest then skips the test body, so neither
        // the root nor the manager is used while null.
        ASSERT_TRUE(root);
        manager = MyLua::changeObjectToAnimationManager(root->userObject());
        ASSERT_TRUE(manager);
        tern::Scene* scene = tern::Scene::create();
        scene->addChild(root);
        // The scene must be running for the frames of playToTheEnd to move the animation on.
        tern::Director::shared()->runWithScene(scene);
        // The tests drive everything from script text, so the manager and the root are published
        // as globals that those texts can name.
        tern::lua::pushPlain(L, manager, tern::scripttype::LayoutAnimationManager);
        lua_setglobal(L, "manager");
        tern::lua::pushIdentity(L, root.get(), tern::scripttype::Node);
        lua_setglobal(L, "root");
    }
    // The automatic sequence "start" plays for one second after loading.
    void playToTheEnd() { testing_support::runFrames(12, 0.1f); }

    tern::Retained<tern::Node> root;
    // Taken in SetUp from the root's user object and not retained here; root is the member that
    // holds on to the loaded graph.
    tern::LayoutAnimationManager* manager = nullptr;
};

// The script's number is cut to a whole handler id, 7.9 to 7, and the finished sequence's name
// follows it as the second argument.
TEST_F(AnimationCompletions, AHandlerIdDelegateCallsCallLuaFuncBack) {
    run("MyLua:setAnimationDelegate(manager, 7.9)");
    playToTheEnd();
    EXPECT_EQ(calls(), (Calls{"callLuaFuncBack(7,start)"}));
}

TEST_F(AnimationCompletions, ATargetDelegateCallsCallAnimationDelegateWithTheTargetsId) {
    // The target is in no scene, so the script retains it before the frames run and the callback
    // looks it up.
    run("target = tern.Node:create()\n"
        "target:retain()\n"
        "MyLua:setAnimationDelegate(manager, target)");
    playToTheEnd();
    // The id is not fixed in this test, so it is cut out of the recorded call text and looked up
    // again. rawequal skips any __eq metamethod: the lookup must give back the very same Lua
    // value, not merely an equal one.
    run("local id = calls[1] and calls[1]:match('^callAnimationDelegate%((%d+),start%)$')\n"
        "found = id and rawequal(MyLua:getDelegateObject(tonumber(id)), target)");
    EXPECT_TRUE(globalTrue("found")) << (calls().empty() ? "no call" : calls()[0]);
    EXPECT_EQ(calls().size(), 1u);
}

TEST_F(AnimationCompletions, SetDelegateOnTheManagerMakesTheSameDelegate) {
    run("target = tern.Node:create()\n"
        "target:retain()\n"
        "manager:setDelegate(target)");
    playToTheEnd();
    ASSERT_EQ(calls().size(), 1u);
    // rfind with position 0 can match only at the start, which makes this a prefix test. The size
    // is asserted before it because calls()[0] needs an element.
    EXPECT_EQ(calls()[0].rfind("callAnimationDelegate(", 0), 0u) << calls()[0];
}

TEST_F(AnimationCompletions, ALaterDelegateReplacesTheEarlierOne) {
    run("MyLua:setAnimationDelegate(manager, 3)\n"
        "MyLua:setAnimationDelegate(manager, 8)");
    // The cast gives null for a delegate of another class, so this checks the kind of delegate
    // before asking it for its id.
    auto* delegate = dynamic_cast<MyLua::MyAnimationManagerDelegate*>(manager->delegate());
    ASSERT_TRUE(delegate);
    EXPECT_EQ(delegate->handlerId(), 8);
    playToTheEnd();
    // A single entry shows that handler 3 is not told as well.
    EXPECT_EQ(calls(), (Calls{"callLuaFuncBack(8,start)"}));
}

TEST_F(AnimationCompletions, TheOverloadIsChosenByTheSecondArgument) {
    std::string error = errorOf("MyLua:setAnimationDelegate(manager, 'seven')");
    // The first-registered (object) form reports.
    EXPECT_NE(error.find("error in function 'setAnimationDelegate'."), std::string::npos) << error;
    EXPECT_NE(error.find("argument #3 is 'string'; 'tern.Object' expected."), std::string::npos)
        << error;
    // A nil delegate is refused with an error by both forms, so it is no way to clear the
    // delegate.
    EXPECT_NE(errorOf("MyLua:setAnimationDelegate(manager, nil)"), "");
    EXPECT_EQ(manager->delegate(), nullptr);
}

// Unlike a nil delegate, a nil or wrong first argument passes the argument checks and is turned
// down later, with a log line instead of a Lua error. Both overloads and the setDelegate method of
// a plain node behave this way.
TEST_F(AnimationCompletions, ANonManagerOrNilDoesNothingButLogOneLine) {
    struct Case {
        const char* code;
    } cases[] = {{"MyLua:setAnimationDelegate(root, 7)"},
                 {"MyLua:setAnimationDelegate(nil, 7)"},
                 {"MyLua:setAnimationDelegate(root, tern.Node:create())"},
                 {"root:setDelegate(tern.Node:create())"}};
    for (const Case& c : cases) {
        // A new capture for each case lets the count of 1 apply to that case alone.
        testing_support::CapturedLog log;
        run(c.code);
        EXPECT_EQ(log.lines().size(), 1u) << c.code;
        if (!log.lines().empty()) {
            EXPECT_NE(log.lines()[0].find("not a layout animation manager"), std::string::npos);
        }
    }
    EXPECT_EQ(manager->delegate(), nullptr);
    run("nothing = MyLua:changeObjectToAnimationManager(root) == nil\n"
        "same = MyLua:changeObjectToAnimationManager(manager) ~= nil");
    EXPECT_TRUE(globalTrue("nothing"));
    EXPECT_TRUE(globalTrue("same"));
}

TEST_F(AnimationCompletions, ScriptsRunASequenceOfALoadedNodeWithATween) {
    // 'move' is started before any frame has run, so the automatic 'start' never finishes and only
    // 'move' is reported to the delegate.
    run("MyLua:setAnimationDelegate(manager, 2)\n"
        "MyLua:runAnimationsForSequenceNamedTweenDuration(root, 'move', 0.5)\n"
        "copy = MyLua:copyUserData(root)");
    EXPECT_EQ(manager->runningSequenceName(), "move");
    testing_support::runFrames(11, 0.1f);  // the tween and the one-second sequence
    EXPECT_EQ(calls(), (Calls{"callLuaFuncBack(2,move)"}));
    tolua_Error error{};
    lua_getglobal(L, "copy");
    int copy = lua_gettop(L);
    // Despite its name, copyUserData hands back the root itself, typed as tern.Object. The script
    // value yields an untyped pointer, so the node is cast to that base before the addresses are
    // compared.
    EXPECT_EQ(tolua_tousertype(L, copy, nullptr), static_cast<tern::Object*>(root.get()));
    EXPECT_TRUE(tolua_isusertype(L, copy, tern::scripttype::Object, 0, &error));
    lua_pop(L, 1);
}

// --- errors outside every protected call ---

struct CallsAScriptCallbackOnTouch : tern::TouchDelegate {
    // No pcall surrounds this call, so an error in it goes to Lua's panic function, and the return
    // is reached only if the callback exists.
    bool touchBegan(tern::Touch*) override {
        MyLua::callLuaFuncBack(1);
        return true;
    }
};

// Launches the game, in which no script defined "callLuaFuncBack", and touches the screen.
void launchAndTouch() {
    nativeInit(480, 800);
    // The dispatcher is given this object's address, so it is static and outlives the function.
    static CallsAScriptCallbackOnTouch delegate;
    tern::Director::shared()->touchDispatcher()->addTargetedDelegate(&delegate, 0, true);
    tern::Director::shared()->touchDispatcher()->handleTouchesBegin({1}, {100}, {100});
}

// EXPECT_EXIT runs the launch in a child process, so its end does not take the test program along.
// ExitedWithCode accepts a regular exit with status 1 only; being killed by a signal, as abort()
// does, would not match. The message is a regular expression matched against stderr, hence the
// escaped parentheses.
TEST(MyLuaCallbackPanic, AnUndefinedCallbackRaisedFromATouchEndsTheProcessWithStatus1) {
    EXPECT_EXIT(
        testing_support::onBareThread(launchAndTouch), ::testing::ExitedWithCode(1),
        "Lua panicked and quit: attempt to call global 'callLuaFuncBack' \\(a nil value\\)\n");
}

}  // namespace
