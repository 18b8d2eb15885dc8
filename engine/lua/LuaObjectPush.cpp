#include "engine/lua/LuaObjectPush.h"

#include <tolua++.h>

#include <lua.hpp>

#include "engine/base/Log.h"
#include "engine/lua/LuaStackGuard.h"
#include "engine/lua/LuaTexts.h"
#include "engine/lua/ScriptReferences.h"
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

// The tables that every dying object is looked up in, kept in one registry entry under a light
// userdata key so that the lookups need no strings: 1 the value box of the base object's class
// tree (shared by every engine class), 2 tolua++'s global value box, 3 tolua++'s collection marks.
// Pushes the entry and returns true, or pushes nothing and returns false before the base object's
// class is registered (nothing can have been pushed under an engine type then).
const char kDeathTablesKey = 0;
constexpr int kClassValueBox = 1;
constexpr int kGlobalValueBox = 2;
constexpr int kCollectionMarks = 3;

bool pushDeathTables(lua_State* L) {
    lua_pushlightuserdata(L, const_cast<char*>(&kDeathTablesKey));
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_istable(L, -1)) return true;
    lua_pop(L, 1);
    luaL_getmetatable(L, scripttype::Object);
    bool registered = false;
    if (lua_istable(L, -1)) {
        lua_pushliteral(L, "tolua_ubox");
        lua_rawget(L, -2);
        registered = lua_istable(L, -1);
        lua_pop(L, 1);
    }
    if (!registered) {
        lua_pop(L, 1);
        return false;
    }
    int metatable = lua_gettop(L);
    lua_createtable(L, 3, 0);
    pushValueBox(L, metatable);
    lua_rawseti(L, -2, kClassValueBox);
    pushValueBox(L, 0);
    lua_rawseti(L, -2, kGlobalValueBox);
    lua_pushliteral(L, "tolua_gc");
    lua_rawget(L, LUA_REGISTRYINDEX);
    lua_rawseti(L, -2, kCollectionMarks);
    lua_remove(L, metatable);
    lua_pushlightuserdata(L, const_cast<char*>(&kDeathTablesKey));
    lua_pushvalue(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
    return true;
}

// Detaches the userdata that the value box at slot `box` of the death tables (on top) keeps for
// `pointer`, if any.
void detachBoxedValue(lua_State* L, int box, void* pointer) {
    lua_rawgeti(L, -1, box);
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
        log(texts::lua::kUnknownTypeName, typeName);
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

void detachValue(lua_State* L, int index) {
    StackGuard guard(L);
    if (lua_type(L, index) == LUA_TUSERDATA) detach(L, index);
}

void forgetObject(lua_State* L, Object* object) {
    StackGuard guard(L);
    forgetScriptReferences(object);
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
    // Plain tolua++ pushes, and a collection mark that would outlive the object.
    if (!pushDeathTables(L)) return;
    detachBoxedValue(L, kClassValueBox, object);
    detachBoxedValue(L, kGlobalValueBox, object);
    lua_rawgeti(L, -1, kCollectionMarks);
    if (lua_istable(L, -1)) {
        lua_pushlightuserdata(L, object);
        lua_rawget(L, -2);
        bool marked = !lua_isnil(L, -1);
        lua_pop(L, 1);
        if (marked) {
            lua_pushlightuserdata(L, object);
            lua_pushnil(L);
            lua_rawset(L, -3);
        }
    }
    lua_pop(L, 2);
}

}  // namespace tern::lua
