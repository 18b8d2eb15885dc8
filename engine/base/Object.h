// Reference-counted base of every engine object.
#pragma once

#include <cstdint>
#include <memory>

namespace tern {

class Object;
struct WeakAnchor;

// Told when any object is destroyed, so a script engine can forget its script value.
class ObjectLifetimeObserver {
  public:
    virtual ~ObjectLifetimeObserver() = default;
    virtual void objectDestroyed(Object* object) = 0;
};

class Object {
  public:
    Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    void retain();
    // Destroys the object when the last holder lets go.
    void release();
    // Hands one reference to the current autorelease pool, released when the frame ends.
    Object* autorelease();

    unsigned referenceCount() const { return referenceCount_; }
    // Unique for the life of the process; never reused.
    uint32_t uniqueId() const { return uniqueId_; }
    // Slot in which a script engine keeps its reference to this object's script value (0: none).
    int* scriptReferenceSlot() { return &scriptReference_; }
    int scriptReference() const { return scriptReference_; }

    // What weak references to this object share (engine/base/WeakReference.h); made on first use.
    const std::shared_ptr<WeakAnchor>& weakAnchor();

    static void setLifetimeObserver(ObjectLifetimeObserver* observer);
    // Number of engine objects alive in the process; used by tests to find leaks and early deaths.
    static long liveCount();

  private:
    unsigned referenceCount_ = 1;
    uint32_t uniqueId_;
    int scriptReference_ = 0;
    std::shared_ptr<WeakAnchor> weakAnchor_;
};

}  // namespace tern
