// Text keys to text values, in insertion order, without an object per entry: every key and value
// lives in one buffer and the index holds entry numbers. For large tables of strings (the update
// check's file lists hold a hundred thousand names), where a Dictionary of String objects would
// spend most of its time allocating and freeing. Replacing a value keeps the key's place.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tern {

class StringTable {
  public:
    struct Entry {
        std::string_view key;
        std::string_view value;
    };
    class Builder;
    class OrderedLookup;

    size_t count() const { return entries_.size(); }

    // The value, valid until the table next changes; nullopt when the key is absent.
    std::optional<std::string_view> find(std::string_view key) const;
    void set(std::string_view key, std::string_view value);

    // Where the key's entry is in insertion order; nullopt when the key is absent.
    std::optional<size_t> indexOf(std::string_view key) const;

    // The entry at `index`, in insertion order; valid until the table next changes.
    Entry entry(size_t index) const;

    // Keys and values in insertion order, each valid until the table next changes.
    class Iterator {
      public:
        Iterator(const StringTable* table, size_t index) : table_(table), index_(index) {}
        Entry operator*() const { return table_->entry(index_); }
        Iterator& operator++() {
            ++index_;
            return *this;
        }
        bool operator!=(const Iterator& other) const { return index_ != other.index_; }

      private:
        const StringTable* table_;
        size_t index_;
    };
    Iterator begin() const { return Iterator(this, 0); }
    Iterator end() const { return Iterator(this, entries_.size()); }

  private:
    // Where an entry's texts lie in `text_`; the value follows its key unless it was replaced.
    struct Slot {
        size_t keyOffset;
        size_t keyLength;
        size_t valueOffset;
        size_t valueLength;
    };

    std::string_view keyOf(const Slot& slot) const {
        return std::string_view(text_).substr(slot.keyOffset, slot.keyLength);
    }
    bool holds(std::string_view text) const;
    // Where `text` now starts in `text_`; it must not lie in `text_` itself.
    size_t append(std::string_view text);
    // Either text may lie in `text_`.
    void appendEntry(std::string_view key, std::string_view value);
    // The index position holding `key`, or the empty one where it would go.
    size_t position(std::string_view key, size_t hash) const;
    // An index for the entries, in an index of room for `entries`. A key that appears again gives
    // its value to its first entry, and the later entry is dropped.
    void buildIndex(size_t entries);

    std::string text_;
    std::vector<Slot> entries_;
    // Open addressing with linear probing, never more than half full. A place holds the entry
    // number + 1 in its low 32 bits (0 for an empty place) and the key's hash in its high ones, so
    // that a probe compares keys only when their hashes agree.
    std::vector<uint64_t> index_;
};

// Fills a table from many entries at once, several times faster than one set() each for a large
// table: the index is made in one sweep at the end, which can fetch its places from memory ahead
// of need. A key given again replaces the earlier value, in the earlier place, as set() does.
class StringTable::Builder {
  public:
    // Room for keys and values of `bytes` together.
    void reserve(size_t bytes) { table_.text_.reserve(bytes); }
    void add(std::string_view key, std::string_view value) { table_.appendEntry(key, value); }
    StringTable finish();

  private:
    StringTable table_;
};

// Finds keys asked for in about the order of the table's entries (a list and an earlier release
// of it) from the entry after the last one found, which reads a large table from start to end
// rather than at random; a key out of that order is found all the same.
class StringTable::OrderedLookup {
  public:
    explicit OrderedLookup(const StringTable& table) : table_(table) {}
    std::optional<std::string_view> find(std::string_view key);

  private:
    const StringTable& table_;
    size_t next_ = 0;
};

}  // namespace tern
