// CallLuaFunc for the scripts.
#include "scripting/Binding.h"
#include "scripting/CallLuaFunc.h"
#include "scripting/LuaBindings.h"

// Scripts get just create here; its row checks the arguments with the shell's texts and returns
// the action by plain push.
int tolua_CallLuaFunc_luabinding_open(lua_State* L) {
    using namespace tern::lua;
    registerGlobalClass<CallLuaFunc>(
        L, nullptr, {{"create", shellClassFunction<CallLuaFunc, &CallLuaFunc::create>}});
    return 1;
}

int luaopen_CallLuaFunc_luabinding(lua_State* L) {
    return tolua_CallLuaFunc_luabinding_open(L);
}
