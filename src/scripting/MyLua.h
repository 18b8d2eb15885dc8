// The native side of the bridge between the shell and the game's scripts. Every operation is
// class-level; the one instance exists to be handed to the scripts. The operations live in files
// by concern: MyLuaLoader.cpp (script loading, restart, directories), MyLuaPanic.cpp (the panic
// handler), MyLuaKeyFiles.cpp (stored values), MyLua.cpp (the instance).
#pragma once

#include <map>
#include <string>

#include "engine/base/Object.h"

struct lua_State;

class MyLua : public tern::Object {
  public:
    // The one instance, created on first use; it lives until the process ends.
    static MyLua* getInstance();

    // Compiles and runs the encrypted file of a script: every "lua" in the name becomes "lcp"
    // ("scripts/main.lua" is read from "scripts/main.lcp"), looked up through the engine's file
    // utilities. Errors are reported, never raised; a missing file runs nothing.
    static void loadLua(const char* name);
    // Loads a script once per process (".lua" is added when the name holds none). The mark is set
    // before loading, so a failed or self-importing script is not loaded again.
    static void import(const char* name);
    // Starts the game again from the first scene; the script state and `stdmap` stay.
    static void restart();
    // Creates every missing directory on the way to a file path ("a/b/c.png" makes "a" and "a/b");
    // '/' and '\\' both separate. True when this call created at least one.
    static bool CreateDir(const char* path);
    // Creates one directory with permissions 0777 whatever the file-mode mask; always true.
    static bool createDirectory(const char* path);

    // The script engine's panic handler: logs the error on top of the stack and ends the process
    // with status 1.
    [[noreturn]] static int getLuaLog(lua_State* L);

    // The stored value of a key file ("userdatas/" + key in the writable directory), valid until
    // the end of the frame; null, and a log line, when it cannot be read.
    static const char* readerStringFromFile(const char* key);

    // Script names imported so far (value 1); never cleared, not even by a restart.
    static std::map<std::string, int> stdmap;

  private:
    MyLua() = default;

    static MyLua* singleTon;
};
