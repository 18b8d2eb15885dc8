// The device functions of MyLua for the scripts, class functions like the rest of MyLua.
#include "engine/lua/ClassRegistration.h"
#include "scripting/Binding.h"
#include "scripting/LuaBindings.h"
#include "scripting/MyLua.h"
#include "scripting/ShellScriptTypes.h"

namespace {

using namespace tern::lua;
constexpr const char* kMyLua = shelltype::MyLua;

int lua_MyLua_uniqueInstallationIdentifier(lua_State* L) {
    ArgCheck(L, kShellErrors).classTable(kMyLua).require("uniqueInstallationIdentifier");
    push(L, MyLua::uniqueInstallationIdentifier());
    return 1;
}

int lua_MyLua_wkaddr(lua_State* L) {
    ArgCheck(L, kShellErrors).classTable(kMyLua).require("wkaddr");
    push(L, MyLua::wkaddr());
    return 1;
}

int lua_MyLua_deviceToken(lua_State* L) {
    ArgCheck(L, kShellErrors).classTable(kMyLua).require("deviceToken");
    push(L, MyLua::deviceToken());
    return 1;
}

int lua_MyLua_callWebView(lua_State* L) {
    ArgCheck(L, kShellErrors)
        .classTable(kMyLua)
        .string()
        .number()
        .number()
        .number()
        .number()
        .require("callWebView");
    MyLua::callWebView(toCString(L, 2), toInt(L, 3), toInt(L, 4), toInt(L, 5), toInt(L, 6));
    return 0;
}

int lua_MyLua_removeWebView(lua_State* L) {
    ArgCheck(L, kShellErrors).classTable(kMyLua).require("removeWebView");
    MyLua::removeWebView();
    return 0;
}

int lua_MyLua_openURL(lua_State* L) {
    ArgCheck(L, kShellErrors).classTable(kMyLua).string().require("openURL");
    MyLua::openURL(toCString(L, 2));
    return 0;
}

int lua_MyLua_callEditView(lua_State* L) {
    ArgCheck(L, kShellErrors).classTable(kMyLua).number().number().require("callEditView");
    MyLua::callEditView(toInt(L, 2), toInt(L, 3));
    return 0;
}

int lua_MyLua_removeEditView(lua_State* L) {
    ArgCheck(L, kShellErrors).classTable(kMyLua).require("removeEditView");
    MyLua::removeEditView();
    return 0;
}

int lua_MyLua_getEditText(lua_State* L) {
    ArgCheck(L, kShellErrors).classTable(kMyLua).require("getEditText");
    push(L, MyLua::getEditText());
    return 1;
}

int lua_MyLua_setEditText(lua_State* L) {
    ArgCheck(L, kShellErrors).classTable(kMyLua).string().require("setEditText");
    MyLua::setEditText(toCString(L, 2));
    return 0;
}

int lua_MyLua_setEditHint(lua_State* L) {
    ArgCheck(L, kShellErrors).classTable(kMyLua).string().require("setEditHint");
    MyLua::setEditHint(toCString(L, 2));
    return 0;
}

}  // namespace

void openMyLuaDeviceFunctions(lua_State* L) {
    extendGlobalClass(L, kMyLua,
                      {{"deviceToken", lua_MyLua_deviceToken},
                       {"uniqueInstallationIdentifier", lua_MyLua_uniqueInstallationIdentifier},
                       {"callWebView", lua_MyLua_callWebView},
                       {"removeWebView", lua_MyLua_removeWebView},
                       {"wkaddr", lua_MyLua_wkaddr},
                       {"openURL", lua_MyLua_openURL},
                       {"callEditView", lua_MyLua_callEditView},
                       {"removeEditView", lua_MyLua_removeEditView},
                       {"getEditText", lua_MyLua_getEditText},
                       {"setEditText", lua_MyLua_setEditText},
                       {"setEditHint", lua_MyLua_setEditHint}});
}
