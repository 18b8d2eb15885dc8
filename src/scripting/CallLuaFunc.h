// An instant action that calls the scripts' "callLuaFuncBack" with its handler id when it runs.
#pragma once

#include "engine/scene/CallFunc.h"

class CallLuaFunc : public tern::CallFunc {
  public:
    static CallLuaFunc* create(int handler);  // autoreleased

    explicit CallLuaFunc(int handler) : handler_(handler) {}

    void execute() override;
    int handler() const { return handler_; }

  private:
    int handler_ = 0;  // passed on as it is, 0 too
};
