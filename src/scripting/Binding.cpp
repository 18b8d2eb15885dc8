/*
 * Wraps the tolua++ calls behind a class binding: raising errors, reading arguments, pushing
 * results and filling class tables. declareTypes has to run before registerClass, which links
 * metatables that must already exist. extendEngineClass instead adds functions to a class table
 * already present in the engine's module.
 */
#include "scripting/Binding.h"

#include "engine/lua/LuaFunctionRefs.h"
#include "engine/script/ScriptTypeNames.h"
#include "scripting/ScriptingTexts.h"

namespace binding {

int argumentError(lua_State* L, Arguments& args, const char* function) {
    return tern::lua::raiseArgumentError(L, function, args.error(), scriptingtext::kArgumentError);
}

// luaL_error jumps out and does not return; the int result only lets a wrapper end with a return
// of this call.
int invalidSelf(lua_State* L, const char* function) {
    return luaL_error(L, scriptingtext::kInvalidSelf, function);
}

const char* toString(lua_State* L, int index) {
    return tolua_tostring(L, index, nullptr);
}

int toFunctionReference(lua_State* L, int index) {
    return tern::lua::referenceFunction(L, index);
}

void pushObject(lua_State* L, void* object, const char* type) {
    tolua_pushusertype(L, object, type);
}

void pushString(lua_State* L, const char* text) {
    tolua_pushstring(L, text);
}

// Marks the value on top of the stack, so call it straight after the push, before anything else
// lands there.
void giveToCollector(lua_State* L) {
    tolua_register_gc(L, lua_gettop(L));
}

void declareTypes(lua_State* L, std::initializer_list<const char*> types) {
    tolua_open(L);
    for (const char* type : types) tolua_usertype(L, type);
}

void registerClass(lua_State* L, const char* name, const char* base, lua_CFunction collector,
                   std::initializer_list<Function> functions) {
    tolua_module(L, nullptr, 0);
    tolua_beginmodule(L, nullptr);
    tolua_cclass(L, name, name, base, collector);
    // An open beginmodule keeps its table on the stack until its endmodule, so the two must pair
    // up: two here, three in extendEngineClass.
    tolua_beginmodule(L, name);
    for (const Function& function : functions) tolua_function(L, function.name, function.wrapper);
    tolua_endmodule(L);
    tolua_endmodule(L);
}

void extendEngineClass(lua_State* L, const char* scriptName,
                       std::initializer_list<Function> functions) {
    tolua_module(L, nullptr, 0);
    tolua_beginmodule(L, nullptr);
    tolua_beginmodule(L, tern::scripttype::Module);
    tolua_beginmodule(L, scriptName);
    for (const Function& function : functions) tolua_function(L, function.name, function.wrapper);
    tolua_endmodule(L);
    tolua_endmodule(L);
    tolua_endmodule(L);
}

}  // namespace binding
