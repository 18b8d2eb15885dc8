// What widgets ask before they take a touch.
#pragma once

namespace tern {

class Node;
class Touch;

// The node and every ancestor are visible, and the node is in the running scene.
bool isShownOnScreen(const Node* node);
// The touch lies within the node's content rectangle (edges included), whatever the node's
// transform.
bool touchHits(const Node* node, const Touch* touch);

}  // namespace tern
