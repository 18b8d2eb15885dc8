// Hands touches to targeted delegates in priority order (lower numbers first; equal priorities in
// the order of registration).
//
// A delegate that claims a touch on began receives that touch's moves, end or cancellation; a
// claiming delegate that swallows keeps the touch from every delegate after it. Delegates may be
// added and removed while a touch is being dispatched: a removed delegate hears nothing more, an
// added one takes part from the next touch event on. Delegates that are engine objects are
// retained while registered.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "engine/base/Retained.h"

namespace tern {

class Touch;
class TouchDelegate;

class TouchDispatcher {
  public:
    TouchDispatcher();
    ~TouchDispatcher();
    TouchDispatcher(const TouchDispatcher&) = delete;
    TouchDispatcher& operator=(const TouchDispatcher&) = delete;

    // Registering a delegate again changes nothing.
    void addTargetedDelegate(TouchDelegate* delegate, int priority, bool swallowsTouches);
    void removeDelegate(TouchDelegate* delegate);
    void removeAllDelegates();
    void setPriority(int priority, TouchDelegate* delegate);
    bool hasDelegate(TouchDelegate* delegate) const;
    // While disabled, touches are dropped.
    void setDispatchEnabled(bool enabled) { enabled_ = enabled; }
    bool isDispatchEnabled() const { return enabled_; }

    // The host's entry: touches by id at screen points (pixels, origin top left), converted into
    // design points through the shared view. A began for an id already down, or a move, end or
    // cancel for an id not down, is ignored.
    void handleTouchesBegin(const std::vector<int>& ids, const std::vector<float>& xs,
                            const std::vector<float>& ys);
    void handleTouchesMove(const std::vector<int>& ids, const std::vector<float>& xs,
                           const std::vector<float>& ys);
    void handleTouchesEnd(const std::vector<int>& ids, const std::vector<float>& xs,
                          const std::vector<float>& ys);
    void handleTouchesCancel(const std::vector<int>& ids, const std::vector<float>& xs,
                             const std::vector<float>& ys);
    // Touches currently down.
    size_t activeTouchCount() const { return activeTouches_.size(); }

    // Dispatch of touches already in design points.
    void touchBegan(Touch* touch);
    void touchMoved(Touch* touch);
    void touchEnded(Touch* touch);
    void touchCancelled(Touch* touch);

  private:
    struct Handler;
    enum class Phase { Moved, Ended, Cancelled };

    void dispatchClaimed(Touch* touch, Phase phase);
    void handleTouches(Phase phase, const std::vector<int>& ids, const std::vector<float>& xs,
                       const std::vector<float>& ys);
    std::vector<std::shared_ptr<Handler>>::iterator find(TouchDelegate* delegate);
    void insertSorted(std::shared_ptr<Handler> handler);

    std::vector<std::shared_ptr<Handler>> handlers_;
    std::map<int, Retained<Touch>> activeTouches_;
    bool enabled_ = true;
};

}  // namespace tern
