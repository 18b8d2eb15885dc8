// Fixture for the bridge's tests: the shell's bindings on the engine's script state, and script
// globals for every callback that record the string arguments they receive.
#pragma once

#include <string>
#include <vector>

#include "engine/lua/LuaBinding.h"
#include "engine/script/ScriptTypeNames.h"
#include "scripting/LuaBindings.h"
#include "scripting/MyLua.h"
#include "support/LuaTestSupport.h"

namespace testing_support {

class ScriptBridgeTest : public LuaTest {
  protected:
    ScriptBridgeTest() {
        for (auto open :
             {luaopen_NSObject_luabinding, luaopen_MyLua_luabinding, luaopen_CallLuaFunc_luabinding,
              luaopen_ScriptActionInterval_luabinding, luaopen_ScriptProgressTo_luabinding}) {
            open(L);
        }
        MyLua::getInstance();
        run("calls = {}\n"
            "local function recorder(name)\n"
            "  return function(...)\n"
            "    local args = {...}\n"
            "    for i = 1, select('#', ...) do\n"
            "      assert(type(args[i]) == 'string', name .. ': argument ' .. i .. ' not a "
            "string')\n"
            "    end\n"
            "    calls[#calls + 1] = name .. '(' .. table.concat(args, ',') .. ')'\n"
            "  end\n"
            "end\n"
            "for _, name in ipairs({'callLuaFromC', 'callAnimationDelegate', 'callLuaFuncBack',\n"
            "    'callLuaFuncBackN', 'callLuaFuncBackF', 'callScrollLayerScrolledToPageNumber',\n"
            "    'callScrollLayerScrolledToPageNumber_from', 'callScrollingLayer',\n"
            "    'callScrollingMoveEnded', 'callOnScrollingLayer', 'callOnSelectedPage',\n"
            "    'callDownloadFinished', 'probe'}) do\n"
            "  _G[name] = recorder(name)\n"
            "end\n");
    }
    ~ScriptBridgeTest() override { MyLua::setIdGeneratorForTesting(nullptr); }

    // What the recording globals received so far, as "name(arg,arg)".
    std::vector<std::string> calls() {
        std::vector<std::string> result;
        lua_getglobal(L, "calls");
        for (int i = 1;; ++i) {
            lua_rawgeti(L, -1, i);
            if (lua_isnil(L, -1)) break;
            result.push_back(lua_tostring(L, -1));
            lua_pop(L, 1);
        }
        lua_pop(L, 2);
        return result;
    }
    void clearCalls() { run("calls = {}"); }

    // Ids drawn from 100 up, one after the other, so tests can name them.
    static void useCountingIds() {
        MyLua::setIdGeneratorForTesting([] { return nextId++; });
        nextId = 100;
    }
    static inline long nextId = 100;
};

}  // namespace testing_support
