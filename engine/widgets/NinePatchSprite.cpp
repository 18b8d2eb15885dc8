/*
 * Draws a picture as a grid of three by three parts. patches() cuts the node's content size into
 * target rectangles; draw() cuts the frame's rectangle into matching source rectangles and pairs
 * the two by index, row * 3 + column, with row 0 at the bottom. The content size follows the
 * picture until setContentSize is called, which sized_ records. Sizes and insets are in points and
 * turn into texture pixels through the content scale factor.
 */
#include "engine/widgets/NinePatchSprite.h"

#include <algorithm>

#include "engine/graphics/Renderer.h"
#include "engine/graphics/TextureCache.h"
#include "engine/scene/Director.h"

namespace tern {

NinePatchSprite* NinePatchSprite::create() {
    auto* sprite = new NinePatchSprite();
    sprite->init();
    sprite->autorelease();
    return sprite;
}

NinePatchSprite* NinePatchSprite::create(const std::string& file, const Insets& insets) {
    NinePatchSprite* sprite = create();
    // The sprite is already autoreleased, so returning null here needs no release.
    if (!sprite->setImageFile(file)) return nullptr;
    sprite->setInsets(insets);
    return sprite;
}

NinePatchSprite* NinePatchSprite::createWithSpriteFrame(SpriteFrame* frame, const Insets& insets) {
    if (!frame) return nullptr;
    NinePatchSprite* sprite = create();
    sprite->setSpriteFrame(frame);
    sprite->setInsets(insets);
    return sprite;
}

NinePatchSprite::NinePatchSprite() {
    setAnchorPoint(Point(0.5f, 0.5f));
}

bool NinePatchSprite::setImageFile(const std::string& file) {
    Texture* texture = TextureCache::shared()->addImage(file);
    if (!texture) return false;
    float scale = Director::shared()->contentScaleFactor();
    // Pixels are turned into points: a texture 200 pixels wide at scale factor 2 gives a frame 100
    // wide.
    Size size = texture->pixelSize();
    setSpriteFrame(
        SpriteFrame::create(texture, Rect(0, 0, size.width / scale, size.height / scale)));
    return true;
}

void NinePatchSprite::setSpriteFrame(SpriteFrame* frame) {
    frame_ = frame;
    // Calls the base class directly, as the override would set sized_ and the size would stop
    // following later pictures.
    if (!sized_) Node::setContentSize(originalSize());
}

Size NinePatchSprite::originalSize() const {
    return frame_ ? frame_->originalSize() : Size();
}

void NinePatchSprite::setPreferredSize(const Size& size) {
    setContentSize(size);
}

void NinePatchSprite::setContentSize(const Size& size) {
    sized_ = true;
    Node::setContentSize(size);
}

std::array<Rect, 9> NinePatchSprite::patches() const {
    const Size& size = contentSize();
    float left = insets_.left, right = insets_.right;
    float bottom = insets_.bottom, top = insets_.top;
    // Insets of 30 and 10 in a width of 20 are scaled by 0.5 to 15 and 5, leaving a centre of 0.
    // The second test keeps the division away from a zero sum.
    if (left + right > size.width && left + right > 0) {
        float f = size.width / (left + right);
        left *= f;
        right *= f;
    }
    if (bottom + top > size.height && bottom + top > 0) {
        float f = size.height / (bottom + top);
        bottom *= f;
        top *= f;
    }
    // For width 100 with insets 30 and 10 the columns start at 0, 30 and 90 and are 30, 60 and 10
    // wide.
    const float xs[] = {0, left, size.width - right};
    const float ws[] = {left, std::max(0.0f, size.width - left - right), right};
    const float ys[] = {0, bottom, size.height - top};
    const float hs[] = {bottom, std::max(0.0f, size.height - bottom - top), top};
    std::array<Rect, 9> parts;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column)
            parts[row * 3 + column] = Rect(xs[column], ys[row], ws[column], hs[row]);
    }
    return parts;
}

void NinePatchSprite::draw() {
    Texture* texture = frame_ ? frame_->texture() : nullptr;
    if (!render::active() || !texture) return;
    // The picture's own parts, cut by the insets as they are (the patches shrink, not the cut).
    const Rect& picture = frame_->rect();
    const float w = picture.size.width, h = picture.size.height;
    const float xs[] = {0, insets_.left, w - insets_.right};
    const float ws[] = {insets_.left, std::max(0.0f, w - insets_.left - insets_.right),
                        insets_.right};
    const float ys[] = {0, insets_.bottom, h - insets_.top};
    const float hs[] = {insets_.bottom, std::max(0.0f, h - insets_.bottom - insets_.top),
                        insets_.top};
    const float scale = Director::shared()->contentScaleFactor();
    const ColourF colour =
        render::vertexColour(this->colour(), opacity(), texture->hasPremultipliedAlpha());
    const std::array<Rect, 9> targets = patches();
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            const Rect& target = targets[size_t(row * 3 + column)];
            if (target.size.width <= 0 || target.size.height <= 0) continue;
            // Texture rows start at the picture's top.
            const float top = h - ys[row] - hs[row];
            // Half a texel in from the sides that meet another part, so that filtering does
            // not blend the neighbour's pixels into a stretched part.
            const float inLeft = column > 0 ? 0.5f : 0, inRight = column < 2 ? 0.5f : 0;
            // Row 0 is the bottom row, so rows 0 and 1 have a neighbour above and rows 1 and 2
            // have one below.
            const float inTop = row < 2 ? 0.5f : 0, inBottom = row > 0 ? 0.5f : 0;
            const float sourceW = ws[column] * scale, sourceH = hs[row] * scale;
            // A part with nothing left after the half texels is skipped: a centre one texel wide
            // loses 0.5 on both sides.
            if (sourceW <= inLeft + inRight || sourceH <= inTop + inBottom) continue;
            render::TexturedRect part;
            part.source = Rect((picture.origin.x + xs[column]) * scale + inLeft,
                               (picture.origin.y + top) * scale + inTop, sourceW - inLeft - inRight,
                               sourceH - inTop - inBottom);
            part.target = target;
            render::drawTexturedRect(texture, part, colour, draw::BlendFunc());
        }
    }
}

}  // namespace tern
