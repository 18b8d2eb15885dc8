// The node-loader library that knows the game's classes: the engine's loaders, the outlined
// label's and 35 of the game's node classes (CustomNodes.h). Its shared instance is the library
// that the layer loader registry reads through.
#pragma once

#include <string>

#include "engine/layout/NodeLoaderLibrary.h"

class MyNodeLoaderLibrary : public tern::NodeLoaderLibrary {
  public:
    static MyNodeLoaderLibrary* library();                        // new, empty, autoreleased
    static MyNodeLoaderLibrary* newDefaultMyNodeLoaderLibrary();  // autoreleased
    // Made and filled on the first call; never released.
    static MyNodeLoaderLibrary* sharedNodeLoaderLibrary();

    // The engine's loaders, then the game's 36 names in their order.
    void registerDefaultNodeLoaders();

    // A new loader of the game class (or "StrokeLabel") of that name; null for other names.
    static tern::NodeLoader* newLoader(const std::string& className);
};
