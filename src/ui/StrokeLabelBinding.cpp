// StrokeLabel for the scripts. "create" and "setColor" have two forms each; the form registered
// last is tried first and falls back to the other.
#include <lua.hpp>

#include "engine/lua/ClassRegistration.h"
#include "engine/lua/ScriptCasts.h"
#include "engine/script/ScriptTypeNames.h"
#include "scripting/Binding.h"
#include "ui/StrokeLabel.h"

namespace {

using namespace tern::lua;
namespace type = tern::scripttype;
constexpr const char* kStrokeLabel = shelltype::StrokeLabel;

// Also "labelWithString_fontName_fontSize".
int lua_StrokeLabel_create00(lua_State* L) {
    ArgCheck(L, kShellErrors).classTable(kStrokeLabel).string().string().number().require("create");
    pushPlain(L, StrokeLabel::create(toString(L, 2), toString(L, 3), toFloat(L, 4)), kStrokeLabel);
    return 1;
}

int lua_StrokeLabel_create01(lua_State* L) {
    if (!ArgCheck(L, kShellErrors)
             .classTable(kStrokeLabel)
             .string()
             .string()
             .number()
             .value(type::Rgb)
             .end()) {
        return lua_StrokeLabel_create00(L);
    }
    pushPlain(L,
              StrokeLabel::create(toString(L, 2), toString(L, 3), toFloat(L, 4),
                                  toValue<tern::Rgb>(L, 5)),
              kStrokeLabel);
    return 1;
}

int lua_StrokeLabel_setStrokeCorRgb(lua_State* L) {
    ArgCheck(L, kShellErrors)
        .object(kStrokeLabel)
        .number()
        .requireSelf<StrokeLabel>("setStrokeCorRgb")
        ->setStrokeCorRgb(toInt(L, 2));
    return 0;
}

int lua_StrokeLabel_setStrokeSize(lua_State* L) {
    ArgCheck(L, kShellErrors)
        .object(kStrokeLabel)
        .number()
        .requireSelf<StrokeLabel>("setStrokeSize")
        ->setStrokeSize(toFloat(L, 2));
    return 0;
}

int lua_StrokeLabel_setStrokeCorAlpha(lua_State* L) {
    ArgCheck(L, kShellErrors)
        .object(kStrokeLabel)
        .number()
        .requireSelf<StrokeLabel>("setStrokeCorAlpha")
        ->setStrokeCorAlpha(toInt(L, 2));
    return 0;
}

int lua_StrokeLabel_setStrokeCor(lua_State* L) {
    ArgCheck(L, kShellErrors)
        .object(kStrokeLabel)
        .value(type::Rgba)
        .requireSelf<StrokeLabel>("setStrokeCor")
        ->setStrokeCor(toValue<tern::Rgba>(L, 2));
    return 0;
}

int lua_StrokeLabel_setColor00(lua_State* L) {
    ArgCheck(L, kShellErrors)
        .object(kStrokeLabel)
        .value(type::Rgb)
        .requireSelf<StrokeLabel>("setColor")
        ->setColor(toValue<tern::Rgb>(L, 2));
    return 0;
}

int lua_StrokeLabel_setColor01(lua_State* L) {
    ArgCheck args(L, kShellErrors);
    if (!args.object(kStrokeLabel).number().end()) return lua_StrokeLabel_setColor00(L);
    args.requireSelf<StrokeLabel>("setColor")->setColor(toInt(L, 2));
    return 0;
}

}  // namespace

int tolua_StrokeLabel_luabinding_open(lua_State* L) {
    declareTypes(L, {kStrokeLabel, type::TtfLabel, type::Rgb, type::Rgba});
    registerObjectClass(kStrokeLabel, isObjectOf<StrokeLabel>);
    registerGlobalClass(L, kStrokeLabel, type::TtfLabel, nullptr,
                        {{"create", lua_StrokeLabel_create00},
                         {"create", lua_StrokeLabel_create01},
                         {"setStrokeCorRgb", lua_StrokeLabel_setStrokeCorRgb},
                         {"setStrokeSize", lua_StrokeLabel_setStrokeSize},
                         {"setStrokeCorAlpha", lua_StrokeLabel_setStrokeCorAlpha},
                         {"setStrokeCor", lua_StrokeLabel_setStrokeCor},
                         {"setColor", lua_StrokeLabel_setColor00},
                         {"setColor", lua_StrokeLabel_setColor01},
                         {"labelWithString_fontName_fontSize", lua_StrokeLabel_create00}});
    return 1;
}

int luaopen_StrokeLabel_luabinding(lua_State* L) {
    return tolua_StrokeLabel_luabinding_open(L);
}
