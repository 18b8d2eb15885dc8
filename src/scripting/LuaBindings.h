// The entry points of the shell's script bindings: luaopen_X_luabinding opens the binding of class
// X on a script state through its tolua_X_luabinding_open.
#pragma once

struct lua_State;

int luaopen_NSObject_luabinding(lua_State* L);
int tolua_NSObject_luabinding_open(lua_State* L);

int luaopen_MyClient_luabinding(lua_State* L);
int tolua_MyClient_luabinding_open(lua_State* L);

int luaopen_MyLua_luabinding(lua_State* L);
int tolua_MyLua_luabinding_open(lua_State* L);

// LuaEventHandler, LuaCallFuncInterval and the kLuaEvent constants; opened with the script
// packages, before the shell's own bindings.
int luaopen_LuaEventHandler_luabinding(lua_State* L);
int tolua_LuaEventHandler_luabinding_open(lua_State* L);

int luaopen_CallLuaFunc_luabinding(lua_State* L);
int tolua_CallLuaFunc_luabinding_open(lua_State* L);

int luaopen_ScriptActionInterval_luabinding(lua_State* L);
int tolua_ScriptActionInterval_luabinding_open(lua_State* L);

int luaopen_ScriptProgressTo_luabinding(lua_State* L);
int tolua_ScriptProgressTo_luabinding_open(lua_State* L);

// The device functions of MyLua, added to its class by its binding.
void openMyLuaDeviceFunctions(lua_State* L);

int luaopen_SDKBase_luabinding(lua_State* L);
int tolua_SDKBase_luabinding_open(lua_State* L);

int luaopen_AudioManager_luabinding(lua_State* L);
int tolua_AudioManager_luabinding_open(lua_State* L);
