/*
 * Keeps up to three picture nodes as children at the same origin and makes one visible at a time.
 * The setters swap a child through replaceImage, while state changes go to the base class first;
 * both lead to updateShown, which asks shownImage for the picture that fits the state.
 * MenuItemImage adds ways to make those pictures from files or sprite frames.
 */
#include "engine/widgets/MenuItemSprite.h"

#include "engine/scene/Sprite.h"
#include "engine/script/ScriptTypeNames.h"
#include "engine/widgets/WidgetTexts.h"

namespace tern {

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled) {
    auto* item = new MenuItemSprite();
    item->init();
    item->setNormalImage(normal);
    item->setSelectedImage(selected);
    item->setDisabledImage(disabled);
    item->autorelease();
    return item;
}

// The slot is a reference to one of the three picture members, so the swap is written once.
// Setting the picture already there changes nothing, and null empties the slot.
void MenuItemSprite::replaceImage(Node*& slot, Node* image) {
    if (image == slot) return;
    if (slot) removeChild(slot);
    slot = image;
    if (image) {
        image->setAnchorPoint(Point());
        image->setPosition(Point());
        addChild(image);
    }
    updateShown();
}

void MenuItemSprite::setNormalImage(Node* image) {
    replaceImage(normal_, image);
    // Only the normal picture sets the size; a larger selected or disabled one does not change it,
    // and null keeps the last size.
    if (image) setContentSize(image->contentSize());
}

void MenuItemSprite::setSelectedImage(Node* image) {
    replaceImage(selected_, image);
}

void MenuItemSprite::setDisabledImage(Node* image) {
    replaceImage(disabled_, image);
}

Node* MenuItemSprite::shownImage() const {
    if (!isEnabled() && disabled_) return disabled_;
    // A disabled item without a disabled picture falls through to the normal one, even while it is
    // selected.
    if (isEnabled() && isSelected() && selected_) return selected_;
    return normal_;
}

void MenuItemSprite::updateShown() {
    Node* shown = shownImage();
    for (Node* image : {normal_, selected_, disabled_}) {
        if (image) image->setVisible(image == shown);
    }
}

void MenuItemSprite::selected() {
    MenuItem::selected();
    updateShown();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateShown();
}

void MenuItemSprite::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    updateShown();
}

const char* MenuItemSprite::scriptTypeName() const {
    return scripttype::MenuItemSprite;
}

MenuItemImage* MenuItemImage::create() {
    auto* item = new MenuItemImage();
    item->init();
    item->autorelease();
    return item;
}

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected,
                                     const std::string& disabled) {
    Sprite* normalSprite = Sprite::create(normal);
    if (!normalSprite) return nullptr;
    MenuItemImage* item = create();
    item->setNormalImage(normalSprite);
    // If no sprite comes back the slot stays empty and the normal picture stands in, so only the
    // normal file is required.
    if (!selected.empty()) item->setSelectedImage(Sprite::create(selected));
    if (!disabled.empty()) item->setDisabledImage(Sprite::create(disabled));
    return item;
}

void MenuItemImage::setNormalSpriteFrame(SpriteFrame* frame) {
    setNormalImage(frame ? Sprite::createWithSpriteFrame(frame) : nullptr);
}

void MenuItemImage::setSelectedSpriteFrame(SpriteFrame* frame) {
    setSelectedImage(frame ? Sprite::createWithSpriteFrame(frame) : nullptr);
}

void MenuItemImage::setDisabledSpriteFrame(SpriteFrame* frame) {
    setDisabledImage(frame ? Sprite::createWithSpriteFrame(frame) : nullptr);
}

const char* MenuItemImage::scriptTypeName() const {
    return scripttype::MenuItemImage;
}

}  // namespace tern
