// The table of script-function references: native code holds a script function by an integer that
// keeps the function alive until it is removed. References start at 1, are never reused, and 0
// means none.
#pragma once

#include <tolua++.h>

namespace tern::lua {

inline constexpr int kNoFunction = 0;

// References the function at `index`; 0 (and nothing referenced) when the value is no function.
int referenceFunction(lua_State* L, int index);
// Pushes the function held under `reference` and returns true; pushes nothing and returns false
// when the reference holds none (0, removed, or never handed out).
bool pushFunctionByReference(lua_State* L, int reference);
// Lets go of the function; 0 and unknown references are ignored.
void removeFunctionReference(lua_State* L, int reference);

// Argument check for a script function, in the manner of tolua++'s checks: true when the value at
// `lo` is a function (or absent and `def` allows that); otherwise fills `err` with the expected
// type "LUA_FUNCTION" for tolua_error.
int isFunctionArgument(lua_State* L, int lo, int def, tolua_Error* err);

}  // namespace tern::lua
