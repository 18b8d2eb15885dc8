/*
 * Runs script source and calls script functions on one Lua state, turning script errors into log
 * lines and status codes. Strings and script files are compiled first and then run through
 * callProtected, which also serves calls by handler, so the message handler and error logging sit
 * in one place. Script files share the loaded-module table with `require`, and addSearchPath feeds
 * the lookups of both. Each method must balance the stack on its early returns too, which the
 * guards check in debug builds.
 */
#include "engine/lua/LuaStack.h"

#include <tolua++.h>

#include <lua.hpp>

#include "engine/base/Log.h"
#include "engine/base/Object.h"
#include "engine/files/FileUtils.h"
#include "engine/lua/LuaBinding.h"
#include "engine/lua/LuaFunctionRefs.h"
#include "engine/lua/LuaObjectPush.h"
#include "engine/lua/LuaStackGuard.h"
#include "engine/lua/LuaTexts.h"
#include "engine/script/ScriptTypeNames.h"

namespace tern {

namespace {

// An empty directory gives the bare name, and a trailing slash is not doubled: "scripts" and
// "scripts/" both lead to "scripts/main.lua".
std::string joinPath(const std::string& directory, const std::string& name) {
    if (directory.empty()) return name;
    return directory.back() == '/' ? directory + name : directory + "/" + name;
}

// Logs the error value on top of the stack.
void logError(lua_State* L) {
    if (lua_isstring(L, -1)) {
        log(texts::lua::kScriptError, lua_tostring(L, -1));
    } else {
        log(texts::lua::kScriptErrorNotText, luaL_typename(L, -1));
    }
}

// Finds a module on package.path and compiles it with loadSourceChunk. Returns 1 with the chunk
// on the stack, 0 with the places it looked, or -1 with the error text; raises nothing, so that no
// native object is alive when the caller raises.
int findSourceModule(lua_State* L, const char* name) {
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "searchpath");
    lua_pushstring(L, name);
    lua_getfield(L, -3, "path");
    lua_call(L, 2, 2);
    // A failed search returns nil and a message. The message takes the place of the `package`
    // table and the nil is popped, so the text alone is left for `require` to add to its own
    // error.
    if (lua_isnil(L, -2)) {
        lua_replace(L, -3);
        lua_pop(L, 1);
        return 0;
    }
    lua_pop(L, 1);
    // Copied before the Lua string is popped, because the collector may free that string once
    // nothing refers to it.
    std::string path = lua_tostring(L, -1);
    lua_pop(L, 2);
    std::optional<std::string> code = FileUtils::shared()->readFile(path);
    if (!code) {
        lua_pushfstring(L, texts::lua::kModuleUnreadable, path.c_str());
        // An unreadable file counts as not found: `require` notes the text and goes on to its next
        // loader, whereas a compile error (-1) ends the search.
        return 0;
    }
    std::string chunkName = "@" + path;
    if (loadSourceChunk(L, code->data(), code->size(), chunkName.c_str()) == 0) return 1;
    std::string error = lua_tostring(L, -1);
    lua_pop(L, 1);
    lua_pushfstring(L, texts::lua::kModuleLoadError, name, path.c_str(), error.c_str());
    return -1;
}

// `require`'s loader of script files (in place of the interpreter's, which takes precompiled
// chunks too).
int sourceModuleLoader(lua_State* L) {
    const char* name = luaL_checkstring(L, 1);
    if (findSourceModule(L, name) < 0) return lua_error(L);
    return 1;
}

// Replaces slot 2 and leaves slot 1, the preload lookup, so modules in package.preload still come
// before files. The standard libraries must be open already, as they create `package`.
void installSourceModuleLoader(lua_State* L) {
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "loaders");
    lua_pushcfunction(L, sourceModuleLoader);
    lua_rawseti(L, -2, 2);
    lua_pop(L, 2);
}

