/*
 * Calls script functions by reference number on the default engine's main state and turns their
 * first result into an int.
 */
#include "scripting/LuaFunctionCall.h"

#include <lua.hpp>

#include "engine/lua/LuaBinding.h"
#include "engine/lua/LuaEngine.h"
#include "engine/lua/LuaFunctionRefs.h"

namespace {

int resultAsInt(lua_State* L, int index) {
    switch (lua_type(L, index)) {
        case LUA_TNUMBER:
            return tern::lua::toInt(L, index);
        case LUA_TBOOLEAN:
            return lua_toboolean(L, index) ? 1 : 0;
        default:
            // Nil lands here too, so a function that returns nothing counts as 1.
            return 1;
    }
}

}  // namespace

lua_State* mainLuaState() {
    return tern::LuaEngine::defaultEngine()->state();
}

bool pushLuaFunction(int handler) {
    return tern::lua::pushFunctionByReference(mainLuaState(), handler);
}

int runLuaFunction(int handler, int count, bool wantValue) {
    lua_State* L = mainLuaState();
    if (!pushLuaFunction(handler)) {
        // With no function to consume the arguments, they are dropped here to keep the stack
        // balanced.
        lua_pop(L, count);
        return 0;
    }
    // Lua expects the function beneath its arguments: with count 2, the stack a, b, f becomes f,
    // a, b.
    lua_insert(L, -(count + 1));
    if (tern::LuaEngine::defaultEngine()->stack()->callProtected(count, 1) != 0) return 0;
    if (!wantValue) return 1;
    int result = resultAsInt(L, -1);
    lua_pop(L, 1);
    return result;
}

void finishRunLuaFunction(lua_State* L) {
    lua_pop(L, 1);
}

int runString(const std::string& text) {
    return tern::LuaEngine::defaultEngine()->executeString(text);
}
