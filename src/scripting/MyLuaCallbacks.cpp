#include <initializer_list>
#include <lua.hpp>
#include <sstream>
#include <string>

#include "engine/base/Array.h"
#include "engine/base/String.h"
#include "engine/lua/LuaEngine.h"
#include "engine/lua/LuaStackGuard.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Node.h"
#include "scripting/MyLua.h"
#include "scripting/ScriptingTexts.h"

namespace {

namespace callback = texts::scripting::callback;

bool isCallable(lua_State* L, int index) {
    if (lua_isfunction(L, index)) return true;
    if (!luaL_getmetafield(L, index, "__call")) return false;
    lua_pop(L, 1);
    return true;
}

// The one way native code calls a global script function: the global, `count` arguments pushed by
// `pushArgument(i)`, an unprotected call without results. No guard object here: a script error
// unwinds this frame with the error still on the stack, so the height is checked on return.
template <typename PushArgument>
void callGlobalWith(lua_State* L, const char* functionName, int count, PushArgument pushArgument) {
    const int height = lua_gettop(L);
    luaL_checkstack(L, count + 1, functionName);
    lua_getfield(L, LUA_GLOBALSINDEX, functionName);
    if (!isCallable(L, -1)) {
        // Raised here rather than by the call, whose message would not say which callback the
        // game lacks.
        lua_pushfstring(L, callback::kNotAFunction, functionName, luaL_typename(L, -1));
        lua_error(L);
    }
    for (int i = 0; i < count; ++i) pushArgument(i);
    lua_call(L, count, 0);
    tern::lua::expectStackHeight(L, height);
}

// A fresh registry id of the object, as text. Objects are registered in argument order (a braced
// list is evaluated from left to right).
std::string idOf(tern::Object* object) {
    return std::to_string(MyLua::setDelegateObject(object));
}

}  // namespace

void MyLua::callGlobal(const char* functionName, std::initializer_list<std::string> args) {
    lua_State* L = tern::LuaEngine::defaultEngine()->state();
    const std::string* arg = args.begin();
    callGlobalWith(L, functionName, static_cast<int>(args.size()),
                   [&](int i) { lua_pushlstring(L, arg[i].data(), arg[i].size()); });
}

std::string MyLua::floatText(float value) {
    std::ostringstream text;
    text << value;
    return text.str();
}

void MyLua::callLuaFunction(lua_State* L, const char*, const char* functionName,
                            tern::Array* args) {
    if (!functionName) return;  // scripts can pass nil: the string check lets it through
    callGlobalWith(L, functionName, args ? static_cast<int>(args->count()) : 0, [&](int i) {
        auto* text = dynamic_cast<tern::String*>(args->objectAt(static_cast<size_t>(i)));
        if (text) {
            lua_pushlstring(L, text->text().data(), text->length());
        } else {
            lua_pushnil(L);
        }
    });
}

void MyLua::addNodeIntoMap(const char* name, tern::Node* node) {
    callGlobal(callback::kCallLuaFromC, {name ? name : "", idOf(node)});
}

tern::Node* MyLua::getNodeFromMap(const char*) {
    return nullptr;
}

void MyLua::callLuaFuncBack(int handler) {
    callGlobal(callback::kCallLuaFuncBack, {std::to_string(handler)});
}

void MyLua::callLuaFuncBackN(int handler, tern::Node* node) {
    callGlobal(callback::kCallLuaFuncBackN, {std::to_string(handler), idOf(node)});
}

void MyLua::callLuaFuncBackF(int handler, float value) {
    callGlobal(callback::kCallLuaFuncBackF, {std::to_string(handler), floatText(value)});
}

void MyLua::scrollLayerScrolledToPageNumber(tern::Object* target, tern::Layer* layer, int page) {
    callGlobal(callback::kScrolledToPage, {idOf(target), idOf(layer), std::to_string(page)});
}

void MyLua::scrollLayerScrolledToPageNumber(tern::Object* target, tern::Layer* layer, int page,
                                            int second) {
    callGlobal(callback::kScrolledToPageFrom,
               {idOf(target), idOf(layer), std::to_string(page), std::to_string(second)});
}

void MyLua::scrollingLayer(tern::Object* target, tern::Layer* layer) {
    callGlobal(callback::kScrollingLayer, {idOf(target), idOf(layer)});
}

void MyLua::scrollLayerMoveEnded(tern::Object* target, tern::Layer* layer) {
    callGlobal(callback::kScrollingMoveEnded, {idOf(target), idOf(layer)});
}

void MyLua::onScrollingLayer(tern::Object* target, tern::Layer* layer) {
    callGlobal(callback::kOnScrollingLayer, {idOf(target), idOf(layer)});
}

void MyLua::onSelectedPage(tern::Object* target, tern::Layer* layer) {
    callGlobal(callback::kOnSelectedPage, {idOf(target), idOf(layer)});
}

void MyLua::fileDownloadOK(tern::Object* target, const char* path) {
    callGlobal(callback::kDownloadFinished, {idOf(target), path ? path : ""});
}
