// A rectangle of a texture that a sprite shows, with what trimming took away from the original
// image. Rectangles, offsets and sizes are in points, like node content sizes.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Retained.h"
#include "engine/graphics/Texture.h"

namespace tern {

class SpriteFrame : public Object {
  public:
    // Autoreleased; the frame retains its texture. Null when the texture is null.
    static SpriteFrame* create(Texture* texture, const Rect& rect);
    // `rotated`: stored turned by 90 degrees clockwise in the texture. `offset`: centre of the
    // trimmed rectangle relative to the centre of the original image.
    static SpriteFrame* create(Texture* texture, const Rect& rect, bool rotated,
                               const Point& offset, const Size& originalSize);

    Texture* texture() const { return texture_.get(); }
    const Rect& rect() const { return rect_; }
    bool isRotated() const { return rotated_; }
    const Point& offset() const { return offset_; }
    const Size& originalSize() const { return originalSize_; }

  private:
    SpriteFrame(Texture* texture, const Rect& rect, bool rotated, const Point& offset,
                const Size& originalSize);

    Retained<Texture> texture_;
    Rect rect_;
    bool rotated_;
    Point offset_;
    Size originalSize_;
};

}  // namespace tern
