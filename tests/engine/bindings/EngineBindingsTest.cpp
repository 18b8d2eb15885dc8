/*
 * Drives the scene classes from Lua the way a game script would and compares the outcome with the
 * native side. Scripts build a scene graph, hand it to the director and run actions, while
 * runFrames() moves time on and lets the autorelease pool drain. Much here therefore depends on
 * when a frame has passed: a replaced scene, a finished action and a dead node are looked at only
 * after one has run. Results come back through globals, as a chunk's locals are gone when it ends.
 */
#include <gtest/gtest.h>
#include <tolua++.h>

#include "engine/base/Retained.h"
#include "engine/lua/LuaBinding.h"
#include "engine/scene/Composition.h"
#include "engine/scene/Director.h"
#include "engine/scene/Fading.h"
#include "engine/scene/Layer.h"
#include "engine/scene/LayerColour.h"
#include "engine/scene/Motion.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TtfLabel.h"
#include "engine/script/ScriptTypeNames.h"
#include "support/EngineSetup.h"
#include "support/LuaTestSupport.h"

namespace tern {
namespace {

using testing_support::LuaTest;

// Sets the script engine and boots the director before a test, because callbacks need a way back
// into Lua and scenes need a director to run them. TearDown clears the engine pointer again, so
// that it is not left set after the test.
class EngineBindingsTest : public LuaTest {
  protected:
    void SetUp() override {
        setScriptEngine(engine);
        testing_support::bootDirector();
    }
    void TearDown() override { setScriptEngine(nullptr); }
};

TEST_F(EngineBindingsTest, EngineClassesPassChecksForTheirBases) {
    Retained<Layer> layer = Layer::create();
    Retained<LayerGradient> gradient = LayerGradient::create(Rgba{}, Rgba{});
    Retained<TtfLabel> label = TtfLabel::create("text", "Arial", 12);
    Retained<Scene> scene = Scene::create();
    Retained<FadeIn> fadeIn = FadeIn::create(1);
    Retained<RepeatForever> forever = RepeatForever::create(MoveBy::create(1, Point(1, 0)));
    // Several rows skip a level, such as LayerGradient to Layer past LayerColour, so the check has
    // to climb the whole chain of bases. RepeatForever is an Action but not a FiniteTimeAction,
    // which is the type tern.Sequence asks for.
    expectTypeChecks({
        {layer, scripttype::Layer, scripttype::Node, true},
        {layer, scripttype::Layer, scripttype::Object, true},
        {gradient, scripttype::LayerGradient, scripttype::LayerColour, true},
        {gradient, scripttype::LayerGradient, scripttype::Layer, true},
        {label, scripttype::TtfLabel, scripttype::Sprite, true},
        {label, scripttype::TtfLabel, scripttype::Node, true},
        {fadeIn, scripttype::FadeIn, scripttype::FadeTo, true},
        {fadeIn, scripttype::FadeIn, scripttype::FiniteTimeAction, true},
        {forever, scripttype::RepeatForever, scripttype::Action, true},
        {forever, scripttype::RepeatForever, scripttype::FiniteTimeAction, false},
        {scene, scripttype::Scene, scripttype::Layer, false},
        {label, scripttype::TtfLabel, scripttype::Action, false},
    });
}

TEST_F(EngineBindingsTest, ScriptsBuildAndQueryASceneGraph) {
    // addChild() takes the child, then a number for its order, then its tag, so the layer has tag
    // 1 and the label tag 7. The search at the end follows these tags down from the scene.
    run("scene = tern.Scene:create()\n"
        "local layer = tern.LayerColour:create(tern.rgba(10, 20, 30, 255), 100, 50)\n"
        "label = tern.TtfLabel:create('score', 'Arial', 14)\n"
        "layer:addChild(label, 2, 7)\n"
        "scene:addChild(layer, 0, 1)\n"
        "label:setPosition(12, 34)\n"
        "label:setAnchorPoint(tern.point(0, 1))\n"
        "label:setString('score 10')\n"
        "layer:setVisible(false)\n"
        "local found = scene:childByTag(1):childByTag(7)\n"
        "sameLabel = found == label\n"
        "foundType = tolua.type(found)\n"
        "position = label:position().x .. ',' .. label:position().y\n"
        "anchor = label:anchorPoint().y\n"
        "layerSize = layer:contentSize().width .. 'x' .. layer:contentSize().height\n"
        "hidden = not layer:isVisible()\n"
        "tag = label:tag()\n"
        "missing = scene:childByTag(99) == nil\n"
        "childCount = #scene:children()\n"
        "tern.Director:shared():runWithScene(scene)\n"
        "running = tern.Director:shared():runningScene() == scene");
    EXPECT_TRUE(globalTrue("sameLabel")) << "a child found by tag is the script's own value";
    EXPECT_EQ(globalString("foundType"), "tern.TtfLabel")
        << "the value keeps the most specific type it was pushed as";
    EXPECT_EQ(globalString("position"), "12,34");
    EXPECT_EQ(globalNumber("anchor"), 1);
    EXPECT_EQ(globalString("layerSize"), "100x50");
    EXPECT_TRUE(globalTrue("hidden"));
    EXPECT_EQ(globalNumber("tag"), 7);
    EXPECT_TRUE(globalTrue("missing"));
    EXPECT_EQ(globalNumber("childCount"), 1);
    EXPECT_TRUE(globalTrue("running"));

    Scene* scene = Director::shared()->runningScene();
    ASSERT_NE(scene, nullptr);
    // Goes down the same two tags as the script did; the cast confirms that the node found is a
    // native TtfLabel.
    auto* label = dynamic_cast<TtfLabel*>(scene->childByTag(1)->childByTag(7));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->string(), "score 10") << "the script reached the native label";

