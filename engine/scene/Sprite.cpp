/*
 * Shows one rectangle of a texture inside a content size that may be larger than it. The creators
 * go through made() and an init method; these lead to initWithTexture() and, for frames, on to
 * setDisplayFrame(), and both set the geometry through setTextureRect(). draw() converts the
 * rectangle from points to texture pixels and hands it to the renderer.
 */
#include "engine/scene/Sprite.h"

#include "engine/base/Log.h"
#include "engine/graphics/Renderer.h"
#include "engine/graphics/SpriteFrame.h"
#include "engine/graphics/SpriteFrameCache.h"
#include "engine/graphics/Texture.h"
#include "engine/graphics/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/SceneTexts.h"

namespace tern {

namespace {

// The whole texture, in points.
Rect textureBounds(const Texture* texture) {
    if (!texture) return Rect();
    float scale = Director::shared()->contentScaleFactor();
    // Keeps the divisions below defined. At scale 2 a texture 256 pixels wide is 128 points wide.
    if (scale <= 0) scale = 1;
    return Rect(0, 0, texture->pixelsWide() / scale, texture->pixelsHigh() / scale);
}

// Takes the step that may fail as a callable, so that each creator gives up a half-made sprite and
// returns null in the same way.
template <typename Init>
Sprite* made(Init init) {
    auto* sprite = new Sprite();
    if (!init(sprite)) {
        sprite->release();
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

}  // namespace

Sprite* Sprite::create() {
    return made([](Sprite* s) { return s->init(); });
}

Sprite* Sprite::create(const std::string& file) {
    return made([&](Sprite* s) { return s->initWithFile(file); });
}

Sprite* Sprite::create(const std::string& file, const Rect& rect) {
    return made([&](Sprite* s) { return s->initWithFile(file, rect); });
}

Sprite* Sprite::createWithTexture(Texture* texture) {
    return made([&](Sprite* s) { return s->initWithTexture(texture); });
}

Sprite* Sprite::createWithTexture(Texture* texture, const Rect& rect) {
    return made([&](Sprite* s) { return s->initWithTexture(texture, rect); });
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    return made([&](Sprite* s) { return s->initWithSpriteFrame(frame); });
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    return made([&](Sprite* s) { return s->initWithSpriteFrameName(name); });
}

Sprite::Sprite() {
    setAnchorPoint(Point(0.5f, 0.5f));
}

bool Sprite::init() {
    return initWithTexture(nullptr, Rect());
}

bool Sprite::initWithTexture(Texture* texture) {
    // Without a texture there are no bounds to take. The overload with a rectangle accepts null,
    // and init() relies on that.
    if (!texture) return false;
    return initWithTexture(texture, textureBounds(texture));
}

bool Sprite::initWithTexture(Texture* texture, const Rect& rect, bool rotated) {
    texture_ = texture;
    flipX_ = flipY_ = false;
    // Passing the rectangle's own size as the untrimmed size gives a zero offset.
    setTextureRect(rect, rotated, rect.size);
    return true;
}

bool Sprite::initWithFile(const std::string& file) {
    Texture* texture = TextureCache::shared()->addImage(file);
    return texture && initWithTexture(texture);
}

bool Sprite::initWithFile(const std::string& file, const Rect& rect) {
    Texture* texture = TextureCache::shared()->addImage(file);
    return texture && initWithTexture(texture, rect);
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) return false;
    initWithTexture(frame->texture(), frame->rect(), frame->isRotated());
    // Must come last: initWithTexture() clears the flips but sets the content size to the trimmed
    // rectangle, which this replaces with the original size and offset.
    setDisplayFrame(frame);
    return true;
}

bool Sprite::initWithSpriteFrameName(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::shared()->spriteFrameByName(name);
    if (!frame) {
        log(texts::scene::kNoSpriteFrame, name.c_str());
        return false;
    }
    return initWithSpriteFrame(frame);
}

void Sprite::setTexture(Texture* texture) {
    texture_ = texture;
}

void Sprite::setTextureRect(const Rect& rect) {
    setTextureRect(rect, false, rect.size);
}

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    textureRect_ = rect;
    rectRotated_ = rotated;
    setContentSize(untrimmedSize);
    // Centres the rectangle: 40 x 30 within 60 x 50 sits at (10, 10).
    offsetPosition_ = Point((untrimmedSize.width - rect.size.width) / 2,
                            (untrimmedSize.height - rect.size.height) / 2);
}

void Sprite::setDisplayFrame(SpriteFrame* frame) {
    if (!frame) return;
    texture_ = frame->texture();
    // Must run before the addition below: it overwrites the offset with the centred position, so
    // the offsets of successive frames do not add up. A frame offset of (3, -2) on a centred (10,
    // 10) gives (13, 8).
    setTextureRect(frame->rect(), frame->isRotated(), frame->originalSize());
    // The frame's offset moves the trimmed rectangle from the centre of the original image.
    offsetPosition_ = offsetPosition_ + frame->offset();
}

bool Sprite::isFrameDisplayed(SpriteFrame* frame) const {
    // Rotation, offset and original size are not compared, so frames that differ only in those
    // count as the same.
    return frame && frame->texture() == texture_.get() && frame->rect() == textureRect_;
}

SpriteFrame* Sprite::displayFrame() const {
    if (!texture_) return nullptr;
    Size size = textureRect_.size;
    // Undoes the addition in setDisplayFrame(): (13, 8) less the centred (10, 10) gives back (3,
    // -2).
    Point centreOffset(offsetPosition_.x - (contentSize().width - size.width) / 2,
                       offsetPosition_.y - (contentSize().height - size.height) / 2);
    return SpriteFrame::create(texture_.get(), textureRect_, rectRotated_, centreOffset,
                               contentSize());
}

void Sprite::draw() {
    // Counted before the early return, so the count also rises without a texture or an active
    // renderer.
    ++drawCount_;
    if (!texture_ || !render::active()) return;
    const float scale = Director::shared()->contentScaleFactor();
    // The source is in texture pixels, while the target rectangle below stays in points.
    const Rect source(textureRect_.origin.x * scale, textureRect_.origin.y * scale,
                      textureRect_.size.width * scale, textureRect_.size.height * scale);
    const bool premultiplied = texture_->hasPremultipliedAlpha();
    // Straight alpha blends by its alpha where the default expects premultiplied pixels.
    draw::BlendFunc blend = blendFunc_;
    // Only a blend function equal to the default is swapped; a different one set by the caller is
    // kept.
    if (!premultiplied && blend == draw::BlendFunc()) {
        blend = {draw::BlendFactor::SrcAlpha, draw::BlendFactor::OneMinusSrcAlpha};
    }
    render::TexturedRect rect;
    rect.source = source;
    rect.rotated = rectRotated_;
    rect.flipX = flipX_;
    rect.flipY = flipY_;
    rect.target = Rect(offsetPosition_, textureRect_.size);
    render::drawTexturedRect(texture_.get(), rect,
                             render::vertexColour(colour(), opacity(), premultiplied), blend);
}

}  // namespace tern
