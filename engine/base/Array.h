// Ordered container that retains its elements.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/base/Object.h"

namespace tern {

class Array : public Object {
  public:
    static Array* create();  // autoreleased

    Array() = default;
    ~Array() override;

    size_t count() const { return elements_.size(); }
    bool empty() const { return elements_.empty(); }
    // Null when the index is out of range.
    Object* objectAt(size_t index) const;
    Object* lastObject() const;
    bool contains(const Object* object) const;
    // Index of the first occurrence, or -1.
    long indexOf(const Object* object) const;

    void add(Object* object);
    void insert(Object* object, size_t index);
    void remove(Object* object);  // first occurrence
    void removeAt(size_t index);
    void removeAll();

    // The array must not change while it is being iterated; iterate over a copy to change it.
    std::vector<Object*>::const_iterator begin() const { return elements_.begin(); }
    std::vector<Object*>::const_iterator end() const { return elements_.end(); }

  private:
    std::vector<Object*> elements_;
};

}  // namespace tern
