// A window (the view size) onto a larger container that the player drags. Children added to the
// scroll view go into the container; the content offset is the container's position. Dragging
// past the edges is allowed while bouncing is on, and the container settles back inside when the
// finger lifts.
#pragma once

#include "engine/scene/Layer.h"

namespace tern {

class ScrollView;

class ScrollViewDelegate {
  public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView* view) {}
    virtual void scrollViewDidZoom(ScrollView* view) {}
};

class ScrollView : public Layer {
  public:
    enum class Direction { Horizontal, Vertical, Both };
    // How far a finger travels before a touch becomes a drag.
    static constexpr float kDragThreshold = 7;

    static ScrollView* create();  // autoreleased, 200 x 200
    static ScrollView* create(const Size& viewSize, Node* container = nullptr);

    ScrollView();
    bool init() override;
    bool initWithViewSize(const Size& viewSize, Node* container);

    const Size& viewSize() const { return viewSize_; }
    void setViewSize(const Size& size);
    Node* container() const { return container_; }
    // Replaces the container (a new empty node when null).
    void setContainer(Node* container);

    Direction direction() const { return direction_; }
    void setDirection(Direction direction) { direction_ = direction; }
    bool bounces() const { return bounces_; }
    void setBounces(bool bounces) { bounces_ = bounces; }
    bool clipsToBounds() const { return clipsToBounds_; }
    void setClipsToBounds(bool clips) { clipsToBounds_ = clips; }

    // The container's position. Without bouncing the offset is kept within its range.
    Point contentOffset() const;
    void setContentOffset(const Point& offset);
    Point minContainerOffset() const;
    Point maxContainerOffset() const;

    float zoomScale() const;
    // Scales the container around the view's centre, within the zoom range.
    void setZoomScale(float scale);
    void setMinZoomScale(float scale) { minZoom_ = scale; }
    void setMaxZoomScale(float scale) { maxZoom_ = scale; }

    bool isDragging() const { return dragging_; }
    bool isTouchMoved() const { return touchMoved_; }

    // Not owned; must outlive the view or be removed.
    ScrollViewDelegate* delegate() const { return delegate_; }
    void setDelegate(ScrollViewDelegate* delegate) { delegate_ = delegate; }

    // The container's size.
    void setContentSize(const Size& size) override;
    // While clipping, nothing of the container shows outside the view's rectangle.
    void visit() override;
    void addChild(Node* child) override;
    void addChild(Node* child, int zOrder) override;
    void addChild(Node* child, int zOrder, int tag) override;

    void registerWithTouchDispatcher() override;
    bool touchBegan(Touch* touch) override;
    void touchMoved(Touch* touch) override;
    void touchEnded(Touch* touch) override;
    void touchCancelled(Touch* touch) override;

  protected:
    // After every change of the offset or the zoom; the default tells the delegate.
    virtual void didScroll();
    virtual void didZoom();
    // Moves the container back inside its range.
    void relocateContainer();
    bool isTouchInView(const Touch* touch) const;

  private:
    Point clamped(const Point& offset) const;

    Size viewSize_{200, 200};
    Node* container_ = nullptr;  // a child
    Direction direction_ = Direction::Both;
    bool bounces_ = true;
    bool clipsToBounds_ = true;
    float minZoom_ = 1;
    float maxZoom_ = 1;
    bool tracking_ = false;
    bool dragging_ = false;
    bool touchMoved_ = false;
    ScrollViewDelegate* delegate_ = nullptr;
};

}  // namespace tern
