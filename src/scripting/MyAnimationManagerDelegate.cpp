/*
 * Carries the completion of layout animation sequences to the scripts' global callbacks. Each
 * setAnimationDelegate overload checks that it was given a manager, then hands it a new delegate
 * holding a handler id or a target's registry id, with 0 in the other slot. On completion the
 * delegate chooses the callback by that slot and sends the id and the sequence name as texts.
 */
#include "scripting/MyAnimationManagerDelegate.h"

#include <memory>

#include "engine/base/Log.h"
#include "engine/base/Object.h"
#include "engine/scene/Node.h"
#include "scripting/ScriptingTexts.h"

namespace {

// The manager for a delegate, or null with a log line naming what the script passed instead.
tern::LayoutAnimationManager* managerFor(tern::Object* object) {
    tern::LayoutAnimationManager* manager = MyLua::changeObjectToAnimationManager(object);
    if (!manager) tern::log("%s", texts::scripting::kNotAnAnimationManager);
    return manager;
}

}  // namespace

void MyLua::MyAnimationManagerDelegate::completedAnimationSequenceNamed(const std::string& name) {
    // A delegate made with handler 7 sends "7"; one made with handler 0 takes the target branch.
    if (handlerId_ != 0) {
        callGlobal(texts::scripting::callback::kCallLuaFuncBack,
                   {std::to_string(handlerId_), name});
    } else {
        callGlobal(texts::scripting::callback::kCallAnimationDelegate,
                   {std::to_string(targetId_), name});
    }
}

tern::LayoutAnimationManager* MyLua::changeObjectToAnimationManager(tern::Object* object) {
    return dynamic_cast<tern::LayoutAnimationManager*>(object);
}

void MyLua::setAnimationDelegate(tern::Object* manager, tern::Object* target) {
    if (!target) return;
    tern::LayoutAnimationManager* animations = managerFor(manager);
    if (!animations) return;
    // Registered only once the manager is known to be valid, because a registry entry is held for
    // the rest of the run.
    int targetId = setDelegateObject(target);
    animations->adoptDelegate(std::make_unique<MyAnimationManagerDelegate>(0, targetId));
}

void MyLua::setAnimationDelegate(tern::Object* manager, int handler) {
    tern::LayoutAnimationManager* animations = managerFor(manager);
    if (!animations) return;
    animations->adoptDelegate(std::make_unique<MyAnimationManagerDelegate>(handler, 0));
}

void MyLua::runAnimationsForSequenceNamedTweenDuration(tern::Node* node, const char* name,
                                                       float duration) {
    // A null node and a node whose user object is no manager both end in the log line below.
    tern::LayoutAnimationManager* animations =
        node ? changeObjectToAnimationManager(node->userObject()) : nullptr;
    if (!animations || !name) {
        tern::log("%s", texts::scripting::kNoAnimationManager);
        return;
    }
    animations->runAnimationsForSequenceNamedTweenDuration(name, duration);
}
