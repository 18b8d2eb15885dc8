/*
 * Fills a layer's content rectangle with one colour or a linear gradient. The factories share one
 * path of construction, init and autorelease, and the init overloads all end in the sized
 * initWithColour, which keeps the colour in the node's own colour and opacity. Both draw methods
 * work out four corner colours from the current state and pass them to drawCorners, so setter
 * changes show at the next draw.
 */
#include "engine/scene/LayerColour.h"

#include <cmath>

#include "engine/graphics/Renderer.h"
#include "engine/scene/Director.h"

namespace tern {

namespace {
// Runs init on a new T and returns it autoreleased; if init fails, the new layer is released and
// the caller gets null.
template <typename T, typename Init>
T* made(Init init) {
    auto* layer = new T();
    if (!init(layer)) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}
}  // namespace

LayerColour* LayerColour::create() {
    return made<LayerColour>([](LayerColour* l) { return l->init(); });
}

LayerColour* LayerColour::create(const Rgba& colour) {
    return made<LayerColour>([&](LayerColour* l) { return l->initWithColour(colour); });
}

LayerColour* LayerColour::create(const Rgba& colour, float width, float height) {
    return made<LayerColour>(
        [&](LayerColour* l) { return l->initWithColour(colour, width, height); });
}

bool LayerColour::init() {
    return initWithColour(Rgba{0, 0, 0, 0});
}

bool LayerColour::initWithColour(const Rgba& colour) {
    Size window = Director::shared()->winSize();
    return initWithColour(colour, window.width, window.height);
}

bool LayerColour::initWithColour(const Rgba& colour, float width, float height) {
    // Layer::init sets the window's size, so it has to run before setContentSize or it would
    // overwrite the requested size.
    if (!Layer::init()) return false;
    setColour(colour.rgb());
    setOpacity(colour.a);
    setContentSize(Size(width, height));
    return true;
}

LayerGradient* LayerGradient::create(const Rgba& start, const Rgba& end) {
    // This vector points down: the start colour is at the top edge, the end colour at the bottom.
    return create(start, end, Point(0, -1));
}

LayerGradient* LayerGradient::create(const Rgba& start, const Rgba& end, const Point& vector) {
    return made<LayerGradient>(
        [&](LayerGradient* l) { return l->initWithColours(start, end, vector); });
}

bool LayerGradient::initWithColours(const Rgba& start, const Rgba& end, const Point& vector) {
    endColour_ = end.rgb();
    endOpacity_ = end.a;
    vector_ = vector;
    return initWithColour(start);
}

namespace {
ColourF straight(const Rgb& colour, uint8_t opacity) {
    return render::vertexColour(colour, opacity, false);
}
}  // namespace

void LayerColour::drawCorners(const ColourF corners[4]) {
    render::drawColourRect(Rect(Point(), contentSize()), corners, blendFunc_);
}

void LayerColour::draw() {
    if (!render::active()) return;
    const ColourF c = straight(colour(), opacity());
    const ColourF corners[4] = {c, c, c, c};
    drawCorners(corners);
}

void LayerGradient::draw() {
    const float length = std::hypot(vector_.x, vector_.y);
    // A zero vector has no direction and would divide by zero below, so nothing is drawn.
    if (!render::active() || length == 0) return;
    // Each corner's share of the start colour: 1 where the vector starts, 0 where it ends. With
    // compression a diagonal vector is stretched so that both colours reach their corners.
    const float root2 = std::sqrt(2.0f);
    Point u(vector_.x / length, vector_.y / length);
    if (compressedInterpolation_) {
        // Makes |u.x| + |u.y| equal root2, the sum at which the outermost corners get shares of
        // exactly 1 and 0. For (0, -1), u becomes (0, -1.414) and the top gets 1, the bottom 0;
        // unstretched they would get about 0.854 and 0.146.
        const float stretch = root2 / (std::fabs(u.x) + std::fabs(u.y));
        u = Point(u.x * stretch, u.y * stretch);
    }
    const Point corner[4] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    const ColourF start = straight(colour(), opacity());
    const ColourF end = straight(endColour_, endOpacity_);
    ColourF corners[4];
    for (size_t i = 0; i < 4; ++i) {
        // Projects the corner on u and maps -root2..root2 to 1..0. A vector towards the top right
        // gives the bottom left 1, the top right 0 and the other two 0.5.
        const float share = (root2 - u.x * corner[i].x - u.y * corner[i].y) / (2 * root2);
        corners[i] = {end.r + (start.r - end.r) * share, end.g + (start.g - end.g) * share,
                      end.b + (start.b - end.b) * share, end.a + (start.a - end.a) * share};
    }
    drawCorners(corners);
}

}  // namespace tern
