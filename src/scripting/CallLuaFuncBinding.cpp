// CallLuaFunc for the scripts.
#include "engine/lua/ClassRegistration.h"
#include "engine/lua/ScriptCasts.h"
#include "engine/script/ScriptTypeNames.h"
#include "scripting/Binding.h"
#include "scripting/CallLuaFunc.h"
#include "scripting/LuaBindings.h"
#include "scripting/ScriptTypes.h"

namespace {

using namespace tern::lua;
namespace type = tern::scripttype;
constexpr const char* kCallLuaFunc = shelltype::CallLuaFunc;

int lua_CallLuaFunc_create(lua_State* L) {
    ArgCheck(L, kShellErrors).classTable(kCallLuaFunc).number().require("create");
    pushPlain(L, CallLuaFunc::create(toInt(L, 2)), kCallLuaFunc);
    return 1;
}

}  // namespace

int tolua_CallLuaFunc_luabinding_open(lua_State* L) {
    declareTypes(L, {kCallLuaFunc, type::CallFunc});
    registerObjectClass(kCallLuaFunc, isObjectOf<CallLuaFunc>);
    registerGlobalClass(L, kCallLuaFunc, type::CallFunc, nullptr,
                        {{"create", lua_CallLuaFunc_create}});
    return 1;
}

int luaopen_CallLuaFunc_luabinding(lua_State* L) {
    return tolua_CallLuaFunc_luabinding_open(L);
}
