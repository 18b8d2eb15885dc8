// StrokeLabel for the scripts. "create" and "setColor" have two forms each; the form registered
// last is tried first and falls back to the other.
#include "scripting/Binding.h"
#include "ui/StrokeLabel.h"

namespace {

using namespace tern::lua;
using Create = StrokeLabel* (*)(const std::string&, const std::string&, float);
using CreateFilled = StrokeLabel* (*)(const std::string&, const std::string&, float,
                                      const tern::Rgb&);
using SetColour = void (StrokeLabel::*)(const tern::Rgb&);
using SetColourValue = void (StrokeLabel::*)(int);

// The cast is needed to choose among the overloads of create. This three-argument form fills the
// text white and is also the fallback of the form with a colour.
constexpr lua_CFunction create00 =
    shellClassFunction<StrokeLabel, static_cast<Create>(&StrokeLabel::create)>;
constexpr lua_CFunction setColor00 = shellMember<static_cast<SetColour>(&StrokeLabel::setColor)>;

}  // namespace

int tolua_StrokeLabel_luabinding_open(lua_State* L) {
    declareTypes(L, {tern::scripttype::Rgb, tern::scripttype::Rgba});
    // Each fallback must be the form registered before it. A setColor call with a number is taken
    // by the int form, and one with an Rgb object fails that check and goes on to setColor00. A
    // create call without a fill colour likewise ends in create00.
    // labelWithString_fontName_fontSize is bound to create00 directly, so it never takes a colour.
    registerGlobalClass<StrokeLabel>(
        L, nullptr,
        {{"create", create00},
         {"create", shellClassFunction<StrokeLabel, static_cast<CreateFilled>(&StrokeLabel::create),
                                       Pushed::plain, create00>},
         {"setStrokeCorRgb", shellMember<&StrokeLabel::setStrokeCorRgb>},
         {"setStrokeSize", shellMember<&StrokeLabel::setStrokeSize>},
         {"setStrokeCorAlpha", shellMember<&StrokeLabel::setStrokeCorAlpha>},
         {"setStrokeCor", shellMember<&StrokeLabel::setStrokeCor>},
         {"setColor", setColor00},
         {"setColor", shellMember<static_cast<SetColourValue>(&StrokeLabel::setColor),
                                  Pushed::plain, setColor00>},
         {"labelWithString_fontName_fontSize", create00, "create"}});
    return 1;
}

// Both entry points do the same registration and return its one result.
int luaopen_StrokeLabel_luabinding(lua_State* L) {
    return tolua_StrokeLabel_luabinding_open(L);
}
