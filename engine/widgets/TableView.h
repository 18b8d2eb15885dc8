// A scroll view that shows a list of cells from a data source, making only the cells in sight and
// reusing cells that scrolled out of it (dequeueCell). Taps on cells go to the delegate.
#pragma once

#include <vector>

#include "engine/base/Retained.h"
#include "engine/widgets/ScrollView.h"

namespace tern {

class TableView;
class TableViewCell;
class Touch;

class TableViewDataSource {
  public:
    virtual ~TableViewDataSource() = default;
    // The size of the cell at the index; the default is cellSizeForTable.
    virtual Size tableCellSizeForIndex(TableView* table, int idx) {
        return cellSizeForTable(table);
    }
    virtual Size cellSizeForTable(TableView* table) { return Size(); }
    // The cell to show at the index (from dequeueCell or new), or null for none.
    virtual TableViewCell* tableCellAtIndex(TableView* table, int idx) = 0;
    virtual int numberOfCellsInTableView(TableView* table) = 0;
};

class TableViewDelegate : public ScrollViewDelegate {
  public:
    // A tap on a cell; the touch form calls the other by default.
    virtual void tableCellTouched(TableView* table, TableViewCell* cell) {}
    virtual void tableCellTouched(TableView* table, TableViewCell* cell, Touch* touch) {
        tableCellTouched(table, cell);
    }
    // A touch that began on a cell, and its end (also when it became a drag or was cancelled).
    virtual void tableCellTouchBegan(TableView* table, TableViewCell* cell, Touch* touch) {}
    virtual void tableCellTouchEnded(TableView* table, TableViewCell* cell, Touch* touch) {}
    virtual void tableCellHighlight(TableView* table, TableViewCell* cell) {}
    virtual void tableCellUnhighlight(TableView* table, TableViewCell* cell) {}
    // The cell leaves sight and waits for reuse.
    virtual void tableCellWillRecycle(TableView* table, TableViewCell* cell) {}
};

class TableView : public ScrollView {
  public:
    enum class FillOrder { TopDown, BottomUp };

    // Autoreleased; null data source allowed (set one before reloadData).
    static TableView* create(TableViewDataSource* dataSource, const Size& viewSize);

    TableView();
    ~TableView() override;

    // Kept by the table (retained when it is an engine object), as the table is often the only
    // holder of a script-made handler. A replaced one is let go at the end of the frame, since it
    // may be the one asking for the change from inside its own call.
    TableViewDataSource* dataSource() const { return dataSource_; }
    void setDataSource(TableViewDataSource* source);
    TableViewDelegate* tableDelegate() const { return tableDelegate_; }
    // Also the scroll view's delegate; retained like the data source.
    void setDelegate(TableViewDelegate* delegate);

    FillOrder verticalFillOrder() const { return fillOrder_; }
    void setVerticalFillOrder(FillOrder order);

    // Asks the data source again for everything and shows the first cells.
    void reloadData();
    // The cell shown at the index, or null.
    TableViewCell* cellAtIndex(int idx) const;
    // A cell that left sight, for reuse (autoreleased), or null.
    TableViewCell* dequeueCell();
    void updateCellAtIndex(int idx);
    size_t cellsInUse() const { return used_.size(); }
    size_t cellsFree() const { return freed_.size(); }

    bool touchBegan(Touch* touch) override;
    void touchMoved(Touch* touch) override;
    void touchEnded(Touch* touch) override;
    void touchCancelled(Touch* touch) override;

  protected:
    void didScroll() override;

  private:
    bool initTable(TableViewDataSource* source, const Size& viewSize);
    void measure();
    void showVisibleCells();
    void recycle(TableViewCell* cell);
    void place(TableViewCell* cell, int idx);
    Point positionOf(int idx) const;
    int indexAtOffset(float offset) const;
    int cellIndexForTouch(const Touch* touch) const;
    TableViewCell* cellForTouch(const Touch* touch) const;
    void endCellTouch(Touch* touch, bool tapped);

    TableViewDataSource* dataSource_ = nullptr;
    Retained<Object> dataSourceHolder_;
    TableViewDelegate* tableDelegate_ = nullptr;
    Retained<Object> delegateHolder_;
    FillOrder fillOrder_ = FillOrder::TopDown;
    // Start of each cell along the scrolling axis, plus the end (so never empty).
    std::vector<float> offsets_{0.0f};
    std::vector<Retained<TableViewCell>> used_;
    std::vector<Retained<TableViewCell>> freed_;
    Retained<TableViewCell> touchedCell_;
    bool highlightGone_ = false;  // the touch on the cell became a drag
    bool updating_ = false;
};

}  // namespace tern
