// Casts and checks of the shell's classes: a value only ever reaches a function as the class its
// object is.
#include <gtest/gtest.h>

#include <string>

#include "scripting/LuaBindings.h"
#include "tests/src/scripting/ScriptBridgeTest.h"
#include "ui/CustomNodes.h"
#include "ui/LayoutProxy.h"
#include "ui/ScrollLayerBinding.h"
#include "ui/StrokeLabel.h"
#include "ui/TextFieldBinding.h"
#include "update/UpdateBindings.h"

namespace {

// Runs script expressions on a list of mixed objects and checks what tolua.cast and
// LayoutProxy.getMemberVariables make of each one. The constructor opens the shell's bindings in
// the inherited state L, then fills the script globals that the tests use. The tests pick objects
// by position, so the order of filling matters: 0 is the action interval, 1 the NSObject, 2 the
// LayoutProxy and 3 a plain tern.Node.
class ShellCasts : public testing_support::ScriptBridgeTest {
  protected:
    ShellCasts() {
        luaopen_SDKBase_luabinding(L);
        luaopen_LayoutProxy_luabinding(L);
        for (lua_CFunction open : {luaopen_StrokeLabel_luabinding, luaopen_cardlSprite_luabinding,
                                   luaopen_ScrollLayer_luabinding, luaopen_TextField_luabinding,
                                   luaopen_MyClient_luabinding, luaopen_FileCheck_luabinding,
                                   luaopen_Localization_luabinding})
            open(L);
        run("list = tern.Array:create() list:retain()\n"
            "interval = ScriptActionInterval:create() list:add(interval)\n"
            "list:add(NSObject:new()) list:add(LayoutProxy:create()) list:add(tern.Node:create())");
    }
    // The release of the list undoes the constructor's retain. A derived destructor runs before
    // its base's, so the inherited state can still run this script.
    ~ShellCasts() override { run("list:release() interval:release()"); }
};

TEST_F(ShellCasts, ACastGivesAShellClassOnlyForItsObjects) {
    struct Case {
        const char* cast;
        bool gives;
    };
    // Pairs of cases show that the object decides, not the requested name: position 2 casts to
    // 'LayoutProxy', while position 3, a plain node, gives nil for the same name. A cast to an
    // engine base, as from interval to 'tern.ActionInterval', also succeeds.
    const Case cases[] = {
        {"tolua.cast(list:objectAt(0), 'ScriptActionInterval')", true},
        {"tolua.cast(interval, 'tern.ActionInterval')", true},
        {"tolua.cast(list:objectAt(1), 'NSObject')", true},
        {"tolua.cast(list:objectAt(2), 'LayoutProxy')", true},
        {"tolua.cast(SDKBase:instace(), 'NSObject')", true},
        {"tolua.cast(list:objectAt(3), 'ScriptActionInterval')", false},
        {"tolua.cast(list:objectAt(3), 'LayoutProxy')", false},
        {"tolua.cast(list:objectAt(2), 'NSObject')", false},
        {"tolua.cast(list:objectAt(1), 'SDKBase')", false},
        {"tolua.cast(list:objectAt(1), 'MyLua')", false},
        {"tolua.cast(StrokeLabel:create('a', 'DejaVuSans', 12), 'StrokeLabel')", true},
        {"tolua.cast(tern.TtfLabel:create('a', 'DejaVuSans', 12), 'StrokeLabel')", false},
        {"tolua.cast(cardlSprite:create(), 'cardlSprite')", true},
        {"tolua.cast(tern.Sprite:create(), 'cardlSprite')", false},
        {"tolua.cast(tern.Layer:create(), 'ScrollLayer')", false},
        {"tolua.cast(list:objectAt(3), 'TextField')", false},
        {"tolua.cast(MyClient:client(), 'MyClient')", true},
        {"tolua.cast(list:objectAt(1), 'MyClient')", false},
        {"tolua.cast(list:objectAt(1), 'FileCheck')", false},
        {"tolua.cast(list:objectAt(1), 'Localization')", false},
    };
    for (const Case& c : cases) {
        // Each case overwrites the same global. A refused cast assigns nil, so the value of the
        // case before cannot be mistaken for this one's.
        run(std::string("result = ") + c.cast);
        lua_getglobal(L, "result");
        EXPECT_EQ(!lua_isnil(L, -1), c.gives) << c.cast;
        // Takes off the value that lua_getglobal pushed, so the stack does not grow with the
        // cases.
        lua_pop(L, 1);
    }
}

TEST_F(ShellCasts, GetMemberVariablesChecksItsArgument) {
    // Called with a dot, the function gets the object as argument #1, and the message names the
    // class it really has. The whole text is compared, final line break included.
    EXPECT_EQ(errorOf("LayoutProxy.getMemberVariables(list:objectAt(3))"),
              "error in function 'LayoutProxy.getMemberVariables'.\n     argument #1 is "
              "'tern.Node'; 'LayoutProxy' expected.\n");
    EXPECT_EQ(errorOf("LayoutProxy.getMemberVariables(tern.point(1, 2))"),
              "error in function 'LayoutProxy.getMemberVariables'.\n     argument #1 is "
              "'tern.Point'; 'LayoutProxy' expected.\n");
    // The colon call passes the cast proxy as its own first argument. No member was ever assigned
    // to it, so the count is 0. A nil proxy passes the check and yields nil, not an error.
    run("members = tolua.cast(list:objectAt(2), 'LayoutProxy'):getMemberVariables():count() "
        "none = LayoutProxy.getMemberVariables(nil) == nil");
    EXPECT_EQ(globalNumber("members"), 0);
    EXPECT_TRUE(globalTrue("none"));
}

}  // namespace
