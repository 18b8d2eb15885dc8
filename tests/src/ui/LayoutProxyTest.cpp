// The layout proxy with real layout files read by the real reader, and events sent through the
// real touch and keypad dispatchers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/String.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/layout/LayoutAnimationManager.h"
#include "engine/layout/LayoutFileNode.h"
#include "engine/layout/LayoutReader.h"
#include "engine/layout/NodeLoaderLibrary.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColour.h"
#include "engine/script/ScriptTypeNames.h"
#include "engine/widgets/ControlButton.h"
#include "engine/widgets/MenuItem.h"
#include "scripting/LuaEventHandler.h"
#include "scripting/ShellScriptTypes.h"
#include "tests/engine/layout/LayoutTestSupport.h"
#include "tests/src/ui/UiTestSupport.h"
#include "ui/LayoutLayerLoader.h"

namespace {

using tern::Node;
using tern::Point;
using tern::Retained;
using tern::layouttest::Finger;
using tern::layouttest::runOnStage;
using tern::layouttest::tap;
namespace type = tern::scripttype;

// Places on the screen where the tests touch. The first three have to lie on the ok button, the
// cancel button and the help item of Screen.ccbi, the last on the button of the nested file.
const Point kOk(100, 100), kCancel(220, 100), kHelp(160, 300), kInner(60, 400);

// Sets up a proxy tied to the script state and lets the tests read a layout, put it on stage and
// touch it. What a touch triggers travels from the control through a handler to a script function,
// which adds a line to the list that heard() returns.
class LayoutProxyTest : public testing_support::UiTest {
  protected:
    LayoutProxyTest() {
        proxy = LayoutProxy::create();
        // create() alone leaves the proxy without a script state; the handlers made through it
        // need one to call their functions.
        proxy->initProxy(L);
        expose("proxy", proxy.get(), shelltype::LayoutProxy);
    }
    ~LayoutProxyTest() override {
        // The dispatcher belongs to the shared director and its registrations outlast the proxy
        // that made them. Without this, a handler from one test could still be called in the next.
        tern::Director::shared()->keypadDispatcher()->removeAllDelegates();
    }

    // Reads the screen with the game's reader, the proxy as owner, and puts it on stage.
    Node* readScreen(bool asOwner = true) {
        // Kept as a member because tests need the reader after the file has been read, for its
        // animation manager or for further reads.
        reader = LayerLoader::getReader(nullptr);
        root = proxy->readFromFile("Res/Screen.ccbi", reader, asOwner);
        EXPECT_TRUE(root);
        // The taps go through the real dispatchers, so the nodes must be on stage to receive them.
        runOnStage(root);
        return root;
    }
    tern::ControlButton* button(const char* name) {
        // Null when the proxy has no such member or when it is not a control button, so callers
        // pass only names of buttons in the screen file.
        return dynamic_cast<tern::ControlButton*>(proxy->getNode(name));
    }
    // Ends the frame, so what only the autorelease pool still held is gone.
    static void endFrame() { testing_support::runFrames(1); }
    static void pressBack() {
        tern::Director::shared()->keypadDispatcher()->dispatchKeypad(tern::KeypadKey::Back);
    }

