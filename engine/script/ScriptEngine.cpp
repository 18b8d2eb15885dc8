/*
 * Keeps the one installed engine as a plain pointer and never deletes it.
 */
#include "engine/script/ScriptEngine.h"

namespace tern {

namespace {
ScriptEngine* installedEngine = nullptr;
}

ScriptEngine* scriptEngine() {
    return installedEngine;
}

void setScriptEngine(ScriptEngine* engine) {
    installedEngine = engine;
}

}  // namespace tern
