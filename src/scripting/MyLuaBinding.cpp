// MyLua for the scripts.
#include "engine/lua/ClassRegistration.h"
#include "engine/script/ScriptTypeNames.h"
#include "scripting/Binding.h"
#include "scripting/LuaBindings.h"
#include "scripting/MyLua.h"
#include "scripting/ScriptTypes.h"

namespace {

using namespace tern::lua;
namespace type = tern::scripttype;
constexpr const char* kMyLua = shelltype::MyLua;

int lua_MyLua_import(lua_State* L) {
    ArgCheck(L, kShellErrors).classTable(kMyLua).string().require("import");
    MyLua::import(toCString(L, 2));
    return 0;
}

int lua_MyLua_loadLua(lua_State* L) {
    ArgCheck(L, kShellErrors).classTable(kMyLua).string().require("loadLua");
    MyLua::loadLua(toCString(L, 2));
    return 0;
}

int lua_MyLua_restart(lua_State* L) {
    ArgCheck(L, kShellErrors).classTable(kMyLua).require("restart");
    MyLua::restart();
    return 0;
}

}  // namespace

int tolua_MyLua_luabinding_open(lua_State* L) {
    declareTypes(L, {kMyLua, type::Object});
    registerGlobalClass(L, kMyLua, type::Object, nullptr,
                        {{"import", lua_MyLua_import},
                         {"loadLua", lua_MyLua_loadLua},
                         {"restart", lua_MyLua_restart}});
    openMyLuaDeviceFunctions(L);
    return 1;
}

int luaopen_MyLua_luabinding(lua_State* L) {
    return tolua_MyLua_luabinding_open(L);
}
