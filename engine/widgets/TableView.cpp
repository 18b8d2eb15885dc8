/*
 * Shows a list of cells with nodes only for the part in view. measure() turns the data source's
 * count and sizes into running offsets, which drive the cell positions, the visible range and the
 * touch lookup. showVisibleCells runs after a reload and on each scroll: cells out of range go
 * from used_ to freed_, and the data source fills the gaps and can take old cells back through
 * dequeueCell. The count and sizes are read only in reloadData, so changed data needs a reload.
 */
#include "engine/widgets/TableView.h"

#include <algorithm>

#include "engine/input/Touch.h"
#include "engine/widgets/TableViewCell.h"

namespace tern {

namespace {

// The holder being replaced may be the very data source or delegate whose answer or event asked
// for the change (a script handler replacing itself); it stays alive until the frame's pool drains
// rather than dying under its own call.
void replaceHolder(Retained<Object>& holder, Object* next) {
    if (Object* old = holder.get()) {
        old->retain();
        old->autorelease();
    }
    holder = next;
}

}  // namespace

TableView* TableView::create(TableViewDataSource* dataSource, const Size& viewSize) {
    auto* table = new TableView();
    if (!table->initTable(dataSource, viewSize)) {
        table->release();
        return nullptr;
    }
    table->autorelease();
    return table;
}

TableView::TableView() = default;

TableView::~TableView() = default;

bool TableView::initTable(TableViewDataSource* source, const Size& viewSize) {
    if (!initWithViewSize(viewSize, nullptr)) return false;
    setDirection(Direction::Vertical);
    setDataSource(source);
    return true;
}

void TableView::setDataSource(TableViewDataSource* source) {
    // Calls go through the raw pointer; the holder keeps the source alive only if it is also an
    // Object. Another kind of source has to outlive its use here.
    dataSource_ = source;
    replaceHolder(dataSourceHolder_, dynamic_cast<Object*>(source));
}

void TableView::setDelegate(TableViewDelegate* delegate) {
    tableDelegate_ = delegate;
    replaceHolder(delegateHolder_, dynamic_cast<Object*>(delegate));
    ScrollView::setDelegate(delegate);
}

void TableView::setVerticalFillOrder(FillOrder order) {
    if (order == fillOrder_) return;
    fillOrder_ = order;
    for (auto& cell : used_) place(cell, cell->idx());
}

void TableView::measure() {
    int count = dataSource_ ? std::max(0, dataSource_->numberOfCellsInTableView(this)) : 0;
    bool horizontal = direction() == Direction::Horizontal;
    // Heights 40, 60 and 50 give 0, 40, 100, 150: one entry more than there are cells. Negative
    // sizes count as 0, which keeps the list in order for the binary searches.
    offsets_.assign(1, 0);
    for (int i = 0; i < count; ++i) {
        Size size = dataSource_->tableCellSizeForIndex(this, i);
        offsets_.push_back(offsets_.back() + std::max(0.0f, horizontal ? size.width : size.height));
    }
    float total = offsets_.back();
    // A short list still fills the view, so a top-down list starts at the top.
    if (horizontal) {
        setContentSize(Size(std::max(total, viewSize().width), viewSize().height));
    } else {
        setContentSize(Size(viewSize().width, std::max(total, viewSize().height)));
    }
}

Point TableView::positionOf(int idx) const {
    if (direction() == Direction::Horizontal) return Point(offsets_[idx], 0);
    if (fillOrder_ == FillOrder::BottomUp) return Point(0, offsets_[idx]);
    // Cells are placed by their lower edge, so a top-down cell uses the offset of its far end: in
    // a content height of 200, cell 0 of height 40 sits at y 160.
    return Point(0, container()->contentSize().height - offsets_[idx + 1]);
}

int TableView::indexAtOffset(float offset) const {
    // With offsets 0, 40, 100, 150, an offset of 40 gives cell 1 and 39 gives cell 0. Below 0 the
    // result is -1 and from 150 on it is 3, so callers check the range.
    auto after = std::upper_bound(offsets_.begin(), offsets_.end(), offset);
    return static_cast<int>(after - offsets_.begin()) - 1;
}

void TableView::reloadData() {
    Retained<TableView> self(this);
    std::vector<Retained<TableViewCell>> shown = used_;
    for (auto& cell : shown) recycle(cell);
    measure();
    Point start;
    if (direction() != Direction::Horizontal && fillOrder_ == FillOrder::TopDown)
        start = Point(0, minContainerOffset().y);
    // Set directly, so this move does not go through didScroll; showVisibleCells is called by hand
    // instead.
    container()->setPosition(start);
    showVisibleCells();
}

void TableView::showVisibleCells() {
    // If the data source scrolls the table while it makes a cell, the nested call returns here
    // instead of filling the same range twice.
    if (updating_) return;
    updating_ = true;
    int count = static_cast<int>(offsets_.size()) - 1;
    Point offset = contentOffset();
    float scale = zoomScale() > 0 ? zoomScale() : 1;
    float start, end;
    if (direction() == Direction::Horizontal) {
        start = -offset.x / scale;
        end = start + viewSize().width / scale;
    } else {
        float low = -offset.y / scale;
        float high = low + viewSize().height / scale;
        if (fillOrder_ == FillOrder::BottomUp) {
            start = low;
            end = high;
        } else {
            float height = container()->contentSize().height;
            start = height - high;
            end = height - low;
        }
    }
    int first = std::max(0, indexAtOffset(start));
    // A cell that starts exactly at the end is left out: with offsets 0, 40, 100, 150 an end of
    // 100 gives last 1, an end of 101 gives 2.
    auto endAt = std::lower_bound(offsets_.begin(), offsets_.end(), end);
    int last = std::min(count - 1, static_cast<int>(endAt - offsets_.begin()) - 1);

    std::vector<Retained<TableViewCell>> shown = used_;
    // Done before new cells are asked for, so that dequeueCell can hand these out again. The loop
    // runs over a copy because recycle removes from used_.
    for (auto& cell : shown) {
        if (cell->idx() < first || cell->idx() > last) recycle(cell);
    }
    for (int idx = first; idx <= last && dataSource_; ++idx) {
        if (cellAtIndex(idx)) continue;
        Retained<TableViewCell> cell = dataSource_->tableCellAtIndex(this, idx);
        if (!cell) continue;
        // A data source may hand back a cell that is still waiting for reuse.
        freed_.erase(std::remove(freed_.begin(), freed_.end(), cell), freed_.end());
        place(cell, idx);
        used_.push_back(cell);
    }
    updating_ = false;
}

void TableView::place(TableViewCell* cell, int idx) {
    cell->setIdx(idx);
    cell->setAnchorPoint(Point());
    cell->setIgnoreAnchorPointForPosition(true);
    cell->setPosition(positionOf(idx));
    if (cell->parent() != container()) {
        Retained<TableViewCell> keep(cell);
        if (cell->parent()) cell->removeFromParent();
        container()->addChild(cell);
    }
}

void TableView::recycle(TableViewCell* cell) {
    Retained<TableViewCell> keep(cell);
    // The delegate is told first, before the cell is reset and taken out of the container.
    if (tableDelegate_) tableDelegate_->tableCellWillRecycle(this, cell);
    used_.erase(std::remove(used_.begin(), used_.end(), cell), used_.end());
    freed_.push_back(cell);
    cell->reset();
    if (cell->parent() == container()) container()->removeChild(cell);
}

TableViewCell* TableView::cellAtIndex(int idx) const {
    for (const auto& cell : used_) {
        if (cell->idx() == idx) return cell;
    }
    return nullptr;
}

TableViewCell* TableView::dequeueCell() {
    if (freed_.empty()) return nullptr;
    Retained<TableViewCell> cell = freed_.front();
    freed_.erase(freed_.begin());
    // The list's reference is gone and the local one ends with this method; the autorelease keeps
    // the returned pointer valid for the caller.
    cell->retain();
    cell->autorelease();
    return cell;
}

void TableView::updateCellAtIndex(int idx) {
    if (!dataSource_ || idx < 0 || idx >= static_cast<int>(offsets_.size()) - 1) return;
    // The old cell goes back first, so the data source can reuse it. The size measured earlier
    // stays in force.
    if (TableViewCell* old = cellAtIndex(idx)) recycle(old);
    Retained<TableViewCell> cell = dataSource_->tableCellAtIndex(this, idx);
    if (!cell) return;
    freed_.erase(std::remove(freed_.begin(), freed_.end(), cell), freed_.end());
    place(cell, idx);
    used_.push_back(cell);
}

void TableView::didScroll() {
    showVisibleCells();
    ScrollView::didScroll();
}

TableViewCell* TableView::cellForTouch(const Touch* touch) const {
    Point local = container()->convertTouchToNodeSpace(touch);
    float along;
    if (direction() == Direction::Horizontal) {
        along = local.x;
    } else if (fillOrder_ == FillOrder::BottomUp) {
        along = local.y;
    } else {
        along = container()->contentSize().height - local.y;
    }
    // A short list leaves blank space after its last cell; touches there find no cell.
    if (along < 0 || along >= offsets_.back()) return nullptr;
    return cellAtIndex(indexAtOffset(along));
}

bool TableView::touchBegan(Touch* touch) {
    if (!ScrollView::touchBegan(touch)) return false;
    touchedCell_ = cellForTouch(touch);
    if (touchedCell_ && tableDelegate_) {
        // Table and cell are held through the callbacks, which may drop either; the first call may
        // also clear the delegate, hence the second check.
        Retained<TableView> self(this);
        Retained<TableViewCell> cell = touchedCell_;
        tableDelegate_->tableCellTouchBegan(this, cell, touch);
        if (tableDelegate_) tableDelegate_->tableCellHighlight(this, cell);
    }
    return true;
}

void TableView::touchMoved(Touch* touch) {
    ScrollView::touchMoved(touch);
    if (touchedCell_ && isDragging() && !highlightGone_) {
        // Limits the unhighlight to once per touch and rules out a tap in touchEnded.
        highlightGone_ = true;
        if (tableDelegate_) tableDelegate_->tableCellUnhighlight(this, touchedCell_);
    }
}

void TableView::touchEnded(Touch* touch) {
    // Worked out before the base class lets the container settle, which could move another cell
    // under the finger.
    bool tapped = touchedCell_ && !highlightGone_ && cellForTouch(touch) == touchedCell_;
    ScrollView::touchEnded(touch);
    endCellTouch(touch, tapped);
}

void TableView::touchCancelled(Touch* touch) {
    ScrollView::touchCancelled(touch);
    endCellTouch(touch, false);
}

void TableView::endCellTouch(Touch* touch, bool tapped) {
    // The touch state is copied and cleared before the callbacks, so code they run finds no touch
    // pending.
    Retained<TableViewCell> cell = touchedCell_;
    bool highlighted = !highlightGone_;
    touchedCell_.reset();
    highlightGone_ = false;
    if (!cell || !tableDelegate_) return;
    Retained<TableView> self(this);
    if (highlighted) tableDelegate_->tableCellUnhighlight(this, cell);
    if (tapped && tableDelegate_) tableDelegate_->tableCellTouched(this, cell, touch);
    if (tableDelegate_) tableDelegate_->tableCellTouchEnded(this, cell, touch);
}

}  // namespace tern