// Checks the actual type because lua_isnumber also accepts numeric strings: a returned "5" gives 0
// here, not 5.
int resultAsInt(lua_State* L, int index) {
    if (lua_type(L, index) == LUA_TBOOLEAN) return lua_toboolean(L, index) ? 1 : 0;
    return lua_type(L, index) == LUA_TNUMBER ? lua::toInt(L, index) : 0;
}

}  // namespace

int loadSourceChunk(lua_State* L, const char* text, size_t length, const char* chunkName) {
    return luaL_loadbufferx(L, text, length, chunkName, "t");
}

LuaStack::LuaStack() : L_(luaL_newstate()) {
    luaL_openlibs(L_);
    installSourceModuleLoader(L_);
    tolua_open(L_);
}

LuaStack::~LuaStack() {
    lua_close(L_);
}

int LuaStack::callProtected(int argumentCount, int resultCount) {
    // Absolute indexes stay right while values above them change. With a height of 5 and 2
    // arguments the function is at 3; the handler is inserted there and the function moves up to
    // 4.
    int functionIndex = lua_gettop(L_) - argumentCount;
    lua_getfield(L_, LUA_GLOBALSINDEX, texts::lua::kTracebackFunction);
    int handlerIndex = 0;
    if (lua_isfunction(L_, -1)) {
        lua_insert(L_, functionIndex);
        handlerIndex = functionIndex;
    } else {
        lua_pop(L_, 1);
    }
    int status = lua_pcall(L_, argumentCount, resultCount, handlerIndex);
    // When a handler ran, its return value has replaced the original error, so a handler that
    // returns nothing makes logError report a nil value.
    if (status != 0) {
        logError(L_);
        lua_pop(L_, 1);
    }
    // The handler lies below any results, so removing it moves them down to where the function
    // was, as the caller expects.
    if (handlerIndex != 0) lua_remove(L_, handlerIndex);
    return status;
}

int LuaStack::executeString(const std::string& code, const std::string& chunkName) {
    lua::StackGuard guard(L_);
    int status = luaL_loadbuffer(L_, code.data(), code.size(), chunkName.c_str());
    if (status != 0) {
        logError(L_);
        lua_pop(L_, 1);
        return status;
    }
    return callProtected(0, 0);
}

// The first directory added that has the file wins. Absolute paths skip the search, and a path
// found in no directory is left to the file utilities to resolve.
std::string LuaStack::findScriptFile(const std::string& path) const {
    FileUtils* files = FileUtils::shared();
    if (!FileUtils::isAbsolutePath(path)) {
        for (const std::string& directory : searchPaths_) {
            std::string candidate = joinPath(directory, path);
            if (files->fileExists(candidate)) return files->fullPathForFilename(candidate);
        }
    }
    return files->fullPathForFilename(path);
}

int LuaStack::executeScriptFile(const std::string& path) {
    lua::StackGuard guard(L_);
    // This is the table `require` consults. The key is the path as given, not the file found, so
    // two spellings of one file run it twice; an entry of false counts as not loaded.
    lua_getfield(L_, LUA_REGISTRYINDEX, "_LOADED");
    lua_getfield(L_, -1, path.c_str());
    bool loaded = lua_toboolean(L_, -1);
    lua_pop(L_, 1);
    if (loaded) {
        lua_pop(L_, 1);
        return 0;
    }

    std::string file = findScriptFile(path);
    std::optional<std::string> code = FileUtils::shared()->readFile(file);
    if (!code) {
        log(texts::lua::kScriptFileMissing, path.c_str());
        lua_pop(L_, 1);
        return LUA_ERRFILE;
    }
    std::string chunkName = "@" + file;
    int status = loadSourceChunk(L_, code->data(), code->size(), chunkName.c_str());
    if (status != 0) {
        logError(L_);
        // Both the error and the module table are dropped here, while a failed callProtected has
        // already removed its error and leaves just the table.
        lua_pop(L_, 2);
        return status;
    }
    // As `require` does: the chunk gets the module key, and its result (or true) is recorded
    // unless the chunk recorded something itself.
    lua_pushstring(L_, path.c_str());
    status = callProtected(1, 1);
    if (status != 0) {
        lua_pop(L_, 1);
        return status;
    }
    // Exactly one result was asked for, so a chunk that returns nothing shows up as nil. The table
    // is then read again, to keep an entry the chunk stored for itself.
    if (!lua_isnil(L_, -1)) {
        lua_setfield(L_, -2, path.c_str());
    } else {
        lua_pop(L_, 1);
        lua_getfield(L_, -1, path.c_str());
        bool recorded = !lua_isnil(L_, -1);
        lua_pop(L_, 1);
        if (!recorded) {
            lua_pushboolean(L_, 1);
            lua_setfield(L_, -2, path.c_str());
        }
    }
    lua_pop(L_, 1);
    return 0;
}

