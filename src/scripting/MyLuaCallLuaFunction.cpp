// The routine through which native code calls a global script function by name.
#include <lua.hpp>

#include "engine/base/Array.h"
#include "engine/base/String.h"
#include "engine/lua/LuaStackGuard.h"
#include "scripting/MyLua.h"

void MyLua::callLuaFunction(lua_State* L, const char* fileName, const char* functionName,
                            tern::Array* args) {
    tern::lua::StackGuard guard(L);
    lua_getfield(L, LUA_GLOBALSINDEX, functionName);
    int count = 0;
    if (args) {
        for (tern::Object* element : *args) {
            const auto* text = static_cast<const tern::String*>(element);
            lua_pushlstring(L, text->c_str(), text->length());
            ++count;
        }
    }
    // Unprotected: an error travels to the script call that led here, or to the panic handler.
    lua_call(L, count, 0);
}
