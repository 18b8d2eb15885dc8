/*
 * Hands out cells that the autorelease pool releases unless a caller retains them.
 */
#include "engine/widgets/TableViewCell.h"

namespace tern {

TableViewCell* TableViewCell::create() {
    auto* cell = new TableViewCell();
    cell->init();
    cell->autorelease();
    return cell;
}

}  // namespace tern
