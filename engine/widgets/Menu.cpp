/*
 * Follows one touch from its start on an item to its end, keeping the item under the finger in
 * selectedItem_. Each move looks the item up again, so the selection can pass to another item or
 * to none. Lifting activates whatever the last lookup selected, without a new hit test.
 */
#include "engine/widgets/Menu.h"

#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/widgets/MenuItem.h"
#include "engine/widgets/TouchHit.h"

namespace tern {

Menu* Menu::create() {
    return create({});
}

Menu* Menu::create(const std::vector<MenuItem*>& items) {
    auto* menu = new Menu();
    if (!menu->init()) {
        menu->release();
        return nullptr;
    }
    for (MenuItem* item : items) {
        if (item) menu->addChild(item);
    }
    menu->autorelease();
    return menu;
}

Menu::Menu() = default;

bool Menu::init() {
    if (!Layer::init()) return false;
    setTouchPriority(kHandlerPriority);
    setTouchEnabled(true);
    return true;
}

void Menu::registerWithTouchDispatcher() {
    Director::shared()->touchDispatcher()->addTargetedDelegate(this, kHandlerPriority, true);
}

MenuItem* Menu::itemForTouch(const Touch* touch) const {
    const auto& items = children();
    // Goes from the last child to the first, so the one on top wins. Children that are not menu
    // items, or are hidden or disabled, do not block those beneath.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (item && item->isVisible() && item->isEnabled() && touchHits(item, touch)) return item;
    }
    return nullptr;
}

void Menu::select(MenuItem* item) {
    if (item == selectedItem_) return;
    if (selectedItem_) selectedItem_->unselected();
    selectedItem_ = item;
    if (selectedItem_) selectedItem_->selected();
}

bool Menu::touchBegan(Touch* touch) {
    if (tracking_ || !enabled_ || !isShownOnScreen(this)) return false;
    MenuItem* item = itemForTouch(touch);
    if (!item) return false;
    tracking_ = true;
    select(item);
    return true;
}

void Menu::touchMoved(Touch* touch) {
    if (tracking_) select(itemForTouch(touch));
}

void Menu::touchEnded(Touch* touch) {
    if (!tracking_) return;
    tracking_ = false;
    // Held locally because select(nullptr) gives up the menu's reference. Tracking and selection
    // are cleared before activate, so an action that takes the menu off the scene leaves onExit
    // nothing to cancel.
    Retained<MenuItem> item = selectedItem_;
    select(nullptr);
    if (item) item->activate();
}

void Menu::touchCancelled(Touch* touch) {
    if (!tracking_) return;
    tracking_ = false;
    select(nullptr);
}

void Menu::onExit() {
    // Null will do, as touchCancelled does not use its touch.
    if (tracking_) touchCancelled(nullptr);
    Layer::onExit();
}

void Menu::alignItemsVertically(float padding) {
    // Starts one padding short because each child adds one, though there is one gap fewer than
    // children. Items 40 and 20 high with padding 5 give 65: y starts at 32.5 and the centres land
    // at 12.5 and -22.5. The positions are centres only for children anchored in their middle, as
    // MenuItem is.
    float height = -padding;
    for (Node* child : children())
        height += child->contentSize().height * child->scaleY() + padding;
    float y = height / 2;
    for (Node* child : children()) {
        float h = child->contentSize().height * child->scaleY();
        child->setPosition(0, y - h / 2);
        y -= h + padding;
    }
}

void Menu::alignItemsHorizontally(float padding) {
    float width = -padding;
    for (Node* child : children()) width += child->contentSize().width * child->scaleX() + padding;
    // The same sum from left to right: widths 40 and 20 with padding 5 put the centres at -12.5
    // and 22.5.
    float x = -width / 2;
    for (Node* child : children()) {
        float w = child->contentSize().width * child->scaleX();
        child->setPosition(x + w / 2, 0);
        x += w + padding;
    }
}

}  // namespace tern
