#include "engine/bindings/EngineBindings.h"

#include <tolua++.h>

#include "engine/lua/LuaStackGuard.h"
#include "engine/lua/ScriptCasts.h"

namespace tern::lua {

namespace {
// The registry entry under this address marks a state whose engine bindings are open.
const char kOpened = 0;
}  // namespace

void openEngineBindings(lua_State* L) {
    StackGuard guard(L);
    lua_pushlightuserdata(L, const_cast<char*>(&kOpened));
    lua_rawget(L, LUA_REGISTRYINDEX);
    bool opened = lua_toboolean(L, -1);
    lua_pop(L, 1);
    if (opened) return;
    lua_pushlightuserdata(L, const_cast<char*>(&kOpened));
    lua_pushboolean(L, 1);
    lua_rawset(L, LUA_REGISTRYINDEX);

    tolua_open(L);
    installCheckedCast(L);
    openBaseBindings(L);
    openValueBindings(L);
    openNodeBindings(L);
    openActionBindings(L);
    openServiceBindings(L);
    openWidgetBindings(L);
    openLayoutBindings(L);
}

}  // namespace tern::lua
