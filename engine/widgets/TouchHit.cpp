/*
 * Tests visibility up the parent chain, and touches in the node's own coordinates.
 */
#include "engine/widgets/TouchHit.h"

#include "engine/input/Touch.h"
#include "engine/scene/Node.h"

namespace tern {

bool isShownOnScreen(const Node* node) {
    // Null counts as not shown here, whereas touchHits needs a real node.
    if (!node || !node->isRunning()) return false;
    for (const Node* n = node; n; n = n->parent()) {
        if (!n->isVisible()) return false;
    }
    return true;
}

bool touchHits(const Node* node, const Touch* touch) {
    Point local = node->convertTouchToNodeSpace(touch);
    return Rect(Point(), node->contentSize()).containsPoint(local);
}

}  // namespace tern
