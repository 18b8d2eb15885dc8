/*
 * Loads layouts through LayoutReader and checks the nodes built and the calls made to the objects
 * around them: owner, member assigner, selector resolver and node listener. The reader asks the
 * library for a loader by class name, the loader creates the node and applies its properties, and
 * bindings are handed out as nodes complete, children before parents. The recording owners keep
 * these calls in order, so many checks compare whole lists. Other tests cover nested files,
 * property defaults, touches reaching the bound selectors, and the rules for registering loaders.
 */
#include <gtest/gtest.h>

#include "engine/layout/LayoutAnimationManager.h"
#include "engine/layout/LayoutFileNode.h"
#include "engine/layout/LayoutReader.h"
#include "engine/layout/NodeLoaderLibrary.h"
#include "engine/layout/NodeLoaders.h"
#include "engine/scene/Layer.h"
#include "engine/scene/LayerColour.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TtfLabel.h"
#include "engine/widgets/ControlButton.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/MenuItemSprite.h"
#include "engine/widgets/NinePatchSprite.h"
#include "engine/widgets/ScrollView.h"
#include "tests/engine/layout/LayoutTestSupport.h"
#include "tests/support/CapturedLog.h"

namespace tern {
namespace {

using namespace layouttest;
using testing_support::CapturedLog;

// A label that takes some custom properties itself, as the game's outlined label does.
class ProbeLabel : public TtfLabel, public LayoutMemberAssigner {
  public:
    // Refusing leaves the binding to whoever is asked next.
    bool assignMember(Object* target, const std::string& name, Node* node) override {
        return false;
    }
    bool assignCustomProperty(Object* target, const std::string& name,
                              const LayoutValue& value) override {
        // Takes just its own two properties and answers false for the rest, such as "sound", which
        // is what lets them travel on to the owner.
        if (target != this || (name != "strokeCorRgb" && name != "strokeSize")) return false;
        received.emplace_back(name, value);
        return true;
    }
    std::vector<std::pair<std::string, LayoutValue>> received;
};

// Inherits the text label's property handling and replaces the creation step alone, so a
// ProbeLabel in a file accepts the same keys as a TtfLabel.
class ProbeLabelLoader : public TtfLabelLoader {
  public:
    Node* createNode(Node* parent, LayoutReader* reader) override {
        auto* label = new ProbeLabel();
        label->init();
        // Gives up the reference that came from new; whoever takes the node in must retain it to
        // keep it.
        label->autorelease();
        return label;
    }
};

class LayoutReaderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        useFixtures();
        // A library of the fixture's own: registering extra classes in the shared one would carry
        // over into other tests and upset the exact count of 14 checked below.
        library = NodeLoaderLibrary::newDefaultLibrary();
        auto* probe = new ProbeLabelLoader();
        library->registerNodeLoader("ProbeLabel", probe);
        // The library keeps the registered loader alive from here on, so the reference from new is
        // no longer needed.
        probe->release();
    }

    Retained<NodeLoaderLibrary> library;
};

