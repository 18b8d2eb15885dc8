/*
 * Logs the error on top of the Lua stack and ends the process with status 1, so control never
 * returns to Lua.
 */
#include <cstdlib>
#include <lua.hpp>

#include "engine/base/Log.h"
#include "scripting/MyLua.h"
#include "scripting/ScriptingTexts.h"

int MyLua::getLuaLog(lua_State* L) {
    const char* message = lua_tostring(L, -1);
    tern::log(texts::scripting::kPanic, message ? message : luaL_typename(L, -1));
    std::exit(1);
}
