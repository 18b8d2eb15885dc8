// The script event handler: what each engine event hands the script function, what the native
// caller gets back, and the stack left as it was.
#include <gtest/gtest.h>

#include <lua.hpp>
#include <string>
#include <vector>

#include "engine/base/Retained.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/input/Touch.h"
#include "engine/layout/LayoutAnimationManager.h"
#include "engine/layout/LayoutReader.h"
#include "engine/layout/NodeLoaderLibrary.h"
#include "engine/lua/LuaBinding.h"
#include "engine/scene/Director.h"
#include "engine/script/ScriptEngine.h"
#include "engine/script/ScriptTypeNames.h"
#include "engine/widgets/ControlButton.h"
#include "engine/widgets/MenuItem.h"
#include "engine/widgets/TableView.h"
#include "engine/widgets/TableViewCell.h"
#include "scripting/LuaBindings.h"
#include "scripting/LuaEventHandler.h"
#include "scripting/LuaFunctionCall.h"
#include "support/CapturedLog.h"
#include "support/LuaTestSupport.h"
#include "tests/engine/layout/LayoutTestSupport.h"

namespace {

using tern::Retained;
namespace type = tern::scripttype;

// Every call of `record` and `tableHandler` is written into `calls` as its argument count and
// arguments (user values by their script type). `tableHandler` answers from `answers`, calling
// an answer that is a function with the event's arguments.
constexpr char kRecorder[] = R"(
calls = {}
answers = {}
function describe(...)
  local parts = { tostring(select('#', ...)) }
  for i = 1, select('#', ...) do
    local v = select(i, ...)
    parts[#parts + 1] = type(v) == 'userdata' and tolua.type(v) or tostring(v)
  end
  return table.concat(parts, ' ')
end
function record(...) calls[#calls + 1] = describe(...) end
function tableHandler(event, ...)
  calls[#calls + 1] = describe(event, ...)
  local answer = answers[event]
  if type(answer) == 'function' then return answer(...) end
  return answer
end
)";

// Handlers in these tests run real Lua functions that write down what they receive. Tests then
// compare the recorded lines, and the stack height, with what the native call should have caused.
class LuaEventHandlerTest : public testing_support::LuaTest {
  protected:
    LuaEventHandlerTest() {
        tern::setScriptEngine(engine);
        tolua_LuaEventHandler_luabinding_open(L);
        tern::layouttest::useFixtures();
        // The recorder's functions must exist before handlerOf can make references to them by
        // name.
        run(kRecorder);
    }

    // A handler of the global function `name`, held by the test.
    Retained<LuaEventHandler> handlerOf(const char* name) {
        // Each call makes a new reference to the global function and gives it to the handler,
        // which drops it on unhandle, on replacement or on destruction.
        Retained<LuaEventHandler> handler = LuaEventHandler::create();
        handler->handle(referenceGlobal(name), false, 0, false);
        return handler;
    }

    // Reads the recorded lines and empties the list, so each check sees only what happened since
    // the previous one.
    std::vector<std::string> calls() {
        std::vector<std::string> result;
        lua_getglobal(L, "calls");
        for (int i = 1; i <= static_cast<int>(lua_objlen(L, -1)); ++i) {
            lua_rawgeti(L, -1, i);
            // The text is copied into the vector before the pop, while the stack still holds the
            // Lua string.
            result.push_back(lua_tostring(L, -1));
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
        // This puts a new table under the global name. The recorder functions look the name up at
        // each call, so they write to the new table.
        run("calls = {}");
        return result;
    }
    // Takes the newest line but clears the older ones too; use calls() where the number or order
    // of events matters.
    std::string lastCall() {
        std::vector<std::string> all = calls();
        return all.empty() ? "(none)" : all.back();
    }

    // A table view of 100 x 100 points asking `tableHandler`, cells 100 x 40 unless a test
    // answers otherwise, ten of them.
    Retained<tern::TableView> tableOf(LuaEventHandler* handler) {
        // The answers are in place before the view exists, so a question asked during creation
        // finds them. The cellAtIndex answer hands back the offered cell if there is one and makes
        // a new one otherwise.
        run("answers.numberOfCells = 10; answers.cellSize = tern.size(100, 40)\n"
            "answers.cellAtIndex = function(view, idx, cell)"
            " return cell or tern.TableViewCell:create() end");
        // The handler is both the data source and the delegate. Callers declare it before the
        // table, so it is destroyed after the table.
        Retained<tern::TableView> table = tern::TableView::create(handler, tern::Size(100, 100));
        table->setDelegate(handler);
        return table;
    }
};

TEST_F(LuaEventHandlerTest, EventsCalledByReferenceHandTheFunctionTheirValues) {
    Retained<LuaEventHandler> handler = handlerOf("record");
    // Measured once the handler exists and compared at the end, so a value left behind by any
    // delivery in between would show.
    int top = lua_gettop(L);

    handler->keyBackClicked();
    // The first figure is the argument count and the rest are the arguments: one argument, the key
    // event 0. The menu key is 1 and entering the foreground is 3.
    EXPECT_EQ(lastCall(), "1 0");
    handler->keyMenuClicked();
    EXPECT_EQ(lastCall(), "1 1");
    handler->applicationStateChange(kLuaEventAppEnterForeground);
    EXPECT_EQ(lastCall(), "1 3");
    handler->call("some text");
    EXPECT_EQ(lastCall(), "1 some text");

    // A menu item's action reaches the function with the item as the base object, or under the
    // handler's type name once it has one.
    Retained<tern::MenuItem> item = tern::MenuItem::create();
    // The callbacks capture a plain pointer, so they add no reference to the handler. It is
    // declared before the item and the button and outlives both.
    LuaEventHandler* target = handler;
    item->setTarget(handler, [target](tern::Object* sender) { target->action(sender); });
    item->activate();
    EXPECT_EQ(lastCall(), "1 tern.Object");
    handler->setTypename(type::MenuItem);
    item->activate();
    EXPECT_EQ(lastCall(), "1 tern.MenuItem");

    // A control's action: the sender as a control by default, and the event.
    handler->setTypename("");
    Retained<tern::ControlButton> button = tern::ControlButton::create();
    // Registered once for touch-up-inside; both sends below go through this callback, and only the
    // handler's type name changes between them.
    button->addTargetWithActionForControlEvents(
        handler,
        [target](tern::Object* sender, tern::ControlEvent event) {
            target->controlAction(sender, event);
        },
        tern::kControlEventTouchUpInside);
    button->sendActionsForControlEvents(tern::kControlEventTouchUpInside);
    // Two arguments: the sender under its script type and the control event as a number.
    EXPECT_EQ(lastCall(), "2 tern.Control 32");
    handler->setTypename(type::ControlButton);
    button->sendActionsForControlEvents(tern::kControlEventTouchUpInside);
    EXPECT_EQ(lastCall(), "2 tern.ControlButton 32");

    EXPECT_EQ(lua_gettop(L), top);
}

TEST_F(LuaEventHandlerTest, TheBackAndMenuKeysReachAHandlerOnStageAsKeypadDelegate) {
    Retained<LuaEventHandler> handler = handlerOf("record");
    // Switched on before the handler goes on stage, where the dispatcher is to find it.
    handler->setKeypadEnabled(true);
    tern::layouttest::runOnStage(handler);
    tern::KeypadDispatcher* keys = tern::Director::shared()->keypadDispatcher();
    ASSERT_TRUE(keys->dispatchKeypad(tern::KeypadKey::Back));
    ASSERT_TRUE(keys->dispatchKeypad(tern::KeypadKey::Menu));
    // Comparing the whole list also proves that each key arrived exactly once and in the order
    // sent.
    EXPECT_EQ(calls(), (std::vector<std::string>{"1 0", "1 1"}));
}

TEST_F(LuaEventHandlerTest, ALayoutSequenceEndingReportsTheManagerTheNameAndTheHandler) {
    // adopt takes over the reference that new produced, without adding another.
    Retained<tern::layouttest::RecordingOwner> owner =
        Retained<tern::layouttest::RecordingOwner>::adopt(new tern::layouttest::RecordingOwner());
    Retained<tern::Node> root = tern::LayoutReader::create(tern::NodeLoaderLibrary::shared())
                                    ->readNodeGraphFromFile("Res/Anim.ccbi", owner);
    ASSERT_TRUE(root);
    // The reader leaves the animation manager as the root's user object, whose declared type is
    // wider, so the cast is checked before use.
    auto* manager = dynamic_cast<tern::LayoutAnimationManager*>(root->userObject());
    ASSERT_TRUE(manager);
    {
        Retained<LuaEventHandler> handler = handlerOf("record");
        // This overload makes the handler the manager's delegate. The function set by handlerOf
        // stays in place, as the recorded call below shows.
        handler->handle(manager, 0);
        EXPECT_EQ(manager->delegate(), handler.get());
        tern::layouttest::runOnStage(root);
        // Twelve frames of 0.1 seconds give the sequence 1.2 seconds to end. Nothing here starts
        // it by name; it plays once the root is on stage.
        testing_support::runFrames(12, 0.1f);
        EXPECT_EQ(
            calls(),
            (std::vector<std::string>{"3 tern.LayoutAnimationManager start LuaEventHandler"}));
    }
    // The handler went first: the manager no longer names it, and its next ending reaches no one.
    EXPECT_EQ(manager->delegate(), nullptr);
    // Started by name this time, with the same number of frames as before. An ending that still
    // reached the script would have added a line.
    ASSERT_TRUE(manager->runAnimationsForSequenceNamed("start"));
    testing_support::runFrames(12, 0.1f);
    EXPECT_TRUE(calls().empty());
}

TEST_F(LuaEventHandlerTest, TableViewQuestionsGiveTheScriptsAnswerOrTheDefault) {
    Retained<LuaEventHandler> handler = handlerOf("tableHandler");
    // The table has no data source of its own, so the only questions recorded are those the test
    // asks directly.
    Retained<tern::TableView> table = tern::TableView::create(nullptr, tern::Size(100, 100));
    int top = lua_gettop(L);

    // The answer is Lua source pasted into an assignment. Numbers are truncated, so 2.9 gives 2;
    // false gives 0; true, a text and a table give 1.
    struct CountCase {
        const char* answer;
        int cells;
    };
    for (const CountCase& c :
         {CountCase{"7", 7}, CountCase{"2.9", 2}, CountCase{"true", 1}, CountCase{"false", 0},
          CountCase{"'three'", 1}, CountCase{"{}", 1}}) {
        run(std::string("answers.numberOfCells = ") + c.answer);
        EXPECT_EQ(handler->numberOfCellsInTableView(table), c.cells) << c.answer;
        EXPECT_EQ(lastCall(), "2 numberOfCells tern.TableView") << c.answer;
    }

    // Only a size is accepted. A point is a user value too, yet it gives the default size just as
    // nil and a text do.
    struct SizeCase {
        const char* answer;
        tern::Size size;
    };
    for (const SizeCase& c :
         {SizeCase{"tern.size(30, 40)", tern::Size(30, 40)}, SizeCase{"nil", tern::Size()},
          SizeCase{"'big'", tern::Size()}, SizeCase{"tern.point(1, 2)", tern::Size()}}) {
        run(std::string("answers.cellSize = ") + c.answer);
        EXPECT_EQ(handler->tableCellSizeForIndex(table, 4), c.size) << c.answer;
        EXPECT_EQ(lastCall(), "3 cellSize tern.TableView 4") << c.answer;
    }
    run("answers.cellSize = tern.size(5, 6)");
    // The question without an index uses the same script event and passes -1 as the index.
    EXPECT_EQ(handler->cellSizeForTable(table), tern::Size(5, 6));
    EXPECT_EQ(lastCall(), "3 cellSize tern.TableView -1");

    // Nothing to reuse: three arguments, and the script's cell or none.
    run("made = tern.TableViewCell:create(); answers.cellAtIndex = function() return made end");
    // The script's global keeps the cell alive, so the returned pointer can be compared with the
    // object found under that name.
    tern::TableViewCell* made = handler->tableCellAtIndex(table, 2);
    EXPECT_EQ(lastCall(), "3 cellAtIndex tern.TableView 2");
    lua_getglobal(L, "made");
    EXPECT_EQ(made, tern::lua::toObject<tern::TableViewCell>(L, lua_gettop(L)));
    lua_pop(L, 1);
    run("answers.cellAtIndex = 'not a cell'");
    // An answer that is no cell counts as none, and with nothing to reuse the result is null.
    EXPECT_EQ(handler->tableCellAtIndex(table, 3), nullptr);

    EXPECT_EQ(lua_gettop(L), top);
}

TEST_F(LuaEventHandlerTest, ACellToReuseIsTheFourthArgumentAndTheDefaultAnswer) {
    Retained<LuaEventHandler> handler = handlerOf("tableHandler");
    Retained<tern::TableView> table = tableOf(handler);
    // The view is 100 high and the cells 40, so three are needed to cover it: two whole ones and
    // half of a third. These are the three expected in the free list after the empty reload.
    table->reloadData();
    // An empty reload sends every shown cell to the free list.
    run("answers.numberOfCells = 0");
    table->reloadData();
    ASSERT_EQ(table->cellsFree(), 3u);
    // The result is discarded on purpose: it clears the lines recorded by the two reloads.
    calls();

    run("answers.cellAtIndex = nil");
    size_t freeBefore = table->cellsFree();
    // The handler takes a cell off the free list before asking the script. With no answer from the
    // script, that cell is the result, and the free list is one shorter.
    tern::TableViewCell* reused = handler->tableCellAtIndex(table, 8);
    EXPECT_NE(reused, nullptr);
    EXPECT_EQ(table->cellsFree(), freeBefore - 1);
    // Four arguments instead of three: the cell is passed only when there is one to reuse.
    EXPECT_EQ(lastCall(), "4 cellAtIndex tern.TableView 8 tern.TableViewCell");

    // Another free cell is offered and kept as `seen`, but the function returns a new one, so the
    // two can be told apart.
    run("answers.cellAtIndex = function(view, idx, cell) seen = cell;"
        " return tern.TableViewCell:create() end");
    tern::TableViewCell* fresh = handler->tableCellAtIndex(table, 9);
    EXPECT_NE(fresh, nullptr);
    lua_getglobal(L, "seen");
    EXPECT_NE(fresh, tern::lua::toObject<tern::TableViewCell>(L, lua_gettop(L)))
        << "the script's cell wins";
    lua_pop(L, 1);
}

TEST_F(LuaEventHandlerTest, CellAndScrollEventsHandTheirValuesInOrder) {
    Retained<LuaEventHandler> handler = handlerOf("tableHandler");
    Retained<tern::TableView> table = tern::TableView::create(nullptr, tern::Size(100, 100));
    Retained<tern::TableViewCell> cell = tern::TableViewCell::create();
    // The table, cell and touch are only handed through as values; no real touch is dispatched in
    // this test.
    Retained<tern::Touch> touch = Retained<tern::Touch>::adopt(new tern::Touch(1, tern::Point()));
    int top = lua_gettop(L);

    handler->tableCellTouched(table, cell, touch);
    // Without a touch the script still gets a fourth argument, nil. The recorder counts with
    // select('#'), which includes nils at the end.
    handler->tableCellTouched(table, cell);
    handler->tableCellTouchBegan(table, cell, touch);
    handler->tableCellTouchEnded(table, cell, touch);
    handler->tableCellHighlight(table, cell);
    handler->tableCellUnhighlight(table, cell);
    // A null cell arrives as nil, so the argument count stays the same for scripts that read by
    // position.
    handler->tableCellWillRecycle(table, nullptr);
    handler->scrollViewDidScroll(table);
    handler->scrollViewDidZoom(table);
    EXPECT_EQ(calls(), (std::vector<std::string>{
                           "4 cellTouched tern.TableView tern.TableViewCell tern.Touch",
                           "4 cellTouched tern.TableView tern.TableViewCell nil",
                           "4 cellTouchBegan tern.TableView tern.TableViewCell tern.Touch",
                           "4 cellTouchEnded tern.TableView tern.TableViewCell tern.Touch",
                           "4 cellHighlight tern.TableView tern.TableViewCell nil",
                           "4 cellUnhighlight tern.TableView tern.TableViewCell nil",
                           "4 cellWillRecycle tern.TableView nil nil",
                           "2 scroll tern.TableView",
                           "2 zoom tern.TableView",
                       }));
    EXPECT_EQ(lua_gettop(L), top);
}

TEST_F(LuaEventHandlerTest, AScriptErrorInADeliveryGoesToTheTracebackAndGivesTheDefault) {
    // `failing` is used in two ways: as an answer that tableHandler calls, so the error comes from
    // a nested call, and as the handler's own function.
    run("seen = {}\n"
        "function __G__TRACKBACK__(message) seen[#seen + 1] = message; return message end\n"
        "function failing() error('broken handler') end\n"
        "answers.numberOfCells = failing; answers.cellSize = failing;"
        " answers.cellAtIndex = failing");
    Retained<LuaEventHandler> table = handlerOf("tableHandler");
    Retained<LuaEventHandler> plain = handlerOf("failing");
    Retained<tern::TableView> view = tern::TableView::create(nullptr, tern::Size(100, 100));
    int top = lua_gettop(L);

    // After an error each question gives its default: no cells, an empty size, no cell. The two
    // plain events that follow have no result to give.
    EXPECT_EQ(table->numberOfCellsInTableView(view), 0);
    EXPECT_EQ(table->tableCellSizeForIndex(view, 0), tern::Size());
    EXPECT_EQ(table->tableCellAtIndex(view, 0), nullptr);
    plain->keyBackClicked();
    plain->action(view);
    EXPECT_EQ(lua_gettop(L), top);
    // Three questions and two plain events make five messages, one per failure. The text is
    // searched for, not compared, because error puts the script position in front of it.
    run("assert(#seen == 5, #seen)\n"
        "for _, message in ipairs(seen) do assert(message:find('broken handler'), message) end");
    // The handler keeps working after the error.
    run("answers.numberOfCells = 4");
    EXPECT_EQ(table->numberOfCellsInTableView(view), 4);
}

TEST_F(LuaEventHandlerTest, AThousandTableViewEventsLeaveTheStackAtItsHeight) {
    // Every fifth scroll fails by design, so the log is captured for the length of the test.
    testing_support::CapturedLog log;
    // The count is raised before the error, so failed scrolls are included in it.
    run("scrolls = 0\n"
        "answers.scroll = function() scrolls = scrolls + 1;"
        " if scrolls % 5 == 0 then error('every fifth scroll fails') end end");
    Retained<LuaEventHandler> handler = handlerOf("tableHandler");
    Retained<tern::TableView> table = tableOf(handler);
    int top = lua_gettop(L);
    table->reloadData();
    size_t events = 0;
    // Ten cells of 40 make 400 points, so a view of 100 can travel 300. The offsets used run from
    // 0 to 7 * 40 = 280 beyond the start and stay within that.
    float start = table->contentOffset().y;
    for (int i = 0; events < 1000; ++i) {
        table->setContentOffset(tern::Point(0, start + 40.0f * (i % 8)));
        // Events of every kind count here, cell questions as well as scrolls. calls() empties the
        // list, so none is counted twice.
        events += calls().size();
        // Checked after every round, so a leak is reported close to the event that caused it.
        ASSERT_EQ(lua_gettop(L), top) << "after " << events << " events";
    }
    // The loop could also reach its total through cell events, so this makes sure that a good
    // share were scrolls and that failures were among them.
    EXPECT_GT(globalNumber("scrolls"), 100);
    // At the offsets used, the view shows two whole cells and half of another. Any more in use
    // would mean that cells scrolled out of sight were not given back.
    EXPECT_EQ(table->cellsInUse(), 3u);
}

TEST_F(LuaEventHandlerTest, AHandlerWithoutAFunctionIgnoresEvents) {
    // create accepts a missing argument and one that is not a function, and gives a handler
    // without a function in both cases.
    run("empty = LuaEventHandler:create(); notAFunction = LuaEventHandler:create(42)\n"
        "assert(tolua.type(empty) == 'LuaEventHandler')");
    Retained<tern::TableView> table = tern::TableView::create(nullptr, tern::Size(100, 100));
    for (const char* name : {"empty", "notAFunction"}) {
        lua_getglobal(L, name);
        // The pointer stays good after the pop because the script's global still refers to the
        // handler.
        LuaEventHandler* handler = tern::lua::toObject<LuaEventHandler>(L, lua_gettop(L));
        lua_pop(L, 1);
        ASSERT_NE(handler, nullptr);
        // Zero is the mark for no function. The events below must then do nothing, and the
        // questions give the same defaults as after a script error.
        EXPECT_EQ(handler->getHandler(), 0);
        handler->keyBackClicked();
        handler->action(table);
        handler->scrollViewDidScroll(table);
        EXPECT_EQ(handler->numberOfCellsInTableView(table), 0);
        EXPECT_EQ(handler->tableCellSizeForIndex(table, 0), tern::Size());
        EXPECT_EQ(handler->tableCellAtIndex(table, 0), nullptr);
    }
    EXPECT_TRUE(calls().empty());
}

TEST_F(LuaEventHandlerTest, HandleReplacesTheFunctionAndUnhandleAndDestructionDropIt) {
    run("function first() calls[#calls + 1] = 'first' end\n"
        "function second() calls[#calls + 1] = 'second' end");
    // The numbers are kept by the test so that it can ask later whether each reference still leads
    // to a function.
    int first = referenceGlobal("first");
    int second = referenceGlobal("second");
    int top = lua_gettop(L);
    Retained<LuaEventHandler> handler = LuaEventHandler::create();
    handler->handle(first, true, 3, true);
    EXPECT_EQ(lua_gettop(L), top) << "handle leaves the caller's stack alone";
    // Giving a new function drops the old reference. The global `first` still exists, so the check
    // below is about the reference and not the function.
    handler->handle(second, false, 0, false);
    EXPECT_FALSE(tern::lua::pushFunctionByReference(L, first)) << "the replaced function is gone";
    handler->keyBackClicked();
    EXPECT_EQ(calls(), (std::vector<std::string>{"second"}));

    handler->unhandle();
    EXPECT_EQ(handler->getHandler(), 0);
    EXPECT_FALSE(tern::lua::pushFunctionByReference(L, second));
    handler->keyBackClicked();
    EXPECT_TRUE(calls().empty());

    // The first reference is gone, so the same global function needs a new one.
    int third = referenceGlobal("first");
    handler->handle(third, false, 0, false);
    handler = nullptr;
    // The line above gives up the test's hold on the handler; a turn of the main loop comes before
    // the check so that the object is gone by then.
    tern::Director::shared()->mainLoop(0);
    EXPECT_FALSE(tern::lua::pushFunctionByReference(L, third)) << "destruction drops it";
}

TEST_F(LuaEventHandlerTest, HandleWithoutAReferenceRaisesTheObsoleteLockError) {
    // Static because lua_cpcall takes a plain C function, and a lambda that captures nothing can
    // still reach a static variable.
    static Retained<LuaEventHandler> handler;
    handler = LuaEventHandler::create();
    // The protected call turns the raised Lua error into a non-zero status and leaves the message
    // on the stack, where it is read before the pop.
    ASSERT_NE(
        lua_cpcall(
            L, [](lua_State*) -> int { return handler->handle(0, false, 0, false), 0; }, nullptr),
        0);
    EXPECT_STREQ(lua_tostring(L, -1), "unlocked references are obsolete");
    lua_pop(L, 1);
    // A static would outlive the fixture's Lua state, so the handler is let go while that state
    // still exists.
    handler = nullptr;
}

TEST_F(LuaEventHandlerTest, TheApplicationHandlerIsOneObjectThatTakesEachNewFunction) {
    // The test starts from a process without an application handler; the two script calls below
    // create it and then reuse it.
    EXPECT_EQ(LuaEventHandler::appHandler(), nullptr);
    run("app = LuaEventHandler:createAppHandler(function(e) calls[#calls + 1] = 'a' .. e end)\n"
        "again = LuaEventHandler:createAppHandler(function(e) calls[#calls + 1] = 'b' .. e end)\n"
        "assert(tolua.type(app) == 'LuaEventHandler')\n"
        "assert(kLuaEventKeyBack == 0 and kLuaEventKeyMenu == 1 and"
        " kLuaEventAppEnterBackground == 2 and kLuaEventAppEnterForeground == 3)");
    LuaEventHandler* app = LuaEventHandler::appHandler();
    ASSERT_NE(app, nullptr);
    lua_getglobal(L, "again");
    // The second call gives back the same object, now with the second function.
    EXPECT_EQ(tern::lua::toObject<LuaEventHandler>(L, lua_gettop(L)), app);
    lua_pop(L, 1);
    app->applicationStateChange(kLuaEventAppEnterBackground);
    // The background event is 2 and the second function puts 'b' in front, giving "b2". An 'a2'
    // would mean that the first function was still attached.
    EXPECT_EQ(calls(), (std::vector<std::string>{"b2"}));

    // Unlike create, this function refuses a value that is not a function. The name in its error
    // includes the class.
    EXPECT_NE(errorOf("LuaEventHandler:createAppHandler(7)")
                  .find("error in function 'LuaEventHandler.createAppHandler'.\n"
                        "     argument #2 is 'number'; 'LUA_FUNCTION' expected."),
              std::string::npos)
        << errorOf("LuaEventHandler:createAppHandler(7)");
}

}  // namespace