    run("replacement = tern.Scene:create()\n"
        "tern.Director:shared():replaceScene(replacement)");
    // The new scene is asked for after a frame has run, not straight after replaceScene().
    testing_support::runFrames(1);
    run("replaced = tern.Director:shared():runningScene() == replacement");
    EXPECT_TRUE(globalTrue("replaced"));
}

TEST_F(EngineBindingsTest, ScriptActionsRunAndCallBackIntoTheScript) {
    Director::shared()->runWithScene(Scene::create());
    // The `watch` table has weak values, so it can show whether the function still exists without
    // keeping it alive. Once the local `finished` is set to nil, the action is what holds the
    // function. The node is a child of the running scene, which keeps it alive from frame to
    // frame.
    run("local node = tern.Node:create()\n"
        "tern.Director:shared():runningScene():addChild(node)\n"
        "watch = setmetatable({}, { __mode = 'v' })\n"
        "local function finished() done = node:position().x end\n"
        "watch[1] = finished\n"
        "node:runAction(tern.Sequence:create(tern.MoveTo:create(0.5, tern.point(10, 0)),\n"
        "                                   tern.CallFunc:create(finished)))\n"
        "finished = nil\n"
        "mover = node");
    // 40 frames of 1/60 s make about 0.67 s, enough for the move of 0.5 s and the call that
    // follows it.
    testing_support::runFrames(40, 1.0f / 60);
    EXPECT_EQ(globalNumber("done"), 10) << "the call-function action ran after the move";

    // The finished sequence is gone; once it is destroyed nothing holds the function.
    testing_support::runFrames(1);
    // The weak entry disappears only when the collector runs, so it is forced before `watch` is
    // read.
    collectGarbage();
    run("released = watch[1] == nil");
    EXPECT_TRUE(globalTrue("released")) << "the action let go of the function with its life";

    // runAction() returns the action, so a tag can still be set once it runs. The sequence from
    // before has ended, which leaves one running action, and a RepeatForever does not end by
    // itself. Stopping it by tag shows in the count at once, without a frame in between.
    run("local spin = mover:runAction(tern.RepeatForever:create(tern.RotateTo:create(1, 90)))\n"
        "spin:setTag(5)\n"
        "runningBefore = mover:numberOfRunningActions()\n"
        "mover:stopActionByTag(5)\n"
        "runningAfter = mover:numberOfRunningActions()");
    EXPECT_EQ(globalNumber("runningBefore"), 1);
    EXPECT_EQ(globalNumber("runningAfter"), 0);
}

TEST_F(EngineBindingsTest, ANodeThatDiedLeavesItsScriptValueHarmless) {
    run("orphan = tern.TtfLabel:create('short-lived', 'Arial', 10)");
    // Nothing retained the label: the end of the frame drains the pool and it dies.
    testing_support::runFrames(1);
    // The Lua value outlives its label. isNull() reports this, and a method call must raise an
    // error instead of reaching freed memory, so it is wrapped in pcall.
    run("dead = tern.isNull(orphan)\n"
        "ok, message = pcall(function() orphan:setString('x') end)");
    EXPECT_TRUE(globalTrue("dead"));
    EXPECT_FALSE(globalTrue("ok"));
    EXPECT_NE(globalString("message").find("bad 'self' in 'tern.TtfLabel.setString'"),
              std::string::npos)
        << globalString("message");
}

TEST_F(EngineBindingsTest, WrongArgumentsAreRefusedWithTheirPlace) {
    struct Case {
        const char* call;
        const char* message;
    };
    // In a colon call self is argument #1, so the first argument written is #2 and the second
    // action of a sequence is #3. A sequence without actions is refused as well: its first place
    // is empty and reads as '[no object]'.
    const Case cases[] = {
        {"tern.Node:create():addChild(tern.point(1, 2))",
         "argument #2 is 'tern.Point'; 'tern.Node' expected"},
        {"tern.Node:create():addChild(nil)", "argument #2 is 'nil'; 'tern.Node' expected"},
        {"tern.Node:create():setPosition('left')", "bad arguments to 'tern.Node.setPosition'"},
        {"tern.Sequence:create()",
         "argument #2 is '[no object]'; 'tern.FiniteTimeAction' expected"},
        {"tern.Sequence:create(tern.DelayTime:create(1), tern.Node:create())",
         "argument #3 is 'tern.Node'; 'tern.FiniteTimeAction' expected"},
        {"tern.CallFunc:create(42)", "argument #2 is 'number'; 'LUA_FUNCTION' expected"},
        {"tern.Director:shared():replaceScene(tern.Layer:create())",
         "argument #2 is 'tern.Layer'; 'tern.Scene' expected"},
    };
    for (const Case& c : cases) {
        run(std::string("ok, message = pcall(function() return ") + c.call + " end)");
        EXPECT_FALSE(globalTrue("ok")) << c.call;
        // Only a part of the message is compared, so a case can leave out the line that names the
        // function.
        EXPECT_NE(globalString("message").find(c.message), std::string::npos)
            << c.call << ": " << globalString("message");
    }
}

}  // namespace
}  // namespace tern