TEST_F(LayoutReaderTest, TheOwnerReceivesMembersSelectorsAndTheCustomPropertiesNodesLeave) {
    auto owner = Retained<RecordingOwner>::adopt(new RecordingOwner());
    LayoutReader* reader = LayoutReader::create(library);
    Retained<Node> root = reader->readNodeGraphFromFile("Res/Owner.ccbi", owner);
    ASSERT_TRUE(root);

    // Children complete before their parents; the root's own binding goes to the root.
    std::vector<std::string> names;
    for (const auto& [name, node] : owner->members) names.push_back(name);
    // The root's own member "screen" is missing here: its binding is aimed at the root, and an
    // owner is not asked in the root's place.
    EXPECT_EQ(names, (std::vector<std::string>{"okButton", "cancelButton", "helpItem", "probe"}));
    // The target passed along is the owner itself, which lets one assigner tell apart the objects
    // it serves.
    EXPECT_EQ(owner->memberTargets[0], owner.get());
    auto* ok = dynamic_cast<ControlButton*>(owner->member("okButton"));
    auto* cancel = dynamic_cast<ControlButton*>(owner->member("cancelButton"));
    auto* help = dynamic_cast<MenuItemImage*>(owner->member("helpItem"));
    // The casts check the node classes too, and stopping here keeps the lines below from following
    // a null pointer.
    ASSERT_TRUE(ok && cancel && help);
    EXPECT_EQ(ok->parent(), root.get());
    EXPECT_EQ(help->tag(), 7);
    EXPECT_EQ(help->contentSize(), Size(30, 30));
    EXPECT_EQ(owner->controlSelectors, (std::vector<std::string>{"onOk", "onCancel"}));
    EXPECT_EQ(owner->menuSelectors, (std::vector<std::string>{"onHelp"}));

    // The label handles its own properties in file order; the rest reach the owner in order.
    auto* probe = dynamic_cast<ProbeLabel*>(owner->member("probe"));
    ASSERT_TRUE(probe);
    // The label took two properties and the owner gets the other two below, so no property is
    // delivered twice.
    ASSERT_EQ(probe->received.size(), 2u);
    EXPECT_EQ(probe->received[0].first, "strokeCorRgb");
    EXPECT_EQ(probe->received[0].second.intValue(), 65280);
    EXPECT_EQ(probe->received[1].first, "strokeSize");
    EXPECT_FLOAT_EQ(probe->received[1].second.floatValue(), 1.5f);
    ASSERT_EQ(owner->customs.size(), 2u);
    EXPECT_EQ(owner->customs[0].first, "sound");
    EXPECT_EQ(owner->customs[0].second, LayoutValue::text("click"));
    EXPECT_EQ(owner->customs[1].first, "loud");

    // A press by touch, down and up inside, reaches the resolved selector once with event 32.
    runOnStage(root);
    tap(Point(100, 100));
    ASSERT_EQ(owner->invocations.size(), 1u);
    EXPECT_EQ(owner->invocations[0].selector, "onOk");
    EXPECT_EQ(owner->invocations[0].sender, ok);
    EXPECT_EQ(owner->invocations[0].event, 32u);

    // The second button answers touch down as well; lifting outside is no touch up inside.
    owner->invocations.clear();
    Finger finger(Point(220, 100));
    finger.moveTo(Point(220, 300));
    finger.lift();
    ASSERT_EQ(owner->invocations.size(), 1u);
    EXPECT_EQ(owner->invocations[0].selector, "onCancel");
    EXPECT_EQ(owner->invocations[0].event, kControlEventTouchDown);

    // Emptied again so that the count after the next tap belongs to that tap alone.
    owner->invocations.clear();
    tap(Point(160, 300));
    ASSERT_EQ(owner->invocations.size(), 1u);
    EXPECT_EQ(owner->invocations[0].selector, "onHelp");
    // The sender is the menu item that was tapped, not the menu around it.
    EXPECT_EQ(owner->invocations[0].sender, help);
}

TEST_F(LayoutReaderTest, WithoutAnOwnerOnlyTheReadersOwnRolesAreAsked) {
    // One object fills both reader roles, so members and selectors are recorded in the same place.
    RecordingOwner readerRoles;
    LayoutReader* reader = LayoutReader::create(library, &readerRoles, &readerRoles);
    Retained<Node> root = reader->readNodeGraphFromFile("Res/Owner.ccbi");
    ASSERT_TRUE(root);
    // The four owner bindings have no owner to go to; the root's binding targets the root, which
    // takes no members, so it reaches the reader's assigner as well.
    ASSERT_EQ(readerRoles.members.size(), 5u);
    // With no owner the target is null, yet the reader's assigner is still asked and has to cope
    // with it.
    EXPECT_EQ(readerRoles.memberTargets[0], nullptr);
    EXPECT_EQ(readerRoles.members[4].first, "screen");
    // The root completes last, so its binding is the fifth; its target and the node to bind are
    // both the root.
    EXPECT_EQ(readerRoles.memberTargets[4], readerRoles.members[4].second);
    EXPECT_EQ(readerRoles.controlSelectors.size(), 2u);

    // Nothing resolves without any resolver: the button loads without an action.
    CapturedLog log;
    Retained<Node> bare = LayoutReader::create(library)->readNodeGraphFromFile("Res/Owner.ccbi");
    ASSERT_TRUE(bare);
    // Three lines for the three selectors onOk, onCancel and onHelp. Members that nobody takes go
    // without a line, and the graph still loads.
    ASSERT_EQ(log.lines().size(), 3u);
    EXPECT_EQ(log.lines()[0],
              "layout \"Res/Owner.ccbi\", node root.children[0] (ControlButton "
              "\"okButton\"): nothing resolves the selector \"onOk\"");
}

