// LayoutProxy for the scripts; its entry also opens LuaEventHandler and LuaCallFuncInterval. Most
// functions name themselves as "LayoutProxy.<name>" in their errors; createReader, readFromFile,
// getNodeTypeName and setCallback name only themselves.
#include <lua.hpp>

#include "engine/layout/LayoutAnimationManager.h"
#include "engine/layout/LayoutReader.h"
#include "engine/lua/ClassRegistration.h"
#include "engine/lua/LuaFunctionRefs.h"
#include "engine/script/ScriptTypeNames.h"
#include "engine/widgets/Control.h"
#include "engine/widgets/MenuItem.h"
#include "scripting/Binding.h"
#include "scripting/LuaBindings.h"
#include "scripting/LuaEventHandler.h"
#include "ui/LayoutProxy.h"
#include "ui/UiTexts.h"

namespace {

using namespace tern::lua;
namespace type = tern::scripttype;
namespace name = texts::ui;
constexpr const char* kProxy = shelltype::LayoutProxy;
constexpr const char* kHandler = shelltype::LuaEventHandler;
constexpr unsigned kTouchUpInside = tern::kControlEventTouchUpInside;

// The proxy functions that answer with the proxy itself.
int pushSelf(lua_State* L) {
    // Stack index 1 is the proxy the method was called on, so a script can chain one call onto
    // another.
    lua_pushvalue(L, 1);
    return 1;
}

int lua_LayoutProxy_create(lua_State* L) {
    LayoutProxy* proxy = LayoutProxy::create();
    // initProxy hands the proxy the calling state before the script gets it; when create fails,
    // initProxy is skipped and null is pushed.
    pushPlain(L, proxy ? proxy->initProxy(L) : nullptr, kProxy);
    return 1;
}

int lua_LayoutProxy_releaseMembers(lua_State* L) {
    ArgCheck(L, kShellErrors)
        .object(kProxy)
        .requireSelf<LayoutProxy>(name::kProxyReleaseMembers)
        ->releaseMembers();
    return pushSelf(L);
}

// "" rather than an error when the proxy or the object is missing.
int lua_LayoutProxy_getMemberName(lua_State* L) {
    ArgCheck(L, kShellErrors)
        .object(kProxy)
        .object(type::Object)
        .require(name::kProxyGetMemberName);
    // The check yields no proxy here, so both pointers are fetched by hand and may be null; the
    // push then falls back to an empty string.
    auto* self = toObject<LayoutProxy>(L, 1);
    auto* object = toObject<tern::Object>(L, 2);
    push(L, self && object ? self->getMemberName(object) : std::string());
    return 1;
}

// nil rather than an error when the proxy is missing.
int lua_LayoutProxy_getMemberVariables(lua_State* L) {
    ArgCheck(L, kShellErrors).object(kProxy).require(name::kProxyGetMemberVariables);
    auto* self = toObject<LayoutProxy>(L, 1);
    pushPlain(L, self ? self->getMemberVariables() : nullptr, type::Dictionary);
    return 1;
}

int lua_LayoutProxy_getNode(lua_State* L) {
    auto* self = ArgCheck(L, kShellErrors)
                     .object(kProxy)
                     .string()
                     .requireSelf<LayoutProxy>(name::kProxyGetNode);
    // Typed as a plain Node whatever its class; getNodeWithType is the way to a named type.
    pushPlain(L, self->getNode(toString(L, 2)), type::Node);
    return 1;
}

// Joins getNode and nodeToType: the node stored under argument 2 goes to nodeToTypeForLua with
// argument 3 as the wanted type, and that call pushes the single result, nil when the node is not
// of that engine class.
int lua_LayoutProxy_getNodeWithType(lua_State* L) {
    auto* self = ArgCheck(L, kShellErrors)
                     .object(kProxy)
                     .string()
                     .string()
                     .requireSelf<LayoutProxy>(name::kProxyGetNodeWithType);
    LayoutProxy::nodeToTypeForLua(L, self->getNode(toString(L, 2)), toString(L, 3));
    return 1;
}

int lua_LayoutProxy_nodeToType(lua_State* L) {
    // The proxy is only checked, not used: the conversion is static, so the object need not be one
    // that the proxy stores.
    ArgCheck(L, kShellErrors)
        .object(kProxy)
        .object(type::Object)
        .string()
        .requireSelf<LayoutProxy>(name::kProxyNodeToType);
    LayoutProxy::nodeToTypeForLua(L, toObject<tern::Object>(L, 2), toString(L, 3));
    return 1;
}

int lua_LayoutProxy_getNodeTypeName(lua_State* L) {
    ArgCheck(L, kShellErrors)
        .object(kProxy)
        .object(type::Node)
        .requireSelf<LayoutProxy>(name::kProxyGetNodeTypeName);
    push(L, LayoutProxy::getNodeTypeName(toObject<tern::Node>(L, 2)));
    return 1;
}

int lua_LayoutProxy_setCallback(lua_State* L) {
    ArgCheck(L, kShellErrors)
        .object(kProxy)
        .object(type::Node)
        .function()
        .requireSelf<LayoutProxy>(name::kProxySetCallback);
    // referenceFunction turns the Lua function into a number that C++ can keep. setCallback takes
    // charge of that number, giving it to a menu item or control button and dropping it for other
    // nodes, so nothing is released here. No value is returned, so this call cannot be chained.
    LayoutProxy::setCallback(toObject<tern::Node>(L, 2), referenceFunction(L, 3));
    return 0;
}

int lua_LayoutProxy_handleEditEvent(lua_State* L) {
    auto* self = ArgCheck(L, kShellErrors)
                     .object(kProxy)
                     .object(type::EditBox)
                     .function()
                     .requireSelf<LayoutProxy>(name::kProxyHandleEditEvent);
    // An edit box is handled as a control with one fixed event; the false turns multi-touch off.
    self->handleEvent(toObject<tern::Control>(L, 2), referenceFunction(L, 3), false,
                      kTouchUpInside);
    return pushSelf(L);
}

// Also handleControlEvent, which reports under this name.
int lua_LayoutProxy_handleButtonEvent(lua_State* L) {
    auto* self = ArgCheck(L, kShellErrors)
                     .object(kProxy)
                     .object(type::Control)
                     .function()
                     .number()
                     .requireSelf<LayoutProxy>(name::kProxyHandleButtonEvent);
    auto events = Arg<unsigned>::to(L, 4);
    // A mask of 0 stands for touch-up-inside, so a script can leave the choice to this function;
    // another mask is passed on unchanged.
    self->handleEvent(toObject<tern::Control>(L, 2), referenceFunction(L, 3), false,
                      events == 0 ? kTouchUpInside : events);
    return pushSelf(L);
}

int lua_LayoutProxy_handleKeypad(lua_State* L) {
    auto* self = ArgCheck(L, kShellErrors)
                     .object(kProxy)
                     .function()
                     .requireSelf<LayoutProxy>(name::kProxyHandleKeypad);
    // The proxy gets the reference number rather than the function itself, and removeKeypadHandler
    // is likewise given a number.
    self->handleKeypad(referenceFunction(L, 2));
    return pushSelf(L);
}

int lua_LayoutProxy_handleMenuEvent(lua_State* L) {
    ArgCheck(L, kShellErrors)
        .object(kProxy)
        .object(type::Object)
        .function()
        .requireSelf<LayoutProxy>(name::kProxyHandleMenuEvent);
    // The cast comes before referenceFunction so that an object that is not a menu item creates no
    // reference that would then have to be released. The script gets the proxy back in both cases
    // and is not told which one it was.
    if (auto* item = dynamic_cast<tern::MenuItem*>(toObject<tern::Object>(L, 2))) {
        LayoutProxy::setCallback(item, referenceFunction(L, 3));
    }
    return pushSelf(L);
}

int lua_LayoutProxy_handleAnimationComplate(lua_State* L) {
    auto* self = ArgCheck(L, kShellErrors)
                     .object(kProxy)
                     .object(type::LayoutAnimationManager)
                     .function()
                     .requireSelf<LayoutProxy>(name::kProxyHandleAnimationComplate);
    // The argument's type selects the two-argument handleEvent, which needs no event mask: the
    // animation manager takes the place of the control.
    self->handleEvent(toObject<tern::LayoutAnimationManager>(L, 2), referenceFunction(L, 3));
    return pushSelf(L);
}

int lua_LayoutProxy_handleSelector(lua_State* L) {
    auto* self = ArgCheck(L, kShellErrors)
                     .object(kProxy)
                     .function()
                     .requireSelf<LayoutProxy>(name::kProxyHandleSelector);
    // The handler object that this call returns is dropped, because the script gets the proxy for
    // chaining; getSelectorHandler reads the current one.
    self->handleSelector(referenceFunction(L, 2));
    return pushSelf(L);
}

int lua_LayoutProxy_removeHandler(lua_State* L) {
    auto* self = ArgCheck(L, kShellErrors)
                     .object(kProxy)
                     .object(kHandler)
                     .requireSelf<LayoutProxy>(name::kProxyRemoveHandler);
    // Takes the handler object, where removeFunction takes a function; the handler that the call
    // returns is not passed on.
    self->removeHandler(toObject<LuaEventHandler>(L, 2));
    return pushSelf(L);
}

// A function passed again gets a reference of its own, which finds no earlier handler: the
// reference is let go when nothing matched it.
int lua_LayoutProxy_removeFunction(lua_State* L) {
    auto* self = ArgCheck(L, kShellErrors)
                     .object(kProxy)
                     .function()
                     .requireSelf<LayoutProxy>(name::kProxyRemoveFunction);
    // The search takes a number, so the reference must be made first. A null answer means that no
    // handler took it, and releasing it then keeps repeated calls from piling up references.
    int reference = referenceFunction(L, 2);
    if (!self->removeFunction(reference)) removeFunctionReference(L, reference);
    return pushSelf(L);
}

int lua_LayoutProxy_removeKeypadHandler(lua_State* L) {
    auto* self = ArgCheck(L, kShellErrors)
                     .object(kProxy)
                     .function()
                     .requireSelf<LayoutProxy>(name::kProxyRemoveKeypadHandler);
    int reference = referenceFunction(L, 2);
    // As in removeFunction, a fresh reference is made for the search and released when no keypad
    // handler comes back.
    if (!self->removeKeypadHandler(reference)) removeFunctionReference(L, reference);
    return pushSelf(L);
}

int lua_LayoutProxy_getSelectorHandler(lua_State* L) {
    auto* self = ArgCheck(L, kShellErrors)
                     .object(kProxy)
                     .requireSelf<LayoutProxy>(name::kProxyGetSelectorHandler);
    pushPlain(L, self->getSelectorHandler(), kHandler);
    return 1;
}

int lua_LayoutProxy_setSelectorHandler(lua_State* L) {
    auto* self = ArgCheck(L, kShellErrors)
                     .object(kProxy)
                     .object(kHandler)
                     .requireSelf<LayoutProxy>(name::kProxySetSelectorHandler);
    self->setSelectorHandler(toObject<LuaEventHandler>(L, 2));
    return pushSelf(L);
}

int lua_LayoutProxy_deliverChildren(lua_State* L) {
    // Argument 1 may be anything, since the work is static: the class or an instance before the
    // colon both serve. The nodes are therefore arguments 2 and 3. The destination comes back, not
    // the proxy, so the script can go on with the filled node.
    ArgCheck(L, kShellErrors)
        .any()
        .object(type::Node)
        .object(type::Node)
        .require(name::kProxyDeliverChildren);
    auto* destination = toObject<tern::Node>(L, 3);
    LayoutProxy::deliverChildren(toObject<tern::Node>(L, 2), destination);
    pushPlain(L, destination, type::Node);
    return 1;
}

}  // namespace

