// A picture stretched to any size without stretching its edges: the insets mark the parts of the
// picture that keep their size (corners keep both, edges one), the centre takes the rest.
#pragma once

#include <array>
#include <string>

#include "engine/base/Retained.h"
#include "engine/graphics/SpriteFrame.h"
#include "engine/scene/Node.h"
#include "engine/widgets/Insets.h"

namespace tern {

class NinePatchSprite : public Node {
  public:
    static NinePatchSprite* create();  // autoreleased, no picture
    // Null when the picture cannot be loaded.
    static NinePatchSprite* create(const std::string& file, const Insets& insets = {});
    static NinePatchSprite* createWithSpriteFrame(SpriteFrame* frame, const Insets& insets = {});

    NinePatchSprite();

    // A picture file resolved through the texture cache; false (picture unchanged) when it
    // cannot be loaded.
    bool setImageFile(const std::string& file);
    void setSpriteFrame(SpriteFrame* frame);
    SpriteFrame* spriteFrame() const { return frame_; }
    // The picture's own size; zero without one.
    Size originalSize() const;

    const Insets& insets() const { return insets_; }
    void setInsets(const Insets& insets) { insets_ = insets; }
    // The size the picture is stretched to (the content size). Until one is set, the content
    // size follows the picture.
    Size preferredSize() const { return contentSize(); }
    void setPreferredSize(const Size& size);
    void setContentSize(const Size& size) override;

    // The nine parts in the node's space, row by row from the bottom left: bottom left, bottom,
    // bottom right, left, centre, right, top left, top, top right. When the size is smaller than
    // the insets, the insets shrink in proportion.
    std::array<Rect, 9> patches() const;

    // Each part of the picture stretched over its patch, tinted by the node's colour and opacity.
    void draw() override;

  private:
    Retained<SpriteFrame> frame_;
    Insets insets_;
    bool sized_ = false;
};

}  // namespace tern
