/*
 * Keeps a loader's properties in a list with one entry per name, searched from the front.
 */
#include "engine/layout/PropertyTable.h"

namespace tern {

const PropertyTable::Entry* PropertyTable::find(const std::string& name) const {
    for (const Entry& entry : entries_) {
        if (entry.name == name) return &entry;
    }
    return nullptr;
}

void PropertyTable::addEntry(Entry entry) {
    for (Entry& existing : entries_) {
        if (existing.name == entry.name) {
            // Overwriting in place keeps the replaced property's position in entries().
            existing = std::move(entry);
            return;
        }
    }
    entries_.push_back(std::move(entry));
}

}  // namespace tern
