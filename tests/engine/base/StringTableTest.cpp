/*
 * Checks a table of string keys and values that keeps the order of first insertion and can be
 * searched by key, by index or through an ordered lookup. A table comes about in two ways: by
 * calling set() on a live one, or by feeding a Builder and taking the result of finish(). Both
 * ways follow one rule: a repeated key keeps its first place and takes the last value given. The
 * large tests insert thousands of keys, so that lookups are also tried after the table has grown.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/base/StringTable.h"

namespace tern {
namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// Copies the keys and values into strings in iteration order, so that one comparison covers both
// content and order.
Pairs entriesOf(const StringTable& table) {
    Pairs pairs;
    for (const StringTable::Entry& entry : table) pairs.emplace_back(entry.key, entry.value);
    return pairs;
}

TEST(StringTable, KeepsInsertionOrderAndAReplacedValueKeepsItsPlace) {
    StringTable table;
    EXPECT_FALSE(table.find("a"));
    table.set("a", "1");
    table.set("", "empty key");
    table.set("b", "2");
    table.set("a", "one, longer than before");
    // The length is passed because a plain literal would end at the nul: three letters, the nul
    // and three more make 7.
    table.set(std::string_view("nul\0key", 7), "3");
    EXPECT_EQ(entriesOf(table), (Pairs{{"a", "one, longer than before"},
                                       {"", "empty key"},
                                       {"b", "2"},
                                       {std::string("nul\0key", 7), "3"}}));
    EXPECT_EQ(table.count(), 4u);
    EXPECT_EQ(table.find("b"), "2");
    // "nul" is the part of a stored key before its nul, so finding it would mean that keys are cut
    // off there.
    EXPECT_FALSE(table.find("nul"));
    EXPECT_FALSE(table.find("c"));
}

// Keys near each other in text and in hash, across every regrowth of the index.
TEST(StringTable, EveryKeyIsFoundAfterManyInsertions) {
    StringTable table;
    constexpr int kCount = 20000;
    // The number i is key suffix, value and expected index at once, so the three lookups below can
    // be checked from i alone.
    for (int i = 0; i < kCount; ++i)
        table.set("Res/ui/card_" + std::to_string(i), std::to_string(i));
    ASSERT_EQ(table.count(), static_cast<size_t>(kCount));
    for (int i = 0; i < kCount; ++i) {
        ASSERT_EQ(table.find("Res/ui/card_" + std::to_string(i)), std::to_string(i)) << i;
        ASSERT_EQ(table.entry(i).key, "Res/ui/card_" + std::to_string(i));
        ASSERT_EQ(table.indexOf("Res/ui/card_" + std::to_string(i)), static_cast<size_t>(i));
    }
    EXPECT_FALSE(table.find("Res/ui/card_" + std::to_string(kCount)));
    EXPECT_FALSE(table.indexOf("Res/ui/card_" + std::to_string(kCount)));
}

// Keys asked for in the table's order, with some added, some gone and some out of order, are each
// found as find() finds them.
TEST(StringTable, AnOrderedLookupFindsKeysInAndOutOfTheTablesOrder) {
    StringTable table;
    for (const char* key : {"a", "b", "c", "d", "e", "f"})
        table.set(key, std::string("md5 ") + key);
    const struct {
        const char* order;
        const char* why;
    } cases[] = {
        {"abcdef", "the same order"},
        {"abxcdyef", "keys the table lacks"},
        {"acdf", "keys gone from the list"},
        {"fedcba", "the opposite order"},
        {"dabcfe", "a key out of order, then the rest"},
    };
    for (const auto& asked : cases) {
        // A new lookup for each case, so that no position reached in one order carries over into
        // the next.
        StringTable::OrderedLookup lookup(table);
        for (const char* key = asked.order; *key; ++key) {
            const std::string name(1, *key);
            EXPECT_EQ(lookup.find(name), table.find(name)) << asked.why << ": " << name;
        }
    }
}

TEST(StringTable, ABuilderGivesARepeatedKeysLastValueTheFirstPlace) {
    StringTable::Builder builder;
    builder.add("a", "1");
    builder.add("b", "2");
    builder.add("a", "3");
    builder.add("c", "4");
    builder.add("b", "5");
    // "a" has now been added with 1, 3 and 6; the table shows 6, in the place the first add gave
    // it, ahead of "b".
    builder.add("a", "6");
    StringTable table = builder.finish();
    EXPECT_EQ(entriesOf(table), (Pairs{{"a", "6"}, {"b", "5"}, {"c", "4"}}));
    EXPECT_EQ(table.find("a"), "6");
    table.set("d", "7");
    EXPECT_EQ(table.find("d"), "7");
    EXPECT_EQ(table.find("c"), "4");
}

TEST(StringTable, ABuiltTableOfManyEntriesFindsEachOnce) {
    StringTable::Builder builder;
    // Each key comes three times: "5" gets 5, 10005 and 20005, and the last one stays, hence i +
    // 20000 below.
    for (int i = 0; i < 30000; ++i) builder.add(std::to_string(i % 10000), std::to_string(i));
    StringTable table = builder.finish();
    ASSERT_EQ(table.count(), 10000u);
    for (int i = 0; i < 10000; ++i) {
        ASSERT_EQ(table.entry(i).key, std::to_string(i));
        ASSERT_EQ(table.find(std::to_string(i)), std::to_string(i + 20000));
    }
}

// A value taken from the table itself stays whole while the table grows to take it.
TEST(StringTable, AValueCopiedFromTheTableItselfSurvivesItsGrowth) {
    StringTable table;
    table.set("source", std::string(100, 'x'));
    for (int i = 0; i < 2000; ++i) {
        // This is a view, not a copy, so the set() that reads it may have to move the very bytes
        // it points to.
        std::string_view value = *table.find("source");
        table.set("copy" + std::to_string(i), value);
        // Here the entry is replaced by its own current value, so the write reads from the entry
        // it changes.
        table.set("source", *table.find("source"));
    }
    for (int i = 0; i < 2000; ++i)
        ASSERT_EQ(table.find("copy" + std::to_string(i)), std::string(100, 'x'));
}

}  // namespace
}  // namespace tern
