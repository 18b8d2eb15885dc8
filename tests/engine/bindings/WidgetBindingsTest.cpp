// The widget and layout kinds reach scripts under their type names, with their bases.
#include <gtest/gtest.h>
#include <tolua++.h>

#include "engine/base/Retained.h"
#include "engine/files/FileUtils.h"
#include "engine/layout/LayoutAnimationManager.h"
#include "engine/lua/LuaBinding.h"
#include "engine/lua/ScriptTypes.h"
#include "engine/widgets/ControlButton.h"
#include "engine/widgets/EditBox.h"
#include "engine/widgets/MenuItemSprite.h"
#include "engine/widgets/TableView.h"
#include "engine/widgets/TableViewCell.h"
#include "engine/widgets/TextInputNode.h"
#include "support/LuaTestSupport.h"
#include "tests/support/EngineSetup.h"

namespace tern {
namespace {

using testing_support::LuaTest;

// Fixture for the tests below. L and engine are used here without being declared, so they come
// from LuaTest. The resource root points at the layout fixtures, which is what lets the script in
// the last test name its layout by the relative path "Res/CheckFile.ccbi".
class WidgetBindingsTest : public LuaTest {
  protected:
    void SetUp() override {
        setScriptEngine(engine);
        testing_support::bootDirector();
        FileUtils::shared()->setResourceRoot(TEST_SOURCE_DIR "/engine/layout/fixtures");
    }
    // Clears the engine set in SetUp, so no later code in the process reaches the engine of a
    // finished test.
    void TearDown() override { setScriptEngine(nullptr); }
};

TEST_F(WidgetBindingsTest, WidgetsPassChecksForEveryBaseAndNoOtherType) {
    Retained<EditBox> box = EditBox::create(Size(100, 30));
    EXPECT_TRUE(checksAs(box, scripttype::EditBox, scripttype::ControlButton));
    EXPECT_TRUE(checksAs(box, scripttype::EditBox, scripttype::Control));
    EXPECT_TRUE(checksAs(box, scripttype::EditBox, scripttype::Layer));
    EXPECT_TRUE(checksAs(box, scripttype::EditBox, scripttype::Node));
    // The one negative check: a type test that accepted any pair of names would pass the others
    // but fail here.
    EXPECT_FALSE(checksAs(box, scripttype::EditBox, scripttype::Sprite));
    Retained<MenuItemImage> item = MenuItemImage::create("Res/item.png");
    EXPECT_TRUE(checksAs(item, scripttype::MenuItemImage, scripttype::MenuItem));
    Retained<TableView> table = TableView::create(nullptr, Size(10, 10));
    EXPECT_TRUE(checksAs(table, scripttype::TableView, scripttype::ScrollView));
    Retained<TextInputNode> input = TextInputNode::create("", "Helvetica", 12);
    EXPECT_TRUE(checksAs(input, scripttype::TextInputNode, scripttype::TtfLabel));
}

// A layer that answers a table's questions, as the shell's script event handler does.
class CellSource : public Layer, public TableViewDataSource, public TableViewDelegate {
  public:
    Size cellSizeForTable(TableView*) override { return Size(100, 20); }
    TableViewCell* tableCellAtIndex(TableView*, int) override { return TableViewCell::create(); }
    int numberOfCellsInTableView(TableView*) override { return 4; }
};

TEST_F(WidgetBindingsTest, ATableViewAsksTheHandlerItWasMadeWith) {
    Retained<CellSource> source = Retained<CellSource>::adopt(new CellSource());
    // The source is pushed under the plain Layer type, so the binding has to find the data source
    // and delegate interfaces on the object itself, not from its script type.
    lua::pushIdentity(L, source.get(), scripttype::Layer);
    lua_setglobal(L, "source");
    // The loop asks for the four rows that the source reports and counts those that have a cell.
    // Rows cover 0-20, 20-40, 40-60 and 60-80, so a view 50 high touches three, the third only in
    // part.
    run("table = tern.TableView:create(source, tern.size(100, 50))\n"
        "table:reloadData()\n"
        "shown = 0\n"
        "for i = 0, 3 do if table:cellAtIndex(i) then shown = shown + 1 end end");
    // The view of 50 points shows three cells of 20.
    EXPECT_EQ(globalNumber("shown"), 3);
    lua_getglobal(L, "table");
    // tolua_tousertype returns a void pointer, so the cast is unchecked and must name the type the
    // value was pushed as.
    auto* table = static_cast<TableView*>(tolua_tousertype(L, -1, nullptr));
    lua_pop(L, 1);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->dataSource(), source.get());
    EXPECT_EQ(table->tableDelegate(), source.get());

    // An ordinary layer implements neither interface, so create must raise an error rather than
    // build a table with nobody to ask. For nil only the presence of an error is fixed, not its
    // words.
    Retained<Layer> plain = Layer::create();
    lua::pushIdentity(L, plain.get(), scripttype::Layer);
    lua_setglobal(L, "plain");
    EXPECT_EQ(errorOf("tern.TableView:create(plain, tern.size(1, 1))"),
              "tern.TableView.create: the handler answers no table view questions");
    EXPECT_NE(errorOf("tern.TableView:create(nil, tern.size(1, 1))"), "");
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
    // The script reads the name before it runs a sequence itself, so reading the layout already
    // started "start".
    EXPECT_EQ(globalString("playing"), "start");
    EXPECT_TRUE(globalTrue("ran"));
    // An unknown sequence gives a value that is not true and raises no error, since the script
    // runs on to its later lines.
    EXPECT_FALSE(globalTrue("unknown"));
    EXPECT_EQ(globalString("title"), "Again");
    EXPECT_EQ(globalNumber("width"), 90);
    // Six children come from the layout and the seventh is the button the script added.
    EXPECT_EQ(globalNumber("children"), 7);
}

}  // namespace
}  // namespace tern
