// SDKBase for the scripts; its script base is NSObject.
#include "engine/base/Log.h"
#include "platform/SDKBase.h"
#include "scripting/Binding.h"
#include "scripting/LuaBindings.h"
#include "scripting/ScriptingTexts.h"

namespace {

using namespace tern::lua;

// The singleton lives as long as the process: a script's delete frees nothing.
int lua_SDKBase_delete(lua_State* L) {
    // Called for the check alone: a wrong self is still a script error, and the returned pointer
    // is not needed.
    ArgCheck(L, kShellErrors).object(shelltype::SDKBase).requireSelf<SDKBase>();
    tern::log(texts::scripting::kSingletonDelete, shelltype::SDKBase);
    return 0;
}

}  // namespace

int tolua_SDKBase_luabinding_open(lua_State* L) {
    declareTypes(L, {tern::scripttype::Object});
    // No collector is given, so collecting a script's handle leaves the singleton alone. The row
    // in ShellScriptTypes.h makes NSObject the script base, which brings in functions such as
    // init; the "delete" entry here takes the place of NSObject's, which would give back
    // references. The spelling "instace" is the name scripts must call.
    registerGlobalClass<SDKBase>(
        L, nullptr,
        {{"initSdk", shellMember<&SDKBase::initSdk>},
         {"setDelegate", shellMember<&SDKBase::setDelegate>},
         {"channelId", shellMember<&SDKBase::channelId>},
         {"login", shellMember<&SDKBase::login>},
         {"logout", shellMember<&SDKBase::logout>},
         {"handleOpenURL", shellMember<&SDKBase::handleOpenURL>},
         {"showCenter", shellMember<&SDKBase::showCenter>},
         {"instace", shellClassFunction<SDKBase, &SDKBase::instace, Pushed::identity>},
         {"delete", lua_SDKBase_delete}});
    return 1;
}

int luaopen_SDKBase_luabinding(lua_State* L) {
    return tolua_SDKBase_luabinding_open(L);
}
