/*
 * Advances the timer before telling the script about the step; updateProgress takes the same path,
 * so a step made by hand is reported too.
 */
#include "scripting/ScriptProgressTo.h"

#include "scripting/MyLua.h"

void ScriptProgressTo::update(float t) {
    tern::ProgressTo::update(t);
    if (updateHandler_ != 0) MyLua::callLuaFuncBackF(updateHandler_, t);
}

void ScriptProgressTo::updateProgress(float t) {
    if (target()) update(t);
}
