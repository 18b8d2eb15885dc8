// The engine's own bindings: every engine class under its script type name with its base, and
// the functions that scripts use.
#pragma once

struct lua_State;

namespace tern::lua {

// Opens all of them on a state, once: a second call does nothing.
void openEngineBindings(lua_State* L);

// The open function of each binding file, in the order openEngineBindings calls them.
void openBaseBindings(lua_State* L);
void openValueBindings(lua_State* L);
void openNodeBindings(lua_State* L);
void openActionBindings(lua_State* L);
void openServiceBindings(lua_State* L);
void openWidgetBindings(lua_State* L);
void openLayoutBindings(lua_State* L);

}  // namespace tern::lua
