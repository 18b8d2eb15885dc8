/*
 * Hands out loaders that are already autoreleased, so a caller that keeps one must retain it.
 */
#include "ui/LayoutLayerLoader.h"

LayoutLayerLoader* LayoutLayerLoader::loader() {
    auto* loader = new LayoutLayerLoader();
    loader->autorelease();
    return loader;
}
