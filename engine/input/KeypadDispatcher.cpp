/*
 * Delivers the back and menu keys to registered delegates, each wrapped in a shared Entry. A
 * dispatch walks a copy of the list, so delegates can register and unregister from inside their
 * callbacks. Removal takes the entry out of the list and also sets its removed flag, which is how
 * a walk already under way learns of it.
 */
#include "engine/input/KeypadDispatcher.h"

#include <algorithm>

#include "engine/base/Object.h"

namespace tern {

struct KeypadDispatcher::Entry {
    KeypadDelegate* delegate = nullptr;
    Retained<Object> holder;  // the delegate, when it is an engine object
    bool removed = false;
};

KeypadDispatcher::KeypadDispatcher() = default;

KeypadDispatcher::~KeypadDispatcher() = default;

void KeypadDispatcher::addDelegate(KeypadDelegate* delegate) {
    if (!delegate || hasDelegate(delegate)) return;
    auto entry = std::make_shared<Entry>();
    entry->delegate = delegate;
    // Null for a delegate that is not an engine object; such a delegate must be removed before it
    // is destroyed.
    entry->holder = dynamic_cast<Object*>(delegate);
    entries_.push_back(std::move(entry));
}

void KeypadDispatcher::removeDelegate(KeypadDelegate* delegate) {
    auto found =
        std::find_if(entries_.begin(), entries_.end(),
                     [&](const std::shared_ptr<Entry>& e) { return e->delegate == delegate; });
    if (found == entries_.end()) return;
    // Holds the entry past the erase. If its holder has the last reference, the delegate is
    // destroyed only once entries_ is consistent again, so its destructor may call back here.
    std::shared_ptr<Entry> entry = *found;
    entry->removed = true;
    entries_.erase(found);
}

void KeypadDispatcher::removeAllDelegates() {
    std::vector<std::shared_ptr<Entry>> removed;
    // Empties the list first, for the same reason: the delegates are released at the end of the
    // method, when entries_ no longer refers to them.
    removed.swap(entries_);
    for (auto& entry : removed) entry->removed = true;
}

bool KeypadDispatcher::hasDelegate(KeypadDelegate* delegate) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const std::shared_ptr<Entry>& e) { return e->delegate == delegate; });
}

// The result says that a delegate was called, not that it did anything with the key; even the
// empty default handlers count.
bool KeypadDispatcher::dispatchKeypad(KeypadKey key) {
    std::vector<std::shared_ptr<Entry>> entries = entries_;
    bool heard = false;
    for (const auto& entry : entries) {
        if (entry->removed) continue;
        heard = true;
        if (key == KeypadKey::Back)
            entry->delegate->keyBackClicked();
        else
            entry->delegate->keyMenuClicked();
    }
    return heard;
}

}  // namespace tern
