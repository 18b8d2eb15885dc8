// The game's layer classes by name, for scripts and the shell: the layer map filled at launch, a
// lookup that makes a fresh loader for a class name, and readers over the shared
// MyNodeLoaderLibrary into which a named class is registered on demand.
#pragma once

#include <string>

struct lua_State;

namespace tern {
class Dictionary;
class LayoutReader;
class NodeLoader;
}  // namespace tern

class LayerLoader {
  public:
    // Fills a new layer map; the one it replaces stays alive for whoever holds it.
    static void initLoadLayers();
    // Logs that it was asked; null before initLoadLayers.
    static tern::Dictionary* getLayerMap();
    // A new autoreleased loader of the class, or null for a name the lookup does not know.
    static tern::NodeLoader* getNodeLoader(const std::string& className);
    // A reader over the shared library, after registering the named class there (a name the
    // library holds keeps its loader). Null or "" registers nothing.
    static tern::LayoutReader* getReader(const char* className);
};

int luaopen_layerLoader_luabinding(lua_State* L);
int tolua_layerLoader_luabinding_open(lua_State* L);
