// LuaEventHandler, LuaCallFuncInterval and the event constants for the scripts. Their functions
// arrive as script functions and are kept by reference.
#include <lua.hpp>

#include "engine/lua/ClassRegistration.h"
#include "engine/lua/LuaFunctionRefs.h"
#include "scripting/Binding.h"
#include "scripting/LuaBindings.h"
#include "scripting/LuaCallFuncInterval.h"
#include "scripting/LuaEventHandler.h"
#include "scripting/ScriptingTexts.h"

namespace {

using namespace tern::lua;
constexpr const char* kLuaEventHandler = shelltype::LuaEventHandler;
constexpr const char* kLuaCallFuncInterval = shelltype::LuaCallFuncInterval;

// LuaEventHandler:create([fn]): anything but a function makes a handler that ignores events.
int lua_LuaEventHandler_create(lua_State* L) {
    LuaEventHandler* handler = LuaEventHandler::create();
    // Index 1 is the class table of the colon call, so the function is at 2. A missing argument
    // fails this test too, and the handler then stays at 0, without a function.
    if (lua_isfunction(L, 2)) handler->handle(referenceFunction(L, 2), false, 0, false);
    pushPlain(L, handler, kLuaEventHandler);
    return 1;
}

int lua_LuaEventHandler_createAppHandler(lua_State* L) {
    // The check comes before the reference is made, so a wrong argument raises its error without
    // leaving a reference behind or touching the handler already in place.
    ArgCheck(L, kShellErrors)
        .classTable(kLuaEventHandler)
        .function()
        .require(texts::scripting::kCreateAppHandlerName);
    pushPlain(L, LuaEventHandler::createAppHandler(referenceFunction(L, 2)), kLuaEventHandler);
    return 1;
}

int lua_LuaCallFuncInterval_create(lua_State* L) {
    ArgCheck(L, kShellErrors)
        .classTable(kLuaCallFuncInterval)
        .number()
        .function()
        .require(texts::scripting::kCallFuncIntervalCreateName);
    // The duration is at 2 and the function at 3, after the class table. The action takes over the
    // new reference and lets it go when destroyed, so nothing is released here.
    pushPlain(L, LuaCallFuncInterval::create(toFloat(L, 2), referenceFunction(L, 3)),
              kLuaCallFuncInterval);
    return 1;
}

void registerEventConstants(lua_State* L) {
    // The names are what scripts write, so a new LuaEvents value needs its own row here to become
    // visible to them.
    const struct {
        const char* name;
        LuaEvents value;
    } constants[] = {{"kLuaEventKeyBack", kLuaEventKeyBack},
                     {"kLuaEventKeyMenu", kLuaEventKeyMenu},
                     {"kLuaEventAppEnterBackground", kLuaEventAppEnterBackground},
                     {"kLuaEventAppEnterForeground", kLuaEventAppEnterForeground}};
    for (const auto& constant : constants) {
        lua_pushinteger(L, constant.value);
        // Sets a global and pops the number, so the stack is level after each round.
        lua_setfield(L, LUA_GLOBALSINDEX, constant.name);
    }
}

}  // namespace

// Registers both classes and then the constants, so a single open call gives scripts the handler
// and the event numbers it reports.
int tolua_LuaEventHandler_luabinding_open(lua_State* L) {
    registerGlobalClass<LuaEventHandler>(
        L, nullptr,
        {{"create", lua_LuaEventHandler_create},
         {"createAppHandler", lua_LuaEventHandler_createAppHandler}});
    registerGlobalClass<LuaCallFuncInterval>(L, nullptr,
                                             {{"create", lua_LuaCallFuncInterval_create}});
    registerEventConstants(L);
    return 1;
}

int luaopen_LuaEventHandler_luabinding(lua_State* L) {
    return tolua_LuaEventHandler_luabinding_open(L);
}
