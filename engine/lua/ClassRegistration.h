// Registration of classes for scripts, shared by the engine's bindings and the shell's. Every
// function is registered as a closure that carries the name its errors report (see boundName): the
// qualified name in the engine module ("tern.Node.addChild"), the bare name in the root module
// ("send"), and for an alias the name it aliases. A name registered twice keeps the later function
// (overloads register their forms in order).
#pragma once

#include <tolua++.h>

#include <initializer_list>
#include <type_traits>

#include "engine/lua/ScriptCasts.h"
#include "engine/lua/ScriptTypes.h"

namespace tern::lua {

struct BoundFunction {
    const char* name;
    lua_CFunction function;
    const char* aliasOf = nullptr;  // the first name of the same function, which errors report
};

struct BoundVariable {
    const char* name;
    lua_CFunction get;
    lua_CFunction set;  // null: read-only
};

// Declares type names for tolua++ (each class, its base, and types its functions check or push).
void declareTypes(lua_State* L, std::initializer_list<const char*> typeNames);

// Registers a class inside the engine module: script name, type name, base type name ("" for
// none), collector (null for none), its functions and variables.
void registerClass(lua_State* L, const char* scriptName, const char* typeName, const char* base,
                   lua_CFunction collector, std::initializer_list<BoundFunction> functions,
                   std::initializer_list<BoundVariable> variables = {});

// Registers engine class T inside the engine module from its row: script name, type name, base.
template <typename T>
void registerClass(lua_State* L, lua_CFunction collector,
                   std::initializer_list<BoundFunction> functions,
                   std::initializer_list<BoundVariable> variables = {}) {
    registerClass(L, scriptName<T>(), ScriptType<T>::name, scriptBaseName<T>(), collector,
                  functions, variables);
}

// Registers a class in the root module under its type name ("MyLua"), as the shell's classes are.
void registerGlobalClass(lua_State* L, const char* typeName, const char* base,
                         lua_CFunction collector, std::initializer_list<BoundFunction> functions,
                         std::initializer_list<BoundVariable> variables = {});

// Registers class T in the root module from its row (ScriptClass): declares its type and its
// base's, registers the cast test of an engine object class, then the class under its name and
// base.
template <typename T>
void registerGlobalClass(lua_State* L, lua_CFunction collector,
                         std::initializer_list<BoundFunction> functions,
                         std::initializer_list<BoundVariable> variables = {}) {
    constexpr const char* base = scriptBaseName<T>();
    declareTypes(L, {ScriptType<T>::name});
    if constexpr (*base != '\0') declareTypes(L, {base});
    if constexpr (std::is_base_of_v<Object, T>) registerObjectClasses<T>();
    registerGlobalClass(L, ScriptType<T>::name, base, collector, functions, variables);
}

// Adds functions to a class registered before in the root module, by its type name ("MyLua").
void extendGlobalClass(lua_State* L, const char* typeName,
                       std::initializer_list<BoundFunction> functions);

// Adds functions to a class registered before in the engine module, by its script name ("Node").
void extendClass(lua_State* L, const char* scriptName,
                 std::initializer_list<BoundFunction> functions);

// Registers functions directly in the engine module (constructors of values, helpers).
void registerModuleFunctions(lua_State* L, std::initializer_list<BoundFunction> functions);

}  // namespace tern::lua
