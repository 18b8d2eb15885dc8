/*
 * Connects native code to one Lua state: a handler call pushes its arguments and runs a script
 * function by number, and the lifetime hook drops a dying object's script values.
 */
#include "engine/lua/LuaEngine.h"

#include "engine/lua/LuaFunctionRefs.h"
#include "engine/lua/LuaObjectPush.h"
#include "engine/lua/LuaStackGuard.h"

namespace tern {

LuaEngine* LuaEngine::defaultEngine() {
    static LuaEngine* engine = new LuaEngine();
    return engine;
}

LuaEngine::LuaEngine() {
    Object::setLifetimeObserver(this);
}

LuaEngine::~LuaEngine() {
    // Collectors that run while the state closes must not reach back into it.
    Object::setLifetimeObserver(nullptr);
    // Another engine may be installed by now, so the entry is cleared only if it points here.
    if (scriptEngine() == this) setScriptEngine(nullptr);
}

int LuaEngine::callHandler(int handler, const std::vector<ScriptArg>& args) {
    if (handler == lua::kNoFunction) return 0;
    lua::StackGuard guard(state());
    for (const ScriptArg& arg : args) stack_.pushArg(arg);
    return stack_.executeFunctionByHandler(handler, static_cast<int>(args.size()));
}

void LuaEngine::removeHandler(int handler) {
    lua::removeFunctionReference(state(), handler);
}

void LuaEngine::objectDestroyed(Object* object) {
    lua::forgetObject(state(), object);
}

}  // namespace tern
