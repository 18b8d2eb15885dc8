// A script engine that records the handler calls widgets make, and the references they drop.
#pragma once

#include <vector>

#include "engine/script/ScriptEngine.h"

namespace tern::widgettest {

// Constructing one installs it as the current script engine. Destroying it leaves no engine
// installed, whatever was there before, so it has to outlive the widget calls a test wants
// recorded.
class RecordingScriptEngine : public ScriptEngine {
  public:
    struct Call {
        int handler;
        std::vector<ScriptArg> args;
    };

    RecordingScriptEngine() { setScriptEngine(this); }
    ~RecordingScriptEngine() override { setScriptEngine(nullptr); }

    int callHandler(int handler, const std::vector<ScriptArg>& args) override {
        calls.push_back({handler, args});
        return 0;
    }
    void removeHandler(int handler) override { removed.push_back(handler); }

    std::vector<Call> calls;
    std::vector<int> removed;
};

inline Object* objectArg(const ScriptArg& arg) {
    // `std::get` throws if the argument holds another type, so a wrong argument fails the test.
    return std::get<ScriptObjectArg>(arg).object;
}
inline const std::string& typeArg(const ScriptArg& arg) {
    return std::get<ScriptObjectArg>(arg).typeName;
}

}  // namespace tern::widgettest
