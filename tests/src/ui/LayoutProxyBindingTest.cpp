// The layout proxy's script functions: what each raises for a wrong argument and for a missing
// proxy, and the functions that check nothing.
#include <gtest/gtest.h>

#include <string>

#include "engine/layout/LayoutReader.h"
#include "engine/scene/Node.h"
#include "engine/script/ScriptTypeNames.h"
#include "engine/widgets/ControlButton.h"
#include "engine/widgets/MenuItem.h"
#include "scripting/ShellScriptTypes.h"
#include "tests/src/ui/UiTestSupport.h"

namespace {

using tern::Retained;
namespace type = tern::scripttype;

// Offers one object of each kind the functions take as a script global, so that every call in the
// tests can be written as a line of script. The proxy is made without initProxy, which is why a
// test below finds no script state in it.
class LayoutProxyBindingTest : public testing_support::UiTest {
  protected:
    LayoutProxyBindingTest() {
        proxy = LayoutProxy::create();
        expose("proxy", proxy.get(), shelltype::LayoutProxy);
        expose("node", node.get(), type::Node);
        expose("button", button.get(), type::ControlButton);
        expose("item", item.get(), type::MenuItem);
        expose("reader", reader.get(), type::LayoutReader);
        // A real function for the calls whose arguments must be right, so that they can fail only
        // for the missing proxy.
        run("fn = function() end");
    }

