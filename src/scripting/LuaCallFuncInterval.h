// An interval action whose effect is a script function held by reference: it hears "start" with
// the target when the action starts, then every step's elapsed fraction (0 to 1) with the target.
// The action owns the reference and lets it go when it is destroyed.
#pragma once

#include "engine/scene/Action.h"
#include "engine/script/ScriptHandlerSlot.h"

class LuaCallFuncInterval : public tern::ActionInterval {
  public:
    // Autoreleased.
    static LuaCallFuncInterval* create(float duration, int handler);

    int handler() const { return handler_.handler(); }

    void startWithTarget(tern::Node* target) override;
    void update(float t) override;

  private:
    LuaCallFuncInterval(float duration, int handler);

    tern::ScriptHandlerSlot handler_;
};
