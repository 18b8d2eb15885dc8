// Objects handed to the pool are released once when the pool is drained (end of every frame).
#pragma once

#include <cstddef>
#include <vector>

namespace tern {

class Object;

class AutoreleasePool {
  public:
    // The pool in use; a stack of pools lets a caller scope its own.
    static AutoreleasePool& current();

    AutoreleasePool();   // pushes itself as current
    ~AutoreleasePool();  // drains and pops
    AutoreleasePool(const AutoreleasePool&) = delete;
    AutoreleasePool& operator=(const AutoreleasePool&) = delete;

    void add(Object* object);
    // Releases every pooled object once; objects autoreleased during the drain wait for the next.
    void drain();
    bool contains(const Object* object) const;
    size_t size() const { return objects_.size(); }

  private:
    struct ProcessPoolTag {};
    explicit AutoreleasePool(ProcessPoolTag);
    static void ensureProcessPool();

    std::vector<Object*> objects_;
};

}  // namespace tern
