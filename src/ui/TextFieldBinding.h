// The entry point of the text field's script binding.
#pragma once

struct lua_State;

// Also adds MyLua's "TextFieldWithSprite" forms, so it opens after MyLua's binding.
int luaopen_TextField_luabinding(lua_State* L);
int tolua_TextField_luabinding_open(lua_State* L);
