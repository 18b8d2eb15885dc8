// The scripts' JSON package. Any text either decodes or gives nil and a message; what decodes and
// encodes again must decode once more, and encoding that must give the same text (a fixed point
// after one trip). Neither function may leave the script stack off balance.
#include <cstdint>
#include <lua.hpp>
#include <string>

#include "engine/packages/ScriptPackages.h"
#include "fuzz/FuzzSupport.h"

namespace {

lua_State* state() {
    static lua_State* L = [] {
        lua_State* state = luaL_newstate();
        luaL_openlibs(state);
        lua_pushcfunction(state, tern::lua::openJsonPackage);
        lua_call(state, 0, 1);
        lua_setglobal(state, "json");
        return state;
    }();
    return L;
}

// Calls json.<function> on the value at the top (popped): true with the result at the top, false
// with nothing left.
bool call(lua_State* L, const char* function) {
    int top = lua_gettop(L) - 1;
    lua_getglobal(L, "json");
    lua_getfield(L, -1, function);
    lua_remove(L, -2);
    lua_insert(L, -2);
    if (lua_pcall(L, 1, 2, 0) != 0) fuzz::fail("json_package", "a function raised an error");
    if (lua_gettop(L) != top + 2) fuzz::fail("json_package", "the stack is off balance");
    bool ok = !lua_isnil(L, -2);
    if (ok == !lua_isnil(L, -1)) fuzz::fail("json_package", "a result and a message at once");
    if (!ok && !lua_isstring(L, -1)) fuzz::fail("json_package", "a failure without a message");
    lua_pop(L, ok ? 1 : 2);
    return ok;
}

std::string topText(lua_State* L) {
    size_t length = 0;
    const char* text = lua_tolstring(L, -1, &length);
    return std::string(text, length);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quietLog();
    lua_State* L = state();
    int top = lua_gettop(L);
    lua_pushlstring(L, reinterpret_cast<const char*>(data), size);
    if (call(L, "decode") && call(L, "encode")) {
        std::string once = topText(L);
        if (!call(L, "decode")) fuzz::fail("json_package", "encoded text does not decode");
        if (!call(L, "encode")) fuzz::fail("json_package", "a decoded value does not encode again");
        if (topText(L) != once) fuzz::fail("json_package", "encoding is not stable after one trip");
        lua_pop(L, 1);
    }
    if (lua_gettop(L) != top) fuzz::fail("json_package", "the stack is off balance");
    lua_gc(L, LUA_GCSTEP, 0);
    return 0;
}
