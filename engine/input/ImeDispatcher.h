// The soft keyboard's text input. Every IME delegate is known to the dispatcher for its whole life
// (and hears the keyboard notifications); at most one is attached and receives the typed text.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"

namespace tern {

struct ImeKeyboardNotificationInfo {
    Rect begin;  // the keyboard's rectangle before the change, in design points
    Rect end;    // and after it
    float duration = 0;
};

class ImeDelegate {
  public:
    virtual ~ImeDelegate();
    ImeDelegate(const ImeDelegate&) = delete;
    ImeDelegate& operator=(const ImeDelegate&) = delete;

    // Becomes the attached delegate (the keyboard opens) when both this delegate and the one
    // attached so far agree; returns whether it is attached.
    virtual bool attachWithIme();
    // Gives up the keyboard (it closes) if this delegate is attached and agrees.
    virtual bool detachWithIme();
    bool isAttachedWithIme() const;

    virtual bool canAttachWithIme() { return false; }
    virtual void didAttachWithIme() {}
    virtual bool canDetachWithIme() { return false; }
    virtual void didDetachWithIme() {}
    virtual void insertText(const std::string& text) {}
    virtual void deleteBackward() {}
    // The text being edited.
    virtual std::string contentText() { return std::string(); }

    virtual void keyboardWillShow(const ImeKeyboardNotificationInfo& info) {}
    virtual void keyboardDidShow(const ImeKeyboardNotificationInfo& info) {}
    virtual void keyboardWillHide(const ImeKeyboardNotificationInfo& info) {}
    virtual void keyboardDidHide(const ImeKeyboardNotificationInfo& info) {}

  protected:
    ImeDelegate();  // registers with the dispatcher
};

class ImeDispatcher {
  public:
    static ImeDispatcher* shared();

    ImeDispatcher() = default;
    ImeDispatcher(const ImeDispatcher&) = delete;
    ImeDispatcher& operator=(const ImeDispatcher&) = delete;

    // The host's entry: text typed, the delete key, and the keyboard's comings and goings. Text
    // and deletion go to the attached delegate; notifications to every delegate.
    void dispatchInsertText(const std::string& text);
    void dispatchDeleteBackward();
    std::string contentText() const;
    void dispatchKeyboardWillShow(const ImeKeyboardNotificationInfo& info);
    void dispatchKeyboardDidShow(const ImeKeyboardNotificationInfo& info);
    void dispatchKeyboardWillHide(const ImeKeyboardNotificationInfo& info);
    void dispatchKeyboardDidHide(const ImeKeyboardNotificationInfo& info);

    ImeDelegate* attachedDelegate() const { return attached_; }
    bool attachDelegate(ImeDelegate* delegate);
    bool detachDelegate(ImeDelegate* delegate);

  private:
    friend class ImeDelegate;
    void addDelegate(ImeDelegate* delegate);
    void removeDelegate(ImeDelegate* delegate);
    template <typename Notify>
    void notifyAll(Notify notify);

    std::vector<ImeDelegate*> delegates_;
    ImeDelegate* attached_ = nullptr;
};

}  // namespace tern
