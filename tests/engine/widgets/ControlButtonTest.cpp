/*
 * Touches and keyboard text are simulated here, and what a ControlButton and an EditBox report is
 * compared with expected lists. The fixture puts one button on the stage and appends the control
 * events it sends to a native action to `events`, so a test acts first and then reads that list.
 * Script-side calls go to a RecordingScriptEngine that a test creates before it registers a
 * handler; its `calls` and `removed` lists show which handlers ran and which references the button
 * let go. The EditBox test stands alone and sends its text through the shared ImeDispatcher.
 */
#include <gtest/gtest.h>

#include "engine/scene/TtfLabel.h"
#include "engine/widgets/ControlButton.h"
#include "engine/widgets/EditBox.h"
#include "tests/engine/layout/LayoutTestSupport.h"
#include "tests/engine/widgets/RecordingScriptEngine.h"

namespace tern {
namespace {

using namespace layouttest;
using namespace widgettest;

class ControlButtonTest : public ::testing::Test {
  protected:
    void SetUp() override {
        useFixtures();
        button = ControlButton::create("OK", "Helvetica", 12);
        ASSERT_TRUE(button);
        button->setPreferredSize(Size(80, 40));
        button->setPosition(Point(100, 100));  // 60..140 x 80..120
        // `listener` does nothing itself: its address is the key under which the action is stored,
        // and the same address takes the action off again later. Subscribing to all events makes
        // the recorded order complete.
        button->addTargetWithActionForControlEvents(
            &listener, [this](Object* sender, ControlEvent event) { events.push_back(event); },
            kControlEventAll);
        runOnStage(button);
    }

