/*
 * Holds a list of menu items of which one at a time is a child of the toggle. items_ keeps the
 * others alive while they have no parent. Presses go to the shown item alone, but enabling goes to
 * the whole list, so the hidden items change state too.
 */
#include "engine/widgets/MenuItemToggle.h"

#include "engine/script/ScriptTypeNames.h"
#include "engine/widgets/WidgetTexts.h"

namespace tern {

MenuItemToggle* MenuItemToggle::create(const std::vector<MenuItem*>& items, Object* target,
                                       MenuItemAction action) {
    auto* toggle = new MenuItemToggle();
    toggle->init();
    toggle->setTarget(target, std::move(action));
    for (MenuItem* item : items) toggle->addSubItem(item);
    toggle->autorelease();
    return toggle;
}

void MenuItemToggle::addSubItem(MenuItem* item) {
    if (!item) return;
    items_.emplace_back(item);
    if (items_.size() == 1) setSelectedIndex(0);
}

MenuItem* MenuItemToggle::selectedItem() const {
    return selectedIndex_ < items_.size() ? items_[selectedIndex_].get() : nullptr;
}

void MenuItemToggle::setSelectedIndex(size_t index) {
    if (index >= items_.size()) return;
    // For the first item added, selectedItem() is already the new item but not yet a child, so the
    // parent check skips the removal.
    if (MenuItem* shown = selectedItem(); shown && shown->parent() == this) removeChild(shown);
    selectedIndex_ = index;
    MenuItem* item = items_[index];
    addChild(item);
    setContentSize(item->contentSize());
    item->setPosition(Point(contentSize().width / 2, contentSize().height / 2));
}

void MenuItemToggle::activate() {
    if (!isEnabled()) return;
    // Wraps round: with three items, index 2 goes to 0. With no items the base class call below
    // still runs.
    if (!items_.empty()) setSelectedIndex((selectedIndex_ + 1) % items_.size());
    MenuItem::activate();
}

void MenuItemToggle::selected() {
    MenuItem::selected();
    if (MenuItem* item = selectedItem()) item->selected();
}

void MenuItemToggle::unselected() {
    MenuItem::unselected();
    if (MenuItem* item = selectedItem()) item->unselected();
}

void MenuItemToggle::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    for (auto& item : items_) item->setEnabled(enabled);
}

const char* MenuItemToggle::scriptTypeName() const {
    return scripttype::MenuItemToggle;
}

}  // namespace tern
