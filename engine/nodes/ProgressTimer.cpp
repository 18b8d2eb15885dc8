/*
 * Works out which part of a sprite a progress display shows, either as a bar's rectangle or as a
 * sweep angle. Both are computed on request from the stored percentage, so setting the percentage
 * changes nothing else. Colour and opacity set on the timer are passed on to its sprite.
 */
#include "engine/nodes/ProgressTimer.h"

#include <algorithm>

namespace tern {

namespace {

// With the bound as the first argument, NaN comes out as 0, because std::max keeps its first
// argument when the comparison is false.
float clamp01(float value) {
    return std::min(1.0f, std::max(0.0f, value));
}

// The part [low, high] of the unit interval an axis shows: `extent` long, centred on the midpoint
// and pushed back inside when it would stick out.
std::pair<float, float> shownInterval(float midpoint, float extent) {
    // Midpoint 0 and extent 0.5 give [-0.25, 0.25], which is pushed to [0, 0.5]; the length stays
    // the same.
    float low = midpoint - extent / 2, high = midpoint + extent / 2;
    if (low < 0) high -= low, low = 0;
    if (high > 1) low -= high - 1, high = 1;
    // Rounding in the second push can leave `low` a hair below 0.
    return {std::max(0.0f, low), high};
}

}  // namespace

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    auto* timer = new ProgressTimer();
    if (!timer->initWithSprite(sprite)) {
        timer->release();
        return nullptr;
    }
    timer->autorelease();
    return timer;
}

ProgressTimer::ProgressTimer() : midpoint_(0.5f, 0.5f), barChangeRate_(1, 1) {
    setAnchorPoint(Point(0.5f, 0.5f));
}

bool ProgressTimer::initWithSprite(Sprite* sprite) {
    // A timer needs a sprite to start with, though setSprite accepts null later and then sets an
    // empty size.
    if (!sprite) return false;
    setSprite(sprite);
    percentage_ = 0;
    return true;
}

void ProgressTimer::setSprite(Sprite* sprite) {
    sprite_ = sprite;
    setContentSize(sprite ? sprite->contentSize() : Size());
}

void ProgressTimer::setPercentage(float percentage) {
    percentage_ = std::min(100.0f, std::max(0.0f, percentage));
}

void ProgressTimer::setMidpoint(const Point& midpoint) {
    midpoint_ = Point(clamp01(midpoint.x), clamp01(midpoint.y));
}

// A rate of 0 shows an axis in full at any percentage; a rate of 1 lets it grow from nothing. At
// 25 %, rates (1, 0), midpoint (0, 0.5) and size 200 x 40, the result is 50 x 40 at the origin.
Rect ProgressTimer::barRect() const {
    float alpha = percentage_ / 100;
    float rateX = clamp01(barChangeRate_.x), rateY = clamp01(barChangeRate_.y);
    auto [left, right] = shownInterval(midpoint_.x, (1 - rateX) + alpha * rateX);
    auto [bottom, top] = shownInterval(midpoint_.y, (1 - rateY) + alpha * rateY);
    const Size& size = contentSize();
    return Rect(left * size.width, bottom * size.height, (right - left) * size.width,
                (top - bottom) * size.height);
}

float ProgressTimer::sweepDegrees() const {
    // 100 % is a full turn of 360 degrees, so 25 % gives 90, or -90 when reversed.
    float degrees = percentage_ * 3.6f;
    return reverseDirection_ ? -degrees : degrees;
}

void ProgressTimer::setColour(const Rgb& colour) {
    Node::setColour(colour);
    if (sprite_) sprite_->setColour(colour);
}

void ProgressTimer::setOpacity(uint8_t opacity) {
    Node::setOpacity(opacity);
    if (sprite_) sprite_->setOpacity(opacity);
}

}  // namespace tern
