// cardlSprite for the scripts: the one node class of the game that scripts create themselves.
#include <lua.hpp>

#include "engine/lua/ClassRegistration.h"
#include "engine/lua/ScriptCasts.h"
#include "engine/script/ScriptTypeNames.h"
#include "scripting/Binding.h"
#include "ui/CustomNodes.h"

namespace {

using namespace tern::lua;
namespace type = tern::scripttype;
constexpr const char* kCardlSprite = shelltype::cardlSprite;

int lua_cardlSprite_create(lua_State* L) {
    ArgCheck(L, kShellErrors).classTable(kCardlSprite).require("create");
    pushIdentity(L, gamenode::cardlSprite::create(), kCardlSprite);
    return 1;
}

}  // namespace

int tolua_cardlSprite_luabinding_open(lua_State* L) {
    declareTypes(L, {kCardlSprite, type::Node});
    registerObjectClass(kCardlSprite, isObjectOf<gamenode::cardlSprite>);
    registerGlobalClass(L, kCardlSprite, type::Node, nullptr, {{"create", lua_cardlSprite_create}});
    return 1;
}

int luaopen_cardlSprite_luabinding(lua_State* L) {
    return tolua_cardlSprite_luabinding_open(L);
}
