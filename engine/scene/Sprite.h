// A node that shows a rectangle of a texture: from an image file, a texture or a named sprite
// frame. Rectangles are in points; a texture's points are its pixels divided by the director's
// content scale factor.
#pragma once

#include <string>

#include "engine/base/Retained.h"
#include "engine/graphics/DrawingPrimitives.h"
#include "engine/graphics/Texture.h"
#include "engine/scene/Node.h"

namespace tern {

class SpriteFrame;

class Sprite : public Node {
  public:
    // All autoreleased; null (and a log line from the caches) when the image or frame is missing.
    static Sprite* create();  // no texture
    static Sprite* create(const std::string& file);
    static Sprite* create(const std::string& file, const Rect& rect);
    static Sprite* createWithTexture(Texture* texture);
    static Sprite* createWithTexture(Texture* texture, const Rect& rect);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    static Sprite* createWithSpriteFrameName(const std::string& name);

    Sprite();
    bool init() override;
    bool initWithTexture(Texture* texture);
    bool initWithTexture(Texture* texture, const Rect& rect, bool rotated = false);
    bool initWithFile(const std::string& file);
    bool initWithFile(const std::string& file, const Rect& rect);
    bool initWithSpriteFrame(SpriteFrame* frame);
    bool initWithSpriteFrameName(const std::string& name);

    Texture* texture() const { return texture_.get(); }
    // Keeps the texture rectangle.
    void setTexture(Texture* texture);
    // The rectangle of the texture shown, and whether it is stored turned in the texture.
    const Rect& textureRect() const { return textureRect_; }
    bool isTextureRectRotated() const { return rectRotated_; }
    // The content size becomes the rectangle's size.
    void setTextureRect(const Rect& rect);
    // `untrimmedSize` becomes the content size; the rectangle sits in it by `offsetPosition`.
    void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    // Where the shown rectangle lies inside the content size (non-zero for trimmed frames).
    const Point& offsetPosition() const { return offsetPosition_; }

    // Shows a frame: its texture, rectangle and trimming.
    void setDisplayFrame(SpriteFrame* frame);
    bool isFrameDisplayed(SpriteFrame* frame) const;
    // A new frame of what is shown (autoreleased); null without a texture.
    SpriteFrame* displayFrame() const;

    bool isFlipX() const { return flipX_; }
    bool isFlipY() const { return flipY_; }
    void setFlipX(bool flip) { flipX_ = flip; }
    void setFlipY(bool flip) { flipY_ = flip; }

    const draw::BlendFunc& blendFunc() const { return blendFunc_; }
    void setBlendFunc(const draw::BlendFunc& blend) { blendFunc_ = blend; }

    // Draws the rectangle tinted by the node's colour and opacity (nothing while headless), and
    // counts the draws either way.
    void draw() override;
    unsigned drawCount() const { return drawCount_; }

  private:
    Retained<Texture> texture_;
    Rect textureRect_;
    bool rectRotated_ = false;
    Point offsetPosition_;
    bool flipX_ = false;
    bool flipY_ = false;
    draw::BlendFunc blendFunc_;
    unsigned drawCount_ = 0;
};

}  // namespace tern
