// A menu item that steps through its sub-items: each activation shows the next one, then runs the
// action, so the action sees the new selected index.
#pragma once

#include <vector>

#include "engine/base/Retained.h"
#include "engine/widgets/MenuItem.h"

namespace tern {

class MenuItemToggle : public MenuItem {
  public:
    // Autoreleased; null entries are skipped.
    static MenuItemToggle* create(const std::vector<MenuItem*>& items, Object* target = nullptr,
                                  MenuItemAction action = {});

    void addSubItem(MenuItem* item);
    const std::vector<Retained<MenuItem>>& subItems() const { return items_; }
    size_t selectedIndex() const { return selectedIndex_; }
    void setSelectedIndex(size_t index);
    MenuItem* selectedItem() const;

    void activate() override;
    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;
    const char* scriptTypeName() const override;

  private:
    MenuItemToggle() = default;

    std::vector<Retained<MenuItem>> items_;
    size_t selectedIndex_ = 0;
};

}  // namespace tern