    Retained<LayoutProxy> proxy;
    Retained<tern::LayoutReader> reader;
    // Holds the screen independently of the proxy, so that its controls can still be touched after
    // the proxy has been emptied or destroyed.
    Retained<Node> root;
};

TEST_F(LayoutProxyTest, EverySelectorOfTheFileReachesTheOneSelectorHandlerWithItsSender) {
    readScreen();
    // referenceGlobal() turns the named script function into the integer reference that the
    // proxy's C++ functions expect.
    proxy->handleSelector(referenceGlobal("hear"));

    tap(kOk);
    tap(kCancel);
    tap(kHelp);
    // Buttons report their event as well, and 32 is the one for a touch lifted inside. A menu item
    // has no event, so its entry is the bare name.
    EXPECT_EQ(heard(), (std::vector<std::string>{"okButton 32", "cancelButton 32", "helpItem"}));

    // A new selector handler replaces the first; 0 leaves none, and presses reach nothing.
    clearHeard();
    proxy->handleSelector(referenceGlobal("hearOther"));
    tap(kOk);
    EXPECT_EQ(heard(), (std::vector<std::string>{"other okButton 32"}));
    clearHeard();
    EXPECT_EQ(proxy->handleSelector(0), nullptr);
    EXPECT_EQ(proxy->getSelectorHandler(), nullptr);
    tap(kOk);
    tap(kHelp);
    EXPECT_TRUE(heard().empty());
}

TEST_F(LayoutProxyTest, KeepsTheFilesNamedMembersAndRefusesTheNamelessOne) {
    // The message about the member without a name goes to standard output, so the capture has to
    // surround the whole read.
    testing::internal::CaptureStdout();
    readScreen();
    std::string printed = testing::internal::GetCapturedStdout();

    EXPECT_EQ(proxy->getMemberVariables()->allKeys(),
              (std::vector<std::string>{"okButton", "cancelButton", "helpItem", "title", "outlined",
                                        "panel", "plain"}));
    // rfind with position 0 tests for a beginning. The node's address in the middle of the message
    // changes from run to run, so only the beginning and the last 12 characters are checked.
    EXPECT_EQ(printed.rfind("LayoutProxy assigned node (:0x", 0), 0u) << printed;
    EXPECT_EQ(printed.substr(printed.size() - 12), ") not saved\n");

    // The second "title" replaced the first.
    auto* title = dynamic_cast<tern::TtfLabel*>(proxy->getNode("title"));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->string(), "second");
    EXPECT_EQ(proxy->getMemberName(title), "title");
    EXPECT_EQ(proxy->getMemberName(root), "");
    EXPECT_EQ(proxy->getNode("missing"), nullptr);

    // A node stored under two names is known by the one that comes first.
    Node* plain = proxy->getNode("plain");
    proxy->assignMember(nullptr, "alias", plain);
    // The lookup by node goes through the names in the order they were stored: plain came with the
    // file and alias was added just now.
    EXPECT_EQ(proxy->getMemberName(plain), "plain");

    // Emptied, the proxy stays usable.
    proxy->releaseMembers();
    // Only the contents are gone. The dictionary itself is still there, and a lookup in it gives
    // null as for an unknown name.
    EXPECT_EQ(proxy->getMemberVariables()->count(), 0u);
    EXPECT_EQ(proxy->getNode("okButton"), nullptr);
}

TEST_F(LayoutProxyTest, NamesTheEngineKindOfANodeMostSpecialisedFirst) {
    readScreen();
    Retained<tern::LayerGradient> gradient = tern::LayerGradient::create({}, {});
    // The most specialised known class wins: okButton is named as a control button and not as a
    // mere node. A plain node matches none of the kinds and gives "No Support". The menu has no
    // member name and is taken as the root's third child, so its place in the file matters. The
    // argument may be any engine object, as the string shows.
    const struct {
        tern::Object* node;
        const char* typeName;
    } cases[] = {
        {proxy->getNode("outlined"), type::TtfLabel},
        {proxy->getNode("plain"), "No Support"},
        {proxy->getNode("panel"), type::NinePatchSprite},
        {proxy->getNode("okButton"), type::ControlButton},
        {proxy->getNode("helpItem"), type::MenuItemImage},
        {root->children()[2], type::Menu},
        {gradient, type::LayerGradient},
        {root, type::Layer},
        {tern::String::create("text"), type::String},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(c.node);
        EXPECT_STREQ(LayoutProxy::getNodeTypeName(c.node), c.typeName);
    }
    // A null node gives a null name, not the "No Support" of an unrecognised one.
    EXPECT_EQ(LayoutProxy::getNodeTypeName(nullptr), nullptr);

    // getNodeWithType answers nil when the node is not of the type asked for: outlined passes as a
    // tern.Sprite and plain does not. nodeToType with a name it does not know falls back to
    // tern.Node.
    run("asked = {"
        " tolua.type(proxy:getNodeWithType('outlined', 'tern.Sprite')),"
        " tostring(proxy:getNodeWithType('plain', 'tern.Sprite')),"
        " tolua.type(proxy:nodeToType(proxy:getNode('okButton'), 'tern.ControlButton')),"
        " tolua.type(proxy:nodeToType(proxy:getNode('panel'), 'SomethingElse')),"
        " proxy:getNodeTypeName(proxy:getNode('outlined')) }");
    // The possible nil was wrapped in tostring above, because table.concat accepts only strings
    // and numbers, and a hole would spoil the list.
    run("asked = table.concat(asked, ',')");
    EXPECT_EQ(globalString("asked"), "tern.Sprite,nil,tern.ControlButton,tern.Node,tern.TtfLabel");
}

