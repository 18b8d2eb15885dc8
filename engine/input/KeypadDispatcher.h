// The device's back and menu keys, delivered to every registered delegate in the order of
// registration. Delegates that are engine objects are retained while registered; delegates may be
// added and removed while a key is being delivered (an added one hears the next key).
#pragma once

#include <memory>
#include <vector>

#include "engine/base/Retained.h"

namespace tern {

enum class KeypadKey { Back, Menu };

class KeypadDelegate {
  public:
    virtual ~KeypadDelegate() = default;
    virtual void keyBackClicked() {}
    virtual void keyMenuClicked() {}
};

class KeypadDispatcher {
  public:
    KeypadDispatcher();
    ~KeypadDispatcher();
    KeypadDispatcher(const KeypadDispatcher&) = delete;
    KeypadDispatcher& operator=(const KeypadDispatcher&) = delete;

    // Adding a delegate again changes nothing.
    void addDelegate(KeypadDelegate* delegate);
    void removeDelegate(KeypadDelegate* delegate);
    void removeAllDelegates();
    bool hasDelegate(KeypadDelegate* delegate) const;
    size_t delegateCount() const { return entries_.size(); }

    // True when at least one delegate heard the key.
    bool dispatchKeypad(KeypadKey key);

  private:
    struct Entry;
    std::vector<std::shared_ptr<Entry>> entries_;
};

}  // namespace tern
