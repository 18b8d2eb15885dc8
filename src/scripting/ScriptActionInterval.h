// An interval action that reports to the scripts: each start calls "callLuaFuncBackN" (target
// handler, a fresh registry id of the node) and each step "callLuaFuncBackF" (update handler, the
// elapsed fraction), for the handlers that are set (0: none).
#pragma once

#include "engine/scene/Action.h"

class ScriptActionInterval : public tern::ActionInterval {
  public:
    void setUpdateCallBack(int handler) { updateHandler_ = handler; }
    void setTargetCallBack(int handler) { targetHandler_ = handler; }

    void startWithTarget(tern::Node* target) override;
    void update(float t) override;

  private:
    int updateHandler_ = 0;
    int targetHandler_ = 0;
};
