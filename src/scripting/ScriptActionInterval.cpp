/*
 * Both overrides let the engine do its part first and then call the script, so the script function
 * sees an action that is already started or advanced.
 */
#include "scripting/ScriptActionInterval.h"

#include "scripting/MyLua.h"

void ScriptActionInterval::startWithTarget(tern::Node* target) {
    tern::ActionInterval::startWithTarget(target);
    if (targetHandler_ != 0) MyLua::callLuaFuncBackN(targetHandler_, target);
}

void ScriptActionInterval::update(float t) {
    tern::ActionInterval::update(t);
    if (updateHandler_ != 0) MyLua::callLuaFuncBackF(updateHandler_, t);
}
