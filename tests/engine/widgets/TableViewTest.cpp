/*
 * A TableView of ten 40-point cells in a 100-point view is reloaded, scrolled, tapped and zoomed,
 * and the order in which it questions its data source and informs its delegate is checked. Lister
 * plays both parts and writes nearly everything into one log, so a test clears the log after the
 * fixture's reload and compares what follows. HandingOver extends it to replace itself in the
 * middle of a call. Lifetimes matter throughout: the table holds references to both roles, and a
 * replaced handler goes when the autorelease pool is drained.
 */
#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/widgets/TableView.h"
#include "engine/widgets/TableViewCell.h"
#include "tests/engine/layout/LayoutTestSupport.h"

namespace tern {
namespace {

using namespace layouttest;

// Ten cells of 40 points; every question and event is written down in order.
class Lister : public Object, public TableViewDataSource, public TableViewDelegate {
  public:
    Size tableCellSizeForIndex(TableView* table, int idx) override {
        log.push_back("size " + std::to_string(idx));
        return Size(100, 40);
    }
    TableViewCell* tableCellAtIndex(TableView* table, int idx) override {
        // Dequeued before logging, so the entry can say whether the table had a recycled cell to
        // offer. A cell is created only when it had none.
        TableViewCell* cell = table->dequeueCell();
        log.push_back("cell " + std::to_string(idx) + (cell ? " reused" : " new"));
        if (!cell) {
            cell = TableViewCell::create();
            cell->setContentSize(Size(100, 40));
            // Kept to compare identities later: a reused cell must be one of these.
            made.push_back(cell);
        }
        return cell;
    }
    int numberOfCellsInTableView(TableView* table) override {
        log.push_back("count");
        return 10;
    }
    void tableCellTouched(TableView* table, TableViewCell* cell, Touch* touch) override {
        log.push_back("touched " + std::to_string(cell->idx()));
    }
    void tableCellTouchBegan(TableView* table, TableViewCell* cell, Touch* touch) override {
        log.push_back("began " + std::to_string(cell->idx()));
    }
    void tableCellTouchEnded(TableView* table, TableViewCell* cell, Touch* touch) override {
        log.push_back("ended " + std::to_string(cell->idx()));
    }
    void tableCellHighlight(TableView* table, TableViewCell* cell) override {
        log.push_back("highlight " + std::to_string(cell->idx()));
    }
    void tableCellUnhighlight(TableView* table, TableViewCell* cell) override {
        log.push_back("unhighlight " + std::to_string(cell->idx()));
    }
    void tableCellWillRecycle(TableView* table, TableViewCell* cell) override {
        log.push_back("recycle " + std::to_string(cell->idx()));
    }
    // Counted apart from the log, so the exact lists the tests expect do not depend on how many
    // scroll steps a drag makes.
    void scrollViewDidScroll(ScrollView* view) override { ++scrolls; }
    void scrollViewDidZoom(ScrollView* view) override { ++zooms; }

    std::vector<std::string> log;
    std::vector<TableViewCell*> made;
    int scrolls = 0;
    int zooms = 0;
};

class TableViewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        useFixtures();
        lister = Retained<Lister>::adopt(new Lister());
        table = TableView::create(lister, Size(100, 100));
        table->setDelegate(lister);
        table->setPosition(Point(0, 0));
        runOnStage(table);
        // Cells appear only with this first reload, and its questions are the log that the reload
        // test reads.
        table->reloadData();
    }

    std::vector<int> shownIndexes() const {
        std::vector<int> shown;
        for (int i = 0; i < 10; ++i) {
            // `cellAtIndex` gives null for an index that has no cell in use, so this lists the
            // cells in sight.
            if (table->cellAtIndex(i)) shown.push_back(i);
        }
        return shown;
    }

    Retained<Lister> lister;
    Retained<TableView> table;
};

