/*
 * Stores all texts in one buffer, describes them by offsets in the entry list, and finds them
 * through a hash index of entry numbers. set() keeps the index current with each call, while a
 * Builder only appends and leaves indexing and the merging of repeated keys to finish(). Offsets
 * survive a reallocation of the buffer but views do not, so text that may already lie in the
 * buffer is copied before appending.
 */
#include "engine/base/StringTable.h"

#include <algorithm>
#include <functional>

namespace tern {

namespace {

constexpr uint64_t kNumberBits = 0xFFFFFFFF;
// Marks an entry whose key came again, while the index is built.
constexpr size_t kDropped = ~size_t{0};

size_t hashOf(std::string_view key) {
    return std::hash<std::string_view>()(key);
}

uint32_t numberAt(uint64_t place) {
    return static_cast<uint32_t>(place & kNumberBits);
}

// The low bits of the hash choose the place; its high bits are kept in it.
uint64_t place(size_t hash, size_t number) {
    // The number must fit in 32 bits, or it would spill into the hash bits.
    return (static_cast<uint64_t>(hash) & ~kNumberBits) | number;
}

}  // namespace

size_t StringTable::position(std::string_view key, size_t hash) const {
    // The size is a power of two, so the mask replaces a modulo. The index must not be empty, and
    // the loop ends because at least half the places are free.
    const size_t mask = index_.size() - 1;
    const uint64_t tag = place(hash, 0);
    for (size_t at = hash & mask;; at = (at + 1) & mask) {
        const uint64_t held = index_[at];
        if (numberAt(held) == 0) return at;
        // Stored numbers are one above the entry's position, which leaves 0 to mean empty.
        if ((held & ~kNumberBits) == tag && keyOf(entries_[numberAt(held) - 1]) == key) return at;
    }
}

void StringTable::buildIndex(size_t entries) {
    // For 20 entries the size doubles from 16 to 64, the first power of two that is at least 40.
    size_t size = 16;
    while (size < 2 * entries) size *= 2;
    index_.assign(size, 0);
    // All hashes are worked out first, so that the sweep below knows the places it will need
    // later.
    std::vector<size_t> hashes(entries_.size());
    for (size_t number = 0; number < entries_.size(); ++number) {
        hashes[number] = hashOf(keyOf(entries_[number]));
    }
    // A large index lies mostly outside the caches: each place is asked for well before use.
    constexpr size_t kAhead = 16;
    const size_t mask = size - 1;
    bool repeated = false;
    for (size_t number = 0; number < entries_.size(); ++number) {
        if (number + kAhead < entries_.size()) {
            __builtin_prefetch(&index_[hashes[number + kAhead] & mask], 1);
        }
        const Slot& slot = entries_[number];
        const size_t at = position(keyOf(slot), hashes[number]);
        if (numberAt(index_[at]) == 0) {
            index_[at] = place(hashes[number], number + 1);
            continue;
        }
        // The key is already indexed: its first entry takes the newer value and keeps its
        // position, and this one is only marked, since erasing now would shift the entries still
        // to come.
        Slot& first = entries_[numberAt(index_[at]) - 1];
        first.valueOffset = slot.valueOffset;
        first.valueLength = slot.valueLength;
        entries_[number].keyLength = kDropped;
        repeated = true;
    }
    if (!repeated) return;
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                  [](const Slot& slot) { return slot.keyLength == kDropped; }),
                   entries_.end());
    // Erasing shifted the entry numbers held in the index, so it is made afresh. No key repeats
    // now, so this second pass is the last.
    buildIndex(entries);
}

std::optional<size_t> StringTable::indexOf(std::string_view key) const {
    // Until the first set() or finish() there is no index, and position() could not probe it.
    if (index_.empty()) return std::nullopt;
    uint32_t number = numberAt(index_[position(key, hashOf(key))]);
    if (number == 0) return std::nullopt;
    return number - 1;
}

std::optional<std::string_view> StringTable::find(std::string_view key) const {
    std::optional<size_t> at = indexOf(key);
    if (!at) return std::nullopt;
    return entry(*at).value;
}

bool StringTable::holds(std::string_view text) const {
    return text.data() >= text_.data() && text.data() < text_.data() + text_.size();
}

size_t StringTable::append(std::string_view text) {
    const size_t offset = text_.size();
    text_.append(text);
    return offset;
}

void StringTable::appendEntry(std::string_view key, std::string_view value) {
    if (holds(key) || holds(value)) {
        // Growing the buffer would move what is being copied.
        appendEntry(std::string(key), std::string(value));
        return;
    }
    Slot slot;
    slot.keyOffset = append(key);
    slot.keyLength = key.size();
    slot.valueOffset = append(value);
    slot.valueLength = value.size();
    entries_.push_back(slot);
}

void StringTable::set(std::string_view key, std::string_view value) {
    // Growth comes before the probe, because a rebuild would make the found position stale. The
    // ninth key needs 18 places of 16, so room for 18 entries is requested and the index becomes
    // 64.
    if (2 * (entries_.size() + 1) > index_.size()) buildIndex(2 * (entries_.size() + 1));
    const size_t hash = hashOf(key);
    const size_t at = position(key, hash);
    if (numberAt(index_[at]) != 0) {
        // The old value's bytes stay behind unused; replacements are rare beside reads.
        Slot& slot = entries_[numberAt(index_[at]) - 1];
        if (holds(value)) {
            // The copy is taken first, since appending may reallocate the buffer that the value
            // points into.
            slot.valueOffset = append(std::string(value));
        } else {
            slot.valueOffset = append(value);
        }
        slot.valueLength = value.size();
        return;
    }
    appendEntry(key, value);
    // The entry was just added, so the count is already its position plus one.
    index_[at] = place(hash, entries_.size());
}

StringTable StringTable::Builder::finish() {
    table_.buildIndex(table_.entries_.size());
    return std::move(table_);
}

std::optional<std::string_view> StringTable::OrderedLookup::find(std::string_view key) {
    if (next_ < table_.count()) {
        Entry expected = table_.entry(next_);
        if (expected.key == key) {
            ++next_;
            return expected.value;
        }
    }
    std::optional<size_t> at = table_.indexOf(key);
    if (!at) return std::nullopt;
    // The search resumes after the entry found; a miss leaves the expected place alone, so one
    // absent key does not break the run.
    next_ = *at + 1;
    return table_.entry(*at).value;
}

StringTable::Entry StringTable::entry(size_t index) const {
    const Slot& slot = entries_[index];
    return {keyOf(slot), std::string_view(text_).substr(slot.valueOffset, slot.valueLength)};
}

}  // namespace tern
