/*
 * Hands the stored handler id to MyLua when the action executes, holding no reference itself.
 */
#include "scripting/CallLuaFunc.h"

#include "scripting/MyLua.h"

CallLuaFunc* CallLuaFunc::create(int handler) {
    auto* action = new CallLuaFunc(handler);
    action->autorelease();
    return action;
}

void CallLuaFunc::execute() {
    MyLua::callLuaFuncBack(handler_);
}
