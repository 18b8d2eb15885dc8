// The layer loader registry: its map, its name lookup and its readers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Dictionary.h"
#include "engine/layout/LayoutReader.h"
#include "support/CapturedLog.h"
#include "tests/src/ui/UiTestSupport.h"
#include "ui/MyNodeLoaderLibrary.h"

namespace {

using tern::Retained;

// Adds nothing to UiTest and only groups the tests. They count on a registry that starts out
// unfilled: the first test expects a null map before its first fill.
class LayerLoaderTest : public testing_support::UiTest {};

TEST_F(LayerLoaderTest, TheMapHoldsThe21NamesEachWithItsOwnClass) {
    // Starts capturing ahead of the first getLayerMap() call. Two lines are expected because the
    // function is called twice here and logs even when it returns null; initLoadLayers() adds no
    // line of its own.
    testing_support::CapturedLog log;
    EXPECT_EQ(LayerLoader::getLayerMap(), nullptr);
    LayerLoader::initLoadLayers();
    tern::Dictionary* map = LayerLoader::getLayerMap();
    ASSERT_TRUE(map);
    EXPECT_EQ(log.lines(),
              (std::vector<std::string>{"static tern::Dictionary* LayerLoader::getLayerMap() {",
                                        "static tern::Dictionary* LayerLoader::getLayerMap() {"}));

    const std::vector<std::string> names = {
        "guideLayer",           "waitLayer",        "baseLayer",
        "loginLayer",           "serverlistLayer",  "msgboxLayer",
        "myInfoLayer",          "gachaanimLayer",   "infoLayer",
        "homePageLayer",        "dailyRewardLayer", "cardlSprite",
        "serverUnit",           "autoSprite",       "cardListUnit",
        "cardStrengthListUnit", "inputMsgLayer",    "storyHeroChapterUnit",
        "storyHeroBoardUnit",   "skillanimBase",    "prestigeUnit"};
    // Compares vectors, so the order of the keys counts as well as the names.
    EXPECT_EQ(map->allKeys(), names);
    // Replaces the script function with one that notes the class name and ignores the id, so
    // heard() can be compared with plain names.
    run("function callLuaFromC(name, id) heard[#heard + 1] = name end");
    for (const std::string& name : names) {
        auto* loader = dynamic_cast<tern::NodeLoader*>(map->objectForKey(name));
        ASSERT_TRUE(loader) << name;
        // Needed in each pass: the list would otherwise still hold the names of the loaders tried
        // before.
        clearHeard();
        Retained<tern::Node> made = loader->createNode(nullptr, nullptr);
        ASSERT_TRUE(made);
        // baseLayer is the one class in the map that does not announce itself, so it is told apart
        // by its type and by an empty list.
        if (name == "baseLayer") {
            EXPECT_TRUE(dynamic_cast<gamenode::baseLayer*>(made.get()));
            EXPECT_TRUE(heard().empty());
        } else {
            EXPECT_EQ(heard(), std::vector<std::string>{name});
        }
    }
}

TEST_F(LayerLoaderTest, ASecondFillKeepsTheMapItReplacesForWhoeverHoldsIt) {
    LayerLoader::initLoadLayers();
    Retained<tern::Dictionary> first = LayerLoader::getLayerMap();
    // One reference is the registry's and one is held by first.
    EXPECT_EQ(first->referenceCount(), 2u);
    LayerLoader::initLoadLayers();
    EXPECT_EQ(first->referenceCount(), 2u);  // still the registry's as well as ours
    // The old map is still alive through first, so the new one cannot have got its address, and
    // different pointers do mean different maps.
    EXPECT_NE(LayerLoader::getLayerMap(), first.get());
    EXPECT_EQ(LayerLoader::getLayerMap()->count(), 21u);

    // A script holds only its value of the map: it reads the replaced map after further fills.
    run("held = LayerLoader:getLayerMap()\n"
        "LayerLoader:initLoadLayers()\n"
        "LayerLoader:initLoadLayers()\n"
        "collectgarbage()\n"
        "heldCount = held:count()\n"
        "heldLoader = tolua.type(held:objectForKey('homePageLayer'))");
    // The script's value still reads all 21 entries after two more fills and a garbage collection.
    EXPECT_EQ(globalNumber("heldCount"), 21);
    EXPECT_NE(globalString("heldLoader"), "nil");
}

TEST_F(LayerLoaderTest, TheLookupKnowsItsFortyNamesExactly) {
    // The lookup is separate from the layer map and from the shared library: waitLayer is in the
    // map and tile is in the library, yet both are unknown here. Case counts too, as VIPUnit is
    // found and vipUnit is not, and a mere ending such as Layer does not match.
    const struct {
        const char* name;
        bool known;
    } cases[] = {
        {"guideLayer", true},
        {"VIPUnit", true},
        {"chatNode", true},
        {"gachacollectUnit", true},
        {"diamondChooseUnit", true},
        {"myButton", true},
        {"waitLayer", false},
        {"tile", false},
        {"cardBreakUnit", false},
        {"vipUnit", false},
        {"", false},
        {"Layer", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LayerLoader::getNodeLoader(c.name) != nullptr, c.known) << c.name;
    }
    EXPECT_TRUE(dynamic_cast<StrokeLabelLoader*>(LayerLoader::getNodeLoader("StrokeLabel")));
    tern::NodeLoader* vip = LayerLoader::getNodeLoader("VIPUnit");
    EXPECT_NE(vip, LayerLoader::getNodeLoader("VIPUnit"));  // a new one each time
    Retained<tern::Node> made = vip->createNode(nullptr, nullptr);
    EXPECT_TRUE(dynamic_cast<gamenode::VIPUnit*>(made.get()));
}

TEST_F(LayerLoaderTest, ScriptsReachTheRegistry) {
    // A nil name is accepted from scripts just as nullptr is from C++, and it still gives a
    // reader.
    run("LayerLoader:initLoadLayers()\n"
        "kinds = tolua.type(LayerLoader:getLayerMap()) .. ',' .."
        " tolua.type(LayerLoader:getReader(nil)) .. ',' .."
        " tolua.type(LayerLoader:getReader('homePageLayer'))");
    EXPECT_EQ(globalString("kinds"), "tern.Dictionary,tern.LayoutReader,tern.LayoutReader");
    // The script's request by name added the loader to the same shared library that C++ code sees.
    EXPECT_TRUE(MyNodeLoaderLibrary::sharedNodeLoaderLibrary()->nodeLoader("homePageLayer"));
    // A table is neither a name nor nil, so the check refuses it. The lengths 31 here and 36 below
    // cover just the first line of each message.
    EXPECT_EQ(errorOf("LayerLoader:getReader({})").substr(0, 31),
              "error in function 'getReader'.\n");
    EXPECT_EQ(errorOf("LayerLoader:initLoadLayers(1)").substr(0, 36),
              "error in function 'initLoadLayers'.\n");
}

}  // namespace
