/*
 * Runs a callback and then a script handler when the item is activated. The enabled check is made
 * at that moment, so an item disabled after it was selected does nothing when the finger lifts.
 */
#include "engine/widgets/MenuItem.h"

#include "engine/base/Retained.h"
#include "engine/script/ScriptTypeNames.h"
#include "engine/widgets/WidgetTexts.h"

namespace tern {

MenuItem* MenuItem::create() {
    return create(nullptr, {});
}

MenuItem* MenuItem::create(Object* target, MenuItemAction action) {
    auto* item = new MenuItem();
    item->init();
    item->setTarget(target, std::move(action));
    item->autorelease();
    return item;
}

MenuItem::MenuItem() {
    setAnchorPoint(Point(0.5f, 0.5f));
}

bool MenuItem::init() {
    return Node::init();
}

void MenuItem::setTarget(Object* target, MenuItemAction action) {
    target_ = target;
    action_ = std::move(action);
}

void MenuItem::activate() {
    if (!enabled_) return;
    // The action may remove the item from its menu and drop its last reference.
    Retained<MenuItem> self(this);
    if (action_) {
        // Runs a copy, since the action may call setTarget and so replace action_ while it is
        // still running.
        MenuItemAction action = action_;
        action(this);
    }
    tapHandler_.call({tag(), ScriptObjectArg{this, scriptTypeName()}});
}

const char* MenuItem::scriptTypeName() const {
    return scripttype::MenuItem;
}

}  // namespace tern
