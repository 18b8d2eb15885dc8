// The engine's own bindings: every engine class under its script type name with its base, and
// the functions that scripts use. Opened once on the main state when the script stack is made.
#pragma once

struct lua_State;

namespace tern::lua {

void openEngineBindings(lua_State* L);

}  // namespace tern::lua
