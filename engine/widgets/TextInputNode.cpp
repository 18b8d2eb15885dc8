/*
 * Keeps the typed text in input_, apart from what the label draws. Setters and accepted edits
 * change a field, then call show(), which picks text and colour again. Edits and keyboard changes
 * ask the delegate first, and its true answer stops the step.
 */
#include "engine/widgets/TextInputNode.h"

#include "engine/base/Retained.h"
#include "engine/base/Utf8.h"

namespace tern {

TextInputNode* TextInputNode::create(const std::string& placeholder, const std::string& fontName,
                                     float fontSize) {
    return create(placeholder, Size(), TextHAlignment::Left, fontName, fontSize);
}

TextInputNode* TextInputNode::create(const std::string& placeholder, const Size& dimensions,
                                     TextHAlignment alignment, const std::string& fontName,
                                     float fontSize) {
    auto* node = new TextInputNode();
    if (!node->initWithString(placeholder, fontName, fontSize, dimensions, alignment,
                              TextVAlignment::Top)) {
        node->release();
        return nullptr;
    }
    node->placeholder_ = placeholder;
    node->show();
    node->autorelease();
    return node;
}

void TextInputNode::show() {
    bool empty = input_.empty();
    // The base class is named because this class's setString would store the placeholder as typed
    // text and call show() again without end.
    TtfLabel::setString(empty ? placeholder_ : input_);
    setColour(empty ? placeholderColour_ : textColour_);
}

void TextInputNode::setString(const std::string& text) {
    input_ = text;
    show();
}

size_t TextInputNode::charCount() const {
    return utf8::count(input_);
}

void TextInputNode::setPlaceholder(const std::string& placeholder) {
    placeholder_ = placeholder;
    show();
}

void TextInputNode::setColourOfText(const Rgb& colour) {
    textColour_ = colour;
    show();
}

void TextInputNode::setPlaceholderColour(const Rgb& colour) {
    placeholderColour_ = colour;
    show();
}

bool TextInputNode::canAttachWithIme() {
    return !delegate_ || !delegate_->onTextFieldAttachWithIME(this);
}

bool TextInputNode::canDetachWithIme() {
    return !delegate_ || !delegate_->onTextFieldDetachWithIME(this);
}

void TextInputNode::insertText(const std::string& text) {
    // The delegate may drop the last other reference during its call; this one keeps the node
    // alive for the lines below.
    Retained<TextInputNode> self(this);
    size_t newline = text.find('\n');
    // Text after the first newline is dropped: "ab\ncd" offers "ab", then the newline, and never
    // "cd". Without a newline, npos makes substr take everything.
    std::string typed = text.substr(0, newline);
    if (!typed.empty() &&
        !(delegate_ && delegate_->onTextFieldInsertText(this, typed, typed.size()))) {
        input_ += typed;
        show();
    }
    if (newline == std::string::npos) return;
    if (delegate_ && delegate_->onTextFieldInsertText(this, "\n", 1)) return;
    detachWithIme();
}

void TextInputNode::deleteBackward() {
    if (input_.empty()) return;
    // Removes a whole UTF-8 character, so a two-byte "é" goes in one step and the delegate sees
    // both bytes.
    size_t start = utf8::lastCharacterStart(input_);
    std::string deleted = input_.substr(start);
    if (delegate_ && delegate_->onTextFieldDeleteBackward(this, deleted, deleted.size())) return;
    input_.erase(start);
    show();
}

}  // namespace tern
