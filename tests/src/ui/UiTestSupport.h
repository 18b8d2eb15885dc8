// Fixture for the tests of the layouts for scripts: the shell's bridge and the layout bindings on
// the engine's script state, the layout fixtures beside these tests as resources, and script
// functions that record what they hear.
#pragma once

#include <lua.hpp>
#include <string>
#include <vector>

#include "engine/files/FileUtils.h"
#include "engine/lua/LuaBinding.h"
#include "engine/script/ScriptEngine.h"
#include "src/scripting/ScriptBridgeTest.h"
#include "support/EngineSetup.h"
#include "ui/CustomNodes.h"
#include "ui/LayerLoader.h"
#include "ui/LayoutProxy.h"
#include "ui/StrokeLabel.h"

namespace testing_support {

// hear(...) writes each call into `heard` as its arguments: objects by the member name the global
// `proxy` knows them by (or their script type when it knows none), other values as text.
constexpr char kHearing[] = R"(
heard = {}
function describe(...)
  local parts = {}
  for i = 1, select('#', ...) do
    local v = select(i, ...)
    if type(v) == 'userdata' then
      local name = proxy and proxy:getMemberName(v) or ''
      parts[#parts + 1] = name ~= '' and name or tolua.type(v)
    else
      parts[#parts + 1] = tostring(v)
    end
  end
  return table.concat(parts, ' ')
end
function hear(...) heard[#heard + 1] = describe(...) end
function hearOther(...) heard[#heard + 1] = 'other ' .. describe(...) end
)";

class UiTest : public ScriptBridgeTest {
  protected:
    UiTest() {
        tern::setScriptEngine(engine);
        for (auto open : {luaopen_LayoutProxy_luabinding, luaopen_layerLoader_luabinding,
                          luaopen_cardlSprite_luabinding, luaopen_StrokeLabel_luabinding}) {
            open(L);
        }
        bootDirector();
        tern::FileUtils::shared()->setResourceRoot(TEST_SOURCE_DIR "/src/ui/fixtures");
        run(kHearing);
        useCountingIds();
    }

    // Makes the object the script global `name`, typed as `type`.
    void expose(const char* name, void* object, const char* type) {
        tern::lua::pushPlain(L, object, type);
        lua_setglobal(L, name);
    }

    std::vector<std::string> heard() {
        std::vector<std::string> result;
        lua_getglobal(L, "heard");
        for (int i = 1; i <= static_cast<int>(lua_objlen(L, -1)); ++i) {
            lua_rawgeti(L, -1, i);
            result.push_back(lua_tostring(L, -1));
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
        return result;
    }
    void clearHeard() { run("heard = {}"); }

    // Whether the function-reference table still holds the reference (a handler that dies lets
    // go of its function).
    bool referenceHeld(int reference) {
        if (!tern::lua::pushFunctionByReference(L, reference)) return false;
        lua_pop(L, 1);
        return true;
    }
};

}  // namespace testing_support
