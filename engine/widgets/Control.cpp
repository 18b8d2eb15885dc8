/*
 * Keeps the state flags of a touchable layer and passes its events on to native actions and script
 * handlers. Events are bits of a mask, and bit i selects entry i in both tables. An event can have
 * a list of native actions but only one script handler, and sending runs the actions before the
 * handler. Callbacks may change the registrations, or let go of the control, while an event is
 * being sent.
 */
#include "engine/widgets/Control.h"

#include <algorithm>

#include "engine/base/Retained.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/script/ScriptEngine.h"
#include "engine/script/ScriptTypeNames.h"
#include "engine/widgets/TouchHit.h"
#include "engine/widgets/WidgetTexts.h"

namespace tern {

Control* Control::create() {
    auto* control = new Control();
    if (!control->init()) {
        control->release();
        return nullptr;
    }
    control->autorelease();
    return control;
}

Control::Control() = default;

Control::~Control() = default;

bool Control::init() {
    if (!Layer::init()) return false;
    setTouchEnabled(true);
    return true;
}

void Control::registerWithTouchDispatcher() {
    Director::shared()->touchDispatcher()->addTargetedDelegate(this, touchPriority(), true);
}

void Control::setEnabled(bool enabled) {
    enabled_ = enabled;
    needsLayout();
}

void Control::setSelected(bool selected) {
    selected_ = selected;
    needsLayout();
}

void Control::setHighlighted(bool highlighted) {
    highlighted_ = highlighted;
    needsLayout();
}

// Only a value with exactly one known bit has an index. Zero or a combined mask gives
// kControlEventCount, which is outside the tables, so callers must test for it.
size_t Control::indexOf(ControlEvent event) {
    for (size_t i = 0; i < kControlEventCount; ++i) {
        if ((1u << i) == static_cast<unsigned>(event)) return i;
    }
    return kControlEventCount;
}

void Control::addTargetWithActionForControlEvents(Object* target, ControlAction action,
                                                  unsigned events) {
    if (!action) return;
    for (size_t i = 0; i < kControlEventCount; ++i) {
        // Nothing looks for duplicates: the same action added twice runs twice.
        if (events & (1u << i)) invocations_[i].push_back({target, action});
    }
}

// A null target matches every entry, which clears the native actions of the chosen events. Script
// handlers are not touched.
void Control::removeTargetWithActionForControlEvents(Object* target, unsigned events) {
    for (size_t i = 0; i < kControlEventCount; ++i) {
        if (!(events & (1u << i))) continue;
        auto& list = invocations_[i];
        list.erase(
            std::remove_if(list.begin(), list.end(),
                           [&](const Invocation& inv) { return !target || inv.target == target; }),
            list.end());
    }
}

void Control::sendActionsForControlEvents(unsigned events) {
    // An action may drop the last reference to the control.
    Retained<Control> self(this);
    for (size_t i = 0; i < kControlEventCount; ++i) {
        if (!(events & (1u << i))) continue;
        auto event = static_cast<ControlEvent>(1u << i);
        // Actions may add or remove actions; the ones present now run.
        std::vector<Invocation> invocations = invocations_[i];
        // The copy is taken when the loop reaches this event, so a change made during an earlier
        // event of the same mask does count. The action receives this one event's bit, not the
        // whole mask.
        for (const Invocation& invocation : invocations) invocation.action(this, event);
        // Held while it runs: the handler may unregister itself.
        if (std::shared_ptr<ScriptHandlerSlot> slot = handlers_[i]) {
            slot->call({ScriptObjectArg{this, scriptTypeName()}, static_cast<int>(event)});
        }
    }
}

void Control::registerControlEventHandler(int handler, unsigned events) {
    std::shared_ptr<ScriptHandlerSlot> slot;
    for (const auto& held : handlers_) {
        // A handler already held for some event is found again and its slot shared. Registering 7
        // for bit 0 and later for bit 2 leaves one slot in two places, which lives until the last
        // of them drops it.
        if (held && held->handler() == handler) slot = held;
    }
    if (!slot && handler != 0) {
        slot = std::make_shared<ScriptHandlerSlot>();
        slot->set(handler);
    }
    for (size_t i = 0; i < kControlEventCount; ++i) {
        // Replaces the handler the event had. With handler 0 no new slot is made, so a null slot
        // stored here clears the event.
        if (events & (1u << i)) handlers_[i] = slot;
    }
}

void Control::unregisterControlEventHandler(unsigned events) {
    for (size_t i = 0; i < kControlEventCount; ++i) {
        if (events & (1u << i)) handlers_[i].reset();
    }
}

int Control::controlEventHandler(ControlEvent event) const {
    size_t index = indexOf(event);
    // 0 stands for no handler, and is also the answer for a value that is not a single known
    // event.
    return index < kControlEventCount && handlers_[index] ? handlers_[index]->handler() : 0;
}

bool Control::isTouchInside(const Touch* touch) const {
    return touchHits(this, touch);
}

const char* Control::scriptTypeName() const {
    return scripttype::Control;
}

}  // namespace tern
