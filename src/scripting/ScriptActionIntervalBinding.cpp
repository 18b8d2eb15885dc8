// ScriptActionInterval for the scripts. "create" hands the script the one reference of a new
// action (not autoreleased); the script releases it.
#include "scripting/Binding.h"
#include "scripting/LuaBindings.h"
#include "scripting/ScriptActionInterval.h"

namespace {

using namespace tern::lua;
constexpr const char* kScriptActionInterval = shelltype::ScriptActionInterval;

int lua_ScriptActionInterval_create(lua_State* L) {
    ArgCheck(L, kShellErrors).classTable(kScriptActionInterval).require("create");
    // ownedByScripts records the reference from new as the scripts' own, so nothing native has to
    // release it.
    pushIdentity(L, ownedByScripts(new ScriptActionInterval()), kScriptActionInterval);
    return 1;
}

// Needs self and a number; any other arguments raise a script error before the action is touched.
int lua_ScriptActionInterval_initWithDuration(lua_State* L) {
    auto* self = ArgCheck(L, kShellErrors)
                     .object(kScriptActionInterval)
                     .number()
                     .requireSelf<ScriptActionInterval>("initWithDuration");
    // Self is at stack index 1, so the duration is at 2.
    self->initWithDuration(toFloat(L, 2));
    // Hands self back, so a script can go on with the result of the call.
    pushPlain(L, self, kScriptActionInterval);
    return 1;
}

}  // namespace

int tolua_ScriptActionInterval_luabinding_open(lua_State* L) {
    // Without a collector, a handle that Lua collects does not release the action. Scripts should
    // set the target handler before the action runs: it is read when the action starts, and a
    // start with handler 0 is not reported.
    registerGlobalClass<ScriptActionInterval>(
        L, nullptr,
        {{"setTargetCallBack", shellMember<&ScriptActionInterval::setTargetCallBack>},
         {"setUpdateCallBack", shellMember<&ScriptActionInterval::setUpdateCallBack>},
         {"initWithDuration", lua_ScriptActionInterval_initWithDuration},
         {"create", lua_ScriptActionInterval_create}});
    return 1;
}

int luaopen_ScriptActionInterval_luabinding(lua_State* L) {
    return tolua_ScriptActionInterval_luabinding_open(L);
}
