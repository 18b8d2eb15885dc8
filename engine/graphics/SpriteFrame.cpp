/*
 * Builds sprite frames. The short factory supplies the values of an unrotated, untrimmed image and
 * forwards to the full one, which refuses a null texture and returns an autoreleased frame.
 */
#include "engine/graphics/SpriteFrame.h"

namespace tern {

SpriteFrame* SpriteFrame::create(Texture* texture, const Rect& rect) {
    // With the original size equal to the rectangle's and a zero offset, nothing counts as
    // trimmed.
    return create(texture, rect, false, Point(), rect.size);
}

SpriteFrame* SpriteFrame::create(Texture* texture, const Rect& rect, bool rotated,
                                 const Point& offset, const Size& originalSize) {
    if (!texture) return nullptr;
    auto* frame = new SpriteFrame(texture, rect, rotated, offset, originalSize);
    frame->autorelease();
    return frame;
}

SpriteFrame::SpriteFrame(Texture* texture, const Rect& rect, bool rotated, const Point& offset,
                         const Size& originalSize)
    : texture_(texture),
      rect_(rect),
      rotated_(rotated),
      offset_(offset),
      originalSize_(originalSize) {}

}  // namespace tern
