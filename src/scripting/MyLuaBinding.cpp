// MyLua for the scripts.
#include "engine/base/Array.h"
#include "engine/base/String.h"
#include "engine/scene/Node.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/script/ScriptTypeNames.h"
#include "scripting/Binding.h"
#include "scripting/LuaBindings.h"
#include "scripting/MyLua.h"
#include "scripting/ScriptingTexts.h"

namespace {

using namespace tern::lua;
namespace type = tern::scripttype;
// The type name that the hand-written functions below expect of argument 1, the class table.
constexpr const char* kMyLua = shelltype::MyLua;

// --- the bridge core ---

// "setAnimationDelegate" (2): the object-target form, then the handler-id form, which is tried
// first and falls back to it.
int lua_MyLua_setAnimationDelegate00(lua_State* L) {
    // The class table takes index 1, so the script's own arguments start at 2: the manager, then
    // the target. This is the last form tried for the name, with no further overload to fall back
    // on.
    ArgCheck(L, kShellErrors)
        .classTable(kMyLua)
        .object(type::Object)
        .requiredObject(type::Object)
        .require("setAnimationDelegate");
    MyLua::setAnimationDelegate(toObject<tern::Object>(L, 2), toObject<tern::Object>(L, 3));
    return 0;
}

// Every element must be a string object; the call is not made otherwise.
int lua_MyLua_callLuaFunction(lua_State* L) {
    ArgCheck args(L, kShellErrors);
    args.classTable(kMyLua).string().string().object(type::Array).require("callLuaFunction");
    auto* array = toObject<tern::Array>(L, 4);
    // A null array skips the check and results in a call without arguments.
    if (array) {
        // The whole array is checked before the call, so a bad element at the end still keeps the
        // script function from running. With a string followed by a node, the node fails the cast
        // and the error is raised at once.
        for (tern::Object* element : *array) {
            if (dynamic_cast<tern::String*>(element)) continue;
            // Index 4 is the stack position of the array itself, so the error points at the
            // argument and not at the element within it.
            tolua_Error error{4, 0, texts::scripting::kStringArray};
            return raiseArgumentError(L, "callLuaFunction", &error,
                                      texts::scripting::kArgumentError);
        }
    }
    // The callback runs on the calling state L, which may be a coroutine, and not on the engine's
    // main state. An error in it unwinds through this function to the script that made the call.
    MyLua::callLuaFunction(L, toCString(L, 2), toCString(L, 3), array);
    return 0;
}

// Pushes the very object it received, typed as a plain Object; no copy is made here.
int lua_MyLua_copyUserData(lua_State* L) {
    ArgCheck(L, kShellErrors).classTable(kMyLua).object(type::Object).require("copyUserData");
    pushPlain(L, toObject<tern::Object>(L, 2), type::Object);
    return 1;
}

// --- the utilities ---

// A key with a NUL inside is refused here, where its whole length is still known.
int lua_MyLua_readerStringFromFile(lua_State* L) {
    ArgCheck(L, kShellErrors).classTable(kMyLua).string().require("readerStringFromFile");
    // The check needs the full Lua string: for "a\0b" it sees three bytes and refuses the key,
    // while the C string used for reading would end after "a" and pass as a plain file name.
    bool whole = MyLua::isKeyFileName(toString(L, 2));
    // A refused key gives the same null as a value that cannot be read, so a script cannot tell
    // the two apart by the result.
    push(L, whole ? MyLua::readerStringFromFile(toCString(L, 2)) : nullptr);
    return 1;
}

int lua_MyLua_writeStringtoFile_string(lua_State* L) {
    ArgCheck(L, kShellErrors)
        .classTable(kMyLua)
        .string()
        .string()
        .require("writeStringtoFile_string");
    // A refused key leaves the stored values untouched and raises no script error; the log line is
    // the only sign. The value is passed as a C string, so it ends at its first NUL.
    if (MyLua::isKeyFileName(toString(L, 2))) {
        MyLua::writeStringtoFile_string(toCString(L, 2), toCString(L, 3));
    }
    return 0;
}

}  // namespace

