// The engine's script stack on its one main Lua state: runs code and script files, holds the
// search paths, pushes values and calls script functions held by reference.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/script/ScriptEngine.h"

struct lua_State;

namespace tern {

class Object;

// Compiles source text as a chunk named `chunkName`, leaving the chunk or the error message on the
// stack (luaL_loadbuffer's status). Precompiled chunks are refused: the interpreter does not check
// them, and script files may come from an update. Every script file the engine or the shell runs
// is loaded through here.
int loadSourceChunk(lua_State* L, const char* text, size_t length, const char* chunkName);

class LuaStack {
  public:
    // Opens a new state with the interpreter's standard libraries, tolua++ and the engine's own
    // bindings.
    LuaStack();
    ~LuaStack();
    LuaStack(const LuaStack&) = delete;
    LuaStack& operator=(const LuaStack&) = delete;

    lua_State* state() const { return L_; }

    // Compiles and runs `code` in protected mode; returns 0 or the interpreter's error status (the
    // error is logged). Results are dropped.
    int executeString(const std::string& code, const std::string& chunkName = "=[string]");
    // Runs a script file as a module load of its path: the path is the key in the loaded-module
    // table, so a second run of the same path does nothing unless the scripts removed that entry.
    // A relative path is looked for below the search paths first, then as a resource of the
    // engine's file utilities. Returns 0 or the error status (LUA_ERRFILE when the file cannot be
    // read); a failed run records nothing, so it can be run again.
    int executeScriptFile(const std::string& path);
    // Adds a directory to the places that `require` and relative script files are searched,
    // after those added before it; adding one twice changes nothing.
    void addSearchPath(const std::string& directory);
    const std::vector<std::string>& searchPaths() const { return searchPaths_; }

    void pushInt(int value);
    void pushFloat(float value);
    void pushBoolean(bool value);
    void pushString(const std::string& value);
    void pushNil();
    // The object-identity push under a type name (nil for null).
    void pushIdentity(Object* object, const char* typeName);
    void pushArg(const ScriptArg& arg);

    // Calls the function held under `handler` with the `argumentCount` values on top of the stack,
    // in protected mode with the global "__G__TRACKBACK__" as message handler when it is a
    // function. The arguments are always consumed; nothing else is left behind. Returns the first
    // result as an integer (numbers truncated toward zero, booleans 1 or 0, anything else 0) and 0
    // when the handler holds no function or the call fails.
    int executeFunctionByHandler(int handler, int argumentCount);

    // Calls the function below the `argumentCount` values on top of the stack in protected mode
    // (message handler as above), leaving `resultCount` results on success and nothing on failure,
    // when the error has been logged. Returns 0 or the error status.
    int callProtected(int argumentCount, int resultCount);

  private:
    std::string findScriptFile(const std::string& path) const;

    lua_State* L_;
    std::vector<std::string> searchPaths_;
};

}  // namespace tern
