// One script handler reference owned by a widget: replacing or dropping it tells the script
// engine to forget the old reference.
#pragma once

#include <string>
#include <vector>

#include "engine/script/ScriptEngine.h"

namespace tern {

class ScriptHandlerSlot {
  public:
    ScriptHandlerSlot() = default;
    ~ScriptHandlerSlot() { reset(); }
    ScriptHandlerSlot(const ScriptHandlerSlot&) = delete;
    ScriptHandlerSlot& operator=(const ScriptHandlerSlot&) = delete;

    int handler() const { return handler_; }
    explicit operator bool() const { return handler_ != 0; }

    void set(int handler) {
        if (handler == handler_) return;
        reset();
        handler_ = handler;
    }
    void reset() {
        int old = handler_;
        handler_ = 0;
        if (old != 0 && scriptEngine()) scriptEngine()->removeHandler(old);
    }
    // Calls the handler, if any and a script engine is installed; the handler's result or 0.
    int call(const std::vector<ScriptArg>& args) const {
        if (handler_ == 0 || !scriptEngine()) return 0;
        return scriptEngine()->callHandler(handler_, args);
    }

  private:
    int handler_ = 0;
};

}  // namespace tern
