/*
 * Taps and drags are sent to a Menu, and the tests check which items react and which touches go on
 * to what lies below. The fixture stacks the menu over a Backdrop that counts the touches it is
 * offered, so a count of zero means the menu swallowed them. Activations are recorded by the
 * item's native action, and script tap handlers by a RecordingScriptEngine. The MenuItems tests
 * need no stage: they call the items' methods directly.
 */
#include <gtest/gtest.h>

#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/MenuItemLabel.h"
#include "engine/widgets/MenuItemSprite.h"
#include "engine/widgets/MenuItemToggle.h"
#include "tests/engine/layout/LayoutTestSupport.h"
#include "tests/engine/widgets/RecordingScriptEngine.h"

namespace tern {
namespace {

using namespace layouttest;
using namespace widgettest;

// A layer under the menu that claims every touch it is offered.
class Backdrop : public Layer {
  public:
    bool touchBegan(Touch* touch) override {
        ++touches;
        return true;
    }
    int touches = 0;
};

class MenuTest : public ::testing::Test {
  protected:
    void SetUp() override {
        useFixtures();
        item = MenuItemImage::create("Res/item.png", "Res/help_down.png");
        ASSERT_TRUE(item);
        item->setPosition(Point(100, 100));  // 30 x 30 around it
        item->setTag(5);
        // Records the sender, so a test can tell both how often the item was activated and that it
        // passed itself.
        item->setTarget(nullptr, [this](Object* sender) { activations.push_back(sender); });
        menu = Menu::create({item});
        // `adopt` takes over the reference that `new` created, so the layer is not retained one
        // time too many.
        backdrop = Retained<Backdrop>::adopt(new Backdrop());
        backdrop->init();
        backdrop->setTouchEnabled(true);
        Node* root = Node::create();
        // Added before the menu, which places it underneath and offers it a touch only after the
        // menu has declined.
        root->addChild(backdrop);
        root->addChild(menu);
        runOnStage(root);
    }

    MenuItemImage* item = nullptr;
    Menu* menu = nullptr;
    Retained<Backdrop> backdrop;
    std::vector<Object*> activations;
};

TEST_F(MenuTest, ATapOnAnItemActivatesItAndRunsItsTapHandler) {
    RecordingScriptEngine engine;
    item->registerScriptTapHandler(41);
    Finger finger(Point(110, 90));
    // Checked while the finger is still down: selection lasts from touch to lift, and activation
    // comes with the lift.
    EXPECT_TRUE(item->isSelected());
    EXPECT_EQ(item->shownImage(), item->selectedImage());
    finger.lift();
    EXPECT_FALSE(item->isSelected());
    EXPECT_EQ(activations, (std::vector<Object*>{item}));
    ASSERT_EQ(engine.calls.size(), 1u);
    EXPECT_EQ(engine.calls[0].handler, 41);
    // The script handler gets the item's tag, 5 from the fixture, followed by the item itself.
    EXPECT_EQ(std::get<int>(engine.calls[0].args[0]), 5);
    EXPECT_EQ(objectArg(engine.calls[0].args[1]), item);
    EXPECT_EQ(typeArg(engine.calls[0].args[1]), "tern.MenuItemImage");
    // The menu swallowed the touch: the layer below heard nothing.
    EXPECT_EQ(backdrop->touches, 0);

    // Replacing a handler drops the reference to the old one.
    item->registerScriptTapHandler(42);
    EXPECT_EQ(engine.removed, (std::vector<int>{41}));
}

TEST_F(MenuTest, LeavingTheItemBeforeLiftingActivatesNothing) {
    Finger finger(Point(100, 100));
    finger.moveTo(Point(200, 200));
    EXPECT_EQ(menu->selectedItem(), nullptr);
    finger.lift();
    EXPECT_TRUE(activations.empty());
}

TEST_F(MenuTest, TouchesBesideItemsOrOnDisabledItemsPassThrough) {
    tap(Point(300, 300));
    item->setEnabled(false);
    EXPECT_EQ(item->shownImage(), item->normalImage());
    tap(Point(100, 100));
    EXPECT_TRUE(activations.empty());
    // One touch beside the item and one on the disabled item both reached the layer.
    EXPECT_EQ(backdrop->touches, 2);
    item->setEnabled(true);
    item->setVisible(false);
    tap(Point(100, 100));
    EXPECT_TRUE(activations.empty());
}

TEST_F(MenuTest, AnItemThatRemovesItsMenuDuringActivationIsSafe) {
    // The action runs while the menu is still handling the lift, so the menu has to survive being
    // taken out of the tree in the middle of its own work.
    item->setTarget(nullptr, [this](Object*) { menu->removeFromParent(); });
    tap(Point(100, 100));
    EXPECT_EQ(menu->parent(), nullptr);
}

TEST(MenuItems, ToggleStepsThroughItsItemsBeforeItsAction) {
    testing_support::bootDirector();
    // No toggle of two items has index 99, so an action that never ran would show up.
    size_t seen = 99;
    MenuItem* on = MenuItem::create();
    MenuItem* off = MenuItem::create();
    MenuItemToggle* toggle = MenuItemToggle::create({on, off});
    toggle->setTarget(nullptr, [&](Object*) { seen = toggle->selectedIndex(); });
    EXPECT_EQ(toggle->selectedItem(), on);
    // The index moves from 0 to 1 before the action reads it, and the second activation wraps it
    // back to 0. The item shown is the toggle's child, and the other one has no parent.
    toggle->activate();
    EXPECT_EQ(seen, 1u);
    EXPECT_EQ(off->parent(), toggle);
    EXPECT_EQ(on->parent(), nullptr);
    toggle->activate();
    EXPECT_EQ(seen, 0u);
}

TEST(MenuItems, LabelItemsGrowWhilePressedAndGreyWhenDisabled) {
    testing_support::bootDirector();
    MenuItemFont* item = MenuItemFont::create("Start", "Helvetica", 20);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->contentSize(), item->label()->contentSize());
    item->selected();
    EXPECT_FLOAT_EQ(item->scale(), MenuItemLabel::kSelectedScale);
    item->unselected();
    EXPECT_FLOAT_EQ(item->scale(), 1);
    item->setEnabled(false);
    EXPECT_EQ(item->label()->colour(), item->disabledColour());
    item->setEnabled(true);
    EXPECT_EQ(item->label()->colour(), (Rgb{255, 255, 255}));
    // A new string changes the label's size, and the item's touch area has to follow it.
    item->setString("Go on");
    EXPECT_EQ(item->contentSize(), item->label()->contentSize());
}

}  // namespace
}  // namespace tern
