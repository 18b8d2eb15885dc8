// MyClient for the scripts.
#include "engine/lua/ClassRegistration.h"
#include "engine/lua/ScriptCasts.h"
#include "engine/script/ScriptTypeNames.h"
#include "net/MyClient.h"
#include "scripting/Binding.h"
#include "scripting/LuaBindings.h"
#include "scripting/ScriptTypes.h"

namespace {

using namespace tern::lua;
namespace type = tern::scripttype;
constexpr const char* kMyClient = shelltype::MyClient;

int lua_MyClient_client(lua_State* L) {
    ArgCheck(L, kShellErrors).classTable(kMyClient).require("client");
    pushIdentity(L, MyClient::client(), kMyClient);
    return 1;
}

int lua_MyClient_setBaseUrl(lua_State* L) {
    MyClient* self =
        ArgCheck(L, kShellErrors).object(kMyClient).string().requireSelf<MyClient>("setBaseUrl");
    self->setBaseUrl(toCString(L, 2));
    return 0;
}

int lua_MyClient_send(lua_State* L) {
    MyClient* self =
        ArgCheck(L, kShellErrors).object(kMyClient).string().requireSelf<MyClient>("send");
    self->send(toCString(L, 2));
    return 0;
}

}  // namespace

int tolua_MyClient_luabinding_open(lua_State* L) {
    declareTypes(L, {kMyClient, type::Object});
    registerObjectClass(kMyClient, isObjectOf<MyClient>);
    registerGlobalClass(L, kMyClient, type::Object, nullptr,
                        {{"client", lua_MyClient_client},
                         {"setBaseUrl", lua_MyClient_setBaseUrl},
                         {"send", lua_MyClient_send}});
    return 1;
}

int luaopen_MyClient_luabinding(lua_State* L) {
    return tolua_MyClient_luabinding_open(L);
}
