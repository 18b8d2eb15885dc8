// A link to an engine object that does not keep it alive: it reads null once the object is
// destroyed, so whoever holds it can tell a dead object from a live one without owning it.
#pragma once

#include <memory>

#include "engine/base/Object.h"

namespace tern {

// Shared by an object and the weak references to it; the object clears it when it is destroyed.
struct WeakAnchor {
    bool alive = true;
};

template <typename T>
class WeakReference {
  public:
    WeakReference() = default;
    explicit WeakReference(T* object)
        : object_(object), anchor_(object ? object->weakAnchor() : nullptr) {}

    // The object, or null once it is destroyed.
    T* get() const { return anchor_ && anchor_->alive ? object_ : nullptr; }
    // Whether it was made with an object that has been destroyed since (not for a null one).
    bool expired() const { return anchor_ && !anchor_->alive; }

  private:
    T* object_ = nullptr;
    std::shared_ptr<WeakAnchor> anchor_;
};

}  // namespace tern
