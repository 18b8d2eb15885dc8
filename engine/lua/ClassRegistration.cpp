#include "engine/lua/ClassRegistration.h"

#include "engine/lua/LuaStackGuard.h"
#include "engine/script/ScriptTypeNames.h"

namespace tern::lua {

namespace {

// Runs `body` with the engine module open as the current module.
template <typename Body>
void inEngineModule(lua_State* L, Body body) {
    tolua_module(L, nullptr, 0);
    tolua_beginmodule(L, nullptr);
    tolua_module(L, scripttype::Module, 0);
    tolua_beginmodule(L, scripttype::Module);
    body();
    tolua_endmodule(L);
    tolua_endmodule(L);
}

// Registers each function as a closure that carries its qualified script name (see boundName).
void registerFunctions(lua_State* L, const char* owner,
                       std::initializer_list<BoundFunction> functions) {
    for (const BoundFunction& bound : functions) {
        lua_pushstring(L, bound.name);
        lua_pushfstring(L, "%s.%s", owner, bound.name);
        lua_pushcclosure(L, bound.function, 1);
        lua_rawset(L, -3);
    }
}

}  // namespace

void declareTypes(lua_State* L, std::initializer_list<const char*> typeNames) {
    for (const char* typeName : typeNames) tolua_usertype(L, typeName);
}

void registerClass(lua_State* L, const char* scriptName, const char* typeName, const char* base,
                   lua_CFunction collector, std::initializer_list<BoundFunction> functions,
                   std::initializer_list<BoundVariable> variables) {
    StackGuard guard(L);
    inEngineModule(L, [&] {
        tolua_cclass(L, scriptName, typeName, base, collector);
        tolua_beginmodule(L, scriptName);
        registerFunctions(L, typeName, functions);
        for (const BoundVariable& bound : variables) {
            tolua_variable(L, bound.name, bound.get, bound.set);
        }
        tolua_endmodule(L);
    });
}

void registerModuleFunctions(lua_State* L, std::initializer_list<BoundFunction> functions) {
    StackGuard guard(L);
    inEngineModule(L, [&] { registerFunctions(L, scripttype::Module, functions); });
}

}  // namespace tern::lua
