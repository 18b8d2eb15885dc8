// The loaders of the engine's node kinds. Each applies its kind's standard properties
// (docs/layout-format.md) on top of its base kind's; the game's loaders derive from these and
// replace only createNode.
#pragma once

#include "engine/layout/NodeLoader.h"

namespace tern {

class LayerLoader : public NodeLoader {
  public:
    static LayerLoader* loader();
    Node* createNode(Node* parent, LayoutReader* reader) override;

  protected:
    void declareProperties(PropertyTable& table) override;
};

class LayerColourLoader : public LayerLoader {
  public:
    static LayerColourLoader* loader();
    Node* createNode(Node* parent, LayoutReader* reader) override;
};

class LayerGradientLoader : public LayerColourLoader {
  public:
    static LayerGradientLoader* loader();
    Node* createNode(Node* parent, LayoutReader* reader) override;

  protected:
    void declareProperties(PropertyTable& table) override;
};

class SpriteLoader : public NodeLoader {
  public:
    static SpriteLoader* loader();
    Node* createNode(Node* parent, LayoutReader* reader) override;

  protected:
    void declareProperties(PropertyTable& table) override;
};

class TtfLabelLoader : public NodeLoader {
  public:
    static TtfLabelLoader* loader();
    Node* createNode(Node* parent, LayoutReader* reader) override;

  protected:
    void declareProperties(PropertyTable& table) override;
};

class MenuItemImageLoader : public NodeLoader {
  public:
    static MenuItemImageLoader* loader();
    Node* createNode(Node* parent, LayoutReader* reader) override;

  protected:
    void declareProperties(PropertyTable& table) override;
};

class ControlButtonLoader : public LayerLoader {
  public:
    static ControlButtonLoader* loader();
    Node* createNode(Node* parent, LayoutReader* reader) override;

  protected:
    void declareProperties(PropertyTable& table) override;
};

class LayoutFileNodeLoader : public NodeLoader {
  public:
    static LayoutFileNodeLoader* loader();
    Node* createNode(Node* parent, LayoutReader* reader) override;

  protected:
    void declareProperties(PropertyTable& table) override;
};

class MenuLoader : public LayerLoader {
  public:
    static MenuLoader* loader();
    Node* createNode(Node* parent, LayoutReader* reader) override;

  protected:
    void declareProperties(PropertyTable& table) override;
};

class ScrollViewLoader : public LayerLoader {
  public:
    static ScrollViewLoader* loader();
    Node* createNode(Node* parent, LayoutReader* reader) override;

  protected:
    void declareProperties(PropertyTable& table) override;
};

class NinePatchSpriteLoader : public NodeLoader {
  public:
    static NinePatchSpriteLoader* loader();
    Node* createNode(Node* parent, LayoutReader* reader) override;

  protected:
    void declareProperties(PropertyTable& table) override;
};

class BitmapFontLabelLoader : public NodeLoader {
  public:
    static BitmapFontLabelLoader* loader();
    Node* createNode(Node* parent, LayoutReader* reader) override;

  protected:
    void declareProperties(PropertyTable& table) override;
};

class ParticleSystemQuadLoader : public NodeLoader {
  public:
    static ParticleSystemQuadLoader* loader();
    Node* createNode(Node* parent, LayoutReader* reader) override;

  protected:
    void declareProperties(PropertyTable& table) override;
};

}  // namespace tern
