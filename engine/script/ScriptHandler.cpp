/*
 * Passes calls and the final removal to whichever engine is installed at that moment, doing
 * nothing without one.
 */
#include "engine/script/ScriptHandler.h"

namespace tern {

ScriptHandler::~ScriptHandler() {
    if (ScriptEngine* engine = scriptEngine()) engine->removeHandler(reference_);
}

int ScriptHandler::call(const std::vector<ScriptArg>& args) const {
    ScriptEngine* engine = scriptEngine();
    return engine ? engine->callHandler(reference_, args) : 0;
}

}  // namespace tern
