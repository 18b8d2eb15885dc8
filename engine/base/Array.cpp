/*
 * Holds one reference to each element from the moment it is added until it is removed. Null
 * objects are ignored on the way in, and an object added twice is retained twice.
 */
#include "engine/base/Array.h"

#include <algorithm>

namespace tern {

Array* Array::create() {
    auto* array = new Array();
    array->autorelease();
    return array;
}

Array::~Array() {
    removeAll();
}

Object* Array::objectAt(size_t index) const {
    return index < elements_.size() ? elements_[index] : nullptr;
}

Object* Array::lastObject() const {
    return elements_.empty() ? nullptr : elements_.back();
}

bool Array::contains(const Object* object) const {
    return indexOf(object) >= 0;
}

long Array::indexOf(const Object* object) const {
    auto found = std::find(elements_.begin(), elements_.end(), object);
    return found == elements_.end() ? -1 : static_cast<long>(found - elements_.begin());
}

void Array::add(Object* object) {
    if (!object) return;
    object->retain();
    elements_.push_back(object);
}

void Array::insert(Object* object, size_t index) {
    if (!object) return;
    object->retain();
    // An index past the end is cut to the size: 9 in an array of 3 appends.
    elements_.insert(elements_.begin() + static_cast<long>(std::min(index, elements_.size())),
                     object);
}

void Array::remove(Object* object) {
    long index = indexOf(object);
    if (index >= 0) removeAt(static_cast<size_t>(index));
}

void Array::removeAt(size_t index) {
    if (index >= elements_.size()) return;
    // Released only after the erase, since the release may destroy the object and run code that
    // looks at this array.
    Object* removed = elements_[index];
    elements_.erase(elements_.begin() + static_cast<long>(index));
    removed->release();
}

void Array::removeAll() {
    std::vector<Object*> removed;
    removed.swap(elements_);
    for (Object* object : removed) object->release();
}

}  // namespace tern
