// Class names of layout files mapped to the loaders that make their nodes.
#pragma once

#include <map>
#include <string>

#include "engine/base/Object.h"
#include "engine/base/Retained.h"
#include "engine/layout/NodeLoader.h"

namespace tern {

class NodeLoaderLibrary : public Object {
  public:
    static NodeLoaderLibrary* library();  // new, empty, autoreleased
    // A new library with the engine's loaders, autoreleased.
    static NodeLoaderLibrary* newDefaultLibrary();
    // The engine's shared library with its loaders; made on first use, never released.
    static NodeLoaderLibrary* shared();

    // Registers the loader of every engine kind under the kind's class name ("Node", "Layer",
    // "LayerColour", "LayerGradient", "Sprite", "BitmapFontLabel", "TtfLabel", "NinePatchSprite",
    // "ScrollView", "LayoutFileNode", "Menu", "MenuItemImage", "ControlButton",
    // "ParticleSystemQuad"). Names already taken keep their loaders.
    void registerDefaultNodeLoaders();

    // Retains the loader under the class name. A name that is already registered keeps the
    // loader it has; the answer is then false, as it is for a null loader.
    bool registerNodeLoader(const std::string& className, NodeLoader* loader);
    void unregisterNodeLoader(const std::string& className);
    // Null when no loader has the name.
    NodeLoader* nodeLoader(const std::string& className) const;
    size_t count() const { return loaders_.size(); }
    void removeAll() { loaders_.clear(); }

  private:
    std::map<std::string, Retained<NodeLoader>> loaders_;
};

}  // namespace tern
