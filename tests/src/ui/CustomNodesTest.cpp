// The game's node classes: their announcement to the scripts, their hold on themselves while on
// stage, their loaders and the library that holds them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <lua.hpp>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/layout/LayoutReader.h"
#include "engine/scene/Scene.h"
#include "tests/engine/layout/LayoutTestSupport.h"
#include "tests/src/ui/UiTestSupport.h"
#include "ui/MyNodeLoaderLibrary.h"

namespace {

using tern::Node;
using tern::Retained;

// What "callLuaFromC" heard: the class name, and the announced node's content size at that moment
// (a layer's init makes it the window's size).
struct Announcement {
    // Copied out of the Lua string, which may be collected once the call has returned.
    std::string name;
    // Null when the id does not lead to a Node. The pointer holds no reference, so tests keep the
    // node alive themselves before they compare addresses.
    Node* node;
    tern::Size sizeThen;
};
// Kept outside the fixture because a lua_CFunction is a plain function pointer and cannot reach a
// fixture's members. The fixture's constructor empties it, so one test does not see another's
// entries.
std::vector<Announcement> announcements;

// Stands in for the script function: argument 1 is the class name, argument 2 the object's id.
// lua_tostring accepts the id as a number or as text, and atoi turns it back into an int for the
// lookup.
int recordAnnouncement(lua_State* L) {
    auto* node = dynamic_cast<Node*>(MyLua::getDelegateObject(std::atoi(lua_tostring(L, 2))));
    // The size has to be read here, during the call, since the node's init may change it
    // afterwards. Without a node a default Size is stored.
    announcements.push_back({lua_tostring(L, 1), node, node ? node->contentSize() : tern::Size()});
    return 0;
}

class CustomNodesTest : public testing_support::UiTest {
  protected:
    CustomNodesTest() {
        announcements.clear();
        // Binds the global to the recorder before a test creates its first node, as nodes announce
        // themselves while they are being made.
        lua_register(L, "callLuaFromC", recordAnnouncement);
    }
    // Keeps the order of the calls, so comparing the result with a full vector also catches a
    // repeated or unexpected announcement.
    std::vector<std::string> announcedNames() const {
        std::vector<std::string> names;
        for (const auto& a : announcements) names.push_back(a.name);
        return names;
    }
};

TEST_F(CustomNodesTest, ATileFromAFileAnnouncesItselfOnceBeforeItsInit) {
    Retained<Node> root = LayerLoader::getReader(nullptr)->readNodeGraphFromFile("Res/Tile.ccbi");
    ASSERT_TRUE(root);
    // One single entry means that the tile announced itself once and that nothing else in the file
    // did.
    ASSERT_EQ(announcedNames(), std::vector<std::string>{"tile"});
    auto* tile = dynamic_cast<gamenode::tile*>(root->childByTag(9));
    ASSERT_TRUE(tile);
    // The address heard during creation is that of the tile now in the graph, so the id led to the
    // finished node's own object.
    EXPECT_EQ(announcements[0].node, tile);

    // A layer of the family is announced before the layer's init has sized it.
    announcements.clear();
    Retained<gamenode::cardBreakUnit> layer = gamenode::cardBreakUnit::create();
    ASSERT_EQ(announcedNames(), std::vector<std::string>{"cardBreakUnit"});
    // The recorded size is still the default one, while the finished layer has the window's size.
    // The announcement therefore came before the init that sized it.
    EXPECT_EQ(announcements[0].sizeThen, tern::Size());
    EXPECT_EQ(layer->contentSize(), tern::Director::shared()->winSize());
}

TEST_F(CustomNodesTest, ABaseLayerAnnouncesNothing) {
    Retained<Node> root =
        LayerLoader::getReader("baseLayer")->readNodeGraphFromFile("Res/BaseLayer.ccbi");
    ASSERT_TRUE(dynamic_cast<gamenode::baseLayer*>(root.get()));
    // The root is a baseLayer, yet the one name heard is cardListUnit: the announcement belongs to
    // another node of the file, and the root stayed silent.
    EXPECT_EQ(announcedNames(), std::vector<std::string>{"cardListUnit"});
}

TEST_F(CustomNodesTest, AFamilyNodeHoldsItselfFromEachEntryToTheMatchingExit) {
    const struct {
        Node* node;
        // References that the node is expected to add to itself while it is on stage: 1 for those
        // that hold themselves, 0 for the others.
        unsigned extraOnStage;
    } cases[] = {
        {gamenode::tile::create(), 1},           {gamenode::homePageLayer::create(), 1},
        {gamenode::partilceButton::create(), 1}, {gamenode::cardlSprite::create(), 0},
        {gamenode::serverUnit::create(), 0},     {gamenode::autoSprite::create(), 0},
        {gamenode::baseLayer::create(), 0},
    };
    Retained<Node> holder = Node::create();
    for (const auto& c : cases) holder->addChild(c.node);
    // Lets a frame pass so that the references left to the autorelease pool by create() are
    // dropped. Read earlier, the counts would be too high as a baseline.
    testing_support::runFrames(1);
    std::vector<unsigned> offStage;
    // The off-stage count is measured and not assumed, so the checks below test only the
    // difference that entry and exit make.
    for (const auto& c : cases) offStage.push_back(c.node->referenceCount());

    tern::Scene* scene = tern::layouttest::runOnStage(holder);
    // Two rounds show that entry and exit balance. With n references off stage, a tile must go
    // n+1, n, n+1, n; a reference kept at exit would show as n+1 at the first exit and grow from
    // there.
    for (int round = 0; round < 2; ++round) {
        for (size_t i = 0; i < std::size(cases); ++i) {
            EXPECT_EQ(cases[i].node->referenceCount(), offStage[i] + cases[i].extraOnStage) << i;
        }
        // The Retained holder outlives its removal from the scene and keeps its children, so the
        // same nodes can enter again below.
        scene->removeChild(holder, false);  // exit
        for (size_t i = 0; i < std::size(cases); ++i) {
            EXPECT_EQ(cases[i].node->referenceCount(), offStage[i]) << i;
        }
        scene->addChild(holder);  // entry again
    }
}

TEST_F(CustomNodesTest, TheSharedLibraryHoldsTheEnginesLoadersAndThe36Names) {
    MyNodeLoaderLibrary* library = MyNodeLoaderLibrary::sharedNodeLoaderLibrary();
    EXPECT_EQ(MyNodeLoaderLibrary::sharedNodeLoaderLibrary(), library);
    EXPECT_NE(library, tern::NodeLoaderLibrary::shared());
    tern::NodeLoaderLibrary* engines = tern::NodeLoaderLibrary::newDefaultLibrary();
    // The 36 are the 35 names listed below and StrokeLabel, which is checked apart. The count
    // holds only while no test step has added a layer through LayerLoader::getReader, since that
    // enlarges this same shared library.
    EXPECT_EQ(library->count(), engines->count() + 36);
    EXPECT_EQ(MyNodeLoaderLibrary::newDefaultMyNodeLoaderLibrary()->count(), library->count());
    // In contrast to the default library, this one starts with nothing, not even the engine's
    // loaders.
    EXPECT_EQ(MyNodeLoaderLibrary::library()->count(), 0u);

    // Each loader makes its own class, which announces itself under its name.
    const char* names[] = {"cardlSprite",
                           "autoSprite",
                           "serverUnit",
                           "cardbSprite",
                           "battleCard",
                           "shopUnit",
                           "battlePlayerUnit",
                           "cardListUnit",
                           "cardInfoUnit",
                           "cardStrengthListUnit",
                           "diamondListUnit",
                           "gachaModel",
                           "inviteUnit",
                           "itemUnit",
                           "noticeUnit",
                           "friendUnit",
                           "tile",
                           "wall",
                           "storyChapterUnit",
                           "storyRouteUnit",
                           "cardRelation",
                           "mazeBoardUnit",
                           "storyActivityUnit",
                           "commonEventUnit",
                           "rankListUnit",
                           "commonAwardUnit",
                           "skillLightUnit",
                           "skillAwardInfoUnit",
                           "giftUnit",
                           "animal",
                           "guildAttornUnit",
                           "partilceButton",
                           "guildsUnit",
                           "cardBreakUnit",
                           "myButton"};
    for (const char* name : names) {
        // Emptied for each name, so that the comparison below sees only what this loader's node
        // announced.
        announcements.clear();
        tern::NodeLoader* loader = library->nodeLoader(name);
        ASSERT_TRUE(loader) << name;
        // Holding the node keeps its address valid for the comparison with the announced pointer.
        Retained<Node> made = loader->createNode(nullptr, nullptr);
        ASSERT_EQ(announcedNames(), std::vector<std::string>{name});
        EXPECT_EQ(announcements[0].node, made.get());
    }
    EXPECT_TRUE(dynamic_cast<StrokeLabelLoader*>(library->nodeLoader("StrokeLabel")));
    // The temporary Retained holds the new node until the full expression ends, which is long
    // enough for the cast to look at it.
    EXPECT_TRUE(dynamic_cast<tern::Layer*>(
        Retained<Node>(library->nodeLoader("cardBreakUnit")->createNode(nullptr, nullptr)).get()));
    EXPECT_TRUE(dynamic_cast<tern::Sprite*>(
        Retained<Node>(library->nodeLoader("partilceButton")->createNode(nullptr, nullptr)).get()));
}

TEST_F(CustomNodesTest, TheRegistryAddsALayerToTheSharedLibraryOnDemand) {
    MyNodeLoaderLibrary* library = MyNodeLoaderLibrary::sharedNodeLoaderLibrary();
    // homePageLayer is not among the default names, so its file cannot be read by a reader that
    // was asked for without a name.
    EXPECT_EQ(library->nodeLoader("homePageLayer"), nullptr);
    EXPECT_EQ(LayerLoader::getReader(nullptr)->readNodeGraphFromFile("Res/HomePage.ccbi"), nullptr);

    size_t before = library->count();
    tern::LayoutReader* reader = LayerLoader::getReader("homePageLayer");
    tern::NodeLoader* loader = library->nodeLoader("homePageLayer");
    ASSERT_TRUE(loader);
    // The first request by name adds exactly one loader. The second finds it in place: the pointer
    // is the same and the count stays at before + 1.
    EXPECT_EQ(library->count(), before + 1);
    LayerLoader::getReader("homePageLayer");
    EXPECT_EQ(library->nodeLoader("homePageLayer"), loader);
    EXPECT_EQ(library->count(), before + 1);

    announcements.clear();
    Node* root = reader->readNodeGraphFromFile("Res/HomePage.ccbi");
    ASSERT_TRUE(dynamic_cast<gamenode::homePageLayer*>(root));
    // The root is announced ahead of the button inside it, so the order shows that the parent is
    // made first.
    EXPECT_EQ(announcedNames(), (std::vector<std::string>{"homePageLayer", "myButton"}));
    // Any later reader over the library can make it.
    EXPECT_TRUE(LayerLoader::getReader(nullptr)->readNodeGraphFromFile("Res/HomePage.ccbi"));
}

TEST_F(CustomNodesTest, ScriptsCreateCardSprites) {
    // The second create() is compared with the first card to show that each call makes a new
    // sprite. Both calls announce themselves, hence two names below.
    run("card = cardlSprite:create()\n"
        "kinds = tolua.type(card) .. ',' .. tostring(cardlSprite:create() ~= card)");
    EXPECT_EQ(globalString("kinds"), "cardlSprite,true");
    EXPECT_EQ(announcedNames(), (std::vector<std::string>{"cardlSprite", "cardlSprite"}));
    // The 28 characters are exactly the first line with its line break; the argument details after
    // it are left open.
    EXPECT_EQ(errorOf("cardlSprite:create(1)").substr(0, 28), "error in function 'create'.\n");
}

}  // namespace
