// The widget and layout kinds reach scripts under their type names, with their bases.
#include <gtest/gtest.h>
#include <tolua++.h>

#include "engine/base/Retained.h"
#include "engine/bindings/WidgetScriptTypes.h"
#include "engine/files/FileUtils.h"
#include "engine/layout/LayoutAnimationManager.h"
#include "engine/lua/LuaBinding.h"
#include "engine/widgets/ControlButton.h"
#include "engine/widgets/EditBox.h"
#include "engine/widgets/MenuItemSprite.h"
#include "engine/widgets/TableView.h"
#include "engine/widgets/TextInputNode.h"
#include "support/LuaTestSupport.h"
#include "tests/support/EngineSetup.h"

namespace tern {
namespace {

using testing_support::LuaTest;

class WidgetBindingsTest : public LuaTest {
  protected:
    void SetUp() override {
        setScriptEngine(engine);
        testing_support::bootDirector();
        FileUtils::shared()->setResourceRoot(TEST_SOURCE_DIR "/engine/layout/fixtures");
    }
    void TearDown() override { setScriptEngine(nullptr); }
};

TEST_F(WidgetBindingsTest, WidgetsPassChecksForEveryBaseAndNoOtherType) {
    Retained<EditBox> box = EditBox::create(Size(100, 30));
    EXPECT_TRUE(checksAs(box, scripttype::EditBox, scripttype::ControlButton));
    EXPECT_TRUE(checksAs(box, scripttype::EditBox, scripttype::Control));
    EXPECT_TRUE(checksAs(box, scripttype::EditBox, scripttype::Layer));
    EXPECT_TRUE(checksAs(box, scripttype::EditBox, scripttype::Node));
    EXPECT_FALSE(checksAs(box, scripttype::EditBox, scripttype::Sprite));
    Retained<MenuItemImage> item = MenuItemImage::create("Res/item.png");
    EXPECT_TRUE(checksAs(item, scripttype::MenuItemImage, scripttype::MenuItem));
    Retained<TableView> table = TableView::create(nullptr, Size(10, 10));
    EXPECT_TRUE(checksAs(table, scripttype::TableView, scripttype::ScrollView));
    Retained<TextInputNode> input = TextInputNode::create("", "Helvetica", 12);
    EXPECT_TRUE(checksAs(input, scripttype::TextInputNode, scripttype::TtfLabel));
}

TEST_F(WidgetBindingsTest, ScriptsReadALayoutAndDriveItsWidgets) {
    run(R"(
        local reader = tern.LayoutReader:create(tern.NodeLoaderLibrary:shared())
        local root = reader:readNodeGraphFromFile("Res/CheckFile.ccbi")
        local manager = reader:animationManager()
        playing = manager:runningSequenceName()
        ran = manager:runAnimationsForSequenceNamed("start", 0.5)
        unknown = manager:runAnimationsForSequenceNamed("none")
        local button = tern.ControlButton:create("Go", "Helvetica", 12)
        button:setTitle("Again")
        title = button:title()
        button:setPreferredSize(tern.size(90, 30))
        width = button:preferredSize().width
        root:addChild(button)
        children = root:childrenCount()
    )");
    EXPECT_EQ(globalString("playing"), "start");
    EXPECT_TRUE(globalTrue("ran"));
    EXPECT_FALSE(globalTrue("unknown"));
    EXPECT_EQ(globalString("title"), "Again");
    EXPECT_EQ(globalNumber("width"), 90);
    EXPECT_EQ(globalNumber("children"), 7);
}

}  // namespace
}  // namespace tern