// Makes a fresh recording owner for every nested file, as the game's script owner does.
class ScriptOwner : public RecordingOwner, public LayoutScriptOwner {
  public:
    Object* createNewOwner() override {
        // Handed out with the one reference from new, which ends up with the node that reads the
        // nested file. The list below holds bare pointers that are good while that node lives.
        auto* created = new RecordingOwner();
        made.push_back(created);
        return created;
    }
    std::vector<RecordingOwner*> made;
};

TEST_F(LayoutReaderTest, ANestedFileIsReadWithTheNewOwnerOfTheScriptOwner) {
    auto owner = Retained<ScriptOwner>::adopt(new ScriptOwner());
    Retained<Node> root =
        LayoutReader::create(library)->readNodeGraphFromFile("Res/Outer.ccbi", owner);
    ASSERT_TRUE(root);
    // One nested file, so one new owner; the outer owner is not passed down.
    ASSERT_EQ(owner->made.size(), 1u);
    RecordingOwner* inner = owner->made[0];

    std::vector<std::string> outerNames, innerNames;
    for (const auto& m : owner->members) outerNames.push_back(m.first);
    for (const auto& m : inner->members) innerNames.push_back(m.first);
    // Each owner sees the names of its own file. The nested root is created inside "unit", whose
    // own binding still belongs to the outer file.
    EXPECT_EQ(outerNames, (std::vector<std::string>{"title", "unit"}));
    EXPECT_EQ(innerNames, (std::vector<std::string>{"innerLabel", "innerButton"}));
    EXPECT_EQ(inner->controlSelectors, (std::vector<std::string>{"onInner"}));
    EXPECT_TRUE(owner->controlSelectors.empty());

    auto* unit = dynamic_cast<LayoutFileNode*>(owner->member("unit"));
    ASSERT_TRUE(unit);
    // Position is written in the outer file and applies to the holding node, not to the root of
    // the nested file.
    EXPECT_EQ(unit->position(), Point(10, 20));
    EXPECT_EQ(unit->owner(), inner);
    ASSERT_TRUE(unit->fileRoot());
    // The root of the nested file is the single child of the holding node.
    EXPECT_EQ(unit->childrenCount(), 1u);
    auto* nestedManager = dynamic_cast<LayoutAnimationManager*>(unit->fileRoot()->userObject());
    ASSERT_TRUE(nestedManager);
    EXPECT_TRUE(nestedManager->sequence("shine"));
    // Each file root has a manager of its own, so nested sequences run apart from the outer ones.
    EXPECT_NE(nestedManager, root->userObject());

    // The nested file's owner lives as long as the node that holds it.
    EXPECT_EQ(inner->referenceCount(), 1u);
}

TEST_F(LayoutReaderTest, AnOwnerWithoutTheScriptRoleOwnsNestedFilesToo) {
    auto owner = Retained<RecordingOwner>::adopt(new RecordingOwner());
    Retained<Node> root =
        LayoutReader::create(library)->readNodeGraphFromFile("Res/Outer.ccbi", owner);
    ASSERT_TRUE(root);
    // Without createNewOwner the same owner is passed down and gathers the bindings of both files:
    // title and unit from the outer one, innerLabel and innerButton from the nested one, four in
    // all.
    EXPECT_EQ(owner->members.size(), 4u);
    EXPECT_EQ(owner->controlSelectors, (std::vector<std::string>{"onInner"}));
}

