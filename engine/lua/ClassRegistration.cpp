#include "engine/lua/ClassRegistration.h"

#include <string>

#include "engine/lua/LuaStackGuard.h"
#include "engine/script/ScriptTypeNames.h"

namespace tern::lua {

namespace {

// Runs `body` with the root module open as the current module, and inside it the engine module
// when `inEngine` is set.
template <typename Body>
void inModule(lua_State* L, bool inEngine, Body body) {
    tolua_module(L, nullptr, 0);
    tolua_beginmodule(L, nullptr);
    if (inEngine) {
        tolua_module(L, scripttype::Module, 0);
        tolua_beginmodule(L, scripttype::Module);
    }
    body();
    if (inEngine) tolua_endmodule(L);
    tolua_endmodule(L);
}

// `owner` qualifies the names that errors report; null leaves them bare.
void registerFunctions(lua_State* L, const char* owner,
                       std::initializer_list<BoundFunction> functions) {
    for (const BoundFunction& bound : functions) {
        const char* reported = bound.aliasOf ? bound.aliasOf : bound.name;
        lua_pushstring(L, bound.name);
        if (owner) {
            lua_pushfstring(L, "%s.%s", owner, reported);
        } else {
            lua_pushstring(L, reported);
        }
        lua_pushcclosure(L, bound.function, 1);
        lua_rawset(L, -3);
    }
}

// The collector of a class registered without one. tolua++ would free() the pointer of a value
// handed to its collector (tolua.takeownership); objects here are deleted, and engine objects die
// by their reference count, so such a value is let go and its object left alone.
int ignoreCollection(lua_State*) {
    return 0;
}

void registerClassIn(lua_State* L, bool inEngine, const char* scriptName, const char* typeName,
                     const char* base, lua_CFunction collector,
                     std::initializer_list<BoundFunction> functions,
                     std::initializer_list<BoundVariable> variables) {
    StackGuard guard(L);
    inModule(L, inEngine, [&] {
        tolua_cclass(L, scriptName, typeName, base, collector ? collector : ignoreCollection);
        tolua_beginmodule(L, scriptName);
        registerFunctions(L, inEngine ? typeName : nullptr, functions);
        for (const BoundVariable& bound : variables) {
            tolua_variable(L, bound.name, bound.get, bound.set);
        }
        tolua_endmodule(L);
    });
}

}  // namespace

void declareTypes(lua_State* L, std::initializer_list<const char*> typeNames) {
    for (const char* typeName : typeNames) tolua_usertype(L, typeName);
}

void registerClass(lua_State* L, const char* scriptName, const char* typeName, const char* base,
                   lua_CFunction collector, std::initializer_list<BoundFunction> functions,
                   std::initializer_list<BoundVariable> variables) {
    registerClassIn(L, true, scriptName, typeName, base, collector, functions, variables);
}

void registerGlobalClass(lua_State* L, const char* typeName, const char* base,
                         lua_CFunction collector, std::initializer_list<BoundFunction> functions,
                         std::initializer_list<BoundVariable> variables) {
    registerClassIn(L, false, typeName, typeName, base, collector, functions, variables);
}

void extendClass(lua_State* L, const char* scriptName,
                 std::initializer_list<BoundFunction> functions) {
    StackGuard guard(L);
    inModule(L, true, [&] {
        tolua_beginmodule(L, scriptName);
        registerFunctions(L, (std::string(scripttype::Module) + "." + scriptName).c_str(),
                          functions);
        tolua_endmodule(L);
    });
}

void extendGlobalClass(lua_State* L, const char* typeName,
                       std::initializer_list<BoundFunction> functions) {
    StackGuard guard(L);
    inModule(L, false, [&] {
        tolua_beginmodule(L, typeName);
        registerFunctions(L, nullptr, functions);
        tolua_endmodule(L);
    });
}

void registerModuleFunctions(lua_State* L, std::initializer_list<BoundFunction> functions) {
    StackGuard guard(L);
    inModule(L, true, [&] { registerFunctions(L, scripttype::Module, functions); });
}

}  // namespace tern::lua
