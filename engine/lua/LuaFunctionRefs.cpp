/*
 * Stores script functions in a registry table, so they stay alive while native code holds just a
 * number. Storing takes the next number from a counter in the same table. Removal empties the slot
 * but leaves the counter, so later functions get fresh numbers.
 */
#include "engine/lua/LuaFunctionRefs.h"

#include <cstdlib>

#include "engine/lua/LuaStackGuard.h"
#include "engine/script/ScriptTypeNames.h"

namespace tern::lua {

namespace {

// Registry table from reference to function; slot 0 holds the last reference handed out.
constexpr const char* kReferenceTable = "tern.functionRefs";

void pushReferenceTable(lua_State* L) {
    lua_getfield(L, LUA_REGISTRYINDEX, kReferenceTable);
    if (lua_istable(L, -1)) return;
    lua_pop(L, 1);
    lua_newtable(L);
    lua_pushinteger(L, 0);
    lua_rawseti(L, -2, 0);
    lua_pushvalue(L, -1);
    lua_setfield(L, LUA_REGISTRYINDEX, kReferenceTable);
}

}  // namespace

int referenceFunction(lua_State* L, int index) {
    StackGuard guard(L);
    if (!lua_isfunction(L, index)) return kNoFunction;
    // A relative index would shift once the table is pushed: with 3 values on the stack, -1
    // becomes 3 + 1 - 1 = 3.
    if (index < 0 && index > LUA_REGISTRYINDEX) index = lua_gettop(L) + 1 + index;
    pushReferenceTable(L);
    lua_rawgeti(L, -1, 0);
    int reference = static_cast<int>(lua_tointeger(L, -1)) + 1;
    lua_pop(L, 1);
    lua_pushinteger(L, reference);
    lua_rawseti(L, -2, 0);
    lua_pushvalue(L, index);
    lua_rawseti(L, -2, reference);
    lua_pop(L, 1);
    return reference;
}

bool pushFunctionByReference(lua_State* L, int reference) {
    if (reference <= 0) return false;
    pushReferenceTable(L);
    lua_rawgeti(L, -1, reference);
    lua_remove(L, -2);
    if (lua_isfunction(L, -1)) return true;
    lua_pop(L, 1);
    return false;
}

void removeFunctionReference(lua_State* L, int reference) {
    StackGuard guard(L);
    // Clearing slot 0 would wipe the counter, and numbering would restart at 1 over live
    // references.
    if (reference <= 0) return;
    pushReferenceTable(L);
    lua_pushnil(L);
    lua_rawseti(L, -2, reference);
    lua_pop(L, 1);
}

int isFunctionArgument(lua_State* L, int lo, int def, tolua_Error* err) {
    // With `def` set, a position above the stack top passes, but an explicit nil still fails.
    if (def && lua_gettop(L) < std::abs(lo)) return 1;
    if (lua_isfunction(L, lo)) return 1;
    err->index = lo;
    err->array = 0;
    err->type = scripttype::Function;
    return 0;
}

}  // namespace tern::lua
