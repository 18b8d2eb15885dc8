/*
 * Routes soft keyboard input to one attached delegate and keyboard notifications to every
 * registered one. A delegate registers in its constructor and unregisters in its destructor, so
 * delegates_ holds plain pointers without owning them. Attaching asks the current holder and then
 * the newcomer, and changes attached_ only when both agree. The keyboard is opened and closed
 * through the shared GLView as attached_ changes.
 */
#include "engine/input/ImeDispatcher.h"

#include <algorithm>

#include "engine/graphics/GLView.h"

namespace tern {

ImeDelegate::ImeDelegate() {
    ImeDispatcher::shared()->addDelegate(this);
}

ImeDelegate::~ImeDelegate() {
    ImeDispatcher::shared()->removeDelegate(this);
}

bool ImeDelegate::attachWithIme() {
    return ImeDispatcher::shared()->attachDelegate(this);
}

bool ImeDelegate::detachWithIme() {
    return ImeDispatcher::shared()->detachDelegate(this);
}

bool ImeDelegate::isAttachedWithIme() const {
    return ImeDispatcher::shared()->attachedDelegate() == this;
}

// The instance is never deleted, so a delegate with static lifetime can still unregister while the
// process is exiting.
ImeDispatcher* ImeDispatcher::shared() {
    static ImeDispatcher* dispatcher = new ImeDispatcher();  // lives until the process ends
    return dispatcher;
}

void ImeDispatcher::addDelegate(ImeDelegate* delegate) {
    if (std::find(delegates_.begin(), delegates_.end(), delegate) == delegates_.end())
        delegates_.push_back(delegate);
}

// Runs from the base destructor, when the derived part is already gone. The delegate is therefore
// neither asked canDetachWithIme nor told didDetachWithIme; the keyboard simply closes if it held
// it.
void ImeDispatcher::removeDelegate(ImeDelegate* delegate) {
    delegates_.erase(std::remove(delegates_.begin(), delegates_.end(), delegate), delegates_.end());
    if (attached_ == delegate) {
        attached_ = nullptr;
        GLView::shared()->setImeKeyboardState(false);
    }
}

// Succeeds without any callback when the delegate is already attached. Both canDetachWithIme and
// canAttachWithIme return false by default, so a delegate has to override them to take the
// keyboard and to give it up.
bool ImeDispatcher::attachDelegate(ImeDelegate* delegate) {
    if (!delegate) return false;
    if (std::find(delegates_.begin(), delegates_.end(), delegate) == delegates_.end()) return false;
    if (attached_ == delegate) return true;
    if (attached_ && !attached_->canDetachWithIme()) return false;
    if (!delegate->canAttachWithIme()) return false;
    ImeDelegate* previous = attached_;
    // Set before the callbacks, so isAttachedWithIme already answers for the new state inside
    // them. In a handover the keyboard is not closed in between.
    attached_ = delegate;
    if (previous) previous->didDetachWithIme();
    GLView::shared()->setImeKeyboardState(true);
    delegate->didAttachWithIme();
    return true;
}

bool ImeDispatcher::detachDelegate(ImeDelegate* delegate) {
    if (!delegate || attached_ != delegate) return false;
    if (!delegate->canDetachWithIme()) return false;
    attached_ = nullptr;
    GLView::shared()->setImeKeyboardState(false);
    delegate->didDetachWithIme();
    return true;
}

void ImeDispatcher::dispatchInsertText(const std::string& text) {
    if (attached_ && !text.empty()) attached_->insertText(text);
}

void ImeDispatcher::dispatchDeleteBackward() {
    if (attached_) attached_->deleteBackward();
}

std::string ImeDispatcher::contentText() const {
    return attached_ ? attached_->contentText() : std::string();
}

// Walks a copy because a reaction may add or remove delegates and so invalidate iterators of
// delegates_. The lookup compares pointer values only and never touches a destroyed delegate. One
// added meanwhile is not in the copy and hears the next notification.
template <typename Notify>
void ImeDispatcher::notifyAll(Notify notify) {
    // A delegate destroyed by an earlier one's reaction is skipped.
    std::vector<ImeDelegate*> delegates = delegates_;
    for (ImeDelegate* delegate : delegates)
        if (std::find(delegates_.begin(), delegates_.end(), delegate) != delegates_.end())
            notify(delegate);
}

void ImeDispatcher::dispatchKeyboardWillShow(const ImeKeyboardNotificationInfo& info) {
    notifyAll([&](ImeDelegate* d) { d->keyboardWillShow(info); });
}

void ImeDispatcher::dispatchKeyboardDidShow(const ImeKeyboardNotificationInfo& info) {
    notifyAll([&](ImeDelegate* d) { d->keyboardDidShow(info); });
}

void ImeDispatcher::dispatchKeyboardWillHide(const ImeKeyboardNotificationInfo& info) {
    notifyAll([&](ImeDelegate* d) { d->keyboardWillHide(info); });
}

void ImeDispatcher::dispatchKeyboardDidHide(const ImeKeyboardNotificationInfo& info) {
    notifyAll([&](ImeDelegate* d) { d->keyboardDidHide(info); });
}

}  // namespace tern
