/*
 * Replaces tolua.cast with a version that checks the claim before pushing the pointer under the
 * new type. checkedCast unpacks the native pointer, castAllowed compares the metatables of both
 * types and may ask the registered class test, and a refusal gives nil instead of an error.
 */
#include "engine/lua/ScriptCasts.h"

#include <tolua++.h>

#include <string>
#include <unordered_map>

#include "engine/lua/LuaBinding.h"
#include "engine/lua/LuaStackGuard.h"
#include "engine/script/ScriptTypeNames.h"

namespace tern::lua {

namespace {

// Type names are the same for every state; main thread only.
std::unordered_map<std::string, ObjectClassTest>& classTests() {
    static std::unordered_map<std::string, ObjectClassTest> tests;
    return tests;
}

// Expects the value at stack index 1 with a metatable, as checkedCast has made sure. An
// unregistered target has no metatable table and is refused.
bool castAllowed(lua_State* L, void* pointer, const char* target) {
    const int top = lua_gettop(L);
    luaL_getmetatable(L, target);
    int targetType = lua_gettop(L);
    lua_getmetatable(L, 1);
    int sourceType = lua_gettop(L);
    bool allowed = false;
    if (!lua_istable(L, targetType)) {
        allowed = false;
    } else if (isOfType(L, sourceType, target)) {
        allowed = true;
    } else if (isOfType(L, sourceType, scripttype::Object) &&
               isOfType(L, targetType, scripttype::Object)) {
        // Only now may the raw pointer be read as an Object, since both types descend from it. A
        // target without a registered test is allowed.
        auto test = classTests().find(target);
        allowed = test == classTests().end() || test->second(static_cast<Object*>(pointer));
    }
    lua_settop(L, top);
    return allowed;
}

// tolua.cast(value, typeName): the value as typeName, or nil.
int checkedCast(lua_State* L) {
    const char* target = lua_tostring(L, 2);
    void* pointer = nullptr;
    // Light userdata and userdata without a metatable are turned away before the block is read as
    // a pointer. A detached value holds null and so gives nil.
    if (target && lua_type(L, 1) == LUA_TUSERDATA && lua_getmetatable(L, 1)) {
        lua_pop(L, 1);
        pointer = *static_cast<void**>(lua_touserdata(L, 1));
    }
    if (pointer && castAllowed(L, pointer, target)) {
        tolua_pushusertype(L, pointer, target);
    } else {
        lua_pushnil(L);
    }
    return 1;
}

}  // namespace

void registerObjectClass(const char* typeName, ObjectClassTest test) {
    classTests()[typeName] = test;
}

void installCheckedCast(lua_State* L) {
    StackGuard guard(L);
    lua_getglobal(L, "tolua");
    if (lua_istable(L, -1)) {
        lua_pushcfunction(L, checkedCast);
        lua_setfield(L, -2, "cast");
    }
    lua_pop(L, 1);
}

}  // namespace tern::lua
