// A TTF label that edits its text through the soft keyboard (the IME): attached, it receives the
// typed text and the delete key; a newline detaches it. Until it has text it shows its
// placeholder in the placeholder colour. Its delegate may refuse each step.
#pragma once

#include <string>

#include "engine/input/ImeDispatcher.h"
#include "engine/scene/TtfLabel.h"

namespace tern {

class TextInputNode;

// Each answer true refuses the step.
class TextInputDelegate {
  public:
    virtual ~TextInputDelegate() = default;
    virtual bool onTextFieldAttachWithIME(TextInputNode* sender) { return false; }
    virtual bool onTextFieldDetachWithIME(TextInputNode* sender) { return false; }
    // Asked before text is inserted; `length` is the text's length in bytes. A newline is asked
    // for on its own, before the node detaches.
    virtual bool onTextFieldInsertText(TextInputNode* sender, const std::string& text,
                                       size_t length) {
        return false;
    }
    virtual bool onTextFieldDeleteBackward(TextInputNode* sender, const std::string& deleted,
                                           size_t length) {
        return false;
    }
};

class TextInputNode : public TtfLabel, public ImeDelegate {
  public:
    // Autoreleased; null when the label cannot be made.
    static TextInputNode* create(const std::string& placeholder, const std::string& fontName,
                                 float fontSize);
    static TextInputNode* create(const std::string& placeholder, const Size& dimensions,
                                 TextHAlignment alignment, const std::string& fontName,
                                 float fontSize);

    // Not owned; must outlive the node or be removed.
    TextInputDelegate* delegate() const { return delegate_; }
    void setDelegate(TextInputDelegate* delegate) { delegate_ = delegate; }

    // The text typed so far (not the placeholder); setting it replaces it.
    const std::string& string() const override { return input_; }
    void setString(const std::string& text) override;
    // Characters, not bytes.
    size_t charCount() const;

    const std::string& placeholder() const { return placeholder_; }
    void setPlaceholder(const std::string& placeholder);
    const Rgb& colourOfText() const { return textColour_; }
    void setColourOfText(const Rgb& colour);
    const Rgb& placeholderColour() const { return placeholderColour_; }
    void setPlaceholderColour(const Rgb& colour);

    bool canAttachWithIme() override;
    bool canDetachWithIme() override;
    void insertText(const std::string& text) override;
    void deleteBackward() override;
    std::string contentText() override { return input_; }

  private:
    TextInputNode() = default;
    void show();

    TextInputDelegate* delegate_ = nullptr;
    std::string input_;
    std::string placeholder_;
    Rgb textColour_;
    Rgb placeholderColour_{127, 127, 127};
};

}  // namespace tern
