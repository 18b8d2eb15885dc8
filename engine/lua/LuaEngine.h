// The engine's default script engine: LuaJIT with tolua++ on one main state. Installing it makes it
// the engine's script engine and the observer that forgets the script values of dying objects.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Object.h"
#include "engine/lua/LuaStack.h"
#include "engine/script/ScriptEngine.h"

struct lua_State;

namespace tern {

class LuaEngine final : public ScriptEngine, public ObjectLifetimeObserver {
  public:
    // The process's one engine, created on first use and kept until the process ends (objects
    // still die during teardown, and their script values must be forgotten on a live state). It
    // watches object lifetimes from creation on; `setScriptEngine` installs it for the engine.
    static LuaEngine* defaultEngine();

    LuaStack* stack() { return &stack_; }
    lua_State* state() const { return stack_.state(); }

    int executeString(const std::string& code) { return stack_.executeString(code); }
    int executeScriptFile(const std::string& path) { return stack_.executeScriptFile(path); }
    void addSearchPath(const std::string& directory) { stack_.addSearchPath(directory); }

    // ScriptEngine: objects travel through the identity push under their type names.
    int callHandler(int handler, const std::vector<ScriptArg>& args) override;
    void removeHandler(int handler) override;

    // ObjectLifetimeObserver (main thread, like every script call).
    void objectDestroyed(Object* object) override;

  private:
    LuaEngine();
    ~LuaEngine() override;

    LuaStack stack_;
};

}  // namespace tern
