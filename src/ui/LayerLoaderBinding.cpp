// LayerLoader for the scripts: three class functions, on a class with no base.
#include "scripting/Binding.h"
#include "ui/LayerLoader.h"

int tolua_layerLoader_luabinding_open(lua_State* L) {
    using namespace tern::lua;
    // Declares the types that getLayerMap and getReader hand to scripts before the class that uses
    // them is registered.
    declareTypes(L, {tern::scripttype::Dictionary, tern::scripttype::LayoutReader});
    // getNodeLoader is not among the entries, so this class gives scripts no direct lookup of a
    // loader.
    registerGlobalClass<LayerLoader>(
        L, nullptr,
        {{"initLoadLayers", shellClassFunction<LayerLoader, &LayerLoader::initLoadLayers>},
         {"getLayerMap", shellClassFunction<LayerLoader, &LayerLoader::getLayerMap>},
         {"getReader", shellClassFunction<LayerLoader, &LayerLoader::getReader>}});
    return 1;
}

int luaopen_layerLoader_luabinding(lua_State* L) {
    return tolua_layerLoader_luabinding_open(L);
}
