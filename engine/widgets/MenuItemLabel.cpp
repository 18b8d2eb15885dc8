/*
 * Wraps a label node as the child of a menu item and keeps the item's size, scale and label colour
 * in step with it. The create functions get the label first, then hand it to initWithLabel, which
 * sets the action and passes the label to setLabel. Text changes, presses and enabling then work
 * on that same child. The colour for the enabled state is read from the label itself, so it has to
 * be saved before the disabled colour is painted over it.
 */
#include "engine/widgets/MenuItemLabel.h"

#include "engine/scene/LabelProtocol.h"
#include "engine/scene/TtfLabel.h"
#include "engine/script/ScriptTypeNames.h"
#include "engine/widgets/LabelAtlas.h"
#include "engine/widgets/WidgetTexts.h"

namespace tern {

MenuItemLabel* MenuItemLabel::create(Node* label, Object* target, MenuItemAction action) {
    if (!label) return nullptr;
    auto* item = new MenuItemLabel();
    item->initWithLabel(label, target, std::move(action));
    item->autorelease();
    return item;
}

bool MenuItemLabel::initWithLabel(Node* label, Object* target, MenuItemAction action) {
    init();
    setTarget(target, std::move(action));
    setLabel(label);
    return true;
}

void MenuItemLabel::setLabel(Node* label) {
    if (label == label_) return;
    if (label_) removeChild(label_);
    label_ = label;
    if (!label) return;
    label->setAnchorPoint(Point());
    label->setPosition(Point());
    addChild(label);
    // The new label's own colour is saved before updateColour runs, so a label set on a disabled
    // item gets its colour back once the item is enabled.
    enabledColour_ = label->colour();
    setContentSize(label->contentSize());
    updateColour();
}

void MenuItemLabel::setString(const std::string& text) {
    if (auto* text_label = dynamic_cast<LabelProtocol*>(label_)) {
        text_label->setString(text);
        setContentSize(label_->contentSize());
    }
}

void MenuItemLabel::setDisabledColour(const Rgb& colour) {
    disabledColour_ = colour;
    updateColour();
}

void MenuItemLabel::updateColour() {
    if (label_) label_->setColour(isEnabled() ? enabledColour_ : disabledColour_);
}

void MenuItemLabel::selected() {
    if (!isEnabled()) return;
    // The scale is saved only on the first of several calls. From scale 1 the item grows to 1.2;
    // saving again on a second call would store 1.2 and grow it to 1.44.
    if (!isSelected()) originalScale_ = scale();
    MenuItem::selected();
    setScale(originalScale_ * kSelectedScale);
}

void MenuItemLabel::unselected() {
    if (!isEnabled()) return;
    if (isSelected()) setScale(originalScale_);
    MenuItem::unselected();
}

void MenuItemLabel::setEnabled(bool enabled) {
    if (enabled == isEnabled()) return;
    // Has to run before the base class changes the state: a colour given to the label while the
    // item was enabled is picked up here and comes back on the next enable.
    if (label_ && isEnabled()) enabledColour_ = label_->colour();
    MenuItem::setEnabled(enabled);
    updateColour();
}

const char* MenuItemLabel::scriptTypeName() const {
    return scripttype::MenuItemLabel;
}

MenuItemFont* MenuItemFont::create(const std::string& text, const std::string& fontName,
                                   float fontSize, Object* target, MenuItemAction action) {
    TtfLabel* label = TtfLabel::create(text, fontName, fontSize);
    if (!label) return nullptr;
    auto* item = new MenuItemFont();
    item->initWithLabel(label, target, std::move(action));
    item->autorelease();
    return item;
}

const char* MenuItemFont::scriptTypeName() const {
    return scripttype::MenuItemFont;
}

MenuItemAtlasFont* MenuItemAtlasFont::create(const std::string& text,
                                             const std::string& charMapFile, float itemWidth,
                                             float itemHeight, uint32_t startCharacter,
                                             Object* target, MenuItemAction action) {
    LabelAtlas* label =
        LabelAtlas::create(text, charMapFile, itemWidth, itemHeight, startCharacter);
    if (!label) return nullptr;
    auto* item = new MenuItemAtlasFont();
    item->initWithLabel(label, target, std::move(action));
    item->autorelease();
    return item;
}

const char* MenuItemAtlasFont::scriptTypeName() const {
    return scripttype::MenuItemAtlasFont;
}

}  // namespace tern
