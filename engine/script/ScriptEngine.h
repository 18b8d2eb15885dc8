// The engine's view of a script engine: nodes, widgets and timers call script handlers through it
// without knowing the language behind it.
#pragma once

#include <string>
#include <variant>
#include <vector>

namespace tern {

class Object;

// One argument of a script handler call. An object travels with the script type name under which
// it is pushed.
struct ScriptObjectArg {
    Object* object;
    std::string typeName;
};
using ScriptArg = std::variant<std::monostate, bool, int, double, std::string, ScriptObjectArg>;

class ScriptEngine {
  public:
    virtual ~ScriptEngine() = default;
    // Calls the script function held under the handler reference in protected mode and returns its
    // first result as an integer (0 when it returns none or fails).
    virtual int callHandler(int handler, const std::vector<ScriptArg>& args) = 0;
    // Forgets a handler reference; 0 is ignored.
    virtual void removeHandler(int handler) = 0;
};

// The installed script engine, or null before one is installed.
ScriptEngine* scriptEngine();
void setScriptEngine(ScriptEngine* engine);

}  // namespace tern