TEST_F(LayoutReaderTest, TheUpdateScreenOfTheFormatDocumentLoads) {
    CapturedLog log;
    auto owner = Retained<RecordingOwner>::adopt(new RecordingOwner());
    Retained<Node> root = LayoutReader::create(NodeLoaderLibrary::shared())
                              ->readNodeGraphFromFile("Res/CheckFile.ccbi", owner);
    ASSERT_TRUE(root);
    // The streamed lines()[0] is evaluated just when the expectation fails, and then there is at
    // least one line to show.
    EXPECT_TRUE(log.lines().empty()) << log.lines()[0];
    auto* marker = dynamic_cast<Sprite*>(root->childByTag(1));
    ASSERT_TRUE(marker);
    EXPECT_EQ(marker->position(), Point(20, 38));
    EXPECT_EQ(marker->contentSize(), Size(10, 10));
    EXPECT_TRUE(dynamic_cast<TtfLabel*>(root->childByTag(2)));
    auto* tips = dynamic_cast<TtfLabel*>(root->childByTag(4));
    ASSERT_TRUE(tips);
    EXPECT_EQ(tips->dimensions(), Size(300, 40));
    EXPECT_EQ(tips->horizontalAlignment(), TextHAlignment::Center);
    auto* manager = dynamic_cast<LayoutAnimationManager*>(root->userObject());
    ASSERT_TRUE(manager);
    EXPECT_EQ(manager->autoPlaySequenceName(), "start");
    // Already running straight after loading: no frame has been fed and the root is not yet on
    // stage.
    EXPECT_EQ(manager->runningSequenceName(), "start");
    // The same node is reached by its tag and by its member name, so both ways of finding it
    // agree.
    EXPECT_EQ(owner->member("marker"), marker);
    EXPECT_EQ(owner->customs.size(), 1u);
    auto* retry = dynamic_cast<ControlButton*>(owner->member("retryButton"));
    ASSERT_TRUE(retry);
    // Hidden by the file, but built and bound all the same, so that the owner can show it later.
    EXPECT_FALSE(retry->isVisible());
    EXPECT_EQ(retry->title(), "Retry");
    EXPECT_EQ(retry->preferredSize(), Size(120, 40));
}

TEST_F(LayoutReaderTest, LoadersStandardPropertiesReachTheirNodes) {
    Retained<Node> root = LayoutReader::create(library)->readNodeGraphFromText(R"({"root": {
        "class": "LayerGradient", "colour": "#102030", "opacity": 100, "endColour": [1, 2, 3],
        "endOpacity": 7, "vector": [1, 0], "touchEnabled": true, "size": [50, 60],
        "children": [
          { "class": "Node", "position": [1, 2], "anchor": [0.5, 1], "size": [3, 4],
            "scale": [2, -1], "rotation": 45, "tag": 9, "z": -2, "visible": false,
            "ignoreAnchor": true },
          { "class": "Sprite", "image": "Res/button.png", "flipX": true, "scale": 3 },
          { "class": "NinePatchSprite", "image": "Res/button.png", "insets": [4, 5, 6, 7],
            "preferredSize": [100, 30] },
          { "class": "ScrollView", "viewSize": [100, 80], "size": [100, 400],
            "direction": "vertical", "bounces": false } ] } })",
                                                                               "inline.ccbi");
    ASSERT_TRUE(root);
    auto* gradient = dynamic_cast<LayerGradient*>(root.get());
    ASSERT_TRUE(gradient);
    // For a gradient the general keys "colour" and "opacity" set the starting end; the other end
    // has keys of its own.
    EXPECT_EQ(gradient->startColour(), (Rgb{0x10, 0x20, 0x30}));
    EXPECT_EQ(gradient->startOpacity(), 100);
    EXPECT_EQ(gradient->endColour(), (Rgb{1, 2, 3}));
    EXPECT_EQ(gradient->endOpacity(), 7);
    EXPECT_EQ(gradient->vector(), Point(1, 0));
    EXPECT_TRUE(gradient->isTouchEnabled());
    EXPECT_EQ(gradient->contentSize(), Size(50, 60));

    ASSERT_EQ(root->childrenCount(), 4u);
    Node* plain = root->childByTag(9);
    ASSERT_TRUE(plain);
    // The negative z keeps this node in front of the list, where the file also puts it, so the
    // others can be reached below by their index in the file.
    EXPECT_EQ(plain->zOrder(), -2);
    EXPECT_EQ(root->children().front(), plain);
    EXPECT_EQ(plain->position(), Point(1, 2));
    EXPECT_EQ(plain->anchorPoint(), Point(0.5f, 1));
    EXPECT_EQ(plain->contentSize(), Size(3, 4));
    EXPECT_EQ(plain->scaleX(), 2);
    EXPECT_EQ(plain->scaleY(), -1);
    EXPECT_EQ(plain->rotation(), 45);
    EXPECT_FALSE(plain->isVisible());
    EXPECT_TRUE(plain->ignoresAnchorPointForPosition());

    auto* sprite = dynamic_cast<Sprite*>(root->children()[1]);
    ASSERT_TRUE(sprite);
    // The content size stays that of the picture, 40 x 20; the scale of 3 is kept apart from it.
    EXPECT_EQ(sprite->contentSize(), Size(40, 20));
    EXPECT_TRUE(sprite->isFlipX());
    EXPECT_EQ(sprite->scale(), 3);

    auto* patch = dynamic_cast<NinePatchSprite*>(root->children()[2]);
    ASSERT_TRUE(patch);
    EXPECT_EQ(patch->originalSize(), Size(40, 20));
    EXPECT_EQ(patch->contentSize(), Size(100, 30));
    // Patch 4 is the middle of the nine. With insets of 4 left, 5 top, 6 right and 7 bottom in 100
    // x 30, it starts at x 4 and y 7, counted from the bottom, and measures 100 - 4 - 6 = 90 by 30
    // - 5 - 7 = 18.
    EXPECT_EQ(patch->patches()[4], Rect(4, 7, 90, 18));

    auto* scroll = dynamic_cast<ScrollView*>(root->children()[3]);
    ASSERT_TRUE(scroll);
    EXPECT_EQ(scroll->viewSize(), Size(100, 80));
    // "size" goes to the container that scrolls, while "viewSize" is the window onto it, so 400 of
    // height moves behind 80.
    EXPECT_EQ(scroll->container()->contentSize(), Size(100, 400));
    EXPECT_EQ(scroll->direction(), ScrollView::Direction::Vertical);
    EXPECT_FALSE(scroll->bounces());
}

