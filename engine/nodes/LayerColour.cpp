/*
 * Builds plain and gradient colour layers through one helper that allocates, initialises and
 * autoreleases. The initialisers funnel into the one that takes a size: no colour means
 * transparent black, and no size means the Director's window size. A gradient stores its end
 * colour and vector, then sends its start colour down that same path.
 */
#include "engine/nodes/LayerColour.h"

#include "engine/core/Director.h"

namespace tern {

namespace {
// Gives null when `init` fails, after releasing the reference that `new` made. On success the
// result is autoreleased, so a caller who wants to keep it must hold a reference to it.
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
    if (!Layer::init()) return false;
    setColour(colour.rgb());
    setOpacity(colour.a);
    setContentSize(Size(width, height));
    return true;
}

LayerGradient* LayerGradient::create(const Rgba& start, const Rgba& end) {
    return create(start, end, Point(0, -1));
}

LayerGradient* LayerGradient::create(const Rgba& start, const Rgba& end, const Point& vector) {
    return made<LayerGradient>(
        [&](LayerGradient* l) { return l->initWithColours(start, end, vector); });
}

// The start colour becomes the layer's own colour and opacity; only the end needs fields here.
bool LayerGradient::initWithColours(const Rgba& start, const Rgba& end, const Point& vector) {
    endColour_ = end.rgb();
    endOpacity_ = end.a;
    vector_ = vector;
    return initWithColour(start);
}

}  // namespace tern
