// The object registry: scripts hold native objects by id.
#include <gtest/gtest.h>

#include <lua.hpp>

#include "engine/base/Retained.h"
#include "engine/scene/Node.h"
#include "scripting/MyLua.h"
#include "tests/src/scripting/ScriptBridgeTest.h"

namespace {

using testing_support::ScriptBridgeTest;

class MyLuaRegistry : public ScriptBridgeTest {};

TEST_F(MyLuaRegistry, ANodeRegisteredTwiceHasTwoIdsThatBothFindIt) {
    tern::Retained<tern::Node> node = tern::Node::create();
    // The count before registering is the baseline: `create` and the `Retained` holder may both
    // have a share in it, so the checks below compare relative to it.
    const auto held = node->referenceCount();
    int first = MyLua::setDelegateObject(node);
    int second = MyLua::setDelegateObject(node);
    EXPECT_NE(first, second);
    EXPECT_GE(first, 0);
    EXPECT_GE(second, 0);
    EXPECT_EQ(MyLua::getDelegateObject(first), node.get());
    EXPECT_EQ(MyLua::getDelegateObject(second), node.get());
    EXPECT_EQ(node->referenceCount(), held + 2);  // one per id

    // From the scripts, by the id's text, as one value per object.
    tern::lua::pushIdentity(L, node.get(), tern::scripttype::Node);
    lua_setglobal(L, "node");
    run("local a = MyLua:getDelegateObject(" + std::to_string(first) +
        ")\n"
        "local b = MyLua:getDelegateObject(" +
        std::to_string(second) +
        ")\n"
        "same = rawequal(a, b) and a:referenceCount() == " +
        std::to_string(held + 2));
    EXPECT_TRUE(globalTrue("same"));
}

TEST_F(MyLuaRegistry, AnIdNeverHandedOutGivesNil) {
    useCountingIds();
    // The counting generator hands out 100 here, so 101 is the next id it would give and belongs
    // to no object yet.
    MyLua::setDelegateObject(tern::Node::create());  // id 100
    // The fraction of a script number is dropped: 100.9 finds the object under id 100, while -1
    // gives nil without a script error.
    run("missing = MyLua:getDelegateObject(101) == nil and MyLua:getDelegateObject(-1) == nil\n"
        "found = MyLua:getDelegateObject(100.9) ~= nil");
    EXPECT_TRUE(globalTrue("missing"));
    EXPECT_TRUE(globalTrue("found"));
}

TEST_F(MyLuaRegistry, GetNodeFromMapIsNilEvenRightAfterAddNodeIntoMap) {
    // No counting ids here, so the drawn id is unknown. The pattern takes it as text from the
    // recorded call, and `tonumber` turns it back into the argument the lookup needs.
    run("local node = tern.Node:create()\n"
        "MyLua:addNodeIntoMap('cardlSprite', node)\n"
        "found = MyLua:getNodeFromMap('cardlSprite')\n"
        "local id = calls[1]:match('^callLuaFromC%(cardlSprite,(%d+)%)$')\n"
        "announced = rawequal(MyLua:getDelegateObject(tonumber(id)), node)");
    EXPECT_TRUE(globalTrue("announced"));
    lua_getglobal(L, "found");
    EXPECT_TRUE(lua_isnil(L, -1));
    lua_pop(L, 1);
}

// The generator draws 5, 5, 9: the second object must not take the first one's id.
TEST_F(MyLuaRegistry, ADrawnIdInUseIsDrawnAgainSoBothObjectsStayReachable) {
    // The first registration takes 5. The second draws 5 again, finds it taken and draws 9. The
    // static index keeps its place between calls, and `% 3` keeps further draws inside the array.
    MyLua::setIdGeneratorForTesting([] {
        static const long draws[] = {5, 5, 9};
        static int next = 0;
        return draws[next++ % 3];
    });
    tern::Retained<tern::Node> first = tern::Node::create();
    tern::Retained<tern::Node> second = tern::Node::create();
    EXPECT_EQ(MyLua::setDelegateObject(first), 5);
    EXPECT_EQ(MyLua::setDelegateObject(second), 9);
    EXPECT_EQ(MyLua::getDelegateObject(5), first.get());
    EXPECT_EQ(MyLua::getDelegateObject(9), second.get());
}

TEST_F(MyLuaRegistry, IdsStayBelow2147483647) {
    // The draw is 6442450945, which needs a 64-bit long. Its remainder by 2147483647 is 4, the id
    // expected below. The generator repeats itself, so a second object could get no free id from
    // it.
    MyLua::setIdGeneratorForTesting([] { return 2147483647L * 3 + 4; });
    EXPECT_EQ(MyLua::setDelegateObject(tern::Node::create()), 4);
}

}  // namespace