TEST_F(LayoutProxyTest, ButtonEventsOfNoMaskAnswerTouchUpInside) {
    readScreen();
    // A mask of 0 is taken as touch-up-inside, which arrives as 32, while a mask of 1 is used as
    // given. The assert shows that handleButtonEvent returns the proxy itself.
    run("ok = proxy:getNodeWithType('okButton', 'tern.ControlButton')\n"
        "cancel = proxy:getNodeWithType('cancelButton', 'tern.ControlButton')\n"
        "assert(proxy:handleButtonEvent(ok, hear, 0) == proxy)\n"
        "proxy:handleControlEvent(cancel, hearOther, 1)");

    // The finger goes down when the object is made and up at lift(), so the test can look at the
    // list between the two.
    Finger okFinger(kOk);
    EXPECT_TRUE(heard().empty());
    okFinger.lift();
    EXPECT_EQ(heard(), (std::vector<std::string>{"okButton 32"}));

    clearHeard();
    Finger cancelFinger(kCancel);
    // Mask 1 answers as soon as the finger goes down, and lifting it adds nothing, so the size
    // stays at 1.
    EXPECT_EQ(heard(), (std::vector<std::string>{"other cancelButton 1"}));
    cancelFinger.lift();
    EXPECT_EQ(heard().size(), 1u);
    // Two different functions were registered, so the proxy holds two handlers.
    EXPECT_EQ(proxy->handlers()->count(), 2u);
}

TEST_F(LayoutProxyTest, HandlersAreFoundByTheirReferenceAndReusedForControls) {
    readScreen();
    run("function typed(sender, event) heard[#heard + 1] = tolua.type(sender) .. ' ' .. event end");
    int reference = referenceGlobal("typed");
    // Both buttons get the same reference. The proxy finds the handler it already has for that
    // reference and uses it again, which is why one handler is counted after two calls.
    proxy->handleEvent(button("okButton"), reference, false, tern::kControlEventTouchUpInside);
    proxy->handleEvent(button("cancelButton"), reference, false, tern::kControlEventTouchUpInside);
    ASSERT_EQ(proxy->handlers()->count(), 1u);
    LuaEventHandler* handler = proxy->getHandler(reference);
    ASSERT_TRUE(handler);
    // An offset far from the few references in use, to stand for one that was never registered.
    EXPECT_EQ(proxy->getHandler(reference + 1000), nullptr);

    // The sender reaches the script typed as a control button.
    tap(kCancel);
    EXPECT_EQ(heard(), (std::vector<std::string>{"tern.ControlButton 32"}));

    // Removal hands back the handler it took out. A second try finds nothing and returns null.
    EXPECT_EQ(proxy->removeFunction(reference), handler);
    EXPECT_EQ(proxy->handlers()->count(), 0u);
    EXPECT_EQ(proxy->removeFunction(reference), nullptr);
}

