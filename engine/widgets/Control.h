// A layer that reports control events (ControlEvents.h) to target-actions and to script handlers.
// Derived controls turn touches into events; the control takes a touch that begins inside it
// while it is enabled and shown.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Layer.h"
#include "engine/script/ScriptHandlerSlot.h"
#include "engine/widgets/ControlEvents.h"

namespace tern {

class Touch;

class Control : public Layer {
  public:
    static Control* create();  // autoreleased

    Control();
    ~Control() override;
    bool init() override;

    bool isEnabled() const { return enabled_; }
    virtual void setEnabled(bool enabled);
    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected);
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted);

    // The action runs for each event of the mask, with this control as sender. The target is
    // only a name for removal: it is not retained and must outlive the control or be removed.
    void addTargetWithActionForControlEvents(Object* target, ControlAction action, unsigned events);
    // Removes the target's actions for the events; a null target removes all their actions.
    void removeTargetWithActionForControlEvents(Object* target, unsigned events);
    // For each event of the mask in bit order: the target-actions in the order they were added,
    // then the event's script handler (called with the control and the event).
    void sendActionsForControlEvents(unsigned events);

    // The control owns the handler reference: replacing or removing it makes the script engine
    // forget it once no event uses it.
    void registerControlEventHandler(int handler, unsigned events);
    void unregisterControlEventHandler(unsigned events);
    // 0 when the event has none.
    int controlEventHandler(ControlEvent event) const;

    bool isTouchInside(const Touch* touch) const;
    // The script type name under which the control reaches its handlers.
    virtual const char* scriptTypeName() const;

    void registerWithTouchDispatcher() override;

  protected:
    // Called after enabled, selected or highlighted changed.
    virtual void needsLayout() {}

  private:
    struct Invocation {
        Object* target;
        ControlAction action;
    };
    static size_t indexOf(ControlEvent event);

    bool enabled_ = true;
    bool selected_ = false;
    bool highlighted_ = false;
    std::array<std::vector<Invocation>, kControlEventCount> invocations_;
    // Events registered with one reference share its slot: the reference goes with its last event.
    std::array<std::shared_ptr<ScriptHandlerSlot>, kControlEventCount> handlers_{};
};

}  // namespace tern
