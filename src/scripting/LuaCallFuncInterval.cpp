/*
 * Forwards an interval action's start and steps to one script function, which tells them apart by
 * the first argument: a string at the start, a number for a step.
 */
#include "scripting/LuaCallFuncInterval.h"

#include <string>

#include "engine/scene/Node.h"
#include "engine/script/ScriptTypeNames.h"
#include "scripting/ScriptingTexts.h"

LuaCallFuncInterval* LuaCallFuncInterval::create(float duration, int handler) {
    auto* action = new LuaCallFuncInterval(duration, handler);
    action->autorelease();
    return action;
}

LuaCallFuncInterval::LuaCallFuncInterval(float duration, int handler) : ActionInterval(duration) {
    handler_.set(handler);
}

void LuaCallFuncInterval::startWithTarget(tern::Node* target) {
    // The base class goes first, because the call below passes target_.
    ActionInterval::startWithTarget(target);
    handler_.call({std::string(texts::scripting::kEventStart),
                   tern::ScriptObjectArg{target_, tern::scripttype::Node}});
}

void LuaCallFuncInterval::update(float t) {
    handler_.call({static_cast<double>(t), tern::ScriptObjectArg{target_, tern::scripttype::Node}});
}
