// MyClient for the scripts.
#include "net/MyClient.h"
#include "scripting/Binding.h"
#include "scripting/LuaBindings.h"

// Makes the game-server client a global class for the scripts, which get the one instance from
// `client` and call the other two functions on it; the luaopen entry only forwards here.
int tolua_MyClient_luabinding_open(lua_State* L) {
    using namespace tern::lua;
    registerGlobalClass<MyClient>(
        L, nullptr,
        {{"client", shellClassFunction<MyClient, &MyClient::client, Pushed::identity>},
         {"setBaseUrl", shellMember<&MyClient::setBaseUrl>},
         {"send", shellMember<&MyClient::send>}});
    return 1;
}

int luaopen_MyClient_luabinding(lua_State* L) {
    return tolua_MyClient_luabinding_open(L);
}
