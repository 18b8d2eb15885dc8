/*
 * Stores a layer's touch and keypad settings and mirrors them in the director's dispatchers only
 * while the layer runs. The setters record the value first and go to a dispatcher only if the
 * layer is running; otherwise onEnter picks the setting up later, and onExit takes the layer out
 * again. Priority and swallowing are handed over at registration.
 */
#include "engine/scene/Layer.h"

#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Director.h"

namespace tern {

namespace {
TouchDispatcher* touchDispatcher() {
    return Director::shared()->touchDispatcher();
}
KeypadDispatcher* keypadDispatcher() {
    return Director::shared()->keypadDispatcher();
}
}  // namespace

Layer* Layer::create() {
    auto* layer = new Layer();
    if (!layer->init()) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

Layer::Layer() {
    // The position then places the layer's origin, while scaling and rotation still work about the
    // centre set on the next line.
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Point(0.5f, 0.5f));
}

bool Layer::init() {
    setContentSize(Director::shared()->winSize());
    return true;
}

void Layer::registerWithTouchDispatcher() {
    touchDispatcher()->addTargetedDelegate(this, touchPriority_, swallowsTouches_);
}

void Layer::setTouchEnabled(bool enabled) {
    if (enabled == touchEnabled_) return;
    touchEnabled_ = enabled;
    if (!isRunning()) return;
    if (enabled)
        registerWithTouchDispatcher();
    else
        touchDispatcher()->removeDelegate(this);
}

void Layer::reregisterTouches() {
    if (!touchEnabled_ || !isRunning()) return;
    // The dispatcher was given the old values when the layer was added, so new ones need a removal
    // and a fresh registration.
    touchDispatcher()->removeDelegate(this);
    registerWithTouchDispatcher();
}

void Layer::setTouchPriority(int priority) {
    if (priority == touchPriority_) return;
    touchPriority_ = priority;
    reregisterTouches();
}

void Layer::setSwallowsTouches(bool swallows) {
    if (swallows == swallowsTouches_) return;
    swallowsTouches_ = swallows;
    reregisterTouches();
}

void Layer::setKeypadEnabled(bool enabled) {
    if (enabled == keypadEnabled_) return;
    keypadEnabled_ = enabled;
    if (!isRunning()) return;
    if (enabled)
        keypadDispatcher()->addDelegate(this);
    else
        keypadDispatcher()->removeDelegate(this);
}

void Layer::onEnter() {
    // Done before Node::onEnter, so the layer is registered before its children enter.
    if (touchEnabled_) registerWithTouchDispatcher();
    if (keypadEnabled_) keypadDispatcher()->addDelegate(this);
    Node::onEnter();
}

void Layer::onExit() {
    // The flags stay set, so the next onEnter registers the layer again.
    if (touchEnabled_) touchDispatcher()->removeDelegate(this);
    if (keypadEnabled_) keypadDispatcher()->removeDelegate(this);
    Node::onExit();
}

}  // namespace tern
