// cardlSprite for the scripts: the one node class of the game that scripts create themselves.
#include "scripting/Binding.h"
#include "ui/CustomNodes.h"

template <>
struct tern::lua::ScriptType<gamenode::cardlSprite>
    : tern::lua::ScriptClass<shelltype::cardlSprite, tern::Node> {};

int tolua_cardlSprite_luabinding_open(lua_State* L) {
    using namespace tern::lua;
    registerGlobalClass<gamenode::cardlSprite>(
        L, nullptr,
        {{"create", shellClassFunction<gamenode::cardlSprite, &gamenode::cardlSprite::create,
                                       Pushed::identity>}});
    return 1;
}

int luaopen_cardlSprite_luabinding(lua_State* L) {
    return tolua_cardlSprite_luabinding_open(L);
}
