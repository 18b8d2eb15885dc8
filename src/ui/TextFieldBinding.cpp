// TextField for the scripts, and MyLua's forwards to it. Fields and their sprites go by the plain
// push.
#include "ui/TextFieldBinding.h"

#include "scripting/Binding.h"
#include "ui/TextField.h"

namespace {

using namespace tern::lua;

using WithSprite = TextField* (*)(tern::Node*);
using WithSpriteOffset = TextField* (*)(tern::Node*, const tern::Rect&);

// The two forms on both classes: sprite, and sprite with an offset, which falls back to the first.
template <typename Owner>
constexpr lua_CFunction withSprite00 =
    shellClassFunction<Owner, static_cast<WithSprite>(&TextField::TextFieldWithSprite)>;
// Owner changes only the class the call is made on; the function behind it is TextField's own, so
// a call through MyLua also yields a TextField. The fallback is instantiated with the same Owner,
// so both forms expect the same class.
template <typename Owner>
constexpr lua_CFunction withSprite01 =
    shellClassFunction<Owner, static_cast<WithSpriteOffset>(&TextField::TextFieldWithSprite),
                       Pushed::plain, withSprite00<Owner>>;

}  // namespace

int tolua_TextField_luabinding_open(lua_State* L) {
    // Held in a constant because two script names share it. The same goes for setReturnType below.
    constexpr lua_CFunction setTextColorWithR = shellMember<&TextField::setTextColorWithR>;
    constexpr lua_CFunction setReturnType = shellMember<&TextField::setReturnType>;
    declareTypes(L, {tern::scripttype::Object, tern::scripttype::Node, tern::scripttype::Rect});
    // withSprite01 has to come after withSprite00, since the later entry is tried first and falls
    // back to the earlier. setVisible and setAnimated are inherited, and a pointer to an inherited
    // member carries the base class in its type, so shellInherited is given TextField explicitly.
    registerGlobalClass<TextField>(
        L, nullptr,
        {{"TextFieldWithSprite", withSprite00<TextField>},
         {"TextFieldWithSprite", withSprite01<TextField>},
         {"getSprite", shellMember<&TextField::getSprite>},
         {"updateViewPosition", shellMember<&TextField::updateViewPosition>},
         {"setTextColorWithR", setTextColorWithR},
         {"setTextColorWithR_G_B_A", setTextColorWithR, "setTextColorWithR"},
         {"text", shellMember<&TextField::text>},
         {"setText", shellMember<&TextField::setText>},
         {"setOffset", shellMember<&TextField::setOffset>},
         {"setDefaultString", shellMember<&TextField::setDefaultString>},
         {"setMaxLength", shellMember<&TextField::setMaxLength>},
         {"setReturnType", setReturnType},
         {"setReturnType_del_sel", setReturnType, "setReturnType"},
         {"setVisible", shellInherited<TextField, &TextField::setVisible>},
         {"setAnimated", shellInherited<TextField, &TextField::setAnimated>}});
    // Adds to the MyLua class instead of registering a new one. TextFieldWithSprite_offset also
    // uses the form with the fallback, so it accepts a call that leaves the offset out.
    extendGlobalClass(L, shelltype::MyLua,
                      {{"TextFieldWithSprite", withSprite00<MyLua>},
                       {"TextFieldWithSprite", withSprite01<MyLua>},
                       {"TextFieldWithSprite_offset", withSprite01<MyLua>, "TextFieldWithSprite"}});
    return 1;
}

// Hands on the one result of the registration above.
int luaopen_TextField_luabinding(lua_State* L) {
    return tolua_TextField_luabinding_open(L);
}
