// ScriptProgressTo for the scripts. "create" hands the script the one reference of a new action
// (not autoreleased); the script releases it.
#include "engine/scene/Node.h"
#include "engine/script/ScriptTypeNames.h"
#include "scripting/Binding.h"
#include "scripting/LuaBindings.h"
#include "scripting/ScriptProgressTo.h"

namespace {

using namespace tern::lua;
namespace type = tern::scripttype;
constexpr const char* kScriptProgressTo = shelltype::ScriptProgressTo;

int lua_ScriptProgressTo_create(lua_State* L) {
    ArgCheck(L, kShellErrors).classTable(kScriptProgressTo).require("create");
    // As with ScriptActionInterval, the reference from new is recorded as the scripts' own.
    pushPlain(L, ownedByScripts(new ScriptProgressTo()), kScriptProgressTo);
    return 1;
}

// Takes self, the duration and the percentage to reach, in that order.
int lua_ScriptProgressTo_initWithDuration_percent(lua_State* L) {
    auto* self = ArgCheck(L, kShellErrors)
                     .object(kScriptProgressTo)
                     .number()
                     .number()
                     .requireSelf<ScriptProgressTo>("initWithDuration_percent");
    self->initWithDuration(toFloat(L, 2), toFloat(L, 3));
    // Returns nothing to the script, unlike initWithDuration of ScriptActionInterval: the script
    // has to keep the object it got from "create" and cannot chain on this call.
    return 0;
}

}  // namespace

int tolua_ScriptProgressTo_luabinding_open(lua_State* L) {
    declareTypes(L, {type::Node});
    // No collector here either, so dropping the Lua handle does not release the action. "target"
    // is a member of a base class, and its address has that base's type in C++, which is why the
    // wrapper is told the class ScriptProgressTo explicitly.
    registerGlobalClass<ScriptProgressTo>(
        L, nullptr,
        {{"setUpdateCallBack", shellMember<&ScriptProgressTo::setUpdateCallBack>},
         {"create", lua_ScriptProgressTo_create},
         {"initWithDuration_percent", lua_ScriptProgressTo_initWithDuration_percent},
         {"updateProgress", shellMember<&ScriptProgressTo::updateProgress>},
         {"target", shellInherited<ScriptProgressTo, &ScriptProgressTo::target>}});
    return 1;
}

// Follows Lua's luaopen_ naming for native modules and only forwards to the registration above.
int luaopen_ScriptProgressTo_luabinding(lua_State* L) {
    return tolua_ScriptProgressTo_luabinding_open(L);
}
