// ScrollLayer for the scripts. The layers it makes and its page array go by the identity push.
#include "ui/ScrollLayerBinding.h"

#include "engine/base/Array.h"
#include "engine/script/ScriptTypeNames.h"
#include "scripting/Binding.h"
#include "ui/ScrollLayer.h"

namespace {

using namespace tern::lua;
namespace type = tern::scripttype;
// The checks and both pushes share this name, so a layer made here is accepted as self by the two
// setters below.
constexpr const char* kScrollLayer = shelltype::ScrollLayer;

// "create" (2) and "nodeWithLayers_widthOffset": layers [, widthOffset [, cycle]]; the form with
// width and height is tried first and falls back to this one. Left-out numbers read as 0.
int lua_ScrollLayer_create00(lua_State* L) {
    // A class call has the class table in stack slot 1, so the array is in slot 2, the offset in 3
    // and the cycle flag in 4. The check runs before any slot is converted.
    ArgCheck(L, kShellErrors)
        .classTable(kScrollLayer)
        .object(type::Array)
        .optionalNumber()
        .optionalBoolean()
        .require("create");
    ScrollLayer* layer =
        ScrollLayer::create(toObject<tern::Array>(L, 2), toFloat(L, 3), toBoolean(L, 4));
    pushIdentity(L, layer, kScrollLayer);
    return 1;
}

int lua_ScrollLayer_create01(lua_State* L) {
    // The two required numbers tell the forms apart. create(layers, 480, 320) matches here, while
    // create(layers, 10, true) fails at the second number and is read by the shorter form as
    // offset 10 with cycle on.
    if (!ArgCheck(L, kShellErrors)
             .classTable(kScrollLayer)
             .object(type::Array)
             .number()
             .number()
             .optionalNumber()
             .optionalBoolean()
             .end()) {
        // The shorter form reads the same stack again from slot 2, so nothing may be pushed or
        // removed before this call. Arguments that fit neither form end at its require check.
        return lua_ScrollLayer_create00(L);
    }
    ScrollLayer* layer = ScrollLayer::create(toObject<tern::Array>(L, 2), toFloat(L, 3),
                                             toFloat(L, 4), toFloat(L, 5), toBoolean(L, 6));
    pushIdentity(L, layer, kScrollLayer);
    return 1;
}

int lua_ScrollLayer_setMinimumTouchLengthToSlide(lua_State* L) {
    auto* self = ArgCheck(L, kShellErrors)
                     .object(kScrollLayer)
                     .number()
                     .requireSelf<ScrollLayer>("setMinimumTouchLengthToSlide");
    // The number passes through int, so scripts can set only whole-number thresholds although the
    // field is a float. Slot 1 holds the layer itself, which puts the argument in slot 2.
    self->setMinimumTouchLengthToSlide(static_cast<float>(toInt(L, 2)));
    return 0;
}

int lua_ScrollLayer_setMinimumTouchLengthToChangePage(lua_State* L) {
    auto* self = ArgCheck(L, kShellErrors)
                     .object(kScrollLayer)
                     .number()
                     .requireSelf<ScrollLayer>("setMinimumTouchLengthToChangePage");
    // As with the slide threshold, the value becomes an int first. Until a script calls this, the
    // layer keeps its starting value of 30.
    self->setMinimumTouchLengthToChangePage(static_cast<float>(toInt(L, 2)));
    return 0;
}

}  // namespace

int tolua_ScrollLayer_luabinding_open(lua_State* L) {
    using SetDelegate = void (ScrollLayer::*)(tern::Node*);
    // One function serves both selectPage and selectParentPage, so the two script names cannot
    // drift apart.
    constexpr lua_CFunction selectPage = shellMember<&ScrollLayer::selectPage>;
    declareTypes(L, {type::Array, type::Node, type::Rect, type::Rgba});
    // The order of the two create entries matters: the later one runs first and hands over to the
    // earlier, which has no fallback of its own. The cast on setDelegate picks the overload taking
    // a script node; the one taking a unique_ptr is not offered to scripts. moveToPageParentEnded
    // is bound to the variant that sends the page event only.
    registerGlobalClass<ScrollLayer>(
        L, nullptr,
        {{"create", lua_ScrollLayer_create00},
         {"create", lua_ScrollLayer_create01},
         {"nodeWithLayers_widthOffset", lua_ScrollLayer_create00},
         {"setDelegate", shellMember<static_cast<SetDelegate>(&ScrollLayer::setDelegate)>},
         {"setShowPagesIndicator", shellMember<&ScrollLayer::setShowPagesIndicator>},
         {"setMinimumTouchLengthToSlide", lua_ScrollLayer_setMinimumTouchLengthToSlide},
         {"setMinimumTouchLengthToChangePage", lua_ScrollLayer_setMinimumTouchLengthToChangePage},
         {"setTouchRect", shellMember<&ScrollLayer::setTouchRect>},
         {"selectPage", selectPage},
         {"selectParentPage", selectPage, "selectPage"},
         {"moveToPageParentEnded", shellMember<&ScrollLayer::toluaMoveToPageEnded>},
         {"setPagesIndicatorSelectedColor",
          shellMember<&ScrollLayer::setPagesIndicatorSelectedColor>},
         {"setPagesIndicatorNormalColor", shellMember<&ScrollLayer::setPagesIndicatorNormalColor>},
         {"setMarginOffset", shellMember<&ScrollLayer::setMarginOffset>},
         {"setScrollLayerMoveSpeed", shellMember<&ScrollLayer::setScrollLayerMoveSpeed>},
         {"pagesWidthOffset", shellMember<&ScrollLayer::pagesWidthOffset>},
         {"currentScreen", shellMember<&ScrollLayer::getCurrentSceen>},
         {"totalScreens", shellMember<&ScrollLayer::totalScreens>},
         {"getPages", shellMember<&ScrollLayer::getPages, Pushed::identity>},
         {"moveToPage", shellMember<&ScrollLayer::moveToPage>}});
    return 1;
}

// Passes on the single result of the function above, so either entry point can be used to open the
// binding.
int luaopen_ScrollLayer_luabinding(lua_State* L) {
    return tolua_ScrollLayer_luabinding_open(L);
}
