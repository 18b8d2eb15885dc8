/*
 * Counts references and live objects, and announces each object's end. An object starts with one
 * reference, owned by its creator, and release() deletes it at zero. The counters are plain
 * variables without a lock, so threads must not use them concurrently.
 */
#include "engine/base/Object.h"

#include <cassert>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/WeakReference.h"

namespace tern {

namespace {
uint32_t nextUniqueId = 1;
long liveObjects = 0;
ObjectLifetimeObserver* lifetimeObserver = nullptr;
}  // namespace

Object::Object() : uniqueId_(nextUniqueId++) {
    ++liveObjects;
}

Object::~Object() {
    --liveObjects;
    if (weakAnchor_) weakAnchor_->alive = false;
    // The derived parts are already destroyed here, so the observer can use the pointer only to
    // identify the object.
    if (lifetimeObserver) lifetimeObserver->objectDestroyed(this);
}

void Object::retain() {
    assert(referenceCount_ > 0);
    ++referenceCount_;
}

void Object::release() {
    assert(referenceCount_ > 0);
    if (--referenceCount_ == 0) delete this;
}

Object* Object::autorelease() {
    AutoreleasePool::current().add(this);
    return this;
}

const std::shared_ptr<WeakAnchor>& Object::weakAnchor() {
    if (!weakAnchor_) weakAnchor_ = std::make_shared<WeakAnchor>();
    return weakAnchor_;
}

void Object::setLifetimeObserver(ObjectLifetimeObserver* observer) {
    lifetimeObserver = observer;
}

long Object::liveCount() {
    return liveObjects;
}

}  // namespace tern
