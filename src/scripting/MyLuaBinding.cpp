// MyLua for the scripts.
#include "engine/base/Array.h"
#include "engine/base/String.h"
#include "engine/lua/ClassRegistration.h"
#include "engine/lua/ScriptCasts.h"
#include "engine/nodes/Node.h"
#include "engine/nodes/ProgressTimer.h"
#include "engine/script/ScriptTypeNames.h"
#include "scripting/Binding.h"
#include "scripting/LuaBindings.h"
#include "scripting/MyLua.h"
#include "scripting/ShellScriptTypes.h"
#include "scripting/ScriptingTexts.h"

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

// --- the bridge core ---

int lua_MyLua_getInstance(lua_State* L) {
    ArgCheck(L, kShellErrors).classTable(kMyLua).require("getInstance");
    pushPlain(L, MyLua::getInstance(), kMyLua);
    return 1;
}

// "setAnimationDelegate" (2): the object-target form, then the handler-id form, which is tried
// first and falls back to it.
int lua_MyLua_setAnimationDelegate00(lua_State* L) {
    ArgCheck(L, kShellErrors)
        .classTable(kMyLua)
        .object(type::Object)
        .requiredObject(type::Object)
        .require("setAnimationDelegate");
    MyLua::setAnimationDelegate(toObject<tern::Object>(L, 2), toObject<tern::Object>(L, 3));
    return 0;
}

int lua_MyLua_setAnimationDelegate01(lua_State* L) {
    if (!ArgCheck(L, kShellErrors).classTable(kMyLua).object(type::Object).number().end()) {
        return lua_MyLua_setAnimationDelegate00(L);
    }
    MyLua::setAnimationDelegate(toObject<tern::Object>(L, 2), toInt(L, 3));
    return 0;
}

int lua_MyLua_changeObjectToAnimationManager(lua_State* L) {
    ArgCheck(L, kShellErrors)
        .classTable(kMyLua)
        .object(type::Object)
        .require("changeObjectToAnimationManager");
    pushPlain(L, MyLua::changeObjectToAnimationManager(toObject<tern::Object>(L, 2)),
              type::LayoutAnimationManager);
    return 1;
}

int lua_MyLua_getDelegateObject(lua_State* L) {
    ArgCheck(L, kShellErrors).classTable(kMyLua).number().require("getDelegateObject");
    pushIdentity(L, MyLua::getDelegateObject(toInt(L, 2)), type::Object);
    return 1;
}

int lua_MyLua_addNodeIntoMap(lua_State* L) {
    ArgCheck(L, kShellErrors)
        .classTable(kMyLua)
        .string()
        .object(type::Node)
        .require("addNodeIntoMap");
    MyLua::addNodeIntoMap(toCString(L, 2), toObject<tern::Node>(L, 3));
    return 0;
}

// Every element must be a string object; the call is not made otherwise.
int lua_MyLua_callLuaFunction(lua_State* L) {
    ArgCheck args(L, kShellErrors);
    args.classTable(kMyLua).string().string().object(type::Array).require("callLuaFunction");
    auto* array = toObject<tern::Array>(L, 4);
    if (array) {
        for (tern::Object* element : *array) {
            if (dynamic_cast<tern::String*>(element)) continue;
            tolua_Error error{4, 0, texts::scripting::kStringArray};
            return raiseArgumentError(L, "callLuaFunction", &error,
                                      texts::scripting::kArgumentError);
        }
    }
    MyLua::callLuaFunction(L, toCString(L, 2), toCString(L, 3), array);
    return 0;
}

int lua_MyLua_getNodeFromMap(lua_State* L) {
    ArgCheck(L, kShellErrors).classTable(kMyLua).string().require("getNodeFromMap");
    pushPlain(L, MyLua::getNodeFromMap(toCString(L, 2)), type::Node);
    return 1;
}

