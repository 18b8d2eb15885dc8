// An entry of a menu: activated by a tap that the menu hands it. Activation runs the item's
// action (target-selector), then its tap script handler.
#pragma once

#include "engine/scene/Node.h"
#include "engine/script/ScriptHandlerSlot.h"
#include "engine/widgets/ControlEvents.h"

namespace tern {

class MenuItem : public Node {
  public:
    static MenuItem* create();  // autoreleased
    static MenuItem* create(Object* target, MenuItemAction action);

    MenuItem();
    bool init() override;

    // The target names who the action belongs to; it is not retained and must outlive the item
    // or be replaced.
    void setTarget(Object* target, MenuItemAction action);
    Object* target() const { return target_; }

    // While enabled: the action with this item as sender, then the tap script handler with the
    // item's tag and the item.
    virtual void activate();
    virtual void selected() { selected_ = true; }
    virtual void unselected() { selected_ = false; }
    bool isSelected() const { return selected_; }
    bool isEnabled() const { return enabled_; }
    virtual void setEnabled(bool enabled) { enabled_ = enabled; }

    // The item owns the reference: replacing or removing it makes the script engine forget it.
    void registerScriptTapHandler(int handler) { tapHandler_.set(handler); }
    void unregisterScriptTapHandler() { tapHandler_.reset(); }
    int scriptTapHandler() const { return tapHandler_.handler(); }

    // The item's area in its parent's space.
    Rect rect() const { return boundingBox(); }
    virtual const char* scriptTypeName() const;

  private:
    Object* target_ = nullptr;
    MenuItemAction action_;
    ScriptHandlerSlot tapHandler_;
    bool selected_ = false;
    bool enabled_ = true;
};

}  // namespace tern