    // Filled in the constructor's body, whereas the members below have initialisers that run
    // before that body. All five therefore exist when they are exposed, and they are held as long
    // as the fixture lives.
    Retained<LayoutProxy> proxy;
    Retained<tern::Node> node = tern::Node::create();
    Retained<tern::ControlButton> button = tern::ControlButton::create();
    Retained<tern::MenuItem> item = tern::MenuItem::create();
    Retained<tern::LayoutReader> reader = LayerLoader::getReader(nullptr);
};

// The first line of the error, without tolua++'s argument details.
std::string firstLine(const std::string& error) {
    // An error without a line break comes back whole, because find() then gives npos and substr()
    // takes everything.
    return error.substr(0, error.find('\n'));
}

TEST_F(LayoutProxyBindingTest, EachFunctionNamesItselfForAWrongArgumentAndAMissingProxy) {
    // The wrong calls mostly use a colon, which supplies the proxy, so only a later argument can
    // be at fault. The calls without a proxy use a dot and pass nil in its place. Names are listed
    // as the messages give them: handleControlEvent reports itself as
    // LayoutProxy.handleButtonEvent, and some carry no class prefix. getMemberName has no second
    // call since it accepts a nil proxy, and deliverChildren has none since it is called on the
    // class.
    const struct {
        const char* name;         // in the error texts
        const char* wrong;        // a call with a wrong argument
        const char* withoutSelf;  // a call with right arguments and no proxy, or null
    } cases[] = {
        {"LayoutProxy.releaseMembers", "proxy:releaseMembers(1)",
         "LayoutProxy.releaseMembers(nil)"},
        {"LayoutProxy.getMemberName", "proxy:getMemberName(1)", nullptr},
        {"LayoutProxy.getNode", "proxy:getNode({})", "LayoutProxy.getNode(nil, 'a')"},
        {"LayoutProxy.getNodeWithType", "proxy:getNodeWithType('a', {})",
         "LayoutProxy.getNodeWithType(nil, 'a', 'tern.Sprite')"},
        {"LayoutProxy.nodeToType", "proxy:nodeToType(1, 'tern.Sprite')",
         "LayoutProxy.nodeToType(nil, node, 'tern.Sprite')"},
        {"createReader", "proxy:createReader(1)", "LayoutProxy.createReader(nil)"},
        {"readFromFile", "proxy:readFromFile('Res/Screen.ccbi', reader, 1)",
         "LayoutProxy.readFromFile(nil, 'Res/Screen.ccbi', reader, true)"},
        {"getNodeTypeName", "proxy:getNodeTypeName(1)", "LayoutProxy.getNodeTypeName(nil, node)"},
        {"setCallback", "proxy:setCallback(node, 1)", "LayoutProxy.setCallback(nil, node, fn)"},
        {"LayoutProxy.handleEditEvent", "proxy:handleEditEvent(button, fn)",
         "LayoutProxy.handleEditEvent(nil, nil, fn)"},
        {"LayoutProxy.handleButtonEvent", "proxy:handleButtonEvent(button, fn)",
         "LayoutProxy.handleButtonEvent(nil, button, fn, 0)"},
        {"LayoutProxy.handleButtonEvent", "proxy:handleControlEvent(node, fn, 0)",
         "LayoutProxy.handleControlEvent(nil, button, fn, 0)"},
        {"LayoutProxy.handleKeypad", "proxy:handleKeypad(1)", "LayoutProxy.handleKeypad(nil, fn)"},
        {"LayoutProxy.handleMenuEvent", "proxy:handleMenuEvent(item, 1)",
         "LayoutProxy.handleMenuEvent(nil, item, fn)"},
        {"LayoutProxy.handleAnimationComplate", "proxy:handleAnimationComplate(node, fn)",
         "LayoutProxy.handleAnimationComplate(nil, nil, fn)"},
        {"LayoutProxy.handleSelector", "proxy:handleSelector('fn')",
         "LayoutProxy.handleSelector(nil, fn)"},
        {"LayoutProxy.removeHandler", "proxy:removeHandler(node)",
         "LayoutProxy.removeHandler(nil, nil)"},
        {"LayoutProxy.removeFunction", "proxy:removeFunction(1)",
         "LayoutProxy.removeFunction(nil, fn)"},
        {"LayoutProxy.removeKeypadHandler", "proxy:removeKeypadHandler(1)",
         "LayoutProxy.removeKeypadHandler(nil, fn)"},
        {"LayoutProxy.getSelectorHandler", "proxy:getSelectorHandler(1)",
         "LayoutProxy.getSelectorHandler(nil)"},
        {"LayoutProxy.setSelectorHandler", "proxy:setSelectorHandler(1)",
         "LayoutProxy.setSelectorHandler(nil, nil)"},
        {"LayoutProxy.deliverChildren", "LayoutProxy:deliverChildren(1, node)", nullptr},
    };
    for (const auto& c : cases) {
        // Only the first line is compared, as the lines after it describe the argument and differ
        // from call to call.
        EXPECT_EQ(firstLine(errorOf(c.wrong)), std::string("error in function '") + c.name + "'.")
            << c.wrong;
        if (c.withoutSelf) {
            // This message is a single line with no full stop at its end, so it is compared whole.
            EXPECT_EQ(errorOf(c.withoutSelf),
                      std::string("invalid 'self' in function '") + c.name + "'")
                << c.withoutSelf;
        }
    }
    // A failed check does nothing else.
    EXPECT_TRUE(proxy->handlers()->empty());
    // Both handleSelector('fn') and setSelectorHandler(1) were among the calls above. Had either
    // stored something before its check failed, it would show here.
    EXPECT_EQ(proxy->getSelectorHandler(), nullptr);
}

TEST_F(LayoutProxyBindingTest, CreateAndGetMemberVariablesCheckNothingAndAMissingNameIsEmpty) {
    // Surplus arguments to create() are ignored. The two pairs of brackets hold the names returned
    // for a nil proxy and for a nil node: both are empty strings, since a nil could not be joined
    // with '..' and would raise an error.
    run("made = LayoutProxy:create(1, 2)\n"
        "kinds = tolua.type(made) .. ',' .. tolua.type(made:getMemberVariables()) .. ','"
        " .. tostring(LayoutProxy.getMemberVariables(nil)) .. ','"
        " .. '[' .. LayoutProxy.getMemberName(nil, node) .. ']' .. '[' .. proxy:getMemberName(nil)"
        " .. ']'");
    EXPECT_EQ(globalString("kinds"), "LayoutProxy,tern.Dictionary,nil,[][]");
    run("made = LayoutProxy:create()");
    lua_getglobal(L, "made");
    auto* made = tern::lua::toObject<LayoutProxy>(L, -1);
    lua_pop(L, 1);
    ASSERT_TRUE(made);
    // A proxy created by a script knows the state it was created from, while the fixture's proxy,
    // created from C++ and never given one, has none.
    EXPECT_EQ(made->scriptState(), L);
    EXPECT_EQ(proxy->scriptState(), nullptr);
}

TEST_F(LayoutProxyBindingTest, ReadersAndRootsArePushedByIdentity) {
    // The root arrives in the script as tern.Node, the general type, whatever its own class is. An
    // empty file name gives nil and no error. The file was read with the proxy as owner, so
    // okButton can be looked up afterwards.
    run("r = proxy:createReader()\n"
        "root = proxy:readFromFile('Res/Screen.ccbi', LayerLoader:getReader(nil), true)\n"
        "kinds = tolua.type(r) .. ',' .. tolua.type(root) .. ','"
        " .. tostring(proxy:readFromFile('', r, true))\n"
        "same = proxy:getNode('okButton') ~= nil");
    EXPECT_EQ(globalString("kinds"), "tern.LayoutReader,tern.Node,nil");
    EXPECT_TRUE(globalTrue("same"));
}

}  // namespace
