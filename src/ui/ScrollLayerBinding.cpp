// ScrollLayer for the scripts. The layers it makes and its page array go by the identity push.
#include "ui/ScrollLayerBinding.h"

#include "engine/base/Array.h"
#include "engine/lua/ClassRegistration.h"
#include "engine/lua/ScriptCasts.h"
#include "engine/script/ScriptTypeNames.h"
#include "scripting/Binding.h"
#include "ui/ScrollLayer.h"

namespace {

using namespace tern::lua;
namespace type = tern::scripttype;
constexpr const char* kScrollLayer = shelltype::ScrollLayer;

// "create" (2) and "nodeWithLayers_widthOffset": layers [, widthOffset [, cycle]]; the form with
// width and height is tried first and falls back to this one. Left-out numbers read as 0.
int lua_ScrollLayer_create00(lua_State* L) {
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
    if (!ArgCheck(L, kShellErrors)
             .classTable(kScrollLayer)
             .object(type::Array)
             .number()
             .number()
             .optionalNumber()
             .optionalBoolean()
             .end()) {
        return lua_ScrollLayer_create00(L);
    }
    ScrollLayer* layer = ScrollLayer::create(toObject<tern::Array>(L, 2), toFloat(L, 3),
                                             toFloat(L, 4), toFloat(L, 5), toBoolean(L, 6));
    pushIdentity(L, layer, kScrollLayer);
    return 1;
}

int lua_ScrollLayer_setDelegate(lua_State* L) {
    auto* self = ArgCheck(L, kShellErrors)
                     .object(kScrollLayer)
                     .object(type::Node)
                     .requireSelf<ScrollLayer>("setDelegate");
    self->setDelegate(toObject<tern::Node>(L, 2));
    return 0;
}

int lua_ScrollLayer_setShowPagesIndicator(lua_State* L) {
    auto* self = ArgCheck(L, kShellErrors)
                     .object(kScrollLayer)
                     .boolean()
                     .requireSelf<ScrollLayer>("setShowPagesIndicator");
    self->setShowPagesIndicator(toBoolean(L, 2));
    return 0;
}

int lua_ScrollLayer_setMinimumTouchLengthToSlide(lua_State* L) {
    auto* self = ArgCheck(L, kShellErrors)
                     .object(kScrollLayer)
                     .number()
                     .requireSelf<ScrollLayer>("setMinimumTouchLengthToSlide");
    self->setMinimumTouchLengthToSlide(static_cast<float>(toInt(L, 2)));
    return 0;
}

int lua_ScrollLayer_setMinimumTouchLengthToChangePage(lua_State* L) {
    auto* self = ArgCheck(L, kShellErrors)
                     .object(kScrollLayer)
                     .number()
                     .requireSelf<ScrollLayer>("setMinimumTouchLengthToChangePage");
    self->setMinimumTouchLengthToChangePage(static_cast<float>(toInt(L, 2)));
    return 0;
}

int lua_ScrollLayer_setTouchRect(lua_State* L) {
    auto* self = ArgCheck(L, kShellErrors)
                     .object(kScrollLayer)
                     .value(type::Rect)
                     .requireSelf<ScrollLayer>("setTouchRect");
    self->setTouchRect(toValue<tern::Rect>(L, 2));
    return 0;
}

// Also "selectParentPage".
int lua_ScrollLayer_selectPage(lua_State* L) {
    auto* self = ArgCheck(L, kShellErrors)
                     .object(kScrollLayer)
                     .number()
                     .requireSelf<ScrollLayer>("selectPage");
    self->selectPage(toInt(L, 2));
    return 0;
}

int lua_ScrollLayer_moveToPageParentEnded(lua_State* L) {
    ArgCheck(L, kShellErrors)
        .object(kScrollLayer)
        .requireSelf<ScrollLayer>("moveToPageParentEnded")
        ->toluaMoveToPageEnded();
    return 0;
}

int lua_ScrollLayer_setPagesIndicatorSelectedColor(lua_State* L) {
    auto* self = ArgCheck(L, kShellErrors)
                     .object(kScrollLayer)
                     .value(type::Rgba)
                     .requireSelf<ScrollLayer>("setPagesIndicatorSelectedColor");
    self->setPagesIndicatorSelectedColor(toValue<tern::Rgba>(L, 2));
    return 0;
}

int lua_ScrollLayer_setPagesIndicatorNormalColor(lua_State* L) {
    auto* self = ArgCheck(L, kShellErrors)
                     .object(kScrollLayer)
                     .value(type::Rgba)
                     .requireSelf<ScrollLayer>("setPagesIndicatorNormalColor");
    self->setPagesIndicatorNormalColor(toValue<tern::Rgba>(L, 2));
    return 0;
}

int lua_ScrollLayer_setMarginOffset(lua_State* L) {
    auto* self = ArgCheck(L, kShellErrors)
                     .object(kScrollLayer)
                     .number()
                     .requireSelf<ScrollLayer>("setMarginOffset");
    self->setMarginOffset(toInt(L, 2));
    return 0;
}

int lua_ScrollLayer_setScrollLayerMoveSpeed(lua_State* L) {
    auto* self = ArgCheck(L, kShellErrors)
                     .object(kScrollLayer)
                     .number()
                     .requireSelf<ScrollLayer>("setScrollLayerMoveSpeed");
    self->setScrollLayerMoveSpeed(toFloat(L, 2));
    return 0;
}

int lua_ScrollLayer_pagesWidthOffset(lua_State* L) {
    auto* self =
        ArgCheck(L, kShellErrors).object(kScrollLayer).requireSelf<ScrollLayer>("pagesWidthOffset");
    push(L, self->pagesWidthOffset());
    return 1;
}

int lua_ScrollLayer_currentScreen(lua_State* L) {
    auto* self =
        ArgCheck(L, kShellErrors).object(kScrollLayer).requireSelf<ScrollLayer>("currentScreen");
    push(L, self->getCurrentSceen());
    return 1;
}

int lua_ScrollLayer_totalScreens(lua_State* L) {
    auto* self =
        ArgCheck(L, kShellErrors).object(kScrollLayer).requireSelf<ScrollLayer>("totalScreens");
    push(L, self->totalScreens());
    return 1;
}

int lua_ScrollLayer_getPages(lua_State* L) {
    auto* self =
        ArgCheck(L, kShellErrors).object(kScrollLayer).requireSelf<ScrollLayer>("getPages");
    pushIdentity(L, self->getPages(), type::Array);
    return 1;
}

int lua_ScrollLayer_moveToPage(lua_State* L) {
    auto* self = ArgCheck(L, kShellErrors)
                     .object(kScrollLayer)
                     .number()
                     .requireSelf<ScrollLayer>("moveToPage");
    self->moveToPage(toInt(L, 2));
    return 0;
}

}  // namespace

