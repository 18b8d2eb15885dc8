// The native side of the bridge between the shell and the game's scripts. Every operation is
// class-level; the one instance exists to be handed to the scripts. The operations live in files
// by concern: MyLuaLoader.cpp (script loading, restart, directories), MyLuaPanic.cpp (the panic
// handler), MyLuaKeyFiles.cpp (stored values), MyLua.cpp (the instance).
#pragma once

#include <map>
#include <string>

#include "engine/base/Object.h"

struct lua_State;

namespace tern {
class Array;
}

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

    // Calls the global script function `functionName` with the texts of `args` (string objects),
    // unprotected, dropping its results (MyLuaCallLuaFunction.cpp). `fileName` is not used.
    static void callLuaFunction(lua_State* L, const char* fileName, const char* functionName,
                                tern::Array* args);

    // The object registry (MyLuaDelegateObjects.cpp): stores the object (retained) under a fresh
    // id and returns it; the object under an id, or null.
    static int setDelegateObject(tern::Object* object);
    static tern::Object* getDelegateObject(int id);

    // The application version (MyLuaAppVersion.cpp).
    static const char* appVersion();

    // Device services through the Java activity (MyLuaDevice.cpp). A service the activity lacks
    // does nothing; a missing text answer is "".
    static std::string uniqueInstallationIdentifier();
    static const char* wkaddr();
    static const char* deviceToken();
    static void callWebView(const char* url, int x, int y, int width, int height);
    static void removeWebView();
    static void openURL(const char* url);
    static void callEditView(int x, int y);
    static void removeEditView();
    static std::string getEditText();
    static void setEditText(const char* text);
    static void setEditHint(const char* hint);

    // Script names imported so far (value 1); never cleared, not even by a restart.
    static std::map<std::string, int> stdmap;

  private:
    MyLua() = default;

    static MyLua* singleTon;
};
