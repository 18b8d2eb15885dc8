#include "engine/widgets/NinePatchSprite.h"

#include <algorithm>

#include "engine/core/Director.h"
#include "engine/graphics/TextureCache.h"

namespace tern {

NinePatchSprite* NinePatchSprite::create() {
    auto* sprite = new NinePatchSprite();
    sprite->init();
    sprite->autorelease();
    return sprite;
}

NinePatchSprite* NinePatchSprite::create(const std::string& file, const Insets& insets) {
    NinePatchSprite* sprite = create();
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
    Size size = texture->pixelSize();
    setSpriteFrame(
        SpriteFrame::create(texture, Rect(0, 0, size.width / scale, size.height / scale)));
    return true;
}

void NinePatchSprite::setSpriteFrame(SpriteFrame* frame) {
    frame_ = frame;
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

}  // namespace tern
