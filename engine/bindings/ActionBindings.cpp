// Script bindings of actions: the action classes, their factories, and call-function actions that
// run a script function.
#include <lua.hpp>
#include <memory>
#include <vector>

#include "engine/lua/ClassRegistration.h"
#include "engine/lua/LuaBinding.h"
#include "engine/lua/LuaFunctionRefs.h"
#include "engine/lua/ScriptCasts.h"
#include "engine/lua/ScriptTypes.h"
#include "engine/scene/Action.h"
#include "engine/scene/CallFunc.h"
#include "engine/scene/Composition.h"
#include "engine/scene/Fading.h"
#include "engine/scene/Motion.h"
#include "engine/scene/Node.h"
#include "engine/scene/ProgressTo.h"
#include "engine/script/ScriptHandlerSlot.h"

namespace tern::lua {

namespace {

namespace type = scripttype;

// tern.CallFunc:create(function): the action calls the function when it runs; the function is
// held for as long as the action lives.
int callFuncCreate(lua_State* L) {
    // Scripts call this with a colon, so slot 1 holds the class table and the script function sits
    // in slot 2.
    ArgCheck(L).classTable(type::CallFunc).function().require();
    auto handler = std::make_shared<ScriptHandlerSlot>();
    handler->set(referenceFunction(L, 2));
    // The lambda captures the shared pointer by value. Copies of the lambda therefore share the
    // one slot, and the script function stays referenced until the last copy is gone.
    push(L, CallFunc::create([handler] { handler->call({}); }));
    return 1;
}

// tern.Sequence:create(action, ...) -> the sequence of one or more actions.
int sequenceCreate(lua_State* L) {
    // The check is kept in a variable because the number of actions is known only at run time, and
    // the loop below adds one test per further argument.
    ArgCheck check(L);
    check.classTable(type::Sequence).requiredObject(type::FiniteTimeAction);
    // The top of the stack is the last argument. For create(a, b) it is 3, so the loop goes on
    // until the check has moved past slot 3.
    int last = lua_gettop(L);
    while (check.position() <= last) check.requiredObject(type::FiniteTimeAction);
    // No argument is converted until this has passed, so toObject below works on slots already
    // tested as FiniteTimeAction.
    check.require();
    std::vector<FiniteTimeAction*> actions;
    // Slot order becomes the order in the sequence: create(a, b, c) reads slots 2, 3 and 4.
    for (int lo = 2; lo <= last; ++lo) actions.push_back(toObject<FiniteTimeAction>(L, lo));
    push(L, Sequence::create(actions));
    return 1;
}

// tern.ScaleTo:create(duration, scale) or create(duration, scaleX, scaleY)
int scaleToCreate(lua_State* L) {
    // end() answers whether the arguments fit without raising an error. create(1, 2) matches here,
    // while create(1, 2, 3) still has slot 4 left over and goes on to the longer form.
    if (ArgCheck(L).classTable(type::ScaleTo).number().number().end()) {
        push(L, ScaleTo::create(toFloat(L, 2), toFloat(L, 3)));
        return 1;
    }
    // A call that fits neither form ends here, so its error is worded for the form with three
    // numbers.
    ArgCheck(L).classTable(type::ScaleTo).number().number().number().require();
    push(L, ScaleTo::create(toFloat(L, 2), toFloat(L, 3), toFloat(L, 4)));
    return 1;
}

}  // namespace

// Sets up the classes first, then the type names, then the methods of each class. Node and Point
// are declared as well, though no methods are registered for them here.
void openActionBindings(lua_State* L) {
    registerObjectClasses<Action, FiniteTimeAction, ActionInterval, ActionInstant, CallFunc,
                          Sequence, Repeat, RepeatForever, DelayTime, MoveTo, MoveBy, ScaleTo,
                          RotateTo, FadeTo, FadeIn, FadeOut, ProgressTo>();
    declareTypes(
        L, {type::Action, type::FiniteTimeAction, type::ActionInterval, type::ActionInstant,
            type::CallFunc, type::Sequence, type::Repeat, type::RepeatForever, type::DelayTime,
            type::MoveTo, type::MoveBy, type::ScaleTo, type::RotateTo, type::FadeTo, type::FadeIn,
            type::FadeOut, type::ProgressTo, type::Node, type::Point});
    registerClass<Action>(L, nullptr,
                          {{"tag", getter<&Action::tag>},
                           {"setTag", setter<&Action::setTag>},
                           {"target", getter<&Action::target>},
                           {"isDone", getter<&Action::isDone>}});
    registerClass<FiniteTimeAction>(L, nullptr,
                                    {{"duration", getter<&FiniteTimeAction::duration>}});
    registerClass<ActionInterval>(L, nullptr, {{"elapsed", getter<&ActionInterval::elapsed>}});
    // There are no methods to add, but the class is still registered, with an empty list.
    registerClass<ActionInstant>(L, nullptr, {});
    registerClass<CallFunc>(L, nullptr, {{"create", callFuncCreate}});
    registerClass<Sequence>(L, nullptr, {{"create", sequenceCreate}});
    registerClass<Repeat>(L, nullptr, {{"create", factoryFunction<&Repeat::create>}});
    registerClass<RepeatForever>(L, nullptr, {{"create", factoryFunction<&RepeatForever::create>}});
    registerClass<DelayTime>(L, nullptr, {{"create", factoryFunction<&DelayTime::create>}});
    registerClass<MoveTo>(L, nullptr, {{"create", factoryFunction<&MoveTo::create>}});
    registerClass<MoveBy>(L, nullptr, {{"create", factoryFunction<&MoveBy::create>}});
    // Written by hand because create takes two or three numbers, and a single function pointer has
    // one fixed argument count.
    registerClass<ScaleTo>(L, nullptr, {{"create", scaleToCreate}});
    registerClass<RotateTo>(L, nullptr, {{"create", factoryFunction<&RotateTo::create>}});
    registerClass<FadeTo>(L, nullptr, {{"create", factoryFunction<&FadeTo::create>}});
    registerClass<FadeIn>(L, nullptr, {{"create", factoryFunction<&FadeIn::create>}});
    registerClass<FadeOut>(L, nullptr, {{"create", factoryFunction<&FadeOut::create>}});
    registerClass<ProgressTo>(L, nullptr, {{"create", factoryFunction<&ProgressTo::create>}});
}

}  // namespace tern::lua