// Changes searchPaths_ and package.path together, so that both lookups see the same directories.
// With "./?.lua" in place, adding "scripts" gives "./?.lua;scripts/?.lua". Duplicates are compared
// as text, so "scripts/" would still be added after "scripts".
void LuaStack::addSearchPath(const std::string& directory) {
    for (const std::string& known : searchPaths_) {
        if (known == directory) return;
    }
    searchPaths_.push_back(directory);
    lua::StackGuard guard(L_);
    lua_getglobal(L_, "package");
    lua_getfield(L_, -1, "path");
    std::string path = lua_isstring(L_, -1) ? lua_tostring(L_, -1) : "";
    lua_pop(L_, 1);
    if (!path.empty() && path.back() != ';') path += ';';
    path += joinPath(directory, "?.lua");
    lua_pushstring(L_, path.c_str());
    lua_setfield(L_, -2, "path");
    lua_pop(L_, 1);
}

void LuaStack::pushInt(int value) {
    lua_pushinteger(L_, value);
}

void LuaStack::pushFloat(float value) {
    lua_pushnumber(L_, value);
}

void LuaStack::pushBoolean(bool value) {
    lua_pushboolean(L_, value ? 1 : 0);
}

// Passes the length, so zero bytes inside the string are kept.
void LuaStack::pushString(const std::string& value) {
    lua_pushlstring(L_, value.data(), value.size());
}

void LuaStack::pushNil() {
    lua_pushnil(L_);
}

void LuaStack::pushIdentity(Object* object, const char* typeName) {
    lua::pushIdentity(L_, object, typeName);
}

void LuaStack::pushArg(const ScriptArg& arg) {
    struct Pusher {
        LuaStack& stack;
        void operator()(std::monostate) const { stack.pushNil(); }
        void operator()(bool value) const { stack.pushBoolean(value); }
        void operator()(int value) const { stack.pushInt(value); }
        // Pushed directly, since pushFloat would narrow the double to float precision.
        void operator()(double value) const { lua_pushnumber(stack.state(), value); }
        void operator()(const std::string& value) const { stack.pushString(value); }
        void operator()(const ScriptObjectArg& value) const {
            const char* typeName =
                value.typeName.empty() ? scripttype::Object : value.typeName.c_str();
            stack.pushIdentity(value.object, typeName);
        }
    };
    std::visit(Pusher{*this}, arg);
}

int LuaStack::executeFunctionByHandler(int handler, int argumentCount) {
    // The guard expects the arguments to be gone on every way out, including when the handler
    // holds no function.
    lua::StackGuard guard(L_, -argumentCount);
    if (!lua::pushFunctionByReference(L_, handler)) {
        lua_pop(L_, argumentCount);
        return 0;
    }
    // The function was pushed last but must lie below its arguments: with two, "a b f" becomes "f
    // a b".
    lua_insert(L_, -(argumentCount + 1));
    if (callProtected(argumentCount, 1) != 0) return 0;
    int result = resultAsInt(L_, -1);
    lua_pop(L_, 1);
    return result;
}

}  // namespace tern
