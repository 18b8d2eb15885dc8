// "fs": what scripts ask of the file system: existence, directories and their entries.
#include <algorithm>
#include <filesystem>
#include <lua.hpp>
#include <string>
#include <system_error>
#include <vector>

#include "engine/packages/ScriptPackages.h"

namespace tern::lua {

namespace {

namespace filesystem = std::filesystem;

// fs.exists(path) -> true when anything is there.
int exists(lua_State* L) {
    std::error_code error;
    lua_pushboolean(L, filesystem::exists(luaL_checkstring(L, 1), error));
    return 1;
}

// fs.isDirectory(path)
int isDirectory(lua_State* L) {
    std::error_code error;
    lua_pushboolean(L, filesystem::is_directory(luaL_checkstring(L, 1), error));
    return 1;
}

// fs.makeDirectory(path) -> true when the directory exists afterwards (parents are made too),
// or nil and the system's message.
int makeDirectory(lua_State* L) {
    const char* path = luaL_checkstring(L, 1);
    std::string message;
    {
        std::error_code error;
        filesystem::create_directories(path, error);
        if (error && !filesystem::is_directory(path)) message = error.message();
    }
    if (!message.empty()) {
        lua_pushnil(L);
        lua_pushlstring(L, message.data(), message.size());
        return 2;
    }
    lua_pushboolean(L, 1);
    return 1;
}

// fs.list(path) -> the names in the directory, sorted, as a script array; or nil and a message.
int list(lua_State* L) {
    const char* path = luaL_checkstring(L, 1);
    std::vector<std::string> names;
    std::string message;
    {
        std::error_code error;
        for (filesystem::directory_iterator entry(path, error), end; !error && entry != end;
             entry.increment(error)) {
            names.push_back(entry->path().filename().string());
        }
        if (error) message = error.message();
    }
    if (!message.empty()) {
        lua_pushnil(L);
        lua_pushlstring(L, message.data(), message.size());
        return 2;
    }
    std::sort(names.begin(), names.end());
    lua_createtable(L, static_cast<int>(names.size()), 0);
    for (size_t i = 0; i < names.size(); ++i) {
        lua_pushlstring(L, names[i].data(), names[i].size());
        lua_rawseti(L, -2, static_cast<int>(i + 1));
    }
    return 1;
}

}  // namespace

int openFileSystemPackage(lua_State* L) {
    const luaL_Reg functions[] = {{"exists", exists},
                                  {"isDirectory", isDirectory},
                                  {"makeDirectory", makeDirectory},
                                  {"list", list},
                                  {nullptr, nullptr}};
    lua_newtable(L);
    luaL_register(L, nullptr, functions);
    return 1;
}

}  // namespace tern::lua
