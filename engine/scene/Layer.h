// A window-sized node that can take touches and the keypad. While it runs, a touch-enabled layer
// is a targeted delegate of the director's touch dispatcher and a keypad-enabled layer a delegate
// of its keypad dispatcher.
#pragma once

#include "engine/input/KeypadDispatcher.h"
#include "engine/input/TouchDelegate.h"
#include "engine/scene/Node.h"

namespace tern {

class Layer : public Node, public TouchDelegate, public KeypadDelegate {
  public:
    static Layer* create();  // autoreleased

    Layer();
    bool init() override;

    bool isTouchEnabled() const { return touchEnabled_; }
    void setTouchEnabled(bool enabled);
    int touchPriority() const { return touchPriority_; }
    void setTouchPriority(int priority);
    bool swallowsTouches() const { return swallowsTouches_; }
    void setSwallowsTouches(bool swallows);
    // Registers the layer with the touch dispatcher when it starts running with touches enabled.
    // Layers override it to register with their own priority or swallowing.
    virtual void registerWithTouchDispatcher();

    bool isKeypadEnabled() const { return keypadEnabled_; }
    void setKeypadEnabled(bool enabled);

    void onEnter() override;
    void onExit() override;

  private:
    void reregisterTouches();

    bool touchEnabled_ = false;
    int touchPriority_ = 0;
    bool swallowsTouches_ = true;
    bool keypadEnabled_ = false;
};

}  // namespace tern