TEST_F(TableViewTest, ReloadAsksForTheCountEverySizeAndTheCellsInSight) {
    std::vector<std::string> expected{"count"};
    for (int i = 0; i < 10; ++i) expected.push_back("size " + std::to_string(i));
    // The view covers 100 points from the top: cells 0 and 1 take 80 of them and cell 2 shows in
    // part, so three cells are asked for.
    for (int i = 0; i < 3; ++i) expected.push_back("cell " + std::to_string(i) + " new");
    EXPECT_EQ(lister->log, expected);
    // Ten cells of 40 points make 400. With y pointing up, showing the top needs an offset of 100
    // - 400 = -300, and the first cell's lower edge is at 400 - 40 = 360.
    EXPECT_EQ(table->container()->contentSize(), Size(100, 400));
    // The first cell sits at the top of the view.
    EXPECT_EQ(table->contentOffset(), Point(0, -300));
    EXPECT_EQ(table->cellAtIndex(0)->position(), Point(0, 360));
    EXPECT_EQ(shownIndexes(), (std::vector<int>{0, 1, 2}));
}

TEST_F(TableViewTest, ScrollingRecyclesCellsOutOfSightAndReusesThemThroughDequeue) {
    lister->log.clear();
    Finger finger(Point(50, 20));
    finger.moveTo(Point(50, 30));   // past the drag threshold: the drag starts here
    finger.moveTo(Point(50, 110));  // 80 points up: cells 2 to 4 are in sight
    finger.lift();
    // The offset goes from -300 to -220, so the view shows the stretch from 80 to 180 points below
    // the top. Cell 2 starts at 80 and cell 4 at 160.
    EXPECT_EQ(shownIndexes(), (std::vector<int>{2, 3, 4}));
    // Still the three from the first reload: scrolling made no new cell.
    EXPECT_EQ(lister->made.size(), 3u);
    EXPECT_GT(lister->scrolls, 0);
    // The cells that left sight are recycled before new indexes are asked for, so the new
    // indexes get the recycled cells back through dequeue.
    std::vector<std::string> cellEvents;
    for (const std::string& entry : lister->log) {
        // Touch entries are left out, since this test is about the traffic in cells. Cell 2 stays
        // in sight and so is neither recycled nor asked for again.
        if (entry.rfind("began", 0) != 0 && entry.rfind("highlight", 0) != 0 &&
            entry.rfind("unhighlight", 0) != 0 && entry.rfind("ended", 0) != 0)
            cellEvents.push_back(entry);
    }
    EXPECT_EQ(cellEvents, (std::vector<std::string>{"recycle 0", "recycle 1", "cell 3 reused",
                                                    "cell 4 reused"}));
    // Two cells were recycled and both were taken back, so none is left waiting.
    EXPECT_EQ(table->cellsFree(), 0u);
    // The cells in use are the ones made, reused: no cell is made twice for one index.
    for (int idx : {2, 3, 4}) {
        TableViewCell* cell = table->cellAtIndex(idx);
        EXPECT_EQ(cell->parent(), table->container());
        EXPECT_NE(std::find(lister->made.begin(), lister->made.end(), cell), lister->made.end());
    }
}

TEST_F(TableViewTest, ATapOnACellHighlightsItAndReportsTheTouch) {
    lister->log.clear();
    tap(Point(50, 70));  // 30 points below the top: the first cell
    // The highlight goes before the tap is reported, and the end of the touch comes last.
    EXPECT_EQ(lister->log, (std::vector<std::string>{"began 0", "highlight 0", "unhighlight 0",
                                                     "touched 0", "ended 0"}));
}

TEST_F(TableViewTest, ADragIsNoTapButStillEndsTheCellTouch) {
    lister->log.clear();
    Finger finger(Point(50, 30));  // 70 points below the top: the second cell
    // A move of 15 points turns the touch into a drag. The highlight is taken back and no
    // "touched" follows, but "ended" still pairs with "began".
    finger.moveTo(Point(50, 45));
    finger.lift();
    std::vector<std::string> touchEvents;
    for (const std::string& entry : lister->log) {
        if (entry.rfind("cell", 0) != 0 && entry.rfind("recycle", 0) != 0)
            touchEvents.push_back(entry);
    }
    EXPECT_EQ(touchEvents,
              (std::vector<std::string>{"began 1", "highlight 1", "unhighlight 1", "ended 1"}));
}