TEST_F(LayoutProxyTest, CallbacksGoToTheNodesOwnScriptHandlers) {
    readScreen();
    // The calls on plain have no effect, since it is neither a control nor a menu item; they are
    // here to show that they raise no error.
    run("proxy:setCallback(proxy:getNode('okButton'), hear)\n"
        "proxy:setCallback(proxy:getNode('plain'), hear)\n"
        "proxy:handleMenuEvent(proxy:getNode('helpItem'), hearOther)\n"
        "proxy:handleMenuEvent(proxy:getNode('plain'), hearOther)");
    // Nonzero means that the control itself now keeps a script function. The proxy's own list
    // stays empty, so these callbacks do not pass through it.
    EXPECT_NE(button("okButton")->controlEventHandler(tern::kControlEventTouchUpInside), 0);
    EXPECT_NE(dynamic_cast<tern::MenuItem*>(proxy->getNode("helpItem"))->scriptTapHandler(), 0);
    EXPECT_TRUE(proxy->handlers()->empty());

    tap(kOk);
    tap(kHelp);
    std::vector<std::string> got = heard();
    ASSERT_EQ(got.size(), 2u);
    // Only the beginnings are fixed here, because arguments after the sender may follow in the
    // text.
    EXPECT_EQ(got[0].rfind("okButton", 0), 0u) << got[0];
    EXPECT_EQ(got[1].rfind("other", 0), 0u) << got[1];
}

TEST_F(LayoutProxyTest, DeliverChildrenMovesThemAllInOrderAlive) {
    Retained<Node> source = Node::create();
    Retained<Node> destination = Node::create();
    Node* kept = Node::create();
    // With a z-order of -5 this child sorts ahead of the ones moved in, so it also shows that
    // existing children keep their place.
    destination->addChild(kept, -5);
    std::vector<Node*> children;
    for (int i = 0; i < 3; ++i) {
        Node* child = Node::create();
        // The z-order falls while the tag rises: the children get 10, 9, 8 and 40, 41, 42. Sorting
        // by z-order therefore reverses the order in which they were added, and a lost value would
        // be noticed.
        source->addChild(child, 10 - i, 40 + i);
        children.push_back(child);
    }
    endFrame();  // only the parent holds the children now

    expose("source", source.get(), type::Node);
    expose("destination", destination.get(), type::Node);
    run("moved = LayoutProxy:deliverChildren(source, destination) == destination");
    EXPECT_TRUE(globalTrue("moved"));
    EXPECT_EQ(source->childrenCount(), 0u);
    // The children keep their z-order (so the last added comes first) and their tags.
    EXPECT_EQ(destination->children(),
              (std::vector<Node*>{kept, children[2], children[1], children[0]}));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(children[i]->parent(), destination.get());
        // Each child had its old parent as its only holder, so something must keep it alive
        // between leaving that parent and joining the new one. A count of 1 shows that it survived
        // and that no extra reference was left behind.
        EXPECT_EQ(children[i]->referenceCount(), 1u);
        EXPECT_EQ(children[i]->zOrder(), 10 - i);
        EXPECT_EQ(children[i]->tag(), 40 + i);
    }

    // Nothing for a missing node or an empty source.
    LayoutProxy::deliverChildren(nullptr, destination);
    LayoutProxy::deliverChildren(source, destination);
    // The four are kept and the three children moved earlier.
    EXPECT_EQ(destination->childrenCount(), 4u);
}

TEST_F(LayoutProxyTest, ReadWithoutOwnershipAssignsAndResolvesNothingToTheProxy) {
    // A handler is in place before the read, so the silence below comes from the missing ownership
    // and not from a missing handler.
    proxy->handleSelector(referenceGlobal("hear"));
    readScreen(false);
    EXPECT_EQ(proxy->getMemberVariables()->count(), 0u);
    tap(kOk);
    tap(kHelp);
    EXPECT_TRUE(heard().empty());

    // A null reader, an empty name and a null name each give null.
    EXPECT_EQ(proxy->readFromFile("Res/Screen.ccbi", nullptr, true), nullptr);
    EXPECT_EQ(proxy->readFromFile("", reader, true), nullptr);
    EXPECT_EQ(proxy->readFromFile(nullptr, reader, true), nullptr);
}

