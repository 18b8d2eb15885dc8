// A layer of menu items that takes touches before most others (priority kHandlerPriority) and
// swallows the ones that begin on an item: the item under the finger is selected while the finger
// stays on it and activated when the finger lifts there.
#pragma once

#include <vector>

#include "engine/base/Retained.h"
#include "engine/scene/Layer.h"

namespace tern {

class MenuItem;

class Menu : public Layer {
  public:
    static constexpr int kHandlerPriority = -128;

    static Menu* create();  // autoreleased
    static Menu* create(const std::vector<MenuItem*>& items);

    Menu();
    bool init() override;

    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    // The item being pressed, or null.
    MenuItem* selectedItem() const { return selectedItem_; }

    // Places the items in a column (or a row) centred on the menu's origin.
    void alignItemsVertically(float padding = 5);
    void alignItemsHorizontally(float padding = 5);

    void registerWithTouchDispatcher() override;
    bool touchBegan(Touch* touch) override;
    void touchMoved(Touch* touch) override;
    void touchEnded(Touch* touch) override;
    void touchCancelled(Touch* touch) override;
    void onExit() override;

  protected:
    // The topmost enabled, visible item under the touch.
    MenuItem* itemForTouch(const Touch* touch) const;

  private:
    void select(MenuItem* item);

    bool enabled_ = true;
    bool tracking_ = false;
    Retained<MenuItem> selectedItem_;
};

}  // namespace tern
