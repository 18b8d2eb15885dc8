// Owns one script-function reference for native code (an action's callback, a widget's handler):
// calls go through the installed script engine, and the reference is removed with the holder.
#pragma once

#include <vector>

#include "engine/script/ScriptEngine.h"

namespace tern {

class ScriptHandler {
  public:
    explicit ScriptHandler(int reference) : reference_(reference) {}
    ~ScriptHandler();
    ScriptHandler(const ScriptHandler&) = delete;
    ScriptHandler& operator=(const ScriptHandler&) = delete;

    int reference() const { return reference_; }
    // The function's first result as an integer; 0 without an installed engine.
    int call(const std::vector<ScriptArg>& args = {}) const;

  private:
    int reference_;
};

}  // namespace tern
