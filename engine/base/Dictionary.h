// Keyed container that retains its values. Keys are text or integers (one kind per dictionary).
// Iteration yields keys in insertion order; replacing a value keeps the key's place, and a property
// list read from a file therefore iterates in file order.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Object.h"

namespace tern {

class String;

class Dictionary : public Object {
  public:
    enum class KeyKind { None, Text, Integer };

    static Dictionary* create();  // autoreleased

    Dictionary() = default;
    ~Dictionary() override;

    size_t count() const { return entries_.size(); }
    KeyKind keyKind() const { return keyKind_; }

    // Null when absent (or when the key is of the other kind).
    Object* objectForKey(const std::string& key) const;
    Object* objectForKey(long key) const;
    // The value as a string object, or null when absent or of another type.
    String* stringForKey(const std::string& key) const;

    void setObject(Object* value, std::string key);
    void setObject(Object* value, long key);
    // Room for `count` keys, so that a reader that knows its size builds without regrowing.
    void reserve(size_t count);
    void removeObjectForKey(const std::string& key);
    void removeObjectForKey(long key);
    void removeAll();

    // Keys in insertion order; integer keys are given in decimal.
    std::vector<std::string> allKeys() const;
    std::vector<long> allIntegerKeys() const;

    struct Entry {
        std::string key;
        Object* value;
    };
    const std::vector<Entry>& entries() const { return entries_; }

  private:
    Object* find(const std::string& key, KeyKind kind) const;
    void store(Object* value, std::string key, KeyKind kind);
    void erase(const std::string& key, KeyKind kind);

    KeyKind keyKind_ = KeyKind::None;
    std::vector<Entry> entries_;
    std::unordered_map<std::string, size_t> positions_;
};

}  // namespace tern
