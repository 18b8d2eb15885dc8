// The entry point of the scroll layer's script binding.
#pragma once

struct lua_State;

int luaopen_ScrollLayer_luabinding(lua_State* L);
int tolua_ScrollLayer_luabinding_open(lua_State* L);
