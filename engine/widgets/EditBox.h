// A one-line text entry on a button: a tap that ends inside opens the keyboard (the box attaches
// to the IME), typed text goes into the box up to its maximum length in characters, and the
// return key (a newline) closes it. The delegate and the script handler hear each step: the
// handler is called with "began", "changed", "ended" or "return" and the box.
#pragma once

#include <string>

#include "engine/input/ImeDispatcher.h"
#include "engine/script/ScriptHandlerSlot.h"
#include "engine/widgets/ControlButton.h"

namespace tern {

class EditBox;

class EditBoxDelegate {
  public:
    virtual ~EditBoxDelegate() = default;
    virtual void editBoxEditingDidBegin(EditBox* box) {}
    virtual void editBoxTextChanged(EditBox* box, const std::string& text) {}
    virtual void editBoxEditingDidEnd(EditBox* box) {}
    virtual void editBoxReturn(EditBox* box) {}
};

class EditBox : public ControlButton, public ImeDelegate {
  public:
    // Autoreleased; the background may be null.
    static EditBox* create(const Size& size, NinePatchSprite* background = nullptr);

    const std::string& text() const { return text_; }
    void setText(const std::string& text);
    const std::string& placeHolder() const { return placeHolder_; }
    void setPlaceHolder(const std::string& text);
    // Characters; 0 for no limit.
    size_t maxLength() const { return maxLength_; }
    void setMaxLength(size_t length) { maxLength_ = length; }
    int inputMode() const { return inputMode_; }
    void setInputMode(int mode) { inputMode_ = mode; }
    int inputFlag() const { return inputFlag_; }
    void setInputFlag(int flag) { inputFlag_ = flag; }
    int returnType() const { return returnType_; }
    void setReturnType(int type) { returnType_ = type; }

    // Not owned; must outlive the box or be removed.
    EditBoxDelegate* delegate() const { return delegate_; }
    void setDelegate(EditBoxDelegate* delegate) { delegate_ = delegate; }
    // The box owns the reference.
    void registerScriptEditBoxHandler(int handler) { editHandler_.set(handler); }
    void unregisterScriptEditBoxHandler() { editHandler_.reset(); }
    int scriptEditBoxHandler() const { return editHandler_.handler(); }

    void touchEnded(Touch* touch) override;
    bool canAttachWithIme() override { return true; }
    void didAttachWithIme() override;
    bool canDetachWithIme() override { return true; }
    void didDetachWithIme() override;
    void insertText(const std::string& text) override;
    void deleteBackward() override;
    std::string contentText() override { return text_; }
    void onExit() override;
    const char* scriptTypeName() const override;

  private:
    EditBox() = default;
    void showText();
    void changed();
    void notifyScript(const char* event);

    std::string text_;
    std::string placeHolder_;
    size_t maxLength_ = 0;
    int inputMode_ = 0;
    int inputFlag_ = 0;
    int returnType_ = 0;
    EditBoxDelegate* delegate_ = nullptr;
    ScriptHandlerSlot editHandler_;
};

}  // namespace tern
