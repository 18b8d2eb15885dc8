// The layout files' JSON reader: key order, keys written twice, the depth cut and large files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/layout/LayoutDocument.h"
#include "engine/layout/LayoutJson.h"
#include "engine/layout/LayoutReport.h"
#include "tests/support/CapturedLog.h"

namespace tern {
namespace {

using testing_support::CapturedLog;

std::vector<std::string> keysOf(const LayoutJson& object) {
    std::vector<std::string> keys;
    for (const auto& item : object.items()) keys.push_back(item.key());
    return keys;
}

struct KeyCase {
    const char* text;
    std::vector<std::string> keys;
    const char* repeated;  // a key written twice: it keeps its first place and its last value
    int last;
};

// Objects below and above the size at which keys are found through an index.
TEST(LayoutJson, KeysKeepTheirOrderAndARepeatedKeyItsFirstPlace) {
    const KeyCase cases[] = {
        {R"({"b": 1, "a": 2, "b": 3})", {"b", "a"}, "b", 3},
        {R"({"k1":1,"k2":2,"k3":3,"k4":4,"k5":5,"k6":6,"k7":7,"k8":8,"k9":9,"k2":20,"k9":90})",
         {"k1", "k2", "k3", "k4", "k5", "k6", "k7", "k8", "k9"},
         "k9",
         90},
        {R"({"k1":1,"k2":2,"k3":3,"k4":4,"k5":5,"k6":6,"k7":7,"k8":8,"k1":10} /* end */)",
         {"k1", "k2", "k3", "k4", "k5", "k6", "k7", "k8"},
         "k1",
         10},
    };
    for (const KeyCase& c : cases) {
        LayoutJson json = parseLayoutJson(c.text, 16);
        EXPECT_EQ(keysOf(json), c.keys) << c.text;
        EXPECT_EQ(json[c.repeated], c.last) << c.text;
    }
}

TEST(LayoutJson, ContainersPastTheDepthAreLeftOutWithAllTheyHold) {
    LayoutJson json =
        parseLayoutJson(R"({"a": [1, [2, [3]], {"x": {"y": 1}}], "b": {"c": [4]}})", 3);
    EXPECT_EQ(json.dump(), R"({"a":[1,[2],{}],"b":{"c":[4]}})");
    EXPECT_THROW(parseLayoutJson(R"({"a": [1,)", 3), LayoutJson::parse_error);
    EXPECT_THROW(parseLayoutJson(R"({"a": 1} {)", 3), LayoutJson::parse_error);
}

// Large documents that took minutes while the parser rescanned or searched its containers;
// they finish in a blink now.
TEST(LayoutJson, ManySiblingsAndManyKeysAreReadWhole) {
    const int siblings = 16000;
    std::string text = R"({"root": {"class": "Node", "children": [)";
    for (int i = 0; i < siblings; ++i) {
        if (i > 0) text += ",";
        text += R"({"class": "Node", "tag": )" + std::to_string(i) + "}";
    }
    text += "]}}";
    CapturedLog log;
    auto document = parseLayoutDocument(text, LayoutReport("Res/Wide.ccbi"));
    ASSERT_TRUE(document);
    ASSERT_EQ(document->root.children.size(), static_cast<size_t>(siblings));
    EXPECT_EQ(document->root.children.back().path, "root.children[15999]");
    EXPECT_EQ(document->root.children.back().properties[0].value, siblings - 1);

    const int keys = 100000;
    text = R"({"root": {"class": "Node", "custom": {)";
    for (int i = 0; i < keys; ++i) {
        if (i > 0) text += ",";
        // Descending names, so an order by name would show.
        text += "\"key" + std::to_string(keys - i) + "\": " + std::to_string(i);
    }
    text += R"(, "key1": -1}}})";
    document = parseLayoutDocument(text, LayoutReport("Res/Keys.ccbi"));
    ASSERT_TRUE(document);
    const auto& custom = document->root.customProperties;
    ASSERT_EQ(custom.size(), static_cast<size_t>(keys));
    EXPECT_EQ(custom.front().first, "key100000");
    EXPECT_EQ(custom.back().first, "key1");
    EXPECT_EQ(custom.back().second, LayoutValue::integer(-1));
    EXPECT_TRUE(log.lines().empty());
}

}  // namespace
}  // namespace tern
