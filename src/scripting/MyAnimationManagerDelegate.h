// The completion delegate that "setAnimationDelegate" gives a layout animation manager: a
// completed sequence calls the scripts' "callLuaFuncBack" (handler id, sequence name) when a
// handler id is set, else "callAnimationDelegate" (target id, sequence name). The manager owns it.
#pragma once

#include <string>

#include "engine/layout/LayoutAnimationManager.h"
#include "scripting/MyLua.h"

class MyLua::MyAnimationManagerDelegate : public tern::LayoutAnimationDelegate {
  public:
    MyAnimationManagerDelegate(int handlerId, int targetId)
        : handlerId_(handlerId), targetId_(targetId) {}

    void completedAnimationSequenceNamed(const std::string& name) override;

    int handlerId() const { return handlerId_; }
    int targetId() const { return targetId_; }

  private:
    int handlerId_;  // 0: none
    int targetId_;   // registry id of the target; 0 when not set
};
