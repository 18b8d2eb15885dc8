// Fixture for tests that run scripts: the default engine's stack and state, running chunks, and
// reads of script globals.
#pragma once

#include <gtest/gtest.h>
#include <tolua++.h>

#include <initializer_list>
#include <lua.hpp>
#include <string>

#include "engine/bindings/EngineBindings.h"
#include "engine/lua/LuaEngine.h"
#include "engine/lua/LuaFunctionRefs.h"
#include "engine/lua/LuaObjectPush.h"

namespace testing_support {

class LuaTest : public ::testing::Test {
  protected:
    tern::LuaEngine* engine = tern::LuaEngine::defaultEngine();
    tern::LuaStack* stack = engine->stack();
    lua_State* L = engine->state();

    LuaTest() { tern::lua::openEngineBindings(L); }

    void run(const std::string& code) { ASSERT_EQ(stack->executeString(code), 0) << code; }

    // The error a chunk raises without its place ("chunk:1: "), or "" when it runs through.
    std::string errorOf(const std::string& code) {
        int top = lua_gettop(L);
        std::string error;
        if (luaL_loadbuffer(L, code.data(), code.size(), "=chunk") != 0 ||
            lua_pcall(L, 0, 0, 0) != 0) {
            error = lua_tostring(L, -1);
        }
        lua_settop(L, top);
        const std::string place = "chunk:1: ";
        return error.compare(0, place.size(), place) == 0 ? error.substr(place.size()) : error;
    }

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
        int reference = tern::lua::referenceFunction(L, -1);
        lua_pop(L, 1);
        return reference;
    }
    // Whether an object pushed under one type name passes tolua++'s check for another.
    bool checksAs(tern::Object* object, const char* pushedAs, const char* type) {
        tern::lua::pushIdentity(L, object, pushedAs);
        tolua_Error error{};
        bool passes = tolua_isusertype(L, lua_gettop(L), type, 0, &error) != 0;
        lua_pop(L, 1);
        return passes;
    }
    // A table of checks: each object pushed under one type name passes (or fails) the check for
    // another.
    struct TypeCheck {
        tern::Object* object;
        const char* pushedAs;
        const char* checkedAs;
        bool passes;
    };
    void expectTypeChecks(std::initializer_list<TypeCheck> checks) {
        for (const TypeCheck& c : checks) {
            EXPECT_EQ(checksAs(c.object, c.pushedAs, c.checkedAs), c.passes)
                << c.pushedAs << " checked as " << c.checkedAs;
        }
    }
    void collectGarbage() { lua_gc(L, LUA_GCCOLLECT, 0), lua_gc(L, LUA_GCCOLLECT, 0); }
};

}  // namespace testing_support
