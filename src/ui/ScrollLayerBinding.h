// The entry point of the scroll layer's script binding, and its script type name.
#pragma once

struct lua_State;

namespace shelltype {
inline constexpr const char* ScrollLayer = "ScrollLayer";
}  // namespace shelltype

int luaopen_ScrollLayer_luabinding(lua_State* L);
int tolua_ScrollLayer_luabinding_open(lua_State* L);
