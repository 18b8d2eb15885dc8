/*
 * Keeps a map from class names to retained loaders. The first loader registered under a name stays
 * until it is unregistered, so a game that wants its own loader for an engine class registers it
 * before the defaults, or unregisters the default first.
 */
#include "engine/layout/NodeLoaderLibrary.h"

#include "engine/layout/NodeLoaders.h"

namespace tern {

NodeLoaderLibrary* NodeLoaderLibrary::library() {
    auto* library = new NodeLoaderLibrary();
    library->autorelease();
    return library;
}

NodeLoaderLibrary* NodeLoaderLibrary::newDefaultLibrary() {
    NodeLoaderLibrary* library = NodeLoaderLibrary::library();
    library->registerDefaultNodeLoaders();
    return library;
}

NodeLoaderLibrary* NodeLoaderLibrary::shared() {
    // The static is initialised once, on the first call. The library is not autoreleased, so the
    // reference from new keeps it alive for good.
    static NodeLoaderLibrary* instance = [] {
        auto* library = new NodeLoaderLibrary();
        library->registerDefaultNodeLoaders();
        return library;
    }();
    return instance;
}

// Each loader comes autoreleased and lives on through the map's reference; one whose name is taken
// is let go with the autorelease pool.
void NodeLoaderLibrary::registerDefaultNodeLoaders() {
    registerNodeLoader("Node", NodeLoader::loader());
    registerNodeLoader("Layer", LayerLoader::loader());
    registerNodeLoader("LayerColour", LayerColourLoader::loader());
    registerNodeLoader("LayerGradient", LayerGradientLoader::loader());
    registerNodeLoader("Sprite", SpriteLoader::loader());
    registerNodeLoader("TtfLabel", TtfLabelLoader::loader());
    registerNodeLoader("BitmapFontLabel", BitmapFontLabelLoader::loader());
    registerNodeLoader("NinePatchSprite", NinePatchSpriteLoader::loader());
    registerNodeLoader("ScrollView", ScrollViewLoader::loader());
    registerNodeLoader("LayoutFileNode", LayoutFileNodeLoader::loader());
    registerNodeLoader("Menu", MenuLoader::loader());
    registerNodeLoader("MenuItemImage", MenuItemImageLoader::loader());
    registerNodeLoader("ControlButton", ControlButtonLoader::loader());
    registerNodeLoader("ParticleSystemQuad", ParticleSystemQuadLoader::loader());
}

bool NodeLoaderLibrary::registerNodeLoader(const std::string& className, NodeLoader* loader) {
    if (!loader) return false;
    // emplace leaves an existing entry untouched and reports false in second.
    return loaders_.emplace(className, Retained<NodeLoader>(loader)).second;
}

// An unknown name is ignored.
void NodeLoaderLibrary::unregisterNodeLoader(const std::string& className) {
    loaders_.erase(className);
}

NodeLoader* NodeLoaderLibrary::nodeLoader(const std::string& className) const {
    // Looks up with find, as operator[] would add an empty entry for an unknown name. The result
    // is not retained for the caller.
    auto found = loaders_.find(className);
    return found == loaders_.end() ? nullptr : found->second.get();
}

}  // namespace tern
