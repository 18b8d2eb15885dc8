// TextField for the scripts, and MyLua's forwards to it. Fields and their sprites go by the plain
// push.
#include "ui/TextFieldBinding.h"

#include "engine/lua/ClassRegistration.h"
#include "engine/lua/ScriptCasts.h"
#include "engine/script/ScriptTypeNames.h"
#include "scripting/Binding.h"
#include "scripting/ShellScriptTypes.h"
#include "ui/TextField.h"

namespace {

using namespace tern::lua;
namespace type = tern::scripttype;
constexpr const char* kTextField = shelltype::TextField;
constexpr const char* kMyLua = shelltype::MyLua;

// The two forms on both classes: sprite, and sprite with an offset, which falls back to the first.
template <const char* const* owner>
int lua_TextFieldWithSprite00(lua_State* L) {
    ArgCheck(L, kShellErrors).classTable(*owner).object(type::Node).require("TextFieldWithSprite");
    pushPlain(L, TextField::TextFieldWithSprite(toObject<tern::Node>(L, 2)), kTextField);
    return 1;
}

template <const char* const* owner>
int lua_TextFieldWithSprite01(lua_State* L) {
    if (!ArgCheck(L, kShellErrors).classTable(*owner).object(type::Node).value(type::Rect).end()) {
        return lua_TextFieldWithSprite00<owner>(L);
    }
    pushPlain(L,
              TextField::TextFieldWithSprite(toObject<tern::Node>(L, 2), toValue<tern::Rect>(L, 3)),
              kTextField);
    return 1;
}

int lua_TextField_getSprite(lua_State* L) {
    auto* self = ArgCheck(L, kShellErrors).object(kTextField).requireSelf<TextField>("getSprite");
    pushPlain(L, self->getSprite(), type::Node);
    return 1;
}

int lua_TextField_updateViewPosition(lua_State* L) {
    ArgCheck(L, kShellErrors)
        .object(kTextField)
        .requireSelf<TextField>("updateViewPosition")
        ->updateViewPosition();
    return 0;
}

// Also "setTextColorWithR_G_B_A".
int lua_TextField_setTextColorWithR(lua_State* L) {
    auto* self = ArgCheck(L, kShellErrors)
                     .object(kTextField)
                     .number()
                     .number()
                     .number()
                     .number()
                     .requireSelf<TextField>("setTextColorWithR");
    self->setTextColorWithR(toFloat(L, 2), toFloat(L, 3), toFloat(L, 4), toFloat(L, 5));
    return 0;
}

int lua_TextField_text(lua_State* L) {
    auto* self = ArgCheck(L, kShellErrors).object(kTextField).requireSelf<TextField>("text");
    push(L, self->text());
    return 1;
}

int lua_TextField_setText(lua_State* L) {
    auto* self =
        ArgCheck(L, kShellErrors).object(kTextField).string().requireSelf<TextField>("setText");
    self->setText(toString(L, 2));
    return 0;
}

int lua_TextField_setOffset(lua_State* L) {
    auto* self = ArgCheck(L, kShellErrors)
                     .object(kTextField)
                     .value(type::Rect)
                     .requireSelf<TextField>("setOffset");
    self->setOffset(toValue<tern::Rect>(L, 2));
    return 0;
}

int lua_TextField_setDefaultString(lua_State* L) {
    auto* self = ArgCheck(L, kShellErrors)
                     .object(kTextField)
                     .string()
                     .requireSelf<TextField>("setDefaultString");
    self->setDefaultString(toString(L, 2));
    return 0;
}

int lua_TextField_setMaxLength(lua_State* L) {
    auto* self = ArgCheck(L, kShellErrors)
                     .object(kTextField)
                     .number()
                     .requireSelf<TextField>("setMaxLength");
    self->setMaxLength(toInt(L, 2));
    return 0;
}

// Also "setReturnType_del_sel".
int lua_TextField_setReturnType(lua_State* L) {
    auto* self = ArgCheck(L, kShellErrors)
                     .object(kTextField)
                     .number()
                     .object(type::Object)
                     .string()
                     .requireSelf<TextField>("setReturnType");
    self->setReturnType(toInt(L, 2), toObject<tern::Object>(L, 3), toCString(L, 4));
    return 0;
}

int lua_TextField_setVisible(lua_State* L) {
    auto* self =
        ArgCheck(L, kShellErrors).object(kTextField).boolean().requireSelf<TextField>("setVisible");
    self->setVisible(toBoolean(L, 2));
    return 0;
}

int lua_TextField_setAnimated(lua_State* L) {
    auto* self = ArgCheck(L, kShellErrors)
                     .object(kTextField)
                     .boolean()
                     .requireSelf<TextField>("setAnimated");
    self->setAnimated(toBoolean(L, 2));
    return 0;
}

}  // namespace

int tolua_TextField_luabinding_open(lua_State* L) {
    declareTypes(L, {kTextField, type::Object, type::Node, type::Rect});
    registerObjectClass(kTextField, isObjectOf<TextField>);
    registerGlobalClass(L, kTextField, type::Object, nullptr,
                        {{"TextFieldWithSprite", lua_TextFieldWithSprite00<&kTextField>},
                         {"TextFieldWithSprite", lua_TextFieldWithSprite01<&kTextField>},
                         {"getSprite", lua_TextField_getSprite},
                         {"updateViewPosition", lua_TextField_updateViewPosition},
                         {"setTextColorWithR", lua_TextField_setTextColorWithR},
                         {"setTextColorWithR_G_B_A", lua_TextField_setTextColorWithR},
                         {"text", lua_TextField_text},
                         {"setText", lua_TextField_setText},
                         {"setOffset", lua_TextField_setOffset},
                         {"setDefaultString", lua_TextField_setDefaultString},
                         {"setMaxLength", lua_TextField_setMaxLength},
                         {"setReturnType", lua_TextField_setReturnType},
                         {"setReturnType_del_sel", lua_TextField_setReturnType},
                         {"setVisible", lua_TextField_setVisible},
                         {"setAnimated", lua_TextField_setAnimated}});
    extendGlobalClass(L, kMyLua,
                      {{"TextFieldWithSprite", lua_TextFieldWithSprite00<&kMyLua>},
                       {"TextFieldWithSprite", lua_TextFieldWithSprite01<&kMyLua>},
                       {"TextFieldWithSprite_offset", lua_TextFieldWithSprite01<&kMyLua>}});
    return 1;
}

int luaopen_TextField_luabinding(lua_State* L) {
    return tolua_TextField_luabinding_open(L);
}
