// SDKBase for the scripts; its script base is NSObject.
#include "engine/base/Log.h"
#include "engine/lua/ClassRegistration.h"
#include "engine/lua/ScriptCasts.h"
#include "engine/script/ScriptTypeNames.h"
#include "platform/SDKBase.h"
#include "scripting/Binding.h"
#include "scripting/LuaBindings.h"
#include "scripting/ShellScriptTypes.h"
#include "scripting/ScriptingTexts.h"

namespace {

using namespace tern::lua;
namespace type = tern::scripttype;
constexpr const char* kSDKBase = shelltype::SDKBase;

SDKBase* self(lua_State* L, const char* name) {
    return ArgCheck(L, kShellErrors).object(kSDKBase).requireSelf<SDKBase>(name);
}

int lua_SDKBase_instace(lua_State* L) {
    ArgCheck(L, kShellErrors).classTable(kSDKBase).require("instace");
    pushIdentity(L, SDKBase::instace(), kSDKBase);
    return 1;
}

// The singleton lives as long as the process: a script's delete frees nothing.
int lua_SDKBase_delete(lua_State* L) {
    self(L, "delete");
    tern::log(texts::scripting::kSingletonDelete, kSDKBase);
    return 0;
}

int lua_SDKBase_initSdk(lua_State* L) {
    self(L, "initSdk")->initSdk();
    return 0;
}

int lua_SDKBase_setDelegate(lua_State* L) {
    SDKBase* sdk = ArgCheck(L, kShellErrors)
                       .object(kSDKBase)
                       .object(type::Object)
                       .requireSelf<SDKBase>("setDelegate");
    sdk->setDelegate(toObject<tern::Object>(L, 2));
    return 0;
}

int lua_SDKBase_channelId(lua_State* L) {
    push(L, self(L, "channelId")->channelId());
    return 1;
}

int lua_SDKBase_login(lua_State* L) {
    self(L, "login")->login();
    return 0;
}

int lua_SDKBase_logout(lua_State* L) {
    self(L, "logout")->logout();
    return 0;
}

int lua_SDKBase_handleOpenURL(lua_State* L) {
    SDKBase* sdk =
        ArgCheck(L, kShellErrors).object(kSDKBase).string().requireSelf<SDKBase>("handleOpenURL");
    push(L, sdk->handleOpenURL(toCString(L, 2)));
    return 1;
}

int lua_SDKBase_showCenter(lua_State* L) {
    self(L, "showCenter")->showCenter();
    return 0;
}

}  // namespace

int tolua_SDKBase_luabinding_open(lua_State* L) {
    declareTypes(L, {kSDKBase, shelltype::NSObject, type::Object});
    registerObjectClass(kSDKBase, isObjectOf<SDKBase>);
    registerGlobalClass(L, kSDKBase, shelltype::NSObject, nullptr,
                        {{"initSdk", lua_SDKBase_initSdk},
                         {"setDelegate", lua_SDKBase_setDelegate},
                         {"channelId", lua_SDKBase_channelId},
                         {"login", lua_SDKBase_login},
                         {"logout", lua_SDKBase_logout},
                         {"handleOpenURL", lua_SDKBase_handleOpenURL},
                         {"showCenter", lua_SDKBase_showCenter},
                         {"instace", lua_SDKBase_instace},
                         {"delete", lua_SDKBase_delete}});
    return 1;
}

int luaopen_SDKBase_luabinding(lua_State* L) {
    return tolua_SDKBase_luabinding_open(L);
}