int tolua_ScrollLayer_luabinding_open(lua_State* L) {
    declareTypes(L, {kScrollLayer, type::Layer, type::Array, type::Node, type::Rect, type::Rgba});
    registerObjectClass(kScrollLayer, isObjectOf<ScrollLayer>);
    registerGlobalClass(
        L, kScrollLayer, type::Layer, nullptr,
        {{"create", lua_ScrollLayer_create00},
         {"create", lua_ScrollLayer_create01},
         {"nodeWithLayers_widthOffset", lua_ScrollLayer_create00},
         {"setDelegate", lua_ScrollLayer_setDelegate},
         {"setShowPagesIndicator", lua_ScrollLayer_setShowPagesIndicator},
         {"setMinimumTouchLengthToSlide", lua_ScrollLayer_setMinimumTouchLengthToSlide},
         {"setMinimumTouchLengthToChangePage", lua_ScrollLayer_setMinimumTouchLengthToChangePage},
         {"setTouchRect", lua_ScrollLayer_setTouchRect},
         {"selectPage", lua_ScrollLayer_selectPage},
         {"selectParentPage", lua_ScrollLayer_selectPage},
         {"moveToPageParentEnded", lua_ScrollLayer_moveToPageParentEnded},
         {"setPagesIndicatorSelectedColor", lua_ScrollLayer_setPagesIndicatorSelectedColor},
         {"setPagesIndicatorNormalColor", lua_ScrollLayer_setPagesIndicatorNormalColor},
         {"setMarginOffset", lua_ScrollLayer_setMarginOffset},
         {"setScrollLayerMoveSpeed", lua_ScrollLayer_setScrollLayerMoveSpeed},
         {"pagesWidthOffset", lua_ScrollLayer_pagesWidthOffset},
         {"currentScreen", lua_ScrollLayer_currentScreen},
         {"totalScreens", lua_ScrollLayer_totalScreens},
         {"getPages", lua_ScrollLayer_getPages},
         {"moveToPage", lua_ScrollLayer_moveToPage}});
    return 1;
}

int luaopen_ScrollLayer_luabinding(lua_State* L) {
    return tolua_ScrollLayer_luabinding_open(L);
}