int lua_MyLua_runAnimationsForSequenceNamedTweenDuration(lua_State* L) {
    ArgCheck(L, kShellErrors)
        .classTable(kMyLua)
        .object(type::Node)
        .string()
        .number()
        .require("runAnimationsForSequenceNamedTweenDuration");
    MyLua::runAnimationsForSequenceNamedTweenDuration(toObject<tern::Node>(L, 2), toCString(L, 3),
                                                      toFloat(L, 4));
    return 0;
}

int lua_MyLua_copyUserData(lua_State* L) {
    ArgCheck(L, kShellErrors).classTable(kMyLua).object(type::Object).require("copyUserData");
    pushPlain(L, toObject<tern::Object>(L, 2), type::Object);
    return 1;
}

// --- the utilities ---

int lua_MyLua_appVersion(lua_State* L) {
    ArgCheck(L, kShellErrors).classTable(kMyLua).require("appVersion");
    push(L, MyLua::appVersion());
    return 1;
}

int lua_MyLua_platform(lua_State* L) {
    ArgCheck(L, kShellErrors).classTable(kMyLua).require("platform");
    push(L, MyLua::platform());
    return 1;
}

int lua_MyLua_random(lua_State* L) {
    ArgCheck(L, kShellErrors).classTable(kMyLua).require("random");
    push(L, MyLua::random());
    return 1;
}

int lua_MyLua_rectx_y_w_h(lua_State* L) {
    ArgCheck(L, kShellErrors)
        .classTable(kMyLua)
        .number()
        .number()
        .number()
        .number()
        .require("rectx_y_w_h");
    push(L, MyLua::rectx_y_w_h(toFloat(L, 2), toFloat(L, 3), toFloat(L, 4), toFloat(L, 5)));
    return 1;
}

int lua_MyLua_cgRectZeroWithSize(lua_State* L) {
    ArgCheck(L, kShellErrors).classTable(kMyLua).value(type::Size).require("cgRectZeroWithSize");
    push(L, MyLua::cgRectZeroWithSize(toValue<tern::Size>(L, 2)));
    return 1;
}

int lua_MyLua_bezier_p1_p2(lua_State* L) {
    ArgCheck(L, kShellErrors)
        .classTable(kMyLua)
        .value(type::Point)
        .value(type::Point)
        .value(type::Point)
        .require("bezier_p1_p2");
    push(L, MyLua::bezier_p1_p2(toValue<tern::Point>(L, 2), toValue<tern::Point>(L, 3),
                                toValue<tern::Point>(L, 4)));
    return 1;
}

int lua_MyLua_createProgressTimerWithSprite(lua_State* L) {
    ArgCheck(L, kShellErrors)
        .classTable(kMyLua)
        .object(type::Node)
        .require("createProgressTimerWithSprite");
    pushPlain(L, MyLua::createProgressTimerWithSprite(toObject<tern::Node>(L, 2)),
              type::ProgressTimer);
    return 1;
}

int lua_MyLua_createRadialProgressTimeWithSprite(lua_State* L) {
    ArgCheck(L, kShellErrors)
        .classTable(kMyLua)
        .object(type::Node)
        .require("createRadialProgressTimeWithSprite");
    pushPlain(L, MyLua::createRadialProgressTimeWithSprite(toObject<tern::Node>(L, 2)),
              type::ProgressTimer);
    return 1;
}

int lua_MyLua_fileExt(lua_State* L) {
    ArgCheck(L, kShellErrors).classTable(kMyLua).string().require("fileExt");
    push(L, MyLua::fileExt(toCString(L, 2)));
    return 1;
}

int lua_MyLua_fileName(lua_State* L) {
    ArgCheck(L, kShellErrors).classTable(kMyLua).string().require("fileName");
    push(L, MyLua::fileName(toCString(L, 2)));
    return 1;
}

// A key with a NUL inside is refused here, where its whole length is still known.
int lua_MyLua_readerStringFromFile(lua_State* L) {
    ArgCheck(L, kShellErrors).classTable(kMyLua).string().require("readerStringFromFile");
    bool whole = MyLua::isKeyFileName(toString(L, 2));
    push(L, whole ? MyLua::readerStringFromFile(toCString(L, 2)) : nullptr);
    return 1;
}