// What a file leaves out: a colour layer given only its colour is opaque, and a button's pictures
// keep their outer thirds unless the file gives their insets (before or after the pictures).
TEST_F(LayoutReaderTest, ColourLayersAndButtonPicturesHaveTheirDocumentedDefaults) {
    Retained<Node> root = LayoutReader::create(library)->readNodeGraphFromText(R"({"root": {
        "class": "Node", "children": [
          { "class": "LayerColour", "colour": "#102030" },
          { "class": "LayerColour", "colour": "#102030", "opacity": 0 },
          { "class": "ControlButton", "background": "Res/button.png" },
          { "class": "ControlButton", "backgroundInsets": [3, 4, 5, 6],
            "background": "Res/button.png", "highlightedBackground": "Res/button.png" },
          { "class": "ControlButton", "background": "Res/button.png",
            "backgroundInsets": [1, 2, 1, 2] } ] } })",
                                                                               "inline.ccbi");
    ASSERT_TRUE(root);
    ASSERT_EQ(root->childrenCount(), 5u);
    auto* opaque = dynamic_cast<LayerColour*>(root->children()[0]);
    ASSERT_TRUE(opaque);
    EXPECT_EQ(opaque->opacity(), 255);
    EXPECT_EQ(opaque->colour(), (Rgb{0x10, 0x20, 0x30}));
    auto* clear = dynamic_cast<LayerColour*>(root->children()[1]);
    ASSERT_TRUE(clear);
    // A written 0 has to stay 0: the default of 255 applies when the key is absent, not when its
    // value is zero.
    EXPECT_EQ(clear->opacity(), 0);

    // Res/button.png is 40 x 20 points.
    auto background = [&](size_t child, ControlState state) {
        auto* button = dynamic_cast<ControlButton*>(root->children()[child]);
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
        // lambda that returns Insets. The null checks carry on from there, and the insets of -1
        // match none of the expected ones.
        EXPECT_TRUE(button) << child;
        NinePatchSprite* picture = button ? button->backgroundForState(state) : nullptr;
        EXPECT_TRUE(picture) << child;
        return picture ? picture->insets() : Insets{-1, -1, -1, -1};
    };
    // The outer thirds of 40 x 20: about 13.33 at the left and right, 6.67 at the top and bottom.
    EXPECT_EQ(background(2, ControlState::Normal),
              (Insets{40.0f / 3, 20.0f / 3, 40.0f / 3, 20.0f / 3}));
    // Here the insets stand before the pictures in the file, so they must be remembered until the
    // pictures arrive, and they apply to both states.
    EXPECT_EQ(background(3, ControlState::Normal), (Insets{3, 4, 5, 6}));
    EXPECT_EQ(background(3, ControlState::Highlighted), (Insets{3, 4, 5, 6}));
    // Here the insets come after the picture and must replace the thirds it has already been
    // given.
    EXPECT_EQ(background(4, ControlState::Normal), (Insets{1, 2, 1, 2}));
}

