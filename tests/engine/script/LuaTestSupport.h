// Fixture for tests of the script support: the default engine's stack and state, and reads of
// script globals.
#pragma once

#include <gtest/gtest.h>

#include <lua.hpp>
#include <string>

#include "engine/script/LuaEngine.h"
#include "engine/script/LuaFunctionRefs.h"

namespace tern {

class LuaTest : public ::testing::Test {
  protected:
    LuaEngine* engine = LuaEngine::defaultEngine();
    LuaStack* stack = engine->stack();
    lua_State* L = engine->state();

    void run(const std::string& code) { ASSERT_EQ(stack->executeString(code), 0) << code; }

    double globalNumber(const char* name) {
        lua_getglobal(L, name);
        double value = lua_tonumber(L, -1);
        lua_pop(L, 1);
        return value;
    }
    std::string globalString(const char* name) {
        lua_getglobal(L, name);
        const char* text = lua_tostring(L, -1);
        std::string value = text ? text : "(not a string)";
        lua_pop(L, 1);
        return value;
    }
    bool globalTrue(const char* name) {
        lua_getglobal(L, name);
        bool value = lua_toboolean(L, -1);
        lua_pop(L, 1);
        return value;
    }
    // References the global function `name` in the function-reference table.
    int referenceGlobal(const char* name) {
        lua_getglobal(L, name);
        int reference = lua::referenceFunction(L, -1);
        lua_pop(L, 1);
        return reference;
    }
    void collectGarbage() { lua_gc(L, LUA_GCCOLLECT, 0), lua_gc(L, LUA_GCCOLLECT, 0); }
};

}  // namespace tern
