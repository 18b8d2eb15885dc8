/*
 * Shows a percentage-dependent part of a sprite's image with geometry of the timer's own. draw()
 * derives that geometry afresh from percentage, midpoint, type and content size: bars go through
 * barRect(), sweeps through sweepOutline(), and both have their points mapped into the sprite's
 * texture rectangle. The sprite's own draw() is not called; the sprite supplies the texture,
 * rectangle, colour, opacity and blend function.
 */
#include "engine/scene/ProgressTimer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/graphics/Renderer.h"
#include "engine/scene/Director.h"

namespace tern {

namespace {

// The constant is the first argument of std::max, so a NaN compares false and comes out as 0.
float clamp01(float value) {
    return std::min(1.0f, std::max(0.0f, value));
}

// The part [low, high] of the unit interval an axis shows: `extent` long, centred on the midpoint
// and pushed back inside when it would stick out.
std::pair<float, float> shownInterval(float midpoint, float extent) {
    // Midpoint 0.9 with extent 0.4 gives 0.7 to 1.1, which is shifted to 0.6 to 1, so the length
    // is kept at an edge.
    float low = midpoint - extent / 2, high = midpoint + extent / 2;
    if (low < 0) high -= low, low = 0;
    if (high > 1) low -= high - 1, high = 1;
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

Rect ProgressTimer::barRect() const {
    float alpha = percentage_ / 100;
    float rateX = clamp01(barChangeRate_.x), rateY = clamp01(barChangeRate_.y);
    // A rate of 0 gives extent 1 at any percentage, a rate of 1 gives alpha itself. At 30 % with
    // midpoint (0, 0.5) and rate (1, 0), x shows 0 to 0.3 and y shows 0 to 1.
    auto [left, right] = shownInterval(midpoint_.x, (1 - rateX) + alpha * rateX);
    auto [bottom, top] = shownInterval(midpoint_.y, (1 - rateY) + alpha * rateY);
    const Size& size = contentSize();
    return Rect(left * size.width, bottom * size.height, (right - left) * size.width,
                (top - bottom) * size.height);
}

float ProgressTimer::sweepDegrees() const {
    float degrees = percentage_ * 3.6f;
    return reverseDirection_ ? -degrees : degrees;
}

void ProgressTimer::setColour(const Rgb& colour) {
    Node::setColour(colour);
    // draw() tints with the sprite's colour, so storing the value in the node alone would not
    // change the image.
    if (sprite_) sprite_->setColour(colour);
}

void ProgressTimer::setOpacity(uint8_t opacity) {
    Node::setOpacity(opacity);
    if (sprite_) sprite_->setOpacity(opacity);
}

std::vector<Point> ProgressTimer::sweepOutline() const {
    const Size& size = contentSize();
    const Point centre(midpoint_.x * size.width, midpoint_.y * size.height);
    // At 25 % the sweep is 90 degrees: 45 steps of 2 degrees, so 46 rays plus the centre. At least
    // one step keeps the division by steps defined for a zero sweep.
    const float sweep = sweepDegrees();
    // Rays from the centre every few degrees, each cut where it leaves the content rectangle.
    const int steps = std::max(1, int(std::ceil(std::fabs(sweep) / 2)));
    std::vector<Point> outline{centre};
    for (int i = 0; i <= steps; ++i) {
        const float radians = sweep * float(i) / float(steps) * 3.14159265358979f / 180;
        const float dx = std::sin(radians), dy = std::cos(radians);  // clockwise from twelve
        // A unit direction has at least one component far above the threshold, so some edge
        // replaces this start value. From (50, 50) in a 100 x 100 rectangle, 45 degrees reaches
        // about 70.7 and hits (100, 100).
        float reach = std::numeric_limits<float>::max();
        if (dx > 1e-6f) reach = std::min(reach, (size.width - centre.x) / dx);
        if (dx < -1e-6f) reach = std::min(reach, -centre.x / dx);
        if (dy > 1e-6f) reach = std::min(reach, (size.height - centre.y) / dy);
        if (dy < -1e-6f) reach = std::min(reach, -centre.y / dy);
        outline.emplace_back(centre.x + dx * reach, centre.y + dy * reach);
    }
    return outline;
}

void ProgressTimer::draw() {
    Texture* texture = sprite_ ? sprite_->texture() : nullptr;
    const Size& size = contentSize();
    // Width and height are divisors in the mapping below, so empty sizes must leave here.
    if (!render::active() || !texture || percentage_ <= 0 || size.width <= 0 || size.height <= 0) {
        return;
    }
    // A point of the timer's space and where it lies in the texture (rows start at the top).
    const float scale = Director::shared()->contentScaleFactor();
    const Rect& shown = sprite_->textureRect();
    const float texW = float(texture->pixelsWide()), texH = float(texture->pixelsHigh());
    const ColourF colour = render::vertexColour(sprite_->colour(), sprite_->opacity(),
                                                texture->hasPremultipliedAlpha());
    auto vertex = [&](const Point& p) {
        const float u = (shown.origin.x + p.x / size.width * shown.size.width) * scale / texW;
        const float v =
            (shown.origin.y + (1 - p.y / size.height) * shown.size.height) * scale / texH;
        return render::Vertex{p.x, p.y, u, v, colour};
    };
    std::vector<render::Vertex> vertices;
    render::Mode mode;
    if (type_ == ProgressTimerType::Bar) {
        const Rect bar = barRect();
        const Point right(bar.origin.x + bar.size.width, bar.origin.y);
        const Point top(bar.origin.x, bar.origin.y + bar.size.height);
        const Point corner(right.x, top.y);
        // In this strip order the two triangles share the diagonal from right to top.
        vertices = {vertex(bar.origin), vertex(right), vertex(top), vertex(corner)};
        mode = render::Mode::TriangleStrip;
    } else {
        // The outline starts at the midpoint, which the fan needs as the vertex common to its
        // triangles.
        for (const Point& p : sweepOutline()) vertices.push_back(vertex(p));
        mode = render::Mode::TriangleFan;
    }
    render::drawVertices(mode, vertices, texture, sprite_->blendFunc());
}

}  // namespace tern