TEST_F(LayoutProxyTest, ANestedFileGetsANewProxyHeldOnlyByItsNode) {
    proxy->handleSelector(referenceGlobal("hear"));
    root = proxy->readFromFile("Res/Nested.ccbi", LayerLoader::getReader(nullptr), true);
    ASSERT_TRUE(root);
    runOnStage(root);
    // Drops the references of the autorelease pool; only then does the count of 1 below prove that
    // the file node is the nested proxy's sole holder.
    endFrame();

    auto* inner = dynamic_cast<tern::LayoutFileNode*>(proxy->getNode("inner"));
    ASSERT_TRUE(inner);
    auto* nested = dynamic_cast<LayoutProxy*>(inner->owner());
    ASSERT_TRUE(nested);
    EXPECT_NE(nested, proxy.get());
    EXPECT_EQ(nested->referenceCount(), 1u);
    // The nested proxy does not take over the script state of the outer one.
    EXPECT_EQ(nested->scriptState(), nullptr);
    // Each proxy keeps the names of its own file only: the outer one knows the file node as inner
    // but not the button inside it.
    EXPECT_EQ(nested->getMemberVariables()->allKeys(), std::vector<std::string>{"innerButton"});
    EXPECT_EQ(proxy->getMemberVariables()->allKeys(), std::vector<std::string>{"inner"});

    // The nested button reports to the nested proxy, which has no selector handler.
    tap(kInner);
    EXPECT_TRUE(heard().empty());
}

TEST_F(LayoutProxyTest, CreateReaderRegistersTheLayerLoaderUnderTheEmptyName) {
    tern::NodeLoaderLibrary* library = tern::NodeLoaderLibrary::shared();
    // This is the engine's shared library, not the game's. The empty name must be free at first,
    // or the test could not tell that createReader() fills it.
    EXPECT_EQ(library->nodeLoader(""), nullptr);
    Retained<tern::LayoutReader> first = proxy->createReader();
    tern::NodeLoader* loader = library->nodeLoader("");
    EXPECT_TRUE(dynamic_cast<LayoutLayerLoader*>(loader));
    EXPECT_EQ(first->library(), library);

    Retained<tern::LayoutReader> second = proxy->createReader();
    EXPECT_NE(second.get(), first.get());
    // A second call makes a new reader but leaves the registered loader alone, so the entry is not
    // replaced on each call.
    EXPECT_EQ(library->nodeLoader(""), loader);

    // The root of this file has no class name, so the reader looks it up under the empty name and
    // gets the loader registered above.
    Node* unnamed = proxy->readFromFile("Res/Unnamed.ccbi", second, true);
    auto* layer = dynamic_cast<tern::Layer*>(unnamed);
    ASSERT_TRUE(layer);
    EXPECT_EQ(LayoutProxy::getNodeTypeName(layer), type::Layer);
    EXPECT_TRUE(layer->isTouchEnabled());
    // The child shows that the reader went on past the root and attached what lies below it.
    EXPECT_TRUE(layer->childByTag(3));
}

// --- nothing reaches a handler or a proxy that has been let go ---------------------------------

TEST_F(LayoutProxyTest, AControlDropsEventsForAReleasedHandler) {
    readScreen();
    // Two functions on two buttons, so that the two ways of letting a handler go, by removeHandler
    // and by releaseMembers, can be tried one after the other.
    int first = referenceGlobal("hear");
    proxy->handleEvent(button("okButton"), first, false, tern::kControlEventTouchUpInside);
    int second = referenceGlobal("hearOther");
    proxy->handleEvent(button("cancelButton"), second, false, tern::kControlEventTouchUpInside);
    tap(kOk);
    ASSERT_EQ(heard().size(), 1u);

    clearHeard();
    proxy->removeHandler(proxy->getHandler(first));
    // The removed handler may still be held by the autorelease pool; its script reference is given
    // up once the frame has ended.
    endFrame();
    EXPECT_FALSE(referenceHeld(first));  // the handler is gone
    tap(kOk);
    EXPECT_TRUE(heard().empty());

    // Emptying the proxy lets go of its handlers along with its named nodes. The buttons
    // themselves remain on stage, so the tap below still lands on one.
    proxy->releaseMembers();
    endFrame();
    EXPECT_FALSE(referenceHeld(second));
    tap(kCancel);
    EXPECT_TRUE(heard().empty());
}