int tolua_LayoutProxy_luabinding_open(lua_State* L) {
    // Opened first, since functions registered below check for and push LuaEventHandler objects.
    tolua_LuaEventHandler_luabinding_open(L);
    declareTypes(L, {kHandler, type::Object, type::Node, type::Dictionary, type::LayoutReader,
                     type::Control, type::EditBox, type::LayoutAnimationManager});
    // The strings are the names scripts call, so changing one breaks its callers.
    // handleControlEvent runs the same function as handleButtonEvent and passes that name as a
    // third value, while createReader and readFromFile have no function above: shellMember builds
    // theirs from the member function.
    registerGlobalClass<LayoutProxy>(
        L, nullptr,
        {{"create", lua_LayoutProxy_create},
         {"releaseMembers", lua_LayoutProxy_releaseMembers},
         {"getMemberName", lua_LayoutProxy_getMemberName},
         {"getMemberVariables", lua_LayoutProxy_getMemberVariables},
         {"getNode", lua_LayoutProxy_getNode},
         {"getNodeWithType", lua_LayoutProxy_getNodeWithType},
         {"nodeToType", lua_LayoutProxy_nodeToType},
         {"createReader", shellMember<&LayoutProxy::createReader, Pushed::identity>},
         {"readFromFile", shellMember<&LayoutProxy::readFromFile, Pushed::identity>},
         {"getNodeTypeName", lua_LayoutProxy_getNodeTypeName},
         {"setCallback", lua_LayoutProxy_setCallback},
         {"handleEditEvent", lua_LayoutProxy_handleEditEvent},
         {"handleButtonEvent", lua_LayoutProxy_handleButtonEvent},
         {"handleControlEvent", lua_LayoutProxy_handleButtonEvent, "handleButtonEvent"},
         {"handleKeypad", lua_LayoutProxy_handleKeypad},
         {"handleMenuEvent", lua_LayoutProxy_handleMenuEvent},
         {"handleAnimationComplate", lua_LayoutProxy_handleAnimationComplate},
         {"handleSelector", lua_LayoutProxy_handleSelector},
         {"removeHandler", lua_LayoutProxy_removeHandler},
         {"removeFunction", lua_LayoutProxy_removeFunction},
         {"removeKeypadHandler", lua_LayoutProxy_removeKeypadHandler},
         {"getSelectorHandler", lua_LayoutProxy_getSelectorHandler},
         {"setSelectorHandler", lua_LayoutProxy_setSelectorHandler},
         {"deliverChildren", lua_LayoutProxy_deliverChildren}});
    return 1;
}

int luaopen_LayoutProxy_luabinding(lua_State* L) {
    return tolua_LayoutProxy_luabinding_open(L);
}
