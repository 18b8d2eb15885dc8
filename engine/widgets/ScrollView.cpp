/*
 * Moves one container node behind a fixed view rectangle. Dragging, settling and zooming change
 * the offset through setContentOffset, which clamps it when bouncing is off and calls didScroll
 * when the container really moves. Since setContentSize and addChild are overridden to act on the
 * container, code that means the view itself calls the Node versions. A touch passes through
 * touchBegan, touchMoved and touchEnded, with tracking_ set for as long as it is held.
 */
#include "engine/widgets/ScrollView.h"

#include <algorithm>

#include "engine/graphics/Renderer.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/widgets/TouchHit.h"

namespace tern {

ScrollView* ScrollView::create() {
    return create(Size(200, 200));
}

ScrollView* ScrollView::create(const Size& viewSize, Node* container) {
    auto* view = new ScrollView();
    if (!view->initWithViewSize(viewSize, container)) {
        view->release();
        return nullptr;
    }
    view->autorelease();
    return view;
}

ScrollView::ScrollView() = default;

bool ScrollView::init() {
    return initWithViewSize(Size(200, 200), nullptr);
}

bool ScrollView::initWithViewSize(const Size& viewSize, Node* container) {
    if (!Layer::init()) return false;
    // The container comes first, since addChild and setContentSize pass their work on to it.
    setContainer(container);
    setViewSize(viewSize);
    setTouchEnabled(true);
    return true;
}

void ScrollView::setViewSize(const Size& size) {
    viewSize_ = size;
    Node::setContentSize(size);
}

void ScrollView::setContainer(Node* container) {
    // Held across the removal, so that passing the current container again does not destroy it in
    // between.
    Retained<Node> next = container ? container : Node::create();
    if (container_) Node::removeChild(container_);
    container_ = next;
    container_->setIgnoreAnchorPointForPosition(true);
    container_->setAnchorPoint(Point());
    container_->setPosition(Point());
    Node::addChild(container_);
}

void ScrollView::setContentSize(const Size& size) {
    if (container_) container_->setContentSize(size);
}

void ScrollView::addChild(Node* child) {
    addChild(child, child->zOrder(), child->tag());
}

void ScrollView::addChild(Node* child, int zOrder) {
    addChild(child, zOrder, child->tag());
}

void ScrollView::addChild(Node* child, int zOrder, int tag) {
    // The container itself goes under the view; the other branch would add it to itself. This
    // relies on setContainer assigning container_ before it adds the node.
    if (child == container_) {
        Node::addChild(child, zOrder, tag);
    } else {
        container_->addChild(child, zOrder, tag);
    }
}

Point ScrollView::contentOffset() const {
    return container_->position();
}

Point ScrollView::minContainerOffset() const {
    const Size& size = container_->contentSize();
    // A view 200 wide over a container 500 wide at scale 1 gives -300; over one 150 wide it gives
    // 50, which clamped() lowers to 0.
    return Point(viewSize_.width - size.width * container_->scaleX(),
                 viewSize_.height - size.height * container_->scaleY());
}

Point ScrollView::maxContainerOffset() const {
    return Point(0, 0);
}

Point ScrollView::clamped(const Point& offset) const {
    Point low = minContainerOffset();
    Point high = maxContainerOffset();
    // A container smaller than the view rests at the high edge.
    return Point(std::max(std::min(offset.x, high.x), std::min(low.x, high.x)),
                 std::max(std::min(offset.y, high.y), std::min(low.y, high.y)));
}

void ScrollView::setContentOffset(const Point& offset) {
    Point next = bounces_ ? offset : clamped(offset);
    if (next == container_->position()) return;
    container_->setPosition(next);
    didScroll();
}

void ScrollView::relocateContainer() {
    // Clamps here because setContentOffset lets any offset through while bouncing is on.
    setContentOffset(clamped(contentOffset()));
}

float ScrollView::zoomScale() const {
    return container_->scaleX();
}

void ScrollView::setZoomScale(float scale) {
    // With the default range of 1 to 1 the zoom stays at 1 until a limit is changed.
    scale = std::max(minZoom_, std::min(maxZoom_, scale));
    if (scale == zoomScale()) return;
    // Keep the point under the view's centre where it is.
    Point centre(viewSize_.width / 2, viewSize_.height / 2);
    Point inContainer = container_->convertToNodeSpace(convertToWorldSpace(centre));
    container_->setScale(scale);
    Point moved = convertToNodeSpace(container_->convertToWorldSpace(inContainer));
    didZoom();
    // In a view 200 wide at offset 0, going from scale 1 to 2 moves the point at 100 to 200, so
    // the offset becomes -100.
    setContentOffset(contentOffset() + (centre - moved));
}

void ScrollView::didScroll() {
    if (delegate_) delegate_->scrollViewDidScroll(this);
}

void ScrollView::didZoom() {
    if (delegate_) delegate_->scrollViewDidZoom(this);
}

void ScrollView::registerWithTouchDispatcher() {
    Director::shared()->touchDispatcher()->addTargetedDelegate(this, touchPriority(), false);
}

bool ScrollView::isTouchInView(const Touch* touch) const {
    Point local = convertTouchToNodeSpace(touch);
    return Rect(Point(), viewSize_).containsPoint(local);
}

bool ScrollView::touchBegan(Touch* touch) {
    // While one touch is held, a second is refused.
    if (tracking_ || !isShownOnScreen(this) || !isTouchInView(touch)) return false;
    tracking_ = true;
    dragging_ = false;
    touchMoved_ = false;
    return true;
}

void ScrollView::touchMoved(Touch* touch) {
    if (!tracking_) return;
    touchMoved_ = true;
    if (!dragging_) {
        // Movement before the threshold is not made up: after steps of 5 and 4 in a straight line
        // the distance is 9, and the container moves by 4.
        if (touch->location().distanceTo(touch->startLocation()) < kDragThreshold) return;
        dragging_ = true;
    }
    Point delta = touch->delta();
    if (direction_ == Direction::Horizontal) delta.y = 0;
    if (direction_ == Direction::Vertical) delta.x = 0;
    setContentOffset(contentOffset() + delta);
}

void ScrollView::touchEnded(Touch* touch) {
    if (!tracking_) return;
    tracking_ = false;
    dragging_ = false;
    relocateContainer();
}

void ScrollView::touchCancelled(Touch* touch) {
    touchEnded(touch);
}

void ScrollView::visit() {
    if (!clipsToBounds_ || !isVisible()) {
        Node::visit();
        return;
    }
    // Node::visit has not run yet, so this node's own transform is combined with the current one
    // here to place the clip.
    const AffineTransform toWorld = nodeToParentTransform().then(render::currentTransform());
    render::pushClip(toWorld.apply(Rect(Point(), viewSize_)));
    Node::visit();
    render::popClip();
}

}  // namespace tern