TEST_F(LayoutProxyTest, ControlsAndMenuItemsDropEventsForADestroyedProxy) {
    readScreen();
    int reference = referenceGlobal("hearOther");
    // Sets up both routes to be cut: cancel reports through a handler of its own, while ok and
    // help report through the proxy's selector handler.
    proxy->handleEvent(button("cancelButton"), reference, false, tern::kControlEventTouchUpInside);
    proxy->handleSelector(referenceGlobal("hear"));
    tap(kOk);
    ASSERT_EQ(heard().size(), 1u);

    clearHeard();
    // The script global and the fixture's member both refer to the proxy, so both are cleared
    // before the frame ends.
    run("proxy = nil");
    proxy = nullptr;
    endFrame();
    // The handler went with the proxy and gave up its function, although the button it was
    // attached to is still there.
    EXPECT_FALSE(referenceHeld(reference));
    tap(kOk);
    tap(kCancel);
    tap(kHelp);
    EXPECT_TRUE(heard().empty());
}

TEST_F(LayoutProxyTest, AHandlerThatReleasesItsProxyWhileItRunsFinishesSafely) {
    readScreen();
    // The function empties the proxy that holds the handler now running it. The entry is added
    // after that, so it proves that the function ran to its end.
    run("function releaseAll(sender) proxy:releaseMembers(); heard[#heard + 1] = 'released' end");
    run("proxy:handleButtonEvent(proxy:getNodeWithType('okButton', 'tern.ControlButton'),"
        " releaseAll, 0)");
    tap(kOk);
    EXPECT_EQ(heard(), std::vector<std::string>{"released"});
    endFrame();
    // With the frame over the handler is gone, and a further tap leaves the list at its one entry.
    tap(kOk);
    EXPECT_EQ(heard().size(), 1u);
}

TEST_F(LayoutProxyTest, KeypadHandlersStayUntilRemovedFromTheDispatcher) {
    int back = referenceGlobal("hear");
    proxy->handleKeypad(back);
    pressBack();
    // The function hears "0" for the back key.
    EXPECT_EQ(heard(), std::vector<std::string>{"0"});

    // Emptying the proxy and destroying it leave the registration, which holds its handler.
    proxy->releaseMembers();
    endFrame();
    pressBack();
    // The list was not cleared, so it holds the first press and this one.
    EXPECT_EQ(heard().size(), 2u);

    // Removed from the dispatcher, the handler hears nothing and goes.
    clearHeard();
    int other = referenceGlobal("hearOther");
    proxy->handleKeypad(other);
    // Removes only the registration for this reference; the first one stays, as the press below
    // shows.
    EXPECT_TRUE(proxy->removeKeypadHandler(other));
    endFrame();
    EXPECT_FALSE(referenceHeld(other));
    pressBack();
    EXPECT_EQ(heard(), std::vector<std::string>{"0"});  // the first registration only
    EXPECT_EQ(proxy->removeKeypadHandler(other), nullptr);

    // Even without its proxy the first handler still answers, because the dispatcher holds it. The
    // fixture's destructor removes it in the end.
    proxy = nullptr;
    endFrame();
    clearHeard();
    pressBack();
    EXPECT_EQ(heard(), std::vector<std::string>{"0"});
}

TEST_F(LayoutProxyTest, AnAnimationManagerDropsCompletionsForAReleasedHandler) {
    readScreen();
    tern::LayoutAnimationManager* manager = reader->animationManager();
    ASSERT_TRUE(manager);
    expose("manager", manager, type::LayoutAnimationManager);
    run("proxy:handleAnimationComplate(manager, hear)");
    manager->runAnimationsForSequenceNamed("intro");
    // Enough frames for the sequence to finish, since the handler is told only on completion.
    testing_support::runFrames(60);
    ASSERT_EQ(heard().size(), 1u);
    // The completion carries the name of the finished sequence; the rest of the text is left open.
    EXPECT_NE(heard()[0].find("intro"), std::string::npos);

    clearHeard();
    proxy->releaseMembers();
    endFrame();
    // The manager's delegate is cleared when the handler goes, so the second run of the same
    // sequence completes with nobody to tell.
    EXPECT_EQ(manager->delegate(), nullptr);
    manager->runAnimationsForSequenceNamed("intro");
    testing_support::runFrames(60);
    EXPECT_TRUE(heard().empty());
}

}  // namespace
