/*
 * Stores values in a vector that keeps insertion order, with a hash map from key to vector
 * position for lookup. The two must change together: each position in the map has to point at the
 * entry with the same key. Integer keys are kept as decimal text, and the kind set by the first
 * store decides which calls find anything.
 */
#include "engine/base/Dictionary.h"

#include <cstdlib>

#include "engine/base/String.h"

namespace tern {

Dictionary* Dictionary::create() {
    auto* dictionary = new Dictionary();
    dictionary->autorelease();
    return dictionary;
}

Dictionary::~Dictionary() {
    removeAll();
}

Object* Dictionary::find(const std::string& key, KeyKind kind) const {
    if (kind != keyKind_) return nullptr;
    auto found = positions_.find(key);
    return found == positions_.end() ? nullptr : entries_[found->second].value;
}

Object* Dictionary::objectForKey(const std::string& key) const {
    return find(key, KeyKind::Text);
}

Object* Dictionary::objectForKey(long key) const {
    return find(std::to_string(key), KeyKind::Integer);
}

String* Dictionary::stringForKey(const std::string& key) const {
    return dynamic_cast<String*>(objectForKey(key));
}

void Dictionary::store(Object* value, std::string key, KeyKind kind) {
    if (!value) return;
    // The first stored value fixes the kind. Erasing the last key does not reset it; only
    // removeAll does.
    if (keyKind_ == KeyKind::None) keyKind_ = kind;
    if (kind != keyKind_) return;
    // Retained before the old value is released, so storing the same object again under its key
    // cannot destroy it.
    value->retain();
    // The size is the index that push_back below will give the new entry. The key is copied here
    // because it is still to be moved into that entry.
    auto [position, added] = positions_.try_emplace(key, entries_.size());
    if (!added) {
        Object* old = entries_[position->second].value;
        entries_[position->second].value = value;
        old->release();
        return;
    }
    entries_.push_back({std::move(key), value});
}

void Dictionary::setObject(Object* value, std::string key) {
    store(value, std::move(key), KeyKind::Text);
}

void Dictionary::reserve(size_t count) {
    entries_.reserve(count);
    positions_.reserve(count);
}

void Dictionary::setObject(Object* value, long key) {
    store(value, std::to_string(key), KeyKind::Integer);
}

void Dictionary::erase(const std::string& key, KeyKind kind) {
    if (kind != keyKind_) return;
    auto found = positions_.find(key);
    if (found == positions_.end()) return;
    size_t position = found->second;
    Object* removed = entries_[position].value;
    positions_.erase(found);
    entries_.erase(entries_.begin() + static_cast<long>(position));
    // Entries behind the gap have moved down by one. With a, b, c at 0, 1, 2, removing a sets b to
    // 0 and c to 1.
    for (size_t i = position; i < entries_.size(); ++i) positions_[entries_[i].key] = i;
    removed->release();
}

void Dictionary::removeObjectForKey(const std::string& key) {
    erase(key, KeyKind::Text);
}

void Dictionary::removeObjectForKey(long key) {
    erase(std::to_string(key), KeyKind::Integer);
}

void Dictionary::removeAll() {
    std::vector<Entry> removed;
    // Emptied before the releases, so code run by a value's destructor sees an empty dictionary.
    removed.swap(entries_);
    positions_.clear();
    keyKind_ = KeyKind::None;
    for (Entry& entry : removed) entry.value->release();
}

std::vector<std::string> Dictionary::allKeys() const {
    std::vector<std::string> keys;
    keys.reserve(entries_.size());
    for (const Entry& entry : entries_) keys.push_back(entry.key);
    return keys;
}

std::vector<long> Dictionary::allIntegerKeys() const {
    std::vector<long> keys;
    if (keyKind_ != KeyKind::Integer) return keys;
    for (const Entry& entry : entries_) keys.push_back(std::strtol(entry.key.c_str(), nullptr, 10));
    return keys;
}

}  // namespace tern
