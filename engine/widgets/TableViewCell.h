// A row (or column) of a table view, reused through the table's dequeue.
#pragma once

#include "engine/scene/Node.h"

namespace tern {

class TableViewCell : public Node {
  public:
    static constexpr int kNoIndex = -1;

    static TableViewCell* create();  // autoreleased

    int idx() const { return idx_; }
    void setIdx(int idx) { idx_ = idx; }
    // Forgets the index (the cell is free for reuse).
    virtual void reset() { idx_ = kNoIndex; }

  private:
    int idx_ = kNoIndex;
};

}  // namespace tern
