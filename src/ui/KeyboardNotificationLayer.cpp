/*
 * Tells a tap from a drag by comparing where a touch begins and ends, then reports whether the tap
 * fell inside the tracked node's holder. Two moves slide the parent to a raised position and back
 * to parentHomePosition_, which therefore has to be set before either one runs.
 */
#include "ui/KeyboardNotificationLayer.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/input/Touch.h"
#include "engine/scene/Director.h"
#include "engine/scene/Motion.h"
#include "engine/widgets/TextInputNode.h"
#include "ui/UiTexts.h"

namespace {

constexpr float kParentMoveDuration = 0.35f;
constexpr int kTapTolerance = 5;
// What the log line subtracts from the window height.
constexpr float kLoggedKeyboardAllowance = 93;

// Whole points of travel, the fraction dropped.
int travel(float from, float to) {
    // Dropping the fraction widens the tap tolerance: 5.9 points give 5, still a tap, while 6.0
    // give 6, a drag.
    return static_cast<int>(std::fabs(to - from));
}

}  // namespace

KeyboardNotificationLayer::KeyboardNotificationLayer() {
    setSwallowsTouches(false);
    setTouchEnabled(true);
}

tern::Rect KeyboardNotificationLayer::trackRect(const tern::Node* node) {
    const tern::Node* holder = node->parent();
    return holder ? tern::Rect(tern::Point(), holder->contentSize()) : tern::Rect();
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
    // The touch is converted into the holder's space because trackRect starts at that node's
    // origin. With no holder the tap counts as outside.
    const tern::Node* holder = trackNode_->parent();
    onClickTrackNode(holder &&
                     trackRect(trackNode_).containsPoint(holder->convertTouchToNodeSpace(touch)));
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
    // Stops every action on the parent, also those started elsewhere, so that an up move and a
    // back move never pull against each other.
    screen->stopAllActions();
    // For a parent with a centred anchor this lines its top edge up with the window's: a window
    // height of 960 and a content height of 200 give y 860, and 860 + 100 = 960.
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
