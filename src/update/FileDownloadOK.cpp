/*
 * Hands a finished download to Lua: the global function is pushed first, then the requester and
 * the path as its two arguments, and the call keeps no results.
 */
#include "update/FileDownloadOK.h"

#include <lua.hpp>

#include "engine/lua/LuaEngine.h"
#include "engine/lua/LuaObjectPush.h"
#include "engine/lua/LuaStackGuard.h"
#include "engine/script/ScriptTypeNames.h"
#include "update/UpdateTexts.h"

namespace update {

void fileDownloadOK(tern::Object* requester, const std::string& path) {
    lua_State* L = tern::LuaEngine::defaultEngine()->stack()->state();
    tern::lua::StackGuard guard(L);
    lua_getglobal(L, texts::update::kCallDownloadFinished);
    tern::lua::pushIdentity(L, requester, tern::scripttype::Object);
    // Pushed with its length, so the path needs no terminating zero.
    lua_pushlstring(L, path.data(), path.size());
    lua_call(L, 2, 0);
}

}  // namespace update
