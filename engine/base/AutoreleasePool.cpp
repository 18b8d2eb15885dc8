/*
 * Defers releases by collecting objects in the pool on top of a stack. A pool takes over one
 * reference per add without retaining, so an object added twice is released twice.
 */
#include "engine/base/AutoreleasePool.h"

#include <algorithm>

#include "engine/base/Object.h"

namespace tern {

namespace {
std::vector<AutoreleasePool*>& poolStack() {
    static std::vector<AutoreleasePool*> stack;
    return stack;
}
}  // namespace

void AutoreleasePool::ensureProcessPool() {
    // The process-wide pool sits at the bottom of the stack until exit; the main loop drains it.
    static AutoreleasePool* processPool = new AutoreleasePool(ProcessPoolTag{});
    (void)processPool;
}

AutoreleasePool& AutoreleasePool::current() {
    ensureProcessPool();
    return *poolStack().back();
}

AutoreleasePool::AutoreleasePool(ProcessPoolTag) {
    poolStack().push_back(this);
}

AutoreleasePool::AutoreleasePool() {
    // Puts the process pool at the bottom first, so current() still finds a pool after this one is
    // gone.
    ensureProcessPool();
    poolStack().push_back(this);
}

AutoreleasePool::~AutoreleasePool() {
    drain();
    auto& stack = poolStack();
    // Erases itself by value, so a pool that is not on top can also be destroyed without removing
    // another.
    stack.erase(std::remove(stack.begin(), stack.end(), this), stack.end());
}

void AutoreleasePool::add(Object* object) {
    objects_.push_back(object);
}

void AutoreleasePool::drain() {
    std::vector<Object*> draining;
    draining.swap(objects_);
    for (Object* object : draining) object->release();
}

bool AutoreleasePool::contains(const Object* object) const {
    return std::find(objects_.begin(), objects_.end(), object) != objects_.end();
}

}  // namespace tern
