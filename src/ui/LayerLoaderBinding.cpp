// LayerLoader for the scripts: three class functions, on a class with no base.
#include <lua.hpp>

#include "engine/lua/ClassRegistration.h"
#include "engine/script/ScriptTypeNames.h"
#include "scripting/Binding.h"
#include "ui/LayerLoader.h"

namespace {

using namespace tern::lua;
namespace type = tern::scripttype;
constexpr const char* kLayerLoader = shelltype::LayerLoader;

int lua_LayerLoader_initLoadLayers(lua_State* L) {
    ArgCheck(L, kShellErrors).classTable(kLayerLoader).require("initLoadLayers");
    LayerLoader::initLoadLayers();
    return 0;
}

int lua_LayerLoader_getLayerMap(lua_State* L) {
    ArgCheck(L, kShellErrors).classTable(kLayerLoader).require("getLayerMap");
    pushPlain(L, LayerLoader::getLayerMap(), type::Dictionary);
    return 1;
}

int lua_LayerLoader_getReader(lua_State* L) {
    ArgCheck(L, kShellErrors).classTable(kLayerLoader).string().require("getReader");
    pushPlain(L, LayerLoader::getReader(toCString(L, 2)), type::LayoutReader);
    return 1;
}

}  // namespace

int tolua_layerLoader_luabinding_open(lua_State* L) {
    declareTypes(L, {kLayerLoader, type::Dictionary, type::LayoutReader});
    registerGlobalClass(L, kLayerLoader, "", nullptr,
                        {{"initLoadLayers", lua_LayerLoader_initLoadLayers},
                         {"getLayerMap", lua_LayerLoader_getLayerMap},
                         {"getReader", lua_LayerLoader_getReader}});
    return 1;
}

int luaopen_layerLoader_luabinding(lua_State* L) {
    return tolua_layerLoader_luabinding_open(L);
}