int lua_MyLua_writeStringtoFile_string(lua_State* L) {
    ArgCheck(L, kShellErrors)
        .classTable(kMyLua)
        .string()
        .string()
        .require("writeStringtoFile_string");
    if (MyLua::isKeyFileName(toString(L, 2))) {
        MyLua::writeStringtoFile_string(toCString(L, 2), toCString(L, 3));
    }
    return 0;
}

int lua_MyLua_luaLen(lua_State* L) {
    ArgCheck(L, kShellErrors).classTable(kMyLua).string().require("luaLen");
    push(L, MyLua::luaLen(toCString(L, 2)));
    return 1;
}

int lua_MyLua_getNameListWithKey(lua_State* L) {
    ArgCheck(L, kShellErrors).classTable(kMyLua).string().require("getNameListWithKey");
    pushPlain(L, MyLua::getNameListWithKey(toCString(L, 2)), type::Array);
    return 1;
}

int lua_MyLua_luaSub_from_to(lua_State* L) {
    ArgCheck(L, kShellErrors)
        .classTable(kMyLua)
        .string()
        .number()
        .number()
        .require("luaSub_from_to");
    push(L, MyLua::luaSub_from_to(toCString(L, 2), toInt(L, 3), toInt(L, 4)));
    return 1;
}

}  // namespace

int tolua_MyLua_luabinding_open(lua_State* L) {
    declareTypes(L, {kMyLua, type::Object, type::Node, type::Array, type::LayoutAnimationManager,
                     type::ProgressTimer, type::Point, type::Size, type::Rect, type::BezierConfig});
    registerObjectClass(kMyLua, isObjectOf<MyLua>);
    registerGlobalClass(
        L, kMyLua, type::Object, nullptr,
        {{"getInstance", lua_MyLua_getInstance},
         {"setAnimationDelegate", lua_MyLua_setAnimationDelegate00},
         {"setAnimationDelegate", lua_MyLua_setAnimationDelegate01},
         {"changeObjectToAnimationManager", lua_MyLua_changeObjectToAnimationManager},
         {"getDelegateObject", lua_MyLua_getDelegateObject},
         {"addNodeIntoMap", lua_MyLua_addNodeIntoMap},
         {"callLuaFunction", lua_MyLua_callLuaFunction},
         {"getNodeFromMap", lua_MyLua_getNodeFromMap},
         {"runAnimationsForSequenceNamedTweenDuration",
          lua_MyLua_runAnimationsForSequenceNamedTweenDuration},
         {"copyUserData", lua_MyLua_copyUserData},
         {"appVersion", lua_MyLua_appVersion},
         {"rectx_y_w_h", lua_MyLua_rectx_y_w_h},
         {"cgRectZeroWithSize", lua_MyLua_cgRectZeroWithSize},
         {"platform", lua_MyLua_platform},
         {"createProgressTimerWithSprite", lua_MyLua_createProgressTimerWithSprite},
         {"createRadialProgressTimeWithSprite", lua_MyLua_createRadialProgressTimeWithSprite},
         {"fileExt", lua_MyLua_fileExt},
         {"fileName", lua_MyLua_fileName},
         {"readerStringFromFile", lua_MyLua_readerStringFromFile},
         {"writeStringtoFile_string", lua_MyLua_writeStringtoFile_string},
         {"bezier_p1_p2", lua_MyLua_bezier_p1_p2},
         {"random", lua_MyLua_random},
         {"luaLen", lua_MyLua_luaLen},
         {"getNameListWithKey", lua_MyLua_getNameListWithKey},
         {"luaSub_from_to", lua_MyLua_luaSub_from_to},
         {"import", lua_MyLua_import},
         {"loadLua", lua_MyLua_loadLua},
         {"restart", lua_MyLua_restart}});
    openMyLuaDeviceFunctions(L);
    return 1;
}

int luaopen_MyLua_luabinding(lua_State* L) {
    return tolua_MyLua_luabinding_open(L);
}
