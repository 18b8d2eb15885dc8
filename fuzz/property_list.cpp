// The property-list reader and writer. Whatever the reader makes of the bytes (as a dictionary and
// as an array), writing it and reading the text back must give the same tree, and writing that
// again the same text: nothing is lost or changed on the way through a stored file. The string
// table reader takes exactly the dictionaries of strings, with the same entries, and so does its
// reading of the plain form wherever it does not leave the bytes to the XML library.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/base/Array.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "engine/base/StringTable.h"
#include "engine/data/PropertyList.h"
#include "fuzz/FuzzSupport.h"

namespace {

using tern::Array;
using tern::Dictionary;
using tern::Object;
using tern::PropertyList;
using tern::String;

bool sameTree(const Object* a, const Object* b) {
    if (auto* sa = dynamic_cast<const String*>(a)) {
        auto* sb = dynamic_cast<const String*>(b);
        return sb && sa->text() == sb->text();
    }
    if (auto* aa = dynamic_cast<const Array*>(a)) {
        auto* ab = dynamic_cast<const Array*>(b);
        if (!ab || aa->count() != ab->count()) return false;
        for (auto i = aa->begin(), j = ab->begin(); i != aa->end(); ++i, ++j) {
            if (!sameTree(*i, *j)) return false;
        }
        return true;
    }
    auto* da = dynamic_cast<const Dictionary*>(a);
    auto* db = dynamic_cast<const Dictionary*>(b);
    if (!da || !db || da->count() != db->count()) return false;
    for (size_t i = 0; i < da->count(); ++i) {
        const Dictionary::Entry& ea = da->entries()[i];
        const Dictionary::Entry& eb = db->entries()[i];
        if (ea.key != eb.key || !sameTree(ea.value, eb.value)) return false;
    }
    return true;
}

template <typename Parse>
void roundTrip(Object* first, Parse parse) {
    if (!first) return;
    // A value the writer refuses (text XML 1.0 has no place for) makes the write fail as a whole.
    std::optional<std::string> xml = PropertyList::toXml(first);
    if (!xml) return;
    Object* second = parse(*xml);
    if (!second) fuzz::fail("property_list", "the writer's text does not read back");
    if (!sameTree(first, second))
        fuzz::fail("property_list", "the tree changes on the way through");
    std::optional<std::string> again = PropertyList::toXml(second);
    if (!again || *again != *xml) fuzz::fail("property_list", "writing the read-back tree differs");
}

// True when every value of the dictionary is a string.
bool holdsOnlyStrings(const Dictionary* dictionary) {
    for (const Dictionary::Entry& entry : dictionary->entries()) {
        if (!dynamic_cast<const String*>(entry.value)) return false;
    }
    return true;
}

void compareEntries(const Dictionary* dictionary, const tern::StringTable* table) {
    if (table->count() != dictionary->count())
        fuzz::fail("property_list", "the table holds another number of entries");
    for (size_t i = 0; i < table->count(); ++i) {
        const Dictionary::Entry& expected = dictionary->entries()[i];
        const tern::StringTable::Entry entry = table->entry(i);
        if (entry.key != expected.key ||
            entry.value != static_cast<const String*>(expected.value)->text() ||
            table->find(entry.key) != entry.value) {
            fuzz::fail("property_list", "the table reads an entry otherwise");
        }
    }
}

// The table reader, and its fast reading of the plain form on its own, against the dictionary
// reader, which reads every list through the XML library's document.
void compareWithTable(const Dictionary* dictionary, std::string_view bytes) {
    std::optional<tern::StringTable> table = PropertyList::parseStringTable(bytes, "fuzz");
    std::optional<tern::StringTable> plain = PropertyList::scanPlainStringTable(bytes);
    if (!dictionary || !holdsOnlyStrings(dictionary)) {
        if (table) fuzz::fail("property_list", "the table reads what is no dictionary of strings");
        if (plain) fuzz::fail("property_list", "the plain reading takes what the library refuses");
        return;
    }
    if (!table) fuzz::fail("property_list", "the table refuses a dictionary of strings");
    compareEntries(dictionary, &*table);
    if (plain) compareEntries(dictionary, &*plain);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quietLog();
    tern::AutoreleasePool pool;
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    Dictionary* dictionary = PropertyList::parseDictionary(bytes, "fuzz");
    compareWithTable(dictionary, bytes);
    roundTrip(dictionary, [](const std::string& text) -> Object* {
        return PropertyList::parseDictionary(text, "written");
    });
    roundTrip(PropertyList::parseArray(bytes, "fuzz"), [](const std::string& text) -> Object* {
        return PropertyList::parseArray(text, "written");
    });
    return 0;
}
