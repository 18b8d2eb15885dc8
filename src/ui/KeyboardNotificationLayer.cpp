#include "ui/KeyboardNotificationLayer.h"

#include <cmath>

#include "engine/actions/Motion.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/input/Touch.h"
#include "engine/widgets/TextInputNode.h"
#include "ui/WidgetTexts.h"

namespace {

constexpr float kParentMoveDuration = 0.35f;
constexpr int kTapTolerance = 5;
constexpr float kTrackRectDrop = 10;
// What the log line subtracts from the window height.
constexpr float kLoggedKeyboardAllowance = 93;

// Whole points of travel, the fraction dropped.
int travel(float from, float to) {
    return static_cast<int>(std::fabs(to - from));
}

}  // namespace

KeyboardNotificationLayer::KeyboardNotificationLayer() {
    setSwallowsTouches(false);
    setTouchEnabled(true);
}

tern::Rect KeyboardNotificationLayer::trackRect(const tern::Node* node) {
    tern::Size size = node->parent() ? node->parent()->contentSize() : tern::Size();
    const tern::Point& at = node->position();
    return tern::Rect(at.x - size.width / 2, at.y - size.height / 2 - kTrackRectDrop, size.width,
                      size.height);
}

bool KeyboardNotificationLayer::touchBegan(tern::Touch* touch) {
    touchBeginPoint_ = touch->location();
    return true;
}

void KeyboardNotificationLayer::touchEnded(tern::Touch* touch) {
    if (!trackNode_) return;
    const tern::Point& end = touch->location();
    if (travel(touchBeginPoint_.x, end.x) > kTapTolerance ||
        travel(touchBeginPoint_.y, end.y) > kTapTolerance) {
        return;
    }
    onClickTrackNode(trackRect(trackNode_).containsPoint(convertTouchToNodeSpaceAR(touch)));
}

void KeyboardNotificationLayer::keyboardWillShow(const tern::ImeKeyboardNotificationInfo&) {
    if (trackNode_ && trackNode_->isAttachedWithIme()) parentLayerUpMove();
}

void KeyboardNotificationLayer::keyboardWillHide(const tern::ImeKeyboardNotificationInfo&) {
    parentLayerBackMove();
}

void KeyboardNotificationLayer::parentLayerUpMove() {
    tern::Node* screen = parent();
    if (!screen || !animated_) return;
    float windowHeight = tern::Director::shared()->winSize().height;
    screen->stopAllActions();
    screen->runAction(tern::MoveTo::create(
        kParentMoveDuration,
        tern::Point(parentHomePosition_.x, windowHeight - screen->contentSize().height / 2)));
    tern::log(texts::ui::kParentUpMove, static_cast<int>(windowHeight - kLoggedKeyboardAllowance));
}

void KeyboardNotificationLayer::parentLayerBackMove() {
    tern::Node* screen = parent();
    if (!screen || !animated_) return;
    screen->stopAllActions();
    screen->runAction(tern::MoveTo::create(kParentMoveDuration, parentHomePosition_));
}
