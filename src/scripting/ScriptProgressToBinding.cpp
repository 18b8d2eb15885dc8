// ScriptProgressTo for the scripts. "create" hands the script the one reference of a new action
// (not autoreleased); the script releases it.
#include "engine/lua/ClassRegistration.h"
#include "engine/lua/ScriptCasts.h"
#include "engine/nodes/Node.h"
#include "engine/script/ScriptTypeNames.h"
#include "scripting/Binding.h"
#include "scripting/LuaBindings.h"
#include "scripting/ScriptProgressTo.h"
#include "scripting/ShellScriptTypes.h"

namespace {

using namespace tern::lua;
namespace type = tern::scripttype;
constexpr const char* kScriptProgressTo = shelltype::ScriptProgressTo;

int lua_ScriptProgressTo_setUpdateCallBack(lua_State* L) {
    auto* self = ArgCheck(L, kShellErrors)
                     .object(kScriptProgressTo)
                     .number()
                     .requireSelf<ScriptProgressTo>("setUpdateCallBack");
    self->setUpdateCallBack(toInt(L, 2));
    return 0;
}

int lua_ScriptProgressTo_create(lua_State* L) {
    ArgCheck(L, kShellErrors).classTable(kScriptProgressTo).require("create");
    pushPlain(L, ownedByScripts(new ScriptProgressTo()), kScriptProgressTo);
    return 1;
}

int lua_ScriptProgressTo_initWithDuration_percent(lua_State* L) {
    auto* self = ArgCheck(L, kShellErrors)
                     .object(kScriptProgressTo)
                     .number()
                     .number()
                     .requireSelf<ScriptProgressTo>("initWithDuration_percent");
    self->initWithDuration(toFloat(L, 2), toFloat(L, 3));
    return 0;
}

int lua_ScriptProgressTo_updateProgress(lua_State* L) {
    auto* self = ArgCheck(L, kShellErrors)
                     .object(kScriptProgressTo)
                     .number()
                     .requireSelf<ScriptProgressTo>("updateProgress");
    self->updateProgress(toFloat(L, 2));
    return 0;
}

int lua_ScriptProgressTo_target(lua_State* L) {
    auto* self =
        ArgCheck(L, kShellErrors).object(kScriptProgressTo).requireSelf<ScriptProgressTo>("target");
    pushPlain(L, self->target(), type::Node);
    return 1;
}

}  // namespace

int tolua_ScriptProgressTo_luabinding_open(lua_State* L) {
    declareTypes(L, {kScriptProgressTo, type::ProgressTo, type::Node});
    registerObjectClass(kScriptProgressTo, isObjectOf<ScriptProgressTo>);
    registerGlobalClass(
        L, kScriptProgressTo, type::ProgressTo, nullptr,
        {{"setUpdateCallBack", lua_ScriptProgressTo_setUpdateCallBack},
         {"create", lua_ScriptProgressTo_create},
         {"initWithDuration_percent", lua_ScriptProgressTo_initWithDuration_percent},
         {"updateProgress", lua_ScriptProgressTo_updateProgress},
         {"target", lua_ScriptProgressTo_target}});
    return 1;
}

int luaopen_ScriptProgressTo_luabinding(lua_State* L) {
    return tolua_ScriptProgressTo_luabinding_open(L);
}
