// The engine's progress-to action that also reports each step to the scripts: "callLuaFuncBackF"
// (update handler, the elapsed fraction) once the timer has moved, when the handler is set (0:
// none).
#pragma once

#include "engine/scene/ProgressTo.h"

class ScriptProgressTo : public tern::ProgressTo {
  public:
    void setUpdateCallBack(int handler) { updateHandler_ = handler; }

    void update(float t) override;
    // A step at fraction t as the action manager makes it; nothing while the action has no target.
    void updateProgress(float t);

  private:
    int updateHandler_ = 0;
};
