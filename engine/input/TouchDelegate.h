// Receives touches one at a time from the touch dispatcher.
#pragma once

namespace tern {

class Touch;

class TouchDelegate {
  public:
    virtual ~TouchDelegate() = default;
    // True claims the touch: its moves, end or cancellation then come to this delegate.
    virtual bool touchBegan(Touch* touch) { return false; }
    virtual void touchMoved(Touch* touch) {}
    virtual void touchEnded(Touch* touch) {}
    virtual void touchCancelled(Touch* touch) {}
};

}  // namespace tern
