// Layers filled with one colour, or with a gradient between two.
#pragma once

#include "engine/base/Colour.h"
#include "engine/graphics/DrawingPrimitives.h"
#include "engine/scene/Layer.h"

namespace tern {

class LayerColour : public Layer {
  public:
    // Autoreleased. Without a size the layer is as large as the window.
    static LayerColour* create();
    static LayerColour* create(const Rgba& colour);
    static LayerColour* create(const Rgba& colour, float width, float height);

    bool init() override;
    bool initWithColour(const Rgba& colour);
    bool initWithColour(const Rgba& colour, float width, float height);

    void changeWidth(float width) { setContentSize(Size(width, contentSize().height)); }
    void changeHeight(float height) { setContentSize(Size(contentSize().width, height)); }
    void changeWidthAndHeight(float width, float height) { setContentSize(Size(width, height)); }

    const draw::BlendFunc& blendFunc() const { return blendFunc_; }
    void setBlendFunc(const draw::BlendFunc& blend) { blendFunc_ = blend; }

    void draw() override;

  protected:
    // Fills the content rectangle; corners bottom left, bottom right, top left, top right.
    void drawCorners(const ColourF corners[4]);

  private:
    draw::BlendFunc blendFunc_{draw::BlendFactor::SrcAlpha, draw::BlendFactor::OneMinusSrcAlpha};
};

// From the start colour at the beginning of the vector to the end colour at its end. The node's
// colour and opacity are the start ones.
class LayerGradient : public LayerColour {
  public:
    static LayerGradient* create(const Rgba& start, const Rgba& end);  // autoreleased
    static LayerGradient* create(const Rgba& start, const Rgba& end, const Point& vector);

    bool initWithColours(const Rgba& start, const Rgba& end, const Point& vector);

    Rgb startColour() const { return colour(); }
    void setStartColour(const Rgb& colour) { setColour(colour); }
    const Rgb& endColour() const { return endColour_; }
    void setEndColour(const Rgb& colour) { endColour_ = colour; }
    uint8_t startOpacity() const { return opacity(); }
    void setStartOpacity(uint8_t opacity) { setOpacity(opacity); }
    uint8_t endOpacity() const { return endOpacity_; }
    void setEndOpacity(uint8_t opacity) { endOpacity_ = opacity; }
    const Point& vector() const { return vector_; }
    void setVector(const Point& vector) { vector_ = vector; }
    // Whether a diagonal vector is stretched so both colours reach the corners.
    bool isCompressedInterpolation() const { return compressedInterpolation_; }
    void setCompressedInterpolation(bool compressed) { compressedInterpolation_ = compressed; }

    void draw() override;

  private:
    Rgb endColour_;
    uint8_t endOpacity_ = 255;
    Point vector_{0, -1};
    bool compressedInterpolation_ = true;
};

}  // namespace tern
