// A one-line text input built on a background sprite that is already on screen: the field takes the
// sprite's place in the tree (tag, z-order, position, size, anchor), keeps the sprite where it was
// on screen as its child, and shows the engine's text input node over it. A tap inside opens the
// keyboard, a tap elsewhere closes it; the field limits the number of characters typed. The text
// is one line inside the box: it starts a third of the box's height in from the left edge, and a
// line longer than the box scrolls so that its end stays in view.
#pragma once

#include <cstddef>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Retained.h"
#include "engine/widgets/TextInputNode.h"
#include "ui/KeyboardNotificationLayer.h"

class TextField : public KeyboardNotificationLayer, public tern::TextInputDelegate {
  public:
    static constexpr int kDefaultMaxLength = 25;

    // Autoreleased; null for a null sprite.
    static TextField* TextFieldWithSprite(tern::Node* sprite);
    // `offset` is added to the sprite's bounding box for the input node's first font size.
    static TextField* TextFieldWithSprite(tern::Node* sprite, const tern::Rect& offset);

    ~TextField() override;

    virtual bool initWithSprite(tern::Node* sprite, const tern::Rect& offset);
    // The rectangle with the offset added to each of its four numbers.
    tern::Rect correctOffset(const tern::Rect& rect) const;

    tern::Node* getSprite() const { return sprite_.get(); }
    tern::TextInputNode* textInputNode() const { return textInput_.get(); }
    void updateViewPosition() {}
    // The text and the placeholder colour; each channel truncated and taken as a byte, alpha
    // unused.
    void setTextColorWithR(float r, float g, float b, float a);
    std::string text() const;
    void setText(const std::string& text);
    // Takes part only in building the field.
    void setOffset(const tern::Rect& offset) { offset_ = offset; }
    const tern::Rect& offset() const { return offset_; }
    // Shown as the text until the first tap inside the field.
    void setDefaultString(const std::string& text);
    void setMaxLength(int length) { maxLength_ = length; }
    int maxLength() const { return maxLength_; }
    void setReturnType(int type, tern::Object* target, const char* selector) {}

    void onEnter() override;
    void onClickTrackNode(bool inside) override;
    // Refuses text once the field holds max length characters; a newline always goes through. Only
    // the count before the insertion is compared.
    bool onTextFieldInsertText(tern::TextInputNode* sender, const std::string& text,
                               size_t length) override;

  private:
    TextField() = default;

    tern::Retained<tern::Node> sprite_;
    tern::Retained<tern::TextInputNode> textInput_;
    // The text input node's parent, over the sprite: it keeps the text inside the box.
    tern::Retained<tern::Node> textClip_;
    tern::Rect offset_;
    int maxLength_ = kDefaultMaxLength;
    std::string defaultString_;
};
