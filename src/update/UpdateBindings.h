// The entry points of the update check's script bindings.
#pragma once

struct lua_State;

int luaopen_FileCheck_luabinding(lua_State* L);
int tolua_FileCheck_luabinding_open(lua_State* L);

int luaopen_Localization_luabinding(lua_State* L);
int tolua_Localization_luabinding_open(lua_State* L);