TEST_F(LayoutReaderTest, ANodeLoadedListenerHearsEveryCompleteNodeChildrenFirst) {
    struct Listener : LayoutNodeLoadedListener {
        void nodeLoaded(Node* node, NodeLoader* loader) override {
            // The child count is stored at the moment of the call, since reading it later could
            // not show whether the children were attached by then.
            loaded.emplace_back(node, node->childrenCount());
        }
        std::vector<std::pair<Node*, size_t>> loaded;
    } listener;
    Retained<Node> root = LayoutReader::create(library, nullptr, nullptr, &listener)
                              ->readNodeGraphFromText(R"({"root": {"class": "Node", "children": [
                                  {"class": "Node"}, {"class": "Node"}]}})",
                                                      "inline.ccbi");
    ASSERT_TRUE(root);
    ASSERT_EQ(listener.loaded.size(), 3u);
    EXPECT_EQ(listener.loaded[2].first, root.get());
    // Two children at the time of the call: the parent was reported after both had been added.
    EXPECT_EQ(listener.loaded[2].second, 2u);
}

TEST_F(LayoutReaderTest, AnOwnerThatListensHearsEveryNodeOnce) {
    struct ListeningOwner : RecordingOwner, LayoutNodeLoadedListener {
        void nodeLoaded(Node* node, NodeLoader* loader) override { loaded.push_back(node); }
        std::vector<Node*> loaded;
    };
    auto owner = Retained<ListeningOwner>::adopt(new ListeningOwner());
    const char* text = R"({"root": {"class": "Node", "children": [
                              {"class": "Node", "member": "first"}, {"class": "Node"}]}})";
    // Also when it is the reader's own listener as well: still once per node.
    for (LayoutNodeLoadedListener* readers : {static_cast<LayoutNodeLoadedListener*>(nullptr),
                                              static_cast<LayoutNodeLoadedListener*>(owner)}) {
        owner->loaded.clear();
        // The entry from the round before names a node that went with its root, and
        // member("first") could otherwise find it.
        owner->members.clear();
        Retained<Node> root = LayoutReader::create(library, nullptr, nullptr, readers)
                                  ->readNodeGraphFromText(text, "inline.ccbi", owner);
        ASSERT_TRUE(root);
        // Three for three nodes; an object called once per role would have six in the second
        // round.
        ASSERT_EQ(owner->loaded.size(), 3u);
        EXPECT_EQ(owner->loaded[0], owner->member("first"));
        EXPECT_EQ(owner->loaded[2], root.get());
    }
}

TEST_F(LayoutReaderTest, LibraryRegistrationKeepsTheFirstLoader) {
    Retained<NodeLoaderLibrary> empty = NodeLoaderLibrary::library();
    EXPECT_EQ(empty->count(), 0u);
    NodeLoader* first = NodeLoader::loader();
    EXPECT_TRUE(empty->registerNodeLoader("tile", first));
    // A name that is taken refuses the newcomer, and the lookup below still gives the first
    // loader.
    EXPECT_FALSE(empty->registerNodeLoader("tile", LayerLoader::loader()));
    EXPECT_FALSE(empty->registerNodeLoader("other", nullptr));
    EXPECT_EQ(empty->nodeLoader("tile"), first);
    // Names are matched with their case, and an unknown one gives null, not a fallback loader.
    EXPECT_EQ(empty->nodeLoader("Tile"), nullptr);

    EXPECT_EQ(NodeLoaderLibrary::shared(), NodeLoaderLibrary::shared());
    for (const char* name :
         {"Node", "Layer", "LayerColour", "LayerGradient", "Sprite", "BitmapFontLabel", "TtfLabel",
          "NinePatchSprite", "ScrollView", "LayoutFileNode", "Menu", "MenuItemImage",
          "ControlButton", "ParticleSystemQuad"})
        EXPECT_TRUE(NodeLoaderLibrary::shared()->nodeLoader(name)) << name;
    // Together with the names above this fixes the exact set: a class added to the default library
    // has to be added to the list and the count as well.
    EXPECT_EQ(NodeLoaderLibrary::shared()->count(), 14u);
}

TEST_F(LayoutReaderTest, AnEmptyClassNameLoadsWhatItsLoaderMakes) {
    library->registerNodeLoader("", LayerLoader::loader());
    Retained<Node> root =
        LayoutReader::create(library)->readNodeGraphFromText(R"({"root": {"class": ""}})", "x");
    // The cast gives null both for a missing root and for a node of another class, so one check
    // covers a failed load and a wrong loader.
    EXPECT_TRUE(dynamic_cast<Layer*>(root.get()));
}

}  // namespace
}  // namespace tern
