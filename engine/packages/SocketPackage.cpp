// "socket": the clock functions of a socket package. Scripts reach the network through the
// engine's HTTP request object and the game-server client, so there are no sockets here.
#include <chrono>
#include <lua.hpp>

#include "engine/packages/ScriptPackages.h"

namespace tern::lua {

namespace {

// socket.gettime() -> seconds since the epoch, with fractions.
int gettime(lua_State* L) {
    auto now = std::chrono::system_clock::now().time_since_epoch();
    lua_pushnumber(L, std::chrono::duration<double>(now).count());
    return 1;
}

}  // namespace

int openSocketPackage(lua_State* L) {
    const luaL_Reg functions[] = {{"gettime", gettime}, {nullptr, nullptr}};
    lua_newtable(L);
    luaL_register(L, nullptr, functions);
    return 1;
}

}  // namespace tern::lua
