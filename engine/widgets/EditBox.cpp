/*
 * Shows either the typed text or the placeholder as the button's title and passes editing steps
 * on, first to the delegate and then to the script handler. A tap attaches the box to the IME,
 * which then feeds insertText and deleteBackward; both edit text_ and go through changed(). The
 * title may be the placeholder, so text_ is the only source for the content.
 */
#include "engine/widgets/EditBox.h"

#include "engine/base/Utf8.h"
#include "engine/scene/TtfLabel.h"
#include "engine/script/ScriptTypeNames.h"
#include "engine/widgets/WidgetTexts.h"

namespace tern {

EditBox* EditBox::create(const Size& size, NinePatchSprite* background) {
    auto* box = new EditBox();
    if (!box->init()) {
        box->release();
        return nullptr;
    }
    box->setZoomOnTouchDown(false);
    box->setPreferredSize(size);
    if (background) box->setBackgroundForState(background, ControlState::Normal);
    box->autorelease();
    return box;
}

void EditBox::setText(const std::string& text) {
    // Replaces the whole text without going through changed(), so neither the delegate nor the
    // handler is told.
    text_ = text;
    showText();
}

void EditBox::setPlaceHolder(const std::string& text) {
    placeHolder_ = text;
    showText();
}

void EditBox::showText() {
    setTitle(text_.empty() ? placeHolder_ : text_);
}

void EditBox::touchEnded(Touch* touch) {
    // Worked out first because the base method clears pushed_. The box is retained since a
    // touch-up action may drop its last reference, and isEnabled is asked afterwards because an
    // action may disable it.
    bool tapped = isPushed() && isTouchInside(touch);
    Retained<EditBox> self(this);
    ControlButton::touchEnded(touch);
    if (tapped && isEnabled()) attachWithIme();
}

void EditBox::notifyScript(const char* event) {
    editHandler_.call({std::string(event), ScriptObjectArg{this, scriptTypeName()}});
}

void EditBox::didAttachWithIme() {
    if (delegate_) delegate_->editBoxEditingDidBegin(this);
    notifyScript(texts::widgets::kEditBegan);
}

void EditBox::didDetachWithIme() {
    if (delegate_) delegate_->editBoxEditingDidEnd(this);
    notifyScript(texts::widgets::kEditEnded);
}

void EditBox::changed() {
    showText();
    if (delegate_) delegate_->editBoxTextChanged(this, text_);
    notifyScript(texts::widgets::kEditChanged);
}

void EditBox::insertText(const std::string& text) {
    Retained<EditBox> self(this);
    size_t newline = text.find('\n');
    // Only the part before the first newline is typed. With a limit of 5 and "abc" in the box,
    // "defg\nx" adds "de", reports one change, then reports the return and detaches; "fg" and "x"
    // are dropped.
    std::string typed = text.substr(0, newline);
    size_t before = text_.size();
    size_t length = utf8::count(text_);
    for (const utf8::Character& character : utf8::characters(typed)) {
        if (maxLength_ > 0 && length >= maxLength_) break;
        text_.append(typed, character.offset, character.length);
        ++length;
    }
    if (text_.size() != before) changed();
    if (newline == std::string::npos) return;
    if (delegate_) delegate_->editBoxReturn(this);
    notifyScript(texts::widgets::kEditReturn);
    detachWithIme();
}

void EditBox::deleteBackward() {
    if (text_.empty()) return;
    // Erases from the start of the last character to the end, so a character of several bytes goes
    // as a whole.
    text_.erase(utf8::lastCharacterStart(text_));
    changed();
}

void EditBox::onExit() {
    detachWithIme();
    ControlButton::onExit();
}

const char* EditBox::scriptTypeName() const {
    return scripttype::EditBox;
}

}  // namespace tern
