// Calls of script functions held by reference on the engine's main script state, in protected mode
// with the global "__G__TRACKBACK__" as message handler when the scripts define one.
#pragma once

#include <string>

struct lua_State;

// The engine's main script state, where every script function held by reference lives.
lua_State* mainLuaState();

// Pushes the function held under `handler` and returns true; pushes nothing and returns false when
// the reference holds no function.
bool pushLuaFunction(int handler);

// Calls the function held under `handler` with the `count` values on top of the main state's
// stack, which are always consumed. With `wantValue` the result is the function's first result as
// an integer (numbers truncated, booleans 0 or 1, anything else 1). Without it, a successful call
// leaves that result on top and returns 1: the caller reads it and then calls
// finishRunLuaFunction. A reference without a function or a failed call (the error is logged)
// leaves nothing and returns 0.
int runLuaFunction(int handler, int count, bool wantValue);
// Pops the value that a successful runLuaFunction without `wantValue` left.
void finishRunLuaFunction(lua_State* L);

// Compiles and runs `text` on the main state in protected mode; 0 or the interpreter's error
// status. Nothing is left on the stack.
int runString(const std::string& text);
