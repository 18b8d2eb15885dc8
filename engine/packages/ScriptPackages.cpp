/*
 * Fills Lua's package.preload table with one opener per package, so that no package is built at
 * launch: the first `require` of a name runs its opener, and Lua keeps the returned table for
 * later calls.
 */
#include "engine/packages/ScriptPackages.h"

#include <lua.hpp>

#include "engine/lua/LuaStackGuard.h"

namespace tern::lua {

namespace {

struct Preload {
    const char* name;
    lua_CFunction open;
};

constexpr Preload kPreloads[] = {
    {"json", openJsonPackage}, {"zlib", openZlibPackage},     {"socket", openSocketPackage},
    {"mime", openMimePackage}, {"fs", openFileSystemPackage},
};

}  // namespace

void openScriptExtensions(lua_State* L) {
    StackGuard guard(L);
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "preload");
    for (const Preload& preload : kPreloads) {
        lua_pushcfunction(L, preload.open);
        lua_setfield(L, -2, preload.name);
    }
    lua_pop(L, 2);
}

}  // namespace tern::lua
