// ScriptActionInterval for the scripts. "create" hands the script the one reference of a new
// action (not autoreleased); the script releases it.
#include "engine/lua/ClassRegistration.h"
#include "engine/lua/ScriptCasts.h"
#include "engine/script/ScriptTypeNames.h"
#include "scripting/Binding.h"
#include "scripting/LuaBindings.h"
#include "scripting/ScriptActionInterval.h"
#include "scripting/ShellScriptTypes.h"

namespace {

using namespace tern::lua;
namespace type = tern::scripttype;
constexpr const char* kScriptActionInterval = shelltype::ScriptActionInterval;

int lua_ScriptActionInterval_create(lua_State* L) {
    ArgCheck(L, kShellErrors).classTable(kScriptActionInterval).require("create");
    pushIdentity(L, ownedByScripts(new ScriptActionInterval()), kScriptActionInterval);
    return 1;
}

int lua_ScriptActionInterval_initWithDuration(lua_State* L) {
    auto* self = ArgCheck(L, kShellErrors)
                     .object(kScriptActionInterval)
                     .number()
                     .requireSelf<ScriptActionInterval>("initWithDuration");
    self->initWithDuration(toFloat(L, 2));
    pushPlain(L, self, kScriptActionInterval);
    return 1;
}

int lua_ScriptActionInterval_setUpdateCallBack(lua_State* L) {
    auto* self = ArgCheck(L, kShellErrors)
                     .object(kScriptActionInterval)
                     .number()
                     .requireSelf<ScriptActionInterval>("setUpdateCallBack");
    self->setUpdateCallBack(toInt(L, 2));
    return 0;
}

int lua_ScriptActionInterval_setTargetCallBack(lua_State* L) {
    auto* self = ArgCheck(L, kShellErrors)
                     .object(kScriptActionInterval)
                     .number()
                     .requireSelf<ScriptActionInterval>("setTargetCallBack");
    self->setTargetCallBack(toInt(L, 2));
    return 0;
}

}  // namespace

int tolua_ScriptActionInterval_luabinding_open(lua_State* L) {
    declareTypes(L, {kScriptActionInterval, type::ActionInterval});
    registerObjectClass(kScriptActionInterval, isObjectOf<ScriptActionInterval>);
    registerGlobalClass(L, kScriptActionInterval, type::ActionInterval, nullptr,
                        {{"setTargetCallBack", lua_ScriptActionInterval_setTargetCallBack},
                         {"setUpdateCallBack", lua_ScriptActionInterval_setUpdateCallBack},
                         {"initWithDuration", lua_ScriptActionInterval_initWithDuration},
                         {"create", lua_ScriptActionInterval_create}});
    return 1;
}

int luaopen_ScriptActionInterval_luabinding(lua_State* L) {
    return tolua_ScriptActionInterval_luabinding_open(L);
}
