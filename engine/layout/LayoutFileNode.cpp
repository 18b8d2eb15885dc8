/*
 * Makes autoreleased nodes and swaps their single file root, detaching the old one only while it
 * is still a child.
 */
#include "engine/layout/LayoutFileNode.h"

namespace tern {

LayoutFileNode* LayoutFileNode::create() {
    auto* node = new LayoutFileNode();
    node->init();
    node->autorelease();
    return node;
}

void LayoutFileNode::setFileRoot(Node* root) {
    if (fileRoot_ && fileRoot_->parent() == this) removeChild(fileRoot_);
    fileRoot_ = root;
    if (root) addChild(root);
}

}  // namespace tern
