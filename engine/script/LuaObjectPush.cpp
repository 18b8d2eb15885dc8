#include "engine/script/LuaObjectPush.h"

#include <tolua++.h>

#include <lua.hpp>

#include "engine/base/Log.h"
#include "engine/script/LuaStackGuard.h"
#include "engine/script/ScriptTexts.h"
#include "engine/script/ScriptTypeNames.h"

namespace tern::lua {

namespace {

// Registry table from unique object id to the object's script value. Weak values: a value the
// scripts dropped may be collected (and its collector run) while the object lives on.
constexpr const char* kIdentityTable = "tern.objectValues";
// What the object's script-reference slot holds while it may have a script value.
constexpr int kHasScriptValue = 1;

int absoluteIndex(lua_State* L, int index) {
    return index > 0 || index <= LUA_REGISTRYINDEX ? index : lua_gettop(L) + 1 + index;
}

void pushIdentityTable(lua_State* L) {
    lua_getfield(L, LUA_REGISTRYINDEX, kIdentityTable);
    if (lua_istable(L, -1)) return;
    lua_pop(L, 1);
    lua_newtable(L);
    lua_newtable(L);
    lua_pushliteral(L, "v");
    lua_setfield(L, -2, "__mode");
    lua_setmetatable(L, -2);
    lua_pushvalue(L, -1);
    lua_setfield(L, LUA_REGISTRYINDEX, kIdentityTable);
}

// Pushes the table in which tolua++ keeps one userdata per pointer for the types of the metatable
// at `metatable` (its class tree's own table, else the registry's), or the registry's when
// `metatable` is 0.
void pushValueBox(lua_State* L, int metatable) {
    if (metatable != 0) {
        lua_pushliteral(L, "tolua_ubox");
        lua_rawget(L, metatable);
        if (lua_istable(L, -1)) return;
        lua_pop(L, 1);
    }
    lua_pushliteral(L, "tolua_ubox");
    lua_rawget(L, LUA_REGISTRYINDEX);
}

// Drops tolua++'s mark that the script collector owns the pointer.
void unmarkForCollection(lua_State* L, void* pointer) {
    lua_pushliteral(L, "tolua_gc");
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_istable(L, -1)) {
        lua_pushlightuserdata(L, pointer);
        lua_pushnil(L);
        lua_rawset(L, -3);
    }
    lua_pop(L, 1);
}

// Cuts the userdata at `index` loose from its object: its pointer becomes null (bindings then see
// nil) and tolua++ forgets the pointer, so the address can carry a new object.
void detach(lua_State* L, int index) {
    index = absoluteIndex(L, index);
    void** box = static_cast<void**>(lua_touserdata(L, index));
    void* pointer = *box;
    if (!pointer) return;
    *box = nullptr;
    if (lua_getmetatable(L, index)) {
        pushValueBox(L, lua_gettop(L));
        if (lua_istable(L, -1)) {
            lua_pushlightuserdata(L, pointer);
            lua_rawget(L, -2);
            bool boxed = lua_rawequal(L, -1, index);
            lua_pop(L, 1);
            if (boxed) {
                lua_pushlightuserdata(L, pointer);
                lua_pushnil(L);
                lua_rawset(L, -3);
            }
        }
        lua_pop(L, 2);
    }
    unmarkForCollection(L, pointer);
}

// Detaches the userdata that tolua++ keeps for `pointer` in the value box of the metatable at
// `metatable` (0: the registry's box), if any.
void detachBoxedValue(lua_State* L, int metatable, void* pointer) {
    pushValueBox(L, metatable);
    if (lua_istable(L, -1)) {
        lua_pushlightuserdata(L, pointer);
        lua_rawget(L, -2);
        if (lua_isuserdata(L, -1) && *static_cast<void**>(lua_touserdata(L, -1)) == pointer) {
            detach(L, -1);
        }
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
}

// The userdata at `index` keeps its metatable when that type already is `typeName` or derives
// from it; otherwise it takes the metatable at `metatable` (as tolua++'s own push does).
void specialise(lua_State* L, int index, int metatable, const char* typeName) {
    if (!lua_getmetatable(L, index)) return;
    bool keep = lua_rawequal(L, -1, metatable);
    if (!keep) {
        lua_pushliteral(L, "tolua_super");
        lua_rawget(L, LUA_REGISTRYINDEX);
        lua_pushvalue(L, -2);
        lua_rawget(L, -2);
        if (lua_istable(L, -1)) {
            lua_getfield(L, -1, typeName);
            keep = lua_toboolean(L, -1);
            lua_pop(L, 1);
        }
        lua_pop(L, 2);
    }
    lua_pop(L, 1);
    if (!keep) {
        lua_pushvalue(L, metatable);
        lua_setmetatable(L, index);
    }
}

}  // namespace

void pushObjectIdentity(lua_State* L, uint32_t uniqueId, int* referenceSlot, void* object,
                        const char* typeName) {
    StackGuard guard(L, 1);
    if (!object) {
        lua_pushnil(L);
        return;
    }
    luaL_getmetatable(L, typeName);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        log(scripttext::UnknownTypeName, typeName);
        lua_pushnil(L);
        return;
    }
    int metatable = lua_gettop(L);
    pushIdentityTable(L);
    lua_pushnumber(L, uniqueId);
    lua_rawget(L, -2);
    if (lua_isuserdata(L, -1) && *static_cast<void**>(lua_touserdata(L, -1)) == object) {
        specialise(L, lua_gettop(L), metatable, typeName);
    } else {
        lua_pop(L, 1);
        tolua_pushusertype(L, object, typeName);
        lua_pushnumber(L, uniqueId);
        lua_pushvalue(L, -2);
        lua_rawset(L, -4);
        *referenceSlot = kHasScriptValue;
    }
    lua_replace(L, metatable);
    lua_pop(L, 1);
}

void forgetObject(lua_State* L, Object* object) {
    StackGuard guard(L);
    int* slot = object->scriptReferenceSlot();
    if (*slot != 0) {
        *slot = 0;
        pushIdentityTable(L);
        lua_pushnumber(L, object->uniqueId());
        lua_rawget(L, -2);
        if (lua_isuserdata(L, -1)) detach(L, -1);
        lua_pop(L, 1);
        lua_pushnumber(L, object->uniqueId());
        lua_pushnil(L);
        lua_rawset(L, -3);
        lua_pop(L, 1);
    }
    // Plain tolua++ pushes: every engine class shares the value box of the base object's type.
    luaL_getmetatable(L, scripttype::Object);
    if (lua_istable(L, -1)) detachBoxedValue(L, lua_gettop(L), object);
    lua_pop(L, 1);
    detachBoxedValue(L, 0, object);
    unmarkForCollection(L, object);
}

}  // namespace tern::lua
