// An instant action that calls a function when it runs. Derived actions override execute().
#pragma once

#include <functional>

#include "engine/scene/Action.h"

namespace tern {

class CallFunc : public ActionInstant {
  public:
    static CallFunc* create(std::function<void()> function);  // autoreleased

    CallFunc() = default;
    explicit CallFunc(std::function<void()> function) : function_(std::move(function)) {}

    void update(float t) override { execute(); }
    virtual void execute();

  private:
    std::function<void()> function_;
};

}  // namespace tern
