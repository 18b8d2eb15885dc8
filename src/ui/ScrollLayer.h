// A horizontally paged container built by scripts: the pages lie side by side inside the layer, the
// layer moves under them. It follows the finger once it has travelled the slide threshold, flips
// one page on a swipe, snaps to a page in 0.3 s, draws a row of page dots and tells its delegate.
//
// Page numbers are clamped to the real pages; without pages, or with a page step of 0, the page
// arithmetic does nothing.
//
// Cycle mode. The page list ends with one extra, empty page, so the slot after the last real page
// exists; the first page is shown in that slot whenever the layer stands beyond the last real page,
// and at slot 0 otherwise (setPosition places it, so drags and moves look alike). A swipe to the
// left on the last page moves into the extra slot, so the first page comes in from the right; when
// the move ends the layer jumps to slot 0, which shows the same picture. The extra slot counts as
// page 0 wherever a page number comes out: the current page, the events and the dots only know real
// pages. The finger may drag into the extra slot freely; the elasticity holds before page 0 and
// beyond the extra slot. There is no extra slot before page 0: a swipe to the right there stays.
#pragma once

#include <memory>

#include "engine/base/Colour.h"
#include "engine/base/Geometry.h"
#include "engine/base/Retained.h"
#include "engine/scene/Layer.h"
#include "ui/ScrollLayerDelegate.h"

namespace tern {
class Array;
class Touch;
}  // namespace tern

class ScrollLayer : public tern::Layer {
  public:
    class MyScrollLayerDelegate;

    // Autoreleased, or null. A width or height of 0 takes the size of the first page with an area.
    static ScrollLayer* create(tern::Array* layers, float widthOffset, bool cycle);
    static ScrollLayer* create(tern::Array* layers, float width, float height, float widthOffset,
                               bool cycle);

    ScrollLayer();
    ~ScrollLayer() override;

    // The pages are the array's nodes up to its end or the first element that is not one.
    virtual bool init(tern::Array* layers, float width, float height, float widthOffset,
                      bool cycle);
    using tern::Layer::init;
    virtual void updatePages();
    // A negative index, or one beyond the real pages, appends.
    virtual void addPage(tern::Node* page, int index);
    virtual void removePage(tern::Node* page);
    virtual void removePage(int index);
    virtual void moveToPage(int page);
    // Jumps to the page without an event; the next move's end reports it.
    virtual void selectPage(int page);
    virtual void moveToNextPage(float dt);
    // Moves to the next page every `interval` seconds.
    virtual void autoScroll(float interval);
    virtual void moveToPageEnded();
    // The end of a move as the scripts ask for it: the page event only.
    virtual void toluaMoveToPageEnded();
    // The slot nearest to the layer's position (the extra slot of cycle mode included); the point
    // is not consulted.
    virtual int pageNumberAtPosition(const tern::Point& point) const;
    virtual tern::Point positionForPageWithNumber(int page) const;
    virtual bool isTouchInside(tern::Touch* touch) const;

    void visit() override;
    // At priority -129 without swallowing, whatever touch priority is set later.
    void registerWithTouchDispatcher() override;
    // A touch it tracks when it leaves the stage is treated as cancelled: its end never comes.
    void onExit() override;
    bool touchBegan(tern::Touch* touch) override;
    void touchMoved(tern::Touch* touch) override;
    void touchEnded(tern::Touch* touch) override;
    void touchCancelled(tern::Touch* touch) override;
    using tern::Node::setPosition;
    void setPosition(const tern::Point& position) override;

    // Recomputes the indicator position; lays the pages out again when `update` is set.
    void setContentSize(const tern::Size& size, bool update);
    using tern::Node::setContentSize;

    // Real pages: the extra page of cycle mode is not counted.
    int totalScreens() const;
    // The page shown or being moved to; always a real page.
    int getCurrentSceen() const { return currentPage_; }
    float pagesWidthOffset() const { return pageWidthOffset_; }
    tern::Array* getPages() const { return pages_.get(); }
    bool isCycle() const { return cycle_; }

    // Forwards the events to the scripts of `target` (not retained).
    void setDelegate(tern::Node* target);
    // Takes the delegate over; the one it replaces is freed.
    void setDelegate(std::unique_ptr<ScrollLayerDelegate> delegate);
    ScrollLayerDelegate* delegate() const { return delegate_.get(); }

    void setShowPagesIndicator(bool show) { showPagesIndicator_ = show; }
    void setMinimumTouchLengthToSlide(float length) { minimumTouchLengthToSlide_ = length; }
    void setMinimumTouchLengthToChangePage(float length) {
        minimumTouchLengthToChangePage_ = length;
    }
    void setTouchRect(const tern::Rect& rect) { touchRect_ = rect; }
    void setPagesIndicatorSelectedColor(const tern::Rgba& colour) { selectedColour_ = colour; }
    void setPagesIndicatorNormalColor(const tern::Rgba& colour) { normalColour_ = colour; }
    void setMarginOffset(int offset) { marginOffset_ = static_cast<float>(offset); }
    void setScrollLayerMoveSpeed(float speed) { moveSpeed_ = speed; }
    const tern::Point& pagesIndicatorPosition() const { return indicatorPosition_; }

  protected:
    // Reached only from init, before the first layout.
    void setIsCycle(bool cycle, bool viaAddPage);

  private:
    enum class State { Idle, Sliding };

    float pageStep() const;
    int pageCount() const;
    int clampedPage(int page) const;
    // The real page of a slot: the extra slot is page 0.
    int realPage(int slot) const;
    // After a move: the current page from the position, the extra slot jumping back to slot 0.
    void settle();
    void placeFirstPage();
    void movingToPage();
    void drawPagesIndicator();

    std::unique_ptr<ScrollLayerDelegate> delegate_;
    int currentPage_ = 0;
    int previousPage_ = 0;
    float slideStartX_ = 0;
    float minimumTouchLengthToSlide_ = 0;
    float minimumTouchLengthToChangePage_ = 30;
    bool showPagesIndicator_ = true;
    tern::Point indicatorPosition_;
    tern::Rgba selectedColour_{255, 255, 255, 255};
    tern::Rgba normalColour_{150, 150, 150, 255};
    State state_ = State::Idle;
    tern::Touch* scrollTouch_ = nullptr;
    tern::Retained<tern::Array> pages_;
    float pageWidthOffset_ = 0;
    float marginOffset_ = 0;
    bool cycle_ = false;
    float moveSpeed_ = 1;
    tern::Rect touchRect_;
};