// Builds the scripts' MyLua class in order: the types, the class with its functions, then the
// device functions. An entry made by shellClassFunction wraps the C++ method directly; the
// hand-written ones add checks or need the calling state.
int tolua_MyLua_luabinding_open(lua_State* L) {
    using SetDelegateHandler = void (*)(tern::Object*, int);
    // These are the types that the functions below take or return, declared before the entries
    // that use them.
    declareTypes(L, {type::Object, type::Node, type::Array, type::LayoutAnimationManager,
                     type::ProgressTimer, type::Point, type::Size, type::Rect, type::BezierConfig});
    // The name setAnimationDelegate is listed twice. The cast picks the C++ overload taking an
    // int, and that entry names the object form as its fallback: a call with handler 7 stays in
    // it, while a call with a node as target moves on to the object form.
    registerGlobalClass<MyLua>(
        L, nullptr,
        {{"getInstance", shellClassFunction<MyLua, &MyLua::getInstance>},
         {"setAnimationDelegate", lua_MyLua_setAnimationDelegate00},
         {"setAnimationDelegate",
          shellClassFunction<MyLua, static_cast<SetDelegateHandler>(&MyLua::setAnimationDelegate),
                             Pushed::plain, lua_MyLua_setAnimationDelegate00>},
         {"changeObjectToAnimationManager",
          shellClassFunction<MyLua, &MyLua::changeObjectToAnimationManager>},
         {"getDelegateObject",
          shellClassFunction<MyLua, &MyLua::getDelegateObject, Pushed::identity>},
         {"addNodeIntoMap", shellClassFunction<MyLua, &MyLua::addNodeIntoMap>},
         {"callLuaFunction", lua_MyLua_callLuaFunction},
         {"getNodeFromMap", shellClassFunction<MyLua, &MyLua::getNodeFromMap>},
         {"runAnimationsForSequenceNamedTweenDuration",
          shellClassFunction<MyLua, &MyLua::runAnimationsForSequenceNamedTweenDuration>},
         {"copyUserData", lua_MyLua_copyUserData},
         {"appVersion", shellClassFunction<MyLua, &MyLua::appVersion>},
         {"rectx_y_w_h", shellClassFunction<MyLua, &MyLua::rectx_y_w_h>},
         {"cgRectZeroWithSize", shellClassFunction<MyLua, &MyLua::cgRectZeroWithSize>},
         {"platform", shellClassFunction<MyLua, &MyLua::platform>},
         {"createProgressTimerWithSprite",
          shellClassFunction<MyLua, &MyLua::createProgressTimerWithSprite>},
         {"createRadialProgressTimeWithSprite",
          shellClassFunction<MyLua, &MyLua::createRadialProgressTimeWithSprite>},
         {"fileExt", shellClassFunction<MyLua, &MyLua::fileExt>},
         {"fileName", shellClassFunction<MyLua, &MyLua::fileName>},
         {"readerStringFromFile", lua_MyLua_readerStringFromFile},
         {"writeStringtoFile_string", lua_MyLua_writeStringtoFile_string},
         {"bezier_p1_p2", shellClassFunction<MyLua, &MyLua::bezier_p1_p2>},
         {"random", shellClassFunction<MyLua, &MyLua::random>},
         {"luaLen", shellClassFunction<MyLua, &MyLua::luaLen>},
         {"getNameListWithKey", shellClassFunction<MyLua, &MyLua::getNameListWithKey>},
         {"luaSub_from_to", shellClassFunction<MyLua, &MyLua::luaSub_from_to>},
         {"import", shellClassFunction<MyLua, &MyLua::import>},
         {"loadLua", shellClassFunction<MyLua, &MyLua::loadLua>},
         {"restart", shellClassFunction<MyLua, &MyLua::restart>}});
    // The device functions are not in the list above; this separate call adds them once the class
    // is registered.
    openMyLuaDeviceFunctions(L);
    return 1;
}

// Has the luaopen_ prefix that Lua's require looks for in a C library, and does the same
// registration.
int luaopen_MyLua_luabinding(lua_State* L) {
    return tolua_MyLua_luabinding_open(L);
}
