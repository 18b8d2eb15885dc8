/*
 * Fits a design resolution into the frame and converts between the two. A change of either size
 * reruns updateDesignResolution(), which derives the scales, the viewport and the effective design
 * size afresh; the visible area and touch conversion are computed from those. Until a design size
 * is set, the frame size stands in for it at scale 1.
 */
#include "engine/graphics/GLView.h"

#include <algorithm>
#include <cmath>

namespace tern {

GLView* GLView::shared() {
    static GLView* view = new GLView();  // lives until the process ends
    return view;
}

void GLView::setFrameSize(float width, float height) {
    frameSize_ = Size(width, height);
    updateDesignResolution();
}

void GLView::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    // A size that is not positive is ignored and the earlier design stays, which also keeps the
    // divisions below away from zero.
    if (width <= 0 || height <= 0) return;
    requestedDesign_ = Size(width, height);
    policy_ = policy;
    hasDesign_ = true;
    updateDesignResolution();
}

void GLView::updateDesignResolution() {
    designSize_ = hasDesign_ ? requestedDesign_ : frameSize_;
    scaleX_ = scaleY_ = 1;
    viewport_ = Rect(Point(), frameSize_);
    // Returning with both scales at 1 keeps convertToDesign() from dividing by zero while the
    // frame has no size.
    if (!hasDesign_ || frameSize_.width <= 0 || frameSize_.height <= 0) return;

    scaleX_ = frameSize_.width / designSize_.width;
    scaleY_ = frameSize_.height / designSize_.height;
    // For a 1920x1080 frame and a 960x640 design the scales are 2 and 1.6875. ShowAll takes 1.6875
    // and leaves bars of 150 at the sides; NoBorder takes 2 and cuts 100 off top and bottom;
    // FixedHeight takes 1.6875 and widens the design to 1138.
    switch (policy_) {
        case ResolutionPolicy::ExactFit:
            break;
        case ResolutionPolicy::NoBorder:
            scaleX_ = scaleY_ = std::max(scaleX_, scaleY_);
            break;
        case ResolutionPolicy::ShowAll:
            scaleX_ = scaleY_ = std::min(scaleX_, scaleY_);
            break;
        case ResolutionPolicy::FixedHeight:
            scaleX_ = scaleY_;
            designSize_.width = std::ceil(frameSize_.width / scaleX_);
            break;
        case ResolutionPolicy::FixedWidth:
            scaleY_ = scaleX_;
            designSize_.height = std::ceil(frameSize_.height / scaleY_);
            break;
    }
    Size shown(designSize_.width * scaleX_, designSize_.height * scaleY_);
    viewport_ = Rect((frameSize_.width - shown.width) / 2, (frameSize_.height - shown.height) / 2,
                     shown.width, shown.height);
}

Size GLView::visibleSize() const {
    if (hasDesign_ && policy_ == ResolutionPolicy::NoBorder)
        return Size(frameSize_.width / scaleX_, frameSize_.height / scaleY_);
    return designSize_;
}

Point GLView::visibleOrigin() const {
    if (hasDesign_ && policy_ == ResolutionPolicy::NoBorder) {
        Size visible = visibleSize();
        return Point((designSize_.width - visible.width) / 2,
                     (designSize_.height - visible.height) / 2);
    }
    return Point();
}

Point GLView::convertToDesign(const Point& screen) const {
    // Screen y runs down from the top and design y up from the bottom, so it is flipped before the
    // viewport's offset is removed.
    float fromBottom = frameSize_.height - screen.y;
    return Point((screen.x - viewport_.origin.x) / scaleX_,
                 (fromBottom - viewport_.origin.y) / scaleY_);
}

void GLView::setImeKeyboardState(bool open) {
    if (open == keyboardOpen_) return;
    // Stored before the hook runs, and the hook is called only on a real change.
    keyboardOpen_ = open;
    if (keyboardHook_) keyboardHook_(open);
}

}  // namespace tern
