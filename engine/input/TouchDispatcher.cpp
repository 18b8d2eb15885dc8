/*
 * Turns pointer events into Touch objects and delivers them to delegates in ascending priority.
 * The handleTouches entries keep one Touch per finger id in activeTouches_, from its began to its
 * end or cancellation, and pass it to touchBegan or dispatchClaimed. A began that a delegate
 * accepts is recorded in its handler's claimed list, and that list decides who hears the later
 * phases. Both dispatch methods walk a copy of handlers_; the removed flag carries a removal into
 * such a copy, and shared ownership keeps the handlers in it alive.
 */
#include "engine/input/TouchDispatcher.h"

#include <algorithm>

#include "engine/graphics/GLView.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDelegate.h"

namespace tern {

struct TouchDispatcher::Handler {
    TouchDelegate* delegate = nullptr;
    Retained<Object> holder;  // the delegate, when it is an engine object
    int priority = 0;
    bool swallows = false;
    bool removed = false;
    std::vector<Retained<Touch>> claimed;

    bool claims(const Touch* touch) const {
        return std::any_of(claimed.begin(), claimed.end(),
                           [&](const Retained<Touch>& t) { return t.get() == touch; });
    }
    // Compares by identity and does nothing when the touch is not claimed.
    void release(const Touch* touch) {
        claimed.erase(std::remove_if(claimed.begin(), claimed.end(),
                                     [&](const Retained<Touch>& t) { return t.get() == touch; }),
                      claimed.end());
    }
};

TouchDispatcher::TouchDispatcher() = default;

TouchDispatcher::~TouchDispatcher() = default;

std::vector<std::shared_ptr<TouchDispatcher::Handler>>::iterator TouchDispatcher::find(
    TouchDelegate* delegate) {
    return std::find_if(handlers_.begin(), handlers_.end(),
                        [&](const std::shared_ptr<Handler>& h) { return h->delegate == delegate; });
}

// Keeps handlers_ sorted by priority. upper_bound finds the first handler with a greater number,
// so equals stay in order of arrival: adding priority 0 to handlers with 0, 0, 5 places it third,
// before the 5.
void TouchDispatcher::insertSorted(std::shared_ptr<Handler> handler) {
    auto place = std::upper_bound(
        handlers_.begin(), handlers_.end(), handler->priority,
        [](int priority, const std::shared_ptr<Handler>& h) { return priority < h->priority; });
    handlers_.insert(place, std::move(handler));
}

void TouchDispatcher::addTargetedDelegate(TouchDelegate* delegate, int priority,
                                          bool swallowsTouches) {
    if (!delegate || find(delegate) != handlers_.end()) return;
    auto handler = std::make_shared<Handler>();
    handler->delegate = delegate;
    handler->holder = dynamic_cast<Object*>(delegate);
    handler->priority = priority;
    handler->swallows = swallowsTouches;
    insertSorted(std::move(handler));
}

void TouchDispatcher::removeDelegate(TouchDelegate* delegate) {
    auto found = find(delegate);
    if (found == handlers_.end()) return;
    // Keeps the handler until the method returns, so a delegate whose last reference it holds is
    // destroyed after handlers_ has been updated.
    std::shared_ptr<Handler> handler = *found;
    handler->removed = true;
    handlers_.erase(found);
}

void TouchDispatcher::removeAllDelegates() {
    std::vector<std::shared_ptr<Handler>> removed;
    removed.swap(handlers_);
    for (auto& handler : removed) handler->removed = true;
}

// Moves the same handler object, so its claimed touches survive the change. It lands behind
// handlers that already have the new priority, even when the number is unchanged: with A and B
// both at 0, setting A to 0 gives B, A. A dispatch in progress keeps the order it started with.
void TouchDispatcher::setPriority(int priority, TouchDelegate* delegate) {
    auto found = find(delegate);
    if (found == handlers_.end()) return;
    std::shared_ptr<Handler> handler = *found;
    handlers_.erase(found);
    handler->priority = priority;
    insertSorted(std::move(handler));
}

bool TouchDispatcher::hasDelegate(TouchDelegate* delegate) const {
    return std::any_of(handlers_.begin(), handlers_.end(),
                       [&](const std::shared_ptr<Handler>& h) { return h->delegate == delegate; });
}

void TouchDispatcher::touchBegan(Touch* touch) {
    // The switch is tested here and in dispatchClaimed, not in the handleTouches entries, so
    // activeTouches_ goes on following the fingers while dispatch is off. A finger put down in
    // that time has no claimant, and its later moves reach nobody.
    if (!enabled_ || !touch) return;
    // Holds the touch through the loop, whatever the callbacks release.
    Retained<Touch> keep(touch);
    std::vector<std::shared_ptr<Handler>> handlers = handlers_;
    for (const auto& handler : handlers) {
        if (handler->removed) continue;
        bool claimed = handler->delegate->touchBegan(touch);
        if (!claimed) continue;
        // The delegate may have removed itself inside touchBegan. It then gets no claim, but a
        // swallowing one still stops the touch below.
        if (!handler->removed) handler->claimed.emplace_back(touch);
        if (handler->swallows) break;
    }
}

void TouchDispatcher::dispatchClaimed(Touch* touch, Phase phase) {
    if (!enabled_ || !touch) return;
    Retained<Touch> keep(touch);
    std::vector<std::shared_ptr<Handler>> handlers = handlers_;
    for (const auto& handler : handlers) {
        if (handler->removed || !handler->claims(touch)) continue;
        switch (phase) {
            case Phase::Moved:
                handler->delegate->touchMoved(touch);
                break;
            case Phase::Ended:
                // The claim goes before the callback, so a dispatch of the same touch from inside
                // touchEnded does not reach this delegate twice.
                handler->release(touch);
                handler->delegate->touchEnded(touch);
                break;
            case Phase::Cancelled:
                handler->release(touch);
                handler->delegate->touchCancelled(touch);
                break;
        }
        if (handler->swallows) break;
    }
}

void TouchDispatcher::touchMoved(Touch* touch) {
    dispatchClaimed(touch, Phase::Moved);
}

void TouchDispatcher::touchEnded(Touch* touch) {
    dispatchClaimed(touch, Phase::Ended);
}

void TouchDispatcher::touchCancelled(Touch* touch) {
    dispatchClaimed(touch, Phase::Cancelled);
}

void TouchDispatcher::handleTouchesBegin(const std::vector<int>& ids, const std::vector<float>& xs,
                                         const std::vector<float>& ys) {
    // Arrays of unequal length are cut to the shortest: 3 ids with 2 ys give 2 touches.
    size_t count = std::min({ids.size(), xs.size(), ys.size()});
    for (size_t i = 0; i < count; ++i) {
        if (activeTouches_.count(ids[i])) continue;
        Point location = GLView::shared()->convertToDesign(Point(xs[i], ys[i]));
        Retained<Touch> touch = Retained<Touch>::adopt(new Touch(ids[i], location));
        // Stored before dispatch, so activeTouchCount already includes this finger when delegates
        // hear of it.
        activeTouches_.emplace(ids[i], touch);
        touchBegan(touch);
    }
}

void TouchDispatcher::handleTouches(Phase phase, const std::vector<int>& ids,
                                    const std::vector<float>& xs, const std::vector<float>& ys) {
    size_t count = std::min({ids.size(), xs.size(), ys.size()});
    for (size_t i = 0; i < count; ++i) {
        auto found = activeTouches_.find(ids[i]);
        if (found == activeTouches_.end()) continue;
        Retained<Touch> touch = found->second;
        // Applied to ends and cancellations too, so delegates see the final position, with the one
        // before it in previousLocation.
        touch->moveTo(GLView::shared()->convertToDesign(Point(xs[i], ys[i])));
        // Erased before dispatch: callbacks may alter the map, which could invalidate the
        // iterator, and the id is free for a new touch by then. The local reference keeps the
        // touch alive.
        if (phase != Phase::Moved) activeTouches_.erase(found);
        dispatchClaimed(touch, phase);
    }
}

void TouchDispatcher::handleTouchesMove(const std::vector<int>& ids, const std::vector<float>& xs,
                                        const std::vector<float>& ys) {
    handleTouches(Phase::Moved, ids, xs, ys);
}

void TouchDispatcher::handleTouchesEnd(const std::vector<int>& ids, const std::vector<float>& xs,
                                       const std::vector<float>& ys) {
    handleTouches(Phase::Ended, ids, xs, ys);
}

void TouchDispatcher::handleTouchesCancel(const std::vector<int>& ids, const std::vector<float>& xs,
                                          const std::vector<float>& ys) {
    handleTouches(Phase::Cancelled, ids, xs, ys);
}

}  // namespace tern
