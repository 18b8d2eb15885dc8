/*
 * Shows a row of equal-sized pages and slides the whole layer to bring one into view. A touch runs
 * through touchBegan, touchMoved and touchEnded, which picks a page for moveToPage; the end of
 * that animated move tells the delegate and settles the page numbers. In cycle mode an extra empty
 * layer follows the real pages, and the first page is moved into its slot once the view passes the
 * last one. moveToPage changes currentPage_ at its start and leaves previousPage_ for the end,
 * where the two are compared.
 */
#include "ui/ScrollLayer.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/base/Array.h"
#include "engine/graphics/DrawingPrimitives.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/CallFunc.h"
#include "engine/scene/Composition.h"
#include "engine/scene/Director.h"
#include "engine/scene/Motion.h"
#include "ui/MyScrollLayerDelegate.h"
#include "ui/UiTexts.h"

using tern::Node;
using tern::Point;

namespace {

// Before the engine's menus (-128), without keeping the touch from them.
constexpr int kTouchPriority = -129;
constexpr float kMoveDuration = 0.3f;
constexpr float kDotSpacing = 16;
constexpr float kDotRadius = 5;
constexpr unsigned kDotSegments = 100;
constexpr float kDotPointSize = 6;

float windowWidth() {
    return tern::Director::shared()->winSize().width;
}

}  // namespace

ScrollLayer* ScrollLayer::create(tern::Array* layers, float widthOffset, bool cycle) {
    return create(layers, 0, 0, widthOffset, cycle);
}

