// The loaders of the engine's node kinds. Each applies its kind's standard properties
// (docs/layout-format.md) on top of its base kind's; the game's loaders derive from these and
// replace only createNode.
#pragma once

#include "engine/layout/NodeLoader.h"

namespace tern {

class Layer;
class LayerColour;
class LayerGradient;
class Sprite;
class TtfLabel;
class MenuItemImage;
class ControlButton;
class LayoutFileNode;
class Menu;
class ScrollView;
class NinePatchSprite;
class BitmapFontLabel;
class ParticleSystemQuad;

// The loader of node kind N on top of the loader of its base kind: it makes N's nodes and declares
// N's own properties after the base's. Each kind is a row below; NodeLoaders.cpp holds what its
// kind adds and instantiates the rows.
template <typename N, typename Base>
class KindLoader : public Base {
  public:
    static KindLoader* loader() { return NodeLoader::autoreleased(new KindLoader()); }
    Node* createNode(Node* parent, LayoutReader* reader) override;

  protected:
    void declareProperties(PropertyTable& table) override;
};

using LayerLoader = KindLoader<Layer, NodeLoader>;
using LayerColourLoader = KindLoader<LayerColour, LayerLoader>;
using LayerGradientLoader = KindLoader<LayerGradient, LayerColourLoader>;
using SpriteLoader = KindLoader<Sprite, NodeLoader>;
using TtfLabelLoader = KindLoader<TtfLabel, NodeLoader>;
using MenuItemImageLoader = KindLoader<MenuItemImage, NodeLoader>;
using ControlButtonLoader = KindLoader<ControlButton, LayerLoader>;
using LayoutFileNodeLoader = KindLoader<LayoutFileNode, NodeLoader>;
using MenuLoader = KindLoader<Menu, LayerLoader>;
using ScrollViewLoader = KindLoader<ScrollView, LayerLoader>;
using NinePatchSpriteLoader = KindLoader<NinePatchSprite, NodeLoader>;
using BitmapFontLabelLoader = KindLoader<BitmapFontLabel, NodeLoader>;
using ParticleSystemQuadLoader = KindLoader<ParticleSystemQuad, NodeLoader>;

}  // namespace tern
