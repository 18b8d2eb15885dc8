// The loader that the layout proxy registers under the empty class name, so that a node with no
// class loads as a plain layer with the layer's properties.
#pragma once

#include "engine/layout/NodeLoaders.h"

class LayoutLayerLoader : public tern::LayerLoader {
  public:
    static LayoutLayerLoader* loader();  // new, autoreleased
};