ScrollLayer* ScrollLayer::create(tern::Array* layers, float width, float height, float widthOffset,
                                 bool cycle) {
    auto* layer = new ScrollLayer();
    if (!layer->init(layers, width, height, widthOffset, cycle)) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

ScrollLayer::ScrollLayer() {
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(false);
}

ScrollLayer::~ScrollLayer() = default;

bool ScrollLayer::init(tern::Array* layers, float width, float height, float widthOffset,
                       bool cycle) {
    if (!Layer::init()) return false;
    setTouchEnabled(true);
    minimumTouchLengthToSlide_ = contentSize().width;
    minimumTouchLengthToChangePage_ = 30;
    marginOffset_ = windowWidth();
    currentPage_ = 0;
    // Taken before the page size is set below and in the parent's space, so the touch area is the
    // layer's initial box and does not travel with the scrolling.
    touchRect_ = boundingBox();
    pageWidthOffset_ = widthOffset;

    pages_ = tern::Retained<tern::Array>::adopt(new tern::Array());
    if (layers) {
        for (tern::Object* element : *layers) {
            auto* page = dynamic_cast<Node*>(element);
            if (!page) break;
            pages_->add(page);
            // Holds until the size has an area, so the first page with one gives both sides; a
            // width passed with height 0 is replaced too.
            if (width * height == 0) {
                width = page->contentSize().width;
                height = page->contentSize().height;
            }
        }
    }
    setContentSize(tern::Size(width, height), false);
    setIsCycle(cycle, false);
    showPagesIndicator_ = true;
    normalColour_ = {150, 150, 150, 255};
    selectedColour_ = {255, 255, 255, 255};
    updatePages();
    return true;
}

void ScrollLayer::setContentSize(const tern::Size& size, bool update) {
    Node::setContentSize(size);
    indicatorPosition_ = Point(size.width * 0.5f, std::ceil(size.height / 10));
    if (update) updatePages();
}

void ScrollLayer::setIsCycle(bool cycle, bool viaAddPage) {
    if (cycle == cycle_) return;
    if (!cycle) {
        // Cleared first so that removePage counts the remaining pages as real ones. The extra
        // layer is the last element because addPage inserts before it.
        cycle_ = false;
        removePage(pageCount() - 1);
        return;
    }
    tern::Layer* extra = tern::Layer::create();
    if (viaAddPage) {
        // cycle_ is still false here, so addPage's limit is the full page count and INT_MAX puts
        // the extra layer at the very end.
        addPage(extra, INT_MAX);
    } else {
        pages_->add(extra);
    }
    cycle_ = true;
}

float ScrollLayer::pageStep() const {
    // The distance between neighbouring pages: width 320 with offset 40 gives 280, so neighbours
    // overlap by 40.
    return contentSize().width - pageWidthOffset_;
}

int ScrollLayer::pageCount() const {
    return pages_ ? static_cast<int>(pages_->count()) : 0;
}

int ScrollLayer::totalScreens() const {
    return std::max(0, pageCount() - (cycle_ ? 1 : 0));
}

int ScrollLayer::clampedPage(int page) const {
    // The inner max keeps the upper bound from falling below 0 when there are no pages, where
    // std::clamp would be undefined.
    return std::clamp(page, 0, std::max(0, totalScreens() - 1));
}

int ScrollLayer::realPage(int slot) const {
    // With three screens, slot 3 shows the first page again and maps to 0; slots 0 to 2 stay as
    // they are.
    return cycle_ && slot >= totalScreens() ? 0 : slot;
}

void ScrollLayer::updatePages() {
    if (pageCount() == 0) return;
    float step = pageStep();
    int i = 0;
    for (tern::Object* element : *pages_) {
        auto* page = static_cast<Node*>(element);
        page->setAnchorPoint(Point(0, 0));
        page->setContentSize(contentSize());
        page->setPosition(static_cast<float>(i) * step, 0);
        if (!page->parent()) addChild(page);
        ++i;
    }
    placeFirstPage();
}

void ScrollLayer::placeFirstPage() {
    int total = totalScreens();
    if (!cycle_ || total == 0) return;
    auto* first = static_cast<Node*>(pages_->objectAt(0));
    if (first->parent() != this) return;
    // With three pages 100 apart, a position of -250 is past the last page's -200, so the first
    // page moves to x 300 and fills the extra slot; at -200 or above it returns to 0.
    bool beyondLast = position().x < positionForPageWithNumber(total - 1).x;
    first->setPosition(beyondLast ? static_cast<float>(total) * pageStep() : 0, 0);
}

void ScrollLayer::setPosition(const Point& position) {
    Node::setPosition(position);
    placeFirstPage();
}

void ScrollLayer::addPage(Node* page, int index) {
    if (!page) return;
    int last = totalScreens();
    if (index < 0 || index > last) index = last;
    pages_->insert(page, static_cast<size_t>(index));
    updatePages();
    moveToPage(currentPage_);
}

void ScrollLayer::removePage(Node* page) {
    if (!page || !pages_->contains(page)) return;
    // Keeps the page alive after pages_ lets go of it, since its parent is still read.
    tern::Retained<Node> removed(page);
    pages_->remove(page);
    if (page->parent() == this) removeChild(page, true);
    updatePages();
    // Keeping the old number lets moveToPageEnded report a change forced by the clamp: at page 2
    // of three, a removal makes page 1 current.
    previousPage_ = currentPage_;
    currentPage_ = clampedPage(currentPage_);
    moveToPage(currentPage_);
}

void ScrollLayer::removePage(int index) {
    if (index < 0 || index >= pageCount()) return;
    removePage(static_cast<Node*>(pages_->objectAt(static_cast<size_t>(index))));
}

// Gives the slot nearest to the layer's own position; the argument is not read. A half rounds
// down: 1.5 has the ceiling 2, and the gap of 0.5 takes it back to 1, while 1.6 stays 2. In cycle
// mode the extra slot can come back, so touchEnded and settle pass the result through realPage.
int ScrollLayer::pageNumberAtPosition(const Point&) const {
    int count = pageCount();
    float step = pageStep();
    if (count == 0 || step == 0) return std::clamp(currentPage_, 0, std::max(0, count - 1));
    float f = -position().x / step;
    // Far outside (or not a number): the clamp below gives the same page, without overflow.
    if (!(f > -1)) f = -1;
    f = std::min(f, static_cast<float>(count));
    int n = static_cast<int>(std::ceil(f));
    if (static_cast<float>(n) - f >= 0.5f) --n;
    return std::clamp(n, 0, count - 1);
}

Point ScrollLayer::positionForPageWithNumber(int page) const {
    return Point(-static_cast<float>(page) * pageStep(), 0);
}

bool ScrollLayer::isTouchInside(tern::Touch* touch) const {
    Point at = parent() ? parent()->convertToNodeSpace(touch->location()) : touch->location();
    return touchRect_.containsPoint(at);
}

void ScrollLayer::registerWithTouchDispatcher() {
    tern::Director::shared()->touchDispatcher()->addTargetedDelegate(this, kTouchPriority, false);
}

void ScrollLayer::onExit() {
    // A touch still held at exit would leave scrollTouch_ set, and touchBegan refuses new touches
    // while it is.
    if (scrollTouch_) touchCancelled(scrollTouch_);
    Layer::onExit();
}

bool ScrollLayer::touchBegan(tern::Touch* touch) {
    if (scrollTouch_ || !isTouchInside(touch)) return false;
    scrollTouch_ = touch;
    slideStartX_ = touch->location().x;
    state_ = State::Idle;
    return true;
}

void ScrollLayer::touchMoved(tern::Touch* touch) {
    if (touch != scrollTouch_) return;
    // A delegate call below may release the layer; this reference keeps it alive until the method
    // returns.
    tern::Retained<ScrollLayer> self(this);
    float x = touch->location().x;
    if (state_ == State::Idle && std::fabs(x - slideStartX_) >= minimumTouchLengthToSlide_) {
        state_ = State::Sliding;
        // Measuring from here avoids a jump by the distance travelled before sliding began.
        slideStartX_ = x;
        if (delegate_) delegate_->scrollLayerScrollingStarted(this);
    }
    if (state_ != State::Sliding || pageCount() == 0) return;

    float newX = -static_cast<float>(currentPage_) * pageStep() + (x - slideStartX_) * moveSpeed_;
    int p = pageNumberAtPosition(position());
    float d = newX - positionForPageWithNumber(p).x;
    // Beyond the first or the last slot the layer follows only a part of the finger's overshoot.
    bool beyondEnd = (p == 0 && d > 0) || (p == pageCount() - 1 && d < 0);
    float width = windowWidth();
    // Past an end, the layer keeps marginOffset_ / width of the overshoot: margin 80, width 320
    // and d 40 leave d at 30, so it stands 10 past the slot.
    d = beyondEnd && width > 0 ? d - marginOffset_ * d / width : 0;
    setPosition(newX - d, 0);
    if (delegate_) delegate_->scrollingLayer(this);
}

void ScrollLayer::touchEnded(tern::Touch* touch) {
    if (touch != scrollTouch_) return;
    scrollTouch_ = nullptr;
    float delta = touch->location().x - slideStartX_;
    int target = currentPage_;
    // A swipe can be long enough to change page yet too short to slide. The position then still
    // names the current page, so the direction picks the neighbour; only a leftward swipe wraps in
    // cycle mode.
    if (std::fabs(delta) >= minimumTouchLengthToChangePage_) {
        target = realPage(pageNumberAtPosition(position()));
        if (target == currentPage_) {
            if (delta < 0 && target < totalScreens() - 1) {
                ++target;
            } else if (delta < 0 && cycle_) {
                target = 0;
            } else if (delta > 0 && target > 0) {
                --target;
            }
        }
    }
    moveToPage(target);
}

void ScrollLayer::touchCancelled(tern::Touch* touch) {
    if (touch != scrollTouch_) return;
    scrollTouch_ = nullptr;
    selectPage(currentPage_);
}

void ScrollLayer::moveToPage(int page) {
    int total = totalScreens();
    if (total == 0) return;
    page = clampedPage(page);
    Point target = positionForPageWithNumber(page);
    // Going from the last page to the first aims at the extra slot, so the layer keeps moving
    // forwards: three pages 100 apart give x -300, not 0. A move from page 0 to 1 first returns to
    // slot 0, since the layer may still stand in or near the extra slot.
    if (cycle_ && total > 1) {
        if (currentPage_ == total - 1 && page == 0) {
            target = positionForPageWithNumber(total);
        } else if (page == 1 && currentPage_ == 0) {
            setPosition(positionForPageWithNumber(0));
        }
    }
    runAction(tern::Sequence::create(tern::MoveTo::create(kMoveDuration, target),
                                     tern::CallFunc::create([this] { moveToPageEnded(); })));
    schedule(
        texts::ui::kMovingToPageKey, [this](float) { movingToPage(); }, 0);
    // Set before the move is over, so a new swipe or step counts from the target page.
    currentPage_ = page;
}

void ScrollLayer::selectPage(int page) {
    if (totalScreens() == 0) return;
    page = clampedPage(page);
    setPosition(positionForPageWithNumber(page));
    previousPage_ = currentPage_;
    currentPage_ = page;
}

void ScrollLayer::moveToNextPage(float) {
    int total = totalScreens();
    if (total == 0) return;
    moveToPage((currentPage_ + 1) % total);
}

void ScrollLayer::autoScroll(float interval) {
    schedule(
        texts::ui::kMoveToNextPageKey, [this](float dt) { moveToNextPage(dt); }, interval);
}

void ScrollLayer::settle() {
    int slot = pageNumberAtPosition(position());
    int page = realPage(slot);
    // The extra slot and slot 0 show the same page, so the jump is not seen, and later moves count
    // from slot 0.
    if (slot != page) setPosition(positionForPageWithNumber(page));
    currentPage_ = page;
    previousPage_ = page;
}

void ScrollLayer::moveToPageEnded() {
    tern::Retained<ScrollLayer> self(this);
    if (previousPage_ != currentPage_) {
        if (delegate_) delegate_->scrollLayerScrolledToPageNumber(this, currentPage_);
        // The first callback may replace or clear the delegate, so it is tested again.
        if (delegate_) delegate_->scrollLayerMoveEnded(this);
    }
    settle();
    unschedule(texts::ui::kMovingToPageKey);
}

// Reports and settles like moveToPageEnded, but sends no move-ended event and leaves the
// movingToPage schedule alone.
void ScrollLayer::toluaMoveToPageEnded() {
    tern::Retained<ScrollLayer> self(this);
    if (previousPage_ != currentPage_ && delegate_) {
        delegate_->scrollLayerScrolledToPageNumber(this, currentPage_);
    }
    settle();
}

void ScrollLayer::movingToPage() {
    if (delegate_) delegate_->scrollingLayer(this);
}

void ScrollLayer::setDelegate(Node* target) {
    setDelegate(std::make_unique<MyScrollLayerDelegate>(target));
}

void ScrollLayer::setDelegate(std::unique_ptr<ScrollLayerDelegate> delegate) {
    delegate_ = std::move(delegate);
}

void ScrollLayer::visit() {
    // The pages are drawn first, so the dots lie on top of them.
    Layer::visit();
    if (isVisible() && showPagesIndicator_) drawPagesIndicator();
}

// In the parent's space: the layer's own transform is no longer applied after its visit.
void ScrollLayer::drawPagesIndicator() {
    namespace draw = tern::draw;
    int n = totalScreens();
    if (n == 0) return;
    auto centre = [&](int i) {
        // Centres the row: three dots get the offsets -16, 0 and 16, two get -8 and 8.
        return Point(indicatorPosition_.x + (static_cast<float>(i) - (n - 1) * 0.5f) * kDotSpacing,
                     indicatorPosition_.y);
    };
    draw::setPointSize(kDotPointSize * tern::Director::shared()->contentScaleFactor());
    draw::setBlendFunc({draw::BlendFactor::SrcAlpha, draw::BlendFactor::OneMinusSrcAlpha});
    draw::setColour(normalColour_);
    for (int i = 0; i < n; ++i) draw::drawCircle(centre(i), kDotRadius, 0, kDotSegments, true);
    if (currentPage_ >= 0 && currentPage_ < n) {
        draw::setColour(selectedColour_);
        draw::drawCircle(centre(currentPage_), kDotRadius, 0, kDotSegments, true);
    }
    draw::setPointSize(1);
}
