// Script bindings of the widgets and of the layout reader: each class under its script type name
// (engine/script/ScriptTypeNames.h) with its base, and the functions scripts use.
#pragma once

struct lua_State;

namespace tern::lua {

void openWidgetBindings(lua_State* L);
void openLayoutBindings(lua_State* L);

}  // namespace tern::lua
