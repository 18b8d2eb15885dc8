// The script-driven actions, run by the engine's action manager and scheduler.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Composition.h"
#include "engine/scene/Director.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "scripting/CallLuaFunc.h"
#include "scripting/MyLua.h"
#include "scripting/ScriptActionInterval.h"
#include "scripting/ScriptProgressTo.h"
#include "support/CapturedLog.h"
#include "support/EngineSetup.h"
#include "tests/src/scripting/ScriptBridgeTest.h"

namespace {

using Calls = std::vector<std::string>;
using testing_support::runFrames;

class ScriptActions : public testing_support::ScriptBridgeTest {
  protected:
    // The director must be up before a scene can run, and the node must be in the running scene
    // for its actions to advance. `node` is a plain pointer kept alive by that scene. Ids start at
    // 100 in each test.
    ScriptActions() {
        testing_support::bootDirector();
        tern::Scene* scene = tern::Scene::create();
        node = tern::Node::create();
        scene->addChild(node);
        tern::Director::shared()->runWithScene(scene);
        tern::lua::pushIdentity(L, node, tern::scripttype::Node);
        lua_setglobal(L, "node");
        useCountingIds();
    }
    tern::Node* node = nullptr;
};

TEST_F(ScriptActions, CallLuaFuncCallsBackOnceWhenItRunsEvenWithHandler0) {
    // Handler 0 is a real handler here, not a sign for "none". Five frames leave room for a
    // repeated call, which would show up in the list.
    run("node:runAction(tern.Sequence:create(CallLuaFunc:create(4), CallLuaFunc:create(0)))");
    runFrames(5);
    EXPECT_EQ(calls(), (Calls{"callLuaFuncBack(4)", "callLuaFuncBack(0)"}));
}

TEST_F(ScriptActions, AnIntervalWithOnlyATargetHandlerReportsItsStartAlone) {
    // `initWithDuration` returns the action, so it can be chained. No update handler is set, and
    // therefore no step is reported in the 30 frames.
    run("local a = ScriptActionInterval:create():initWithDuration(0.3)\n"
        "a:setTargetCallBack(6)\n"
        "node:runAction(a)");
    runFrames(30);
    EXPECT_EQ(calls(), (Calls{"callLuaFuncBackN(6,100)"}));
    EXPECT_EQ(MyLua::getDelegateObject(100), node);
}

TEST_F(ScriptActions, AnIntervalReportsEveryStepAndEndsWithT1) {
    run("local a = ScriptActionInterval:create()\n"
        "a:initWithDuration(0.5)\n"
        "a:setUpdateCallBack(2)\n"
        "node:runAction(a)");
    // The steps are 0.2 / 0.5 = 0.4, then 0.8, then 1.2 cut to 1. The three frames after that must
    // add nothing, since the action has ended.
    runFrames(3, 0.2f);
    EXPECT_EQ(calls(), (Calls{"callLuaFuncBackF(2,0.4)", "callLuaFuncBackF(2,0.8)",
                              "callLuaFuncBackF(2,1)"}));
    runFrames(3, 0.2f);
    EXPECT_EQ(calls().size(), 3u);
}

TEST_F(ScriptActions, AnIntervalOfDuration0GetsT1) {
    // Dividing the elapsed time by this duration would have no usable result, yet the script must
    // still receive the final 1, once.
    run("local a = ScriptActionInterval:create():initWithDuration(0)\n"
        "a:setUpdateCallBack(9)\n"
        "node:runAction(a)");
    runFrames(2);
    EXPECT_EQ(calls(), (Calls{"callLuaFuncBackF(9,1)"}));
}

TEST_F(ScriptActions, EveryStartInARepeatRegistersTheNodeUnderANewId) {
    // `new` leaves one reference with the test. `Repeat` holds its own, so the test gives its
    // reference back once the action is running.
    auto* action = new ScriptActionInterval();
    action->initWithDuration(0.1f);
    action->setTargetCallBack(5);
    node->runAction(tern::Repeat::create(action, 3));
    action->release();
    // Three rounds of 0.1 need 0.3 seconds, and ten frames of 0.05 give 0.5. Each start takes the
    // next id, and the older ids go on finding the node.
    runFrames(10, 0.05f);
    EXPECT_EQ(calls(), (Calls{"callLuaFuncBackN(5,100)", "callLuaFuncBackN(5,101)",
                              "callLuaFuncBackN(5,102)"}));
    for (int id : {100, 101, 102}) EXPECT_EQ(MyLua::getDelegateObject(id), node);
}

TEST_F(ScriptActions, CreateHandsTheScriptTheOneReference) {
    // `CallLuaFunc:create` returns an autoreleased action, so the script has to retain it to keep
    // it over the frame. The other two come with a reference that belongs to the script.
    run("interval = ScriptActionInterval:create()\n"
        "progress = ScriptProgressTo:create()\n"
        "call = CallLuaFunc:create(1)\n"
        "call:retain()");
    runFrames(1);  // the frame's pool is drained: only the autoreleased action loses one
    run("counts = interval:referenceCount() .. progress:referenceCount() .. call:referenceCount()");
    EXPECT_EQ(globalString("counts"), "111");
}

TEST_F(ScriptActions, UpdateProgressMovesTheTimerAndReportsTheStep) {
    tern::ProgressTimer* timer = tern::ProgressTimer::create(tern::Sprite::create());
    node->addChild(timer);
    tern::lua::pushIdentity(L, timer, tern::scripttype::ProgressTimer);
    lua_setglobal(L, "timer");
    // The first `updateProgress` runs without a target and must neither fail nor report. After
    // `runAction` the same call moves the timer to 0.5 of 100, which is 50. No frame runs here, so
    // the single report comes from that explicit call.
    run("action = ScriptProgressTo:create()\n"
        "action:initWithDuration_percent(10, 100)\n"
        "action:setUpdateCallBack(3)\n"
        "before = action:target() == nil\n"
        "action:updateProgress(0.5)\n"
        "timer:runAction(action)\n"
        "action:updateProgress(0.5)\n"
        "after = action:target() ~= nil");
    EXPECT_TRUE(globalTrue("before"));
    EXPECT_TRUE(globalTrue("after"));
    EXPECT_EQ(timer->percentage(), 50);
    EXPECT_EQ(calls(), (Calls{"callLuaFuncBackF(3,0.5)"}));
}

TEST_F(ScriptActions, AProgressToReportsEachStepAfterTheTimerMoved) {
    tern::ProgressTimer* timer = tern::ProgressTimer::create(tern::Sprite::create());
    node->addChild(timer);
    auto* action = new ScriptProgressTo();
    action->initWithDuration(0.4f, 80);
    action->setUpdateCallBack(8);
    timer->runAction(action);
    action->release();
    // This recorder replaces the fixture's and adds the timer's percentage at the moment of the
    // callback. A report sent before the move would show the old percentage. `percent` is looked
    // up when called, so it may be defined afterwards.
    run("function callLuaFuncBackF(id, t) calls[#calls + 1] = t .. '@' .. percent() end");
    // The plain function is pushed first just to get a C function pointer from the lambda.
    // `lua_tocfunction` reads it back from below the timer pointer, and the closure takes that
    // pointer as its upvalue. The final pop removes the plain function.
    lua_pushcfunction(L, [](lua_State* L) -> int {
        auto* timer = static_cast<tern::ProgressTimer*>(lua_touserdata(L, lua_upvalueindex(1)));
        lua_pushnumber(L, timer->percentage());
        return 1;
    });
    lua_pushlightuserdata(L, timer);
    lua_pushcclosure(L, lua_tocfunction(L, -2), 1);
    lua_setglobal(L, "percent");
    lua_pop(L, 1);
    // Each frame covers half of the 0.4 seconds: 0.5 of 80 is 40, then 80.
    runFrames(2, 0.2f);
    EXPECT_EQ(calls(), (Calls{"0.5@40", "1@80"}));
}

// The reference from "create" is the script's to give back, running or not; a release of what the
// registry holds is refused.
TEST_F(ScriptActions, TheScriptReleasesWhatCreateGaveItAndNothingMore) {
    testing_support::CapturedLog log;
    const long before = tern::Object::liveCount();
    // No frame runs and no pool is drained before the count, so the script's release must be what
    // destroys each action.
    run("ScriptActionInterval:create():release() ScriptProgressTo:create():release()");
    EXPECT_EQ(tern::Object::liveCount(), before) << "both actions are gone at once";

    // The script's reference and the action manager's make 2. The first release leaves 1, which is
    // not the script's to give back, so the second is refused.
    run("running = ScriptActionInterval:create() running:initWithDuration(1) "
        "node:runAction(running) running:release() running:release()");
    EXPECT_EQ(log.lines().size(), 1u) << "the second release is refused";
    run("count = running:referenceCount()");
    EXPECT_EQ(globalNumber("count"), 1) << "the action manager's reference";

    // The node from `create` is autoreleased and the registry adds a reference of its own. The
    // script owns neither, so its release is refused, and the frame then drains the pool's share.
    run("registered = tern.Node:create() MyLua:addNodeIntoMap('x', registered) "
        "registered:release()");
    runFrames(1);
    // The same capture already holds the earlier refusal, so the new line is the second one.
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_NE(log.lines()[1].find("refused"), std::string::npos) << log.lines()[1];
    run("count = registered:referenceCount()");
    EXPECT_EQ(globalNumber("count"), 1) << "the registry's reference";
}

}  // namespace
