#include "engine/scene/CallFunc.h"

namespace tern {

CallFunc* CallFunc::create(std::function<void()> function) {
    auto* action = new CallFunc(std::move(function));
    action->autorelease();
    return action;
}

void CallFunc::execute() {
    if (!function_) return;
    // A copy, so that the function may drop this action (and with it the original) while it runs.
    std::function<void()> function = function_;
    function();
}

}  // namespace tern
