// The script packages that come with the engine, opened at launch in this order:
//   1. openScriptExtensions: preload entries (loaded by `require`) for "json", "zlib", "socket",
//      "mime" and "fs";
//   2. openExtraBindings: the tables tern.crypto, tern.native and tern.network.
// docs/script-packages.md gives their functions.
#pragma once

struct lua_State;

namespace tern::lua {

void openScriptExtensions(lua_State* L);
void openExtraBindings(lua_State* L);

// The preload entries, one per package (each returns its table).
int openJsonPackage(lua_State* L);
int openZlibPackage(lua_State* L);
int openSocketPackage(lua_State* L);
int openMimePackage(lua_State* L);
int openFileSystemPackage(lua_State* L);

}  // namespace tern::lua