    Object listener;
    ControlButton* button = nullptr;
    std::vector<unsigned> events;
};

TEST_F(ControlButtonTest, TouchesBecomeTheControlEventsInOrder) {
    Finger finger(Point(100, 100));
    EXPECT_TRUE(button->isHighlighted());
    EXPECT_FLOAT_EQ(button->scale(), ControlButton::kZoomScale);
    finger.moveTo(Point(110, 100));
    // The button's right edge is at x 140, so the step from 110 to 200 is the exit. The next move
    // stays outside, and the one after it comes back in, which makes the final lift an inside one.
    finger.moveTo(Point(200, 100));
    EXPECT_FALSE(button->isHighlighted());
    finger.moveTo(Point(210, 100));
    finger.moveTo(Point(100, 100));
    finger.lift();
    EXPECT_FLOAT_EQ(button->scale(), 1);
    EXPECT_EQ(events,
              (std::vector<unsigned>{kControlEventTouchDown, kControlEventTouchDragInside,
                                     kControlEventTouchDragExit, kControlEventTouchDragOutside,
                                     kControlEventTouchDragEnter, kControlEventTouchUpInside}));
    events.clear();
    Finger away(Point(100, 100));
    away.moveTo(Point(300, 300));
    away.lift();
    // The move on the way out adds events of its own, so only the last entry is compared.
    EXPECT_EQ(events.back(), kControlEventTouchUpOutside);
    events.clear();
    Finger cancelled(Point(100, 100));
    cancelled.cancel();
    EXPECT_EQ(events.back(), kControlEventTouchCancel);
}

TEST_F(ControlButtonTest, ADisabledOrHiddenButtonTakesNoTouch) {
    button->setEnabled(false);
    // The three taps meet a disabled button, a hidden one, and a point outside the 60..140 by
    // 80..120 area.
    tap(Point(100, 100));
    button->setEnabled(true);
    button->setVisible(false);
    tap(Point(100, 100));
    tap(Point(20, 20));
    EXPECT_TRUE(events.empty());
}

TEST_F(ControlButtonTest, ScriptHandlersArePerEventAndOwnedByTheButton) {
    RecordingScriptEngine engine;
    // One registration covers both bits of the mask, so a single tap calls handler 7 twice: first
    // for the touch down, then for the lift.
    button->registerControlEventHandler(7, kControlEventTouchUpInside | kControlEventTouchDown);
    tap(Point(100, 100));
    ASSERT_EQ(engine.calls.size(), 2u);
    // Arguments arrive as the sender, then the event as an int; `calls[1]` belongs to the lift.
    EXPECT_EQ(std::get<int>(engine.calls[1].args[1]), 32);
    EXPECT_EQ(objectArg(engine.calls[1].args[0]), button);
    EXPECT_EQ(typeArg(engine.calls[1].args[0]), "tern.ControlButton");

    // The reference is dropped once no event uses it any more.
    button->unregisterControlEventHandler(kControlEventTouchDown);
    EXPECT_TRUE(engine.removed.empty());
    // Handler 7 is left on this one event, so putting 8 in its place drops the last use of 7.
    button->registerControlEventHandler(8, kControlEventTouchUpInside);
    EXPECT_EQ(engine.removed, (std::vector<int>{7}));
    EXPECT_EQ(button->controlEventHandler(kControlEventTouchUpInside), 8);

    // Native actions and script handlers are kept apart: removing the action leaves handler 8 in
    // place. It is set for the lift alone, so the next tap makes one call.
    button->removeTargetWithActionForControlEvents(&listener, kControlEventAll);
    engine.calls.clear();
    tap(Point(100, 100));
    EXPECT_EQ(events.size(), 2u);  // only the first tap reached the removed action
    EXPECT_EQ(engine.calls.size(), 1u);
}

TEST_F(ControlButtonTest, AReferenceSharedByEventsGoesOnceWithItsLastEvent) {
    RecordingScriptEngine engine;
    button->registerControlEventHandler(7, kControlEventTouchDown);
    button->registerControlEventHandler(7, kControlEventTouchUpInside);
    // Setting the same reference again on the same event must not count as replacing it, or 7
    // would be dropped while still in use.
    button->registerControlEventHandler(7, kControlEventTouchUpInside);
    button->unregisterControlEventHandler(kControlEventTouchDown);
    EXPECT_TRUE(engine.removed.empty());
    // Registering 0 clears the event. It was the last one using 7, so the reference goes now, and
    // it goes once.
    button->registerControlEventHandler(0, kControlEventTouchUpInside);
    EXPECT_EQ(engine.removed, (std::vector<int>{7}));
    EXPECT_EQ(button->controlEventHandler(kControlEventTouchUpInside), 0);

    button->registerControlEventHandler(9, kControlEventAll);
    // Handler 9 sat on every event in the mask, yet it appears once in `removed`.
    button->unregisterControlEventHandler(kControlEventAll);
    EXPECT_EQ(engine.removed, (std::vector<int>{7, 9}));
}

// A handler that unregisters itself is let go once it has returned.
TEST_F(ControlButtonTest, AHandlerThatUnregistersItselfIsDroppedAfterItsCall) {
    struct SelfRemoving : RecordingScriptEngine {
        int callHandler(int handler, const std::vector<ScriptArg>& args) override {
            control->unregisterControlEventHandler(kControlEventAll);
            // Read after the unregistering and before the call returns, so any reference dropped
            // too early would be counted here.
            removedDuringCall = removed.size();
            return RecordingScriptEngine::callHandler(handler, args);
        }
        Control* control = nullptr;
        size_t removedDuringCall = 0;
    } engine;
    // Must be set before the tap, because `callHandler` goes through this pointer.
    engine.control = button;
    button->registerControlEventHandler(7, kControlEventTouchUpInside | kControlEventTouchDown);
    tap(Point(100, 100));
    // The touch down runs the handler, which clears both events, so the lift finds nothing to
    // call.
    EXPECT_EQ(engine.calls.size(), 1u);
    EXPECT_EQ(engine.removedDuringCall, 0u);
    EXPECT_EQ(engine.removed, (std::vector<int>{7}));
}

TEST_F(ControlButtonTest, TheButtonFitsItsTitleAndItsPreferredSize) {
    EXPECT_EQ(button->contentSize(), Size(80, 40));
    // The preferred size acts as a minimum: "OK" fits in 80 points and leaves the size alone,
    // while this title pushes the width past it. The label must be centred again in the new size.
    button->setTitle("A much longer title than eighty points");
    EXPECT_GT(button->contentSize().width, 80);
    EXPECT_EQ(button->titleLabel()->position(),
              Point(button->contentSize().width / 2, button->contentSize().height / 2));
}

TEST(EditBox, ATapOpensTheKeyboardAndTheReturnKeyClosesIt) {
    useFixtures();
    RecordingScriptEngine engine;
    EditBox* box = EditBox::create(Size(120, 30));
    ASSERT_TRUE(box);
    box->setPosition(Point(160, 200));
    box->setPlaceHolder("name");
    box->setMaxLength(3);
    box->registerScriptEditBoxHandler(9);
    runOnStage(box);
    EXPECT_EQ(box->title(), "name");

    tap(Point(160, 200));
    EXPECT_TRUE(box->isAttachedWithIme());
    // The literal is split because a hex escape takes in all hex digits that follow, and "a" and
    // "b" are hex digits. The text is three characters in four bytes, so it fills a maximum length
    // of 3 only if characters are counted.
    ImeDispatcher::shared()->dispatchInsertText(
        "\xC3\xA9"
        "ab");
    // A fourth character is over the limit, so the text stays as it was and no "changed" is sent.
    ImeDispatcher::shared()->dispatchInsertText("c");
    EXPECT_EQ(box->text(),
              "\xC3\xA9"
              "ab");
    EXPECT_EQ(box->title(), box->text());
    ImeDispatcher::shared()->dispatchDeleteBackward();
    ImeDispatcher::shared()->dispatchInsertText("\n");
    EXPECT_FALSE(box->isAttachedWithIme());
    EXPECT_EQ(box->text(),
              "\xC3\xA9"
              "a");

    std::vector<std::string> seen;
    for (const auto& call : engine.calls) {
        if (call.handler == 9) seen.push_back(std::get<std::string>(call.args[0]));
    }
    // The two "changed" entries come from the accepted insertion and the deletion. The newline
    // gives "return" before the box detaches and reports "ended".
    EXPECT_EQ(seen, (std::vector<std::string>{"began", "changed", "changed", "return", "ended"}));
}

}  // namespace
}  // namespace tern