TEST(TableViewBeforeReload, ATouchBeforeTheFirstReloadFindsNoCell) {
    useFixtures();
    // Both directions are tried, because finding the cell under a touch depends on the axis.
    for (auto direction : {ScrollView::Direction::Horizontal, ScrollView::Direction::Vertical}) {
        auto lister = Retained<Lister>::adopt(new Lister());
        TableView* table = TableView::create(lister, Size(100, 100));
        table->setDirection(direction);
        table->setDelegate(lister);
        runOnStage(table);
        tap(Point(50, 50));
        // Even the count must not have been asked for: a touch alone does not load the table.
        EXPECT_TRUE(lister->log.empty());
        EXPECT_EQ(table->cellAtIndex(0), nullptr);
    }
}

TEST_F(TableViewTest, ZoomingTellsTheDelegate) {
    table->setMaxZoomScale(2);
    table->setZoomScale(1.5f);
    EXPECT_EQ(lister->zooms, 1);
    EXPECT_FLOAT_EQ(table->zoomScale(), 1.5f);
    // Above the maximum of 2 set earlier, so the scale is clamped to it.
    table->setZoomScale(3);
    EXPECT_FLOAT_EQ(table->zoomScale(), 2);
}

TEST_F(TableViewTest, TheTableKeepsItsDataSourceAlive) {
    Lister* source = lister;
    // Gives up the fixture's own reference. The plain pointer `source` stays valid only through
    // the two that the table holds.
    lister = nullptr;
    EXPECT_EQ(source->referenceCount(), 2u);  // data source and delegate
    table->reloadData();
    EXPECT_EQ(table->cellsInUse(), 3u);
}

// A handler that hands the table to its successor from inside its own event, as a script does
// when it replaces its handler; it goes on using itself afterwards.
class HandingOver : public Lister {
  public:
    // The flag belongs to the test and not to the handler, so it can still be read after the
    // handler has been destroyed.
    explicit HandingOver(bool* destroyed) : destroyed_(destroyed) {}
    ~HandingOver() override { *destroyed_ = true; }

    void tableCellTouched(TableView* table, TableViewCell* cell, Touch* touch) override {
        // Copied to a local first: if the next call destroyed this object, reading the member
        // afterwards would touch freed memory.
        bool* destroyed = destroyed_;
        table->setDelegate(successor);
        aliveAfterHandOver = !*destroyed;
        // Writes to the handler's own member after the table has let it go, which is the use that
        // its lifetime has to cover.
        log.push_back("handed over");
    }
    int numberOfCellsInTableView(TableView* table) override {
        bool* destroyed = destroyed_;
        table->setDataSource(successor);
        aliveAfterHandOver = !*destroyed;
        log.push_back("handed over");
        return 10;
    }

    Lister* successor = nullptr;
    // Static, so the result can be read without going through the handler.
    static bool aliveAfterHandOver;

  private:
    bool* destroyed_;
};
bool HandingOver::aliveAfterHandOver = false;

TEST_F(TableViewTest, AHandlerThatReplacesItselfDuringItsOwnCallLivesUntilTheFrameEnds) {
    struct Case {
        const char* name;
        void (*handOver)(TableView* table, HandingOver* handler);
        void (*install)(TableView* table, HandingOver* handler);
    };
    // Each case pairs the role the handler is installed in with the action that makes the table
    // call it in that role. The lambdas capture nothing and so convert to plain function pointers.
    const Case cases[] = {
        {"delegate, on a tap", [](TableView*, HandingOver*) { tap(Point(50, 70)); },
         [](TableView* t, HandingOver* h) { t->setDelegate(h); }},
        {"data source, on a reload", [](TableView* t, HandingOver*) { t->reloadData(); },
         [](TableView* t, HandingOver* h) { t->setDataSource(h); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears references left over from earlier steps, so the drain below deals with this
        // case's handler.
        AutoreleasePool::current().drain();
        bool destroyed = false;
        auto* handler = new HandingOver(&destroyed);
        handler->successor = lister;
        c.install(table, handler);
        handler->release();  // the table is its only holder now
        // Reset for each case, or a true from the first would hide a failure in the second.
        HandingOver::aliveAfterHandOver = false;

        c.handOver(table, handler);
        EXPECT_TRUE(HandingOver::aliveAfterHandOver);
        // The call has returned and the table holds its successor, yet the handler is still alive.
        // The drain that follows releases the last reference.
        EXPECT_FALSE(destroyed);
        AutoreleasePool::current().drain();
        EXPECT_TRUE(destroyed);  // and nothing keeps it beyond the frame
    }
}

}  // namespace
}  // namespace tern
