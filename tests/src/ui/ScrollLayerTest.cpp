// The paged scroll layer, driven through the host's touch entries, the scheduler and the actions,
// its delegate reaching the scripts' scroll callbacks.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Array.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/graphics/DrawingPrimitives.h"
#include "engine/input/TouchDelegate.h"
#include "engine/scene/Layer.h"
#include "scripting/ShellScriptTypes.h"
#include "tests/src/ui/WidgetTestSupport.h"
#include "ui/MyScrollLayerDelegate.h"
#include "ui/ScrollLayer.h"

namespace {

using tern::Point;
using testing_support::runFrames;
using widgettest::Finger;

// With no width offset this is also the page step: page n sits at n * 320 inside the layer, so the
// layer shows it when its own x is -n * 320.
constexpr float kPageWidth = 320;  // the window's width
const Point kFingerStart(160, 300);

// The pages get no size here. The script cases expect 320 x 568 from equally plain layers, and the
// page steps of 320 in the other tests rest on that.
tern::Array* pagesOf(int count) {
    tern::Array* pages = tern::Array::create();
    for (int i = 0; i < count; ++i) pages->add(tern::Layer::create());
    return pages;
}

// The index counts entries of getPages(), which in cycle mode holds one slot more than there are
// real pages. The cast is unchecked, so the entry has to be a node.
tern::Node* pageAt(ScrollLayer* layer, size_t index) {
    return static_cast<tern::Node*>(layer->getPages()->objectAt(index));
}

// Works on the layer from outside: fingers go through the touch dispatcher, time passes through
// runFrames, and the results are read from the layer's position and the recorded script calls.
class ScrollLayerTest : public widgettest::WidgetTest {
  protected:
    // The layer hears touches only once it is in the scene, so it has to be put there before a
    // finger goes down.
    ScrollLayer* onStage(ScrollLayer* layer) {
        scene->addChild(layer);
        return layer;
    }
    // Three window-wide pages with the scripts' delegate, on stage.
    ScrollLayer* threePages(float widthOffset = 0, bool cycle = false) {
        // The offset shortens the page step: 20 gives 320 - 20 = 300, and 320 gives a step of 0.
        ScrollLayer* layer = onStage(ScrollLayer::create(pagesOf(3), widthOffset, cycle));
        // This overload wraps the node in a forwarding delegate, which passes the layer's events
        // on to the script callbacks.
        layer->setDelegate(target);
        return layer;
    }
    // A finger that goes down in the middle and lifts `dx` points further right.
    static void swipe(float dx) {
        // A negative dx pulls the next page in: from page 0, swipe(-40) leads to page 1 and
        // swipe(40) stays.
        widgettest::tap(kFingerStart, Point(kFingerStart.x + dx, kFingerStart.y));
    }
    // Longer than a page move.
    static void settle() { runFrames(30); }
    // Settles on `page` and forgets the callbacks so far.
    void standOn(ScrollLayer* layer, int page) {
        // Selecting a page makes no callback, so the layer still owes a report of it. The swipe of
        // length 0 draws that report out and settle lets the move end; only then can the calls be
        // cleared. Without this, the next move in a test would report this page as well.
        layer->selectPage(page);
        swipe(0);
        settle();
        clearCalls();
    }
    // Makes the layer reachable as the global `layer` in script chunks. Setting the global pops
    // the pushed value, so the Lua stack is left as it was.
    void expose(ScrollLayer* layer) {
        tern::lua::pushIdentity(L, layer, shelltype::ScrollLayer);
        lua_setglobal(L, "layer");
    }

    // The layer's delegate does not keep its target alive, so the fixture holds the reference for
    // the length of the test.
    tern::Retained<tern::Node> target = tern::Node::create();
};

// Runs create with usable and unusable sizes and checks the size chosen, the layout of the pages
// and the place of the indicator.
TEST_F(ScrollLayerTest, TakesItsSizeFromTheArgumentsOrFromTheFirstPageWithAnArea) {
    auto sized = [](float w, float h) {
        auto* layer = tern::Layer::create();
        layer->setContentSize(tern::Size(w, h));
        return layer;
    };
    struct Case {
        float width, height;
        tern::Size expected;
    } cases[] = {
        {200, 100, tern::Size(200, 100)},  // given: whatever the pages are
        {0, 100, tern::Size(250, 400)},    // either 0: the first page with an area
        {200, 0, tern::Size(250, 400)},
        {0, 0, tern::Size(250, 400)},
    };
    for (const Case& c : cases) {
        tern::Array* pages = tern::Array::create();
        // A width of 0 means no area, so this page has to be passed over although its height is
        // set.
        pages->add(sized(0, 50));
        pages->add(sized(250, 400));
        // Also has an area, but comes later: a result of 300 x 300 would mean the first match was
        // not the one taken.
        pages->add(sized(300, 300));
        ScrollLayer* layer = ScrollLayer::create(pages, c.width, c.height, 10, false);
        EXPECT_EQ(layer->contentSize(), c.expected) << c.width << " x " << c.height;
        // Every page takes the layer's size, side by side one page step apart.
        float step = c.expected.width - 10;
        for (size_t i = 0; i < 3; ++i) {
            tern::Node* page = pageAt(layer, i);
            EXPECT_EQ(page->parent(), layer);
            EXPECT_EQ(page->contentSize(), c.expected);
            EXPECT_EQ(page->anchorPoint(), Point(0, 0));
            // With a size of 200 x 100 and the offset of 10 the step is 190, so the pages stand at
            // 0, 190 and 380. With 250 x 400 they stand at 0, 240 and 480.
            EXPECT_EQ(page->position(), Point(static_cast<float>(i) * step, 0));
        }
        // Half the width and a tenth of the height, rounded up: 250 x 400 gives (125, 40).
        EXPECT_EQ(layer->pagesIndicatorPosition(),
                  Point(c.expected.width / 2, std::ceil(c.expected.height / 10)));
    }
}

// Both handlers have to get the same touch: the layer because it is asked first, the other because
// the layer lets the touch through.
TEST_F(ScrollLayerTest, TakesTouchesBeforeMenusWithoutSwallowingThem) {
    struct Claimer : tern::TouchDelegate {
        // The comma operator counts the touch and then returns true, which claims it.
        bool touchBegan(tern::Touch*) override { return ++began, true; }
        int began = 0;
    } other;
    tern::TouchDispatcher* dispatcher = tern::Director::shared()->touchDispatcher();
    dispatcher->addTargetedDelegate(&other, 0, true);
    ScrollLayer* layer = threePages();
    EXPECT_TRUE(dispatcher->hasDelegate(layer));
    // Lower numbers are asked first, so -129 puts the layer ahead of the handler at 0.
    EXPECT_EQ(layer->touchPriority(), -129);

    swipe(-40);
    EXPECT_EQ(other.began, 1);
    EXPECT_EQ(layer->getCurrentSceen(), 1);
    // The dispatcher was given the address of a local, so it has to let go of it before the test
    // returns.
    dispatcher->removeDelegate(&other);
}

// Whatever number is set, before or after entering the stage, the page has to turn. Had the layer
// moved to 5 or 1000, the handler at 0 would have swallowed the touch first and the page would
// have stayed 0.
TEST_F(ScrollLayerTest, TakesTouchesAtItsOwnPriorityWhateverTouchPriorityIsSetLater) {
    // A swallowing handler at 0: the layer hears the touch only while it stands before it.
    struct Swallower : tern::TouchDelegate {
        bool touchBegan(tern::Touch*) override { return ++began, true; }
        int began = 0;
    } other;
    tern::TouchDispatcher* dispatcher = tern::Director::shared()->touchDispatcher();
    dispatcher->addTargetedDelegate(&other, 0, true);
    struct Case {
        const char* name;
        bool whileRunning;
        int priority;
    } cases[] = {
        {"set before it enters", false, 5},
        {"set while it runs", true, 5},
        {"set while it runs, far after", true, 1000},
        {"set before it enters, before it", false, -500},
    };
    for (const Case& c : cases) {
        ScrollLayer* layer = ScrollLayer::create(pagesOf(3), 0, false);
        // Set here, the value is already in place when the layer registers for touches on entering
        // the scene. Set after onStage, it meets a layer that is already registered.
        if (!c.whileRunning) layer->setTouchPriority(c.priority);
        onStage(layer);
        if (c.whileRunning) layer->setTouchPriority(c.priority);
        EXPECT_TRUE(dispatcher->hasDelegate(layer)) << c.name;
        swipe(-40);
        EXPECT_EQ(layer->getCurrentSceen(), 1) << c.name;
        // Takes this case's layer out of the way, so that the next swipe meets one layer only.
        layer->removeFromParent();
    }
    // One touch for each of the four cases.
    EXPECT_EQ(other.began, 4);  // not swallowed by the layer either
    dispatcher->removeDelegate(&other);
}

// The layer follows one touch at a time. If leaving the stage did not make it forget that touch, a
// later finger would be ignored, whether the old one lifts before or after the layer returns.
TEST_F(ScrollLayerTest, ALayerTakenOffTheStageWithAFingerDownTakesTouchesWhenPutBack) {
    struct Case {
        const char* name;
        bool sliding;    // the finger had moved far enough for the layer to follow it
        bool liftAfter;  // the finger lifts only after the layer is back
    } cases[] = {
        {"finger resting, lifted while off stage", false, false},
        {"finger resting, lifted once back", false, true},
        {"finger sliding, lifted while off stage", true, false},
        {"finger sliding, lifted once back", true, true},
    };
    for (const Case& c : cases) {
        // Removing the layer from the scene drops the scene's reference, and the layer is used
        // again afterwards, so the test holds its own.
        tern::Retained<ScrollLayer> layer = threePages();
        layer->setMinimumTouchLengthToSlide(10);
        {
            Finger finger(kFingerStart);
            if (c.sliding) {
                // The first move of 20 passes the 10 needed and only starts the slide. The layer
                // follows what comes after it: from 20 to 70 is 50 points, hence -50.
                finger.moveTo(Point(kFingerStart.x - 20, kFingerStart.y));
                finger.moveTo(Point(kFingerStart.x - 70, kFingerStart.y));
                ASSERT_EQ(layer->position(), Point(-50, 0)) << c.name;
            }
            layer->removeFromParent();
            // Lifted here, the finger ends while the layer is off the stage, so the layer cannot
            // count on hearing of the lift.
            if (!c.liftAfter) finger.liftAt(kFingerStart);
            onStage(layer.get());
            if (c.liftAfter) finger.liftAt(kFingerStart);
        }
        // Where the layer left off, as after a cancelled touch.
        EXPECT_EQ(layer->position(), Point(0, 0)) << c.name;
        EXPECT_EQ(layer->getCurrentSceen(), 0) << c.name;
        // A fresh finger: the page turns only if the layer no longer holds on to the earlier
        // touch.
        swipe(-40);
        EXPECT_EQ(layer->getCurrentSceen(), 1) << c.name;
        settle();
        EXPECT_EQ(layer->position(), Point(-kPageWidth, 0)) << c.name;
        layer->removeFromParent();
    }
}

// A lift too short to turn the page still starts a move, back to the page the layer is on. That
// move gives frame callbacks, but no page event and no end event.
TEST_F(ScrollLayerTest, ATapGlidesBackWithoutAPageEvent) {
    ScrollLayer* layer = threePages();
    // One point short of the 30 that turn a page by default.
    swipe(29);
    // Five frames fall inside the move of 0.3 s, which takes about 18.
    runFrames(5);
    EXPECT_FALSE(callsOf("callScrollingLayer").empty());  // the glide moves, frame by frame
    settle();
    EXPECT_TRUE(pagesReported().empty());
    EXPECT_TRUE(callsOf("callScrollingMoveEnded").empty());
    EXPECT_EQ(layer->position(), Point(0, 0));
    EXPECT_EQ(layer->getCurrentSceen(), 0);
}

TEST_F(ScrollLayerTest, ASwipeFlipsOnePageAndReportsItOnceToTheTargetsScripts) {
    ScrollLayer* layer = threePages();
    // Exactly the default length needed to turn a page, so the limit itself counts as enough.
    swipe(-30);
    EXPECT_EQ(layer->getCurrentSceen(), 1);  // at once: the page being moved to
    settle();
    EXPECT_EQ(layer->position(), Point(-kPageWidth, 0));
    EXPECT_EQ(pagesReported(), std::vector<int>{1});
    std::vector<std::string> all = calls();
    // An assert rather than an expect, because the index size() - 2 below would wrap round on a
    // shorter list.
    ASSERT_GE(all.size(), 2u);
    // The page event, then the end of the move, after the frames of the move.
    EXPECT_EQ(all[all.size() - 2], "callScrollLayerScrolledToPageNumber(" +
                                       std::to_string(nextId - 4) + "," +
                                       std::to_string(nextId - 3) + ",1)");
    EXPECT_EQ(all.back().rfind("callScrollingMoveEnded(", 0), 0u);
    // Ids are counted back from nextId: the page event was given the target as nextId - 4 and the
    // layer as nextId - 3. Looking the ids up shows that they lead back to those same objects.
    EXPECT_EQ(MyLua::getDelegateObject(static_cast<int>(nextId - 4)), target.get());
    EXPECT_EQ(MyLua::getDelegateObject(static_cast<int>(nextId - 3)), layer);
    size_t frames = callsOf("callScrollingLayer").size();
    EXPECT_GE(frames, 17u);  // 0.3 s at 60 frames a second
    // Ten more frames after the end must add no callback, which shows that the per-frame report
    // stops with the move.
    runFrames(10);
    EXPECT_EQ(callsOf("callScrollingLayer").size(), frames);  // no longer scheduled

    swipe(30);
    settle();
    EXPECT_EQ(pagesReported(), (std::vector<int>{1, 0}));
}

// Checks that a jump by selectPage stays unreported until a move ends, and that a page already
// reported is not reported again.
TEST_F(ScrollLayerTest, SelectPageJumpsSilentlyAndTheNextMoveReportsThePageOnce) {
    ScrollLayer* layer = threePages();
    layer->selectPage(2);
    EXPECT_EQ(layer->position(), Point(-2 * kPageWidth, 0));
    EXPECT_EQ(layer->getCurrentSceen(), 2);
    EXPECT_TRUE(calls().empty());
    // The first touch reports page 2, which the jump left unreported. The second finds it already
    // reported and adds nothing.
    for (int i = 0; i < 2; ++i) {
        swipe(0);
        settle();
    }
    EXPECT_EQ(pagesReported(), std::vector<int>{2});

    // The scripts' end of a move reports the page alone.
    expose(layer);
    clearCalls();
    // The jump to page 1 is silent, the first call of the end function reports it, and the second
    // has nothing new to report.
    run("layer:selectParentPage(1) layer:moveToPageParentEnded() layer:moveToPageParentEnded()");
    EXPECT_EQ(pagesReported(), std::vector<int>{1});
    EXPECT_TRUE(callsOf("callScrollingMoveEnded").empty());
}

// 40 points are enough to turn a page, but there is none on that side, so the layer returns to
// where it was and reports nothing.
TEST_F(ScrollLayerTest, SwipesBeyondTheFirstAndTheLastPageStay) {
    struct Case {
        int page;
        float dx;
    } cases[] = {{0, 40}, {2, -40}};
    for (const Case& c : cases) {
        ScrollLayer* layer = threePages();
        // Clears the report still owed for page 2; otherwise the return move would make it and the
        // check for no events would fail.
        standOn(layer, c.page);
        swipe(c.dx);
        settle();
        EXPECT_EQ(layer->getCurrentSceen(), c.page);
        EXPECT_EQ(layer->position(), layer->positionForPageWithNumber(c.page));
        EXPECT_TRUE(pagesReported().empty()) << c.page;
        layer->removeFromParent();
    }
}

// Beyond an end the layer moves by the finger's way times margin / window width: 60 * 320 / 320 =
// 60, 60 * 160 / 320 = 30, and 60 * 0 / 320 = 0.
TEST_F(ScrollLayerTest, BeyondTheEndsTheLayerFollowsTheMarginsShareOfTheFinger) {
    struct Case {
        int marginOffset;  // -1: the default, the window width
        float followed;    // of 60 points beyond the end
    } cases[] = {{-1, 60}, {160, 30}, {0, 0}};
    for (const Case& c : cases) {
        ScrollLayer* layer = threePages();
        layer->setMinimumTouchLengthToSlide(10);
        // -1 marks the case that leaves the layer's own default in place.
        if (c.marginOffset >= 0) layer->setMarginOffset(c.marginOffset);

        Finger right(Point(100, 300));
        right.moveTo(Point(115, 300));  // sliding starts here
        right.moveTo(Point(175, 300));
        EXPECT_FLOAT_EQ(layer->position().x, c.followed) << c.marginOffset;
        right.liftAt(Point(175, 300));
        settle();
        EXPECT_EQ(layer->getCurrentSceen(), 0);

        // Jumps to the last page at once, so the second finger starts from exactly -640.
        layer->selectPage(2);
        Finger left(Point(200, 300));
        left.moveTo(Point(185, 300));
        left.moveTo(Point(125, 300));
        // To the left the pull is subtracted: with a margin of 160 the layer stands at -640 - 30 =
        // -670.
        EXPECT_FLOAT_EQ(layer->position().x, -2 * kPageWidth - c.followed) << c.marginOffset;
        left.liftAt(Point(125, 300));
        settle();
        EXPECT_EQ(layer->position(), Point(-2 * kPageWidth, 0));
        layer->removeFromParent();
    }
}

// Inside the pages the finger's way is multiplied by the speed, with no share taken off for the
// margin.
TEST_F(ScrollLayerTest, InsideThePagesTheLayerFollowsTheFingerAtItsSpeed) {
    ScrollLayer* layer = threePages();
    layer->setMinimumTouchLengthToSlide(10);
    layer->setScrollLayerMoveSpeed(2);
    Finger finger(Point(300, 300));
    finger.moveTo(Point(280, 300));
    // The move of 20 that starts the slide gives one scrolling callback by itself.
    EXPECT_TRUE(callsOf("callScrollingLayer").size() == 1);
    finger.moveTo(Point(180, 300));
    // From 280 to 180 is 100 points, at speed 2 that is 200. The 20 points that started the slide
    // are not counted.
    EXPECT_FLOAT_EQ(layer->position().x, -200);
    // At -200 the layer is 200 / 320 = 0.625 of a step along, past the half, so page 1 is the
    // nearer one.
    finger.liftAt(Point(180, 300));  // nearest page: 1
    settle();
    EXPECT_EQ(layer->getCurrentSceen(), 1);
    EXPECT_EQ(pagesReported(), std::vector<int>{1});
}

// Counts running actions to tell whether the layer took a touch: a lift it follows starts one
// move, a lift it ignores starts none.
TEST_F(ScrollLayerTest, TracksOneTouchStartedInsideItsRectangle) {
    ScrollLayer* layer = threePages();
    Finger first(kFingerStart);
    // A second finger with its own id goes down while the first is still held.
    Finger second(kFingerStart, 2);
    // 160 points to the left would turn the page if this finger were followed.
    second.liftAt(Point(0, 300));  // not tracked
    EXPECT_EQ(layer->numberOfRunningActions(), 0u);
    first.liftAt(kFingerStart);
    EXPECT_EQ(layer->numberOfRunningActions(), 1u);
    // Lets the move finish, so that the count of 0 after the next swipe speaks of that swipe
    // alone.
    settle();

    // The start at (160, 300) now lies outside the rectangle, while (50, 50) lies inside it.
    layer->setTouchRect(tern::Rect(0, 0, 100, 100));
    swipe(-100);
    EXPECT_EQ(layer->numberOfRunningActions(), 0u);
    EXPECT_EQ(layer->getCurrentSceen(), 0);
    widgettest::tap(Point(50, 50), Point(0, 50));
    EXPECT_EQ(layer->getCurrentSceen(), 1);
}

// A cancelled touch does not glide: the layer is back on its page at once, with no frame in
// between and no action left running.
TEST_F(ScrollLayerTest, ACancelledTouchSnapsBackWithoutAnEvent) {
    ScrollLayer* layer = threePages();
    layer->setMinimumTouchLengthToSlide(10);
    Finger finger(kFingerStart);
    finger.moveTo(Point(140, 300));
    // The slide began at 140, so the layer has followed 80 points when the cancel comes.
    finger.moveTo(Point(60, 300));
    EXPECT_FLOAT_EQ(layer->position().x, -80);
    finger.cancelAt(Point(60, 300));
    EXPECT_EQ(layer->position(), Point(0, 0));
    settle();
    EXPECT_TRUE(pagesReported().empty());
    EXPECT_EQ(layer->numberOfRunningActions(), 0u);
}

// Reads the circles recorded for a drawn frame: one dot per page in the normal colour, then the
// selected dot on top of the one it marks.
TEST_F(ScrollLayerTest, DrawsOneDotPerPageCentredOnTheIndicatorWithTheCurrentOneOverIt) {
    namespace draw = tern::draw;
    tern::Director::shared()->setContentScaleFactor(2);
    ScrollLayer* layer = threePages();
    // Draws a fresh frame and keeps only its circles. The count stays 4 from case to case, so the
    // recording covers the last frame alone.
    auto circles = [] {
        runFrames(1);
        std::vector<draw::Command> found;
        for (const draw::Command& c : draw::recorded())
            if (c.kind == draw::Command::Kind::Circle) found.push_back(c);
        return found;
    };
    // Takes channels from 0 to 255 and compares them with the recorded ones, which run from 0 to
    // 1. The dots are expected to be opaque.
    auto expectColour = [](const tern::ColourF& colour, float r, float g, float b) {
        EXPECT_FLOAT_EQ(colour.r, r / 255);
        EXPECT_FLOAT_EQ(colour.g, g / 255);
        EXPECT_FLOAT_EQ(colour.b, b / 255);
        EXPECT_FLOAT_EQ(colour.a, 1);
    };

    // Page numbers beyond the last page are clamped, so no fourth dot appears.
    struct Case {
        int selected;
        float selectedX;
    } cases[] = {{1, 160}, {99, 176}, {-5, 144}};
    for (const Case& c : cases) {
        // 99 is clamped to page 2, whose dot is at 176, and -5 to page 0, whose dot is at 144.
        layer->selectPage(c.selected);
        std::vector<draw::Command> dots = circles();
        ASSERT_EQ(dots.size(), 4u) << c.selected;
        // In the parent's space: the dots stay where they are while the layer moves.
        const float xs[] = {144, 160, 176, c.selectedX};
        for (size_t i = 0; i < 4; ++i) {
            // The dots are 16 apart around the middle of the window: 160 - 16, 160 and 160 + 16.
            // The height is a tenth of 568, 56.8, rounded up to 57.
            EXPECT_EQ(dots[i].centre, Point(xs[i], 57)) << i;
            EXPECT_EQ(dots[i].radius, 5);
            EXPECT_EQ(dots[i].angle, 0);
            EXPECT_EQ(dots[i].segments, 100u);
            EXPECT_TRUE(dots[i].lineToCentre);
            EXPECT_EQ(dots[i].pointSize, 12);
            EXPECT_EQ(dots[i].blend, (draw::BlendFunc{draw::BlendFactor::SrcAlpha,
                                                      draw::BlendFactor::OneMinusSrcAlpha}));
            if (i < 3) expectColour(dots[i].colour, 150, 150, 150);
        }
        // The selected dot comes last in drawing order, which is what puts it over the grey one.
        expectColour(dots[3].colour, 255, 255, 255);
        // The point size is back at 1 after the dots, so their 12 does not carry over into later
        // drawing.
        EXPECT_EQ(draw::pointSize(), 1);
    }

    layer->setPagesIndicatorSelectedColor(tern::Rgba{255, 0, 0, 255});
    layer->setPagesIndicatorNormalColor(tern::Rgba{0, 0, 255, 255});
    std::vector<draw::Command> dots = circles();
    expectColour(dots[0].colour, 0, 0, 255);
    expectColour(dots[3].colour, 255, 0, 0);

    layer->setShowPagesIndicator(false);
    EXPECT_TRUE(circles().empty());
    // The indicator goes back on before the layer is hidden, so that the missing dots can only
    // come from the layer being invisible.
    layer->setShowPagesIndicator(true);
    layer->setVisible(false);
    EXPECT_TRUE(circles().empty());
}

// The page is the distance to the left in steps, rounded with halves going down and then kept
// within 0 to 2: 1.5 gives 1, 1.6 gives 2, 10 gives 2, and a layer pulled to the right gives 0.
TEST_F(ScrollLayerTest, ThePageAtAPositionIsTheNearestWithHalvesGoingDown) {
    ScrollLayer* layer = threePages(20);  // a page step of 300
    struct Case {
        float steps;  // the layer's position in page steps
        int page;
    } cases[] = {{-1.5f, 1}, {-1.6f, 2}, {0.6f, 0}, {-1.4f, 1}, {-0.5f, 0}, {-10, 2}, {-2.4f, 2}};
    for (const Case& c : cases) {
        layer->setPosition(c.steps * 300, 0);
        // The point asked about stays at the origin, so the layer's own position alone decides the
        // answer.
        EXPECT_EQ(layer->pageNumberAtPosition(Point()), c.page) << c.steps;
    }
}

// Goes through the script functions: 2.9 is cut to 2, not rounded to 3, 7 is clamped to the last
// page and -3 to the first.
TEST_F(ScrollLayerTest, ScriptPageNumbersAreTruncatedAndOutOfRangeOnesClamped) {
    ScrollLayer* layer = threePages();
    expose(layer);
    run("layer:moveToPage(2.9)");
    EXPECT_EQ(layer->getCurrentSceen(), 2);
    settle();
    EXPECT_EQ(layer->position(), Point(-2 * kPageWidth, 0));
    EXPECT_EQ(pagesReported(), std::vector<int>{2});

    run("layer:moveToPage(7)");
    settle();
    EXPECT_EQ(layer->position(), Point(-2 * kPageWidth, 0));
    run("layer:selectPage(-3)");
    // No frames are run here, because selectPage jumps where moveToPage glides.
    EXPECT_EQ(layer->position(), Point(0, 0));
    run("current = layer:currentScreen()");
    EXPECT_EQ(globalNumber("current"), 0);
}

// -1, 99 and 3, the count itself, all append; 1 and 0 insert in front of the page that stood
// there. Afterwards the positions have to run on from 0 without a gap.
TEST_F(ScrollLayerTest, AddPageInsertsOrAppendsAndLaysThePagesOutAgain) {
    struct Case {
        int index;
        long expected;
    } cases[] = {{-1, 3}, {99, 3}, {3, 3}, {1, 1}, {0, 0}};
    for (const Case& c : cases) {
        ScrollLayer* layer = threePages();
        tern::Layer* page = tern::Layer::create();
        layer->addPage(page, c.index);
        EXPECT_EQ(layer->getPages()->indexOf(page), c.expected) << c.index;
        EXPECT_EQ(page->parent(), layer);
        EXPECT_EQ(layer->totalScreens(), 4);
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(pageAt(layer, i)->position(), Point(static_cast<float>(i) * kPageWidth, 0));
        }
        layer->removeFromParent();
    }
}

// Removes the last page while the layer stands on it, so the current page has to fall back from 2
// to 1.
TEST_F(ScrollLayerTest, RemovePageTakesItOutAndKeepsTheCurrentPageInRange) {
    ScrollLayer* layer = threePages();
    standOn(layer, 2);
    // Holds the page, which is still looked at after the layer has let go of it.
    tern::Retained<tern::Node> last = pageAt(layer, 2);
    layer->removePage(last.get());
    EXPECT_EQ(last->parent(), nullptr);
    EXPECT_EQ(layer->totalScreens(), 2);
    EXPECT_EQ(layer->getCurrentSceen(), 1);
    // The page number changes at once, but the layer's position is only checked after the frames
    // in which it gets there.
    settle();
    EXPECT_EQ(layer->position(), Point(-kPageWidth, 0));

    // The literal 0 picks the overload by number, as an int matches it exactly, while a null
    // pointer would need a conversion.
    layer->removePage(0);
    layer->removePage(5);  // no such page
    EXPECT_EQ(layer->totalScreens(), 1);
    EXPECT_EQ(layer->getCurrentSceen(), 0);
    EXPECT_EQ(pageAt(layer, 0)->position(), Point(0, 0));
}

// Two cases in which the page arithmetic has nothing to divide by: no pages at all, and pages
// whose step is 0.
TEST_F(ScrollLayerTest, WithoutPagesOrWithoutAPageStepThePageArithmeticDoesNothing) {
    ScrollLayer* empty = onStage(ScrollLayer::create(tern::Array::create(), 0, false));
    empty->setDelegate(target);
    empty->moveToNextPage(0);
    empty->moveToPage(3);
    empty->selectPage(2);
    swipe(-40);
    settle();
    EXPECT_EQ(empty->totalScreens(), 0);
    // The page numbers asked for are not stored when there are no pages: the current page stays 0.
    EXPECT_EQ(empty->getCurrentSceen(), 0);
    EXPECT_EQ(empty->pageNumberAtPosition(Point()), 0);
    EXPECT_EQ(empty->position(), Point(0, 0));
    EXPECT_TRUE(pagesReported().empty());
    empty->removeFromParent();

    // A width offset as wide as the pages: every page at one place.
    ScrollLayer* flat = threePages(kPageWidth);
    flat->moveToPage(2);
    settle();
    EXPECT_EQ(flat->getCurrentSceen(), 2);
    // With a step of 0 the position cannot tell the pages apart, as all stand at 0, so the answer
    // is the current page.
    EXPECT_EQ(flat->pageNumberAtPosition(Point()), 2);
    flat->moveToNextPage(0);  // wraps round
    settle();
    EXPECT_EQ(flat->getCurrentSceen(), 0);
    EXPECT_EQ(flat->position(), Point(0, 0));
}

// From page 1 the timer leads to page 2 and then, without cycle mode, round to page 0.
TEST_F(ScrollLayerTest, AutoScrollMovesToTheNextPageAndRoundAgain) {
    ScrollLayer* layer = threePages();
    standOn(layer, 1);
    layer->autoScroll(0.5f);
    // The timer fires at 0.5 s and the move ends at about 0.8 s, before the next firing at 1.0 s.
    runFrames(54);  // 0.9 s: one move, ended
    EXPECT_EQ(layer->getCurrentSceen(), 2);
    // Now 1.4 s in: the firing at 1.0 s has finished its move at about 1.3 s, and the next one at
    // 1.5 s is still to come.
    runFrames(30);
    EXPECT_EQ(layer->getCurrentSceen(), 0);
    EXPECT_EQ(pagesReported(), (std::vector<int>{2, 0}));
}

// The layer owns its delegate: setting another frees the one before, and the layer's own end frees
// the last.
TEST_F(ScrollLayerTest, AReplacedDelegateAndTheLastOneAreFreed) {
    // Counts its living instances in the caller's int, held by reference, so that int has to
    // outlive them all. The callbacks are empty because only the lifetime matters here.
    struct Counted : ScrollLayerDelegate {
        explicit Counted(int& alive) : alive(alive) { ++alive; }
        ~Counted() override { --alive; }
        void scrollLayerScrollingStarted(ScrollLayer*) override {}
        void scrollLayerScrolledToPageNumber(ScrollLayer*, int) override {}
        void scrollLayerScrolledToPageNumber(ScrollLayer*, int, int) override {}
        void scrollingLayer(ScrollLayer*) override {}
        void scrollLayerMoveEnded(ScrollLayer*) override {}
        int& alive;
    };
    int alive = 0;
    {
        tern::Retained<ScrollLayer> layer = ScrollLayer::create(pagesOf(2), 0, false);
        layer->setDelegate(std::make_unique<Counted>(alive));
        layer->setDelegate(std::make_unique<Counted>(alive));
        EXPECT_EQ(alive, 1);
        // Setting a node replaces the counted delegate with a forwarding one, so the count drops
        // to 0.
        layer->setDelegate(target);
        EXPECT_EQ(alive, 0);
        auto* forwarding = dynamic_cast<ScrollLayer::MyScrollLayerDelegate*>(layer->delegate());
        ASSERT_NE(forwarding, nullptr);
        EXPECT_EQ(forwarding->target(), target.get());
        // Leaves one counted delegate in place for the layer to free when it goes.
        layer->setDelegate(std::make_unique<Counted>(alive));
        EXPECT_EQ(alive, 1);
    }
    // The layer came from create, so the autorelease pool may still hold it after the local
    // reference is gone. Draining the pool lets the layer and its delegate go.
    tern::AutoreleasePool::current().drain();
    EXPECT_EQ(alive, 0);
}

// Follows the wrap from page 2 to page 0: the layer slides on into an extra slot at 3 * 320 where
// page 0 is waiting, then layer and page both jump back to 0, which looks the same on screen.
TEST_F(ScrollLayerTest, CycleModeBringsTheFirstPageInFromTheRightAndSettlesOnPage0) {
    ScrollLayer* layer = threePages(0, true);
    EXPECT_TRUE(layer->isCycle());
    EXPECT_EQ(layer->totalScreens(), 3);
    EXPECT_EQ(layer->getPages()->count(), 4u);  // and the extra page
    tern::Node* first = pageAt(layer, 0);
    EXPECT_EQ(first->parent(), layer);
    EXPECT_EQ(first->position(), Point(0, 0));

    standOn(layer, 2);
    swipe(-40);
    // The page number names the real page at once, not the extra slot.
    EXPECT_EQ(layer->getCurrentSceen(), 0);
    // Nine of the move's 18 frames put the layer between -640 and -960, on its way into the slot.
    runFrames(9);  // half way into the extra slot
    EXPECT_LT(layer->position().x, -2 * kPageWidth);
    EXPECT_GT(layer->position().x, -3 * kPageWidth);
    EXPECT_EQ(first->position(), Point(3 * kPageWidth, 0));
    settle();
    EXPECT_EQ(layer->position(), Point(0, 0));
    EXPECT_EQ(first->position(), Point(0, 0));
    EXPECT_EQ(layer->getCurrentSceen(), 0);
    EXPECT_EQ(pagesReported(), std::vector<int>{0});
    EXPECT_EQ(callsOf("callScrollingMoveEnded").size(), 1u);

    // The dots know real pages only.
    runFrames(1);
    std::vector<Point> centres;
    // Takes all recorded commands without a filter, so the four dots also have to be the only
    // things drawn: three for the real pages and the selected one at 144, on page 0.
    for (const tern::draw::Command& c : tern::draw::recorded()) centres.push_back(c.centre);
    EXPECT_EQ(centres, (std::vector<Point>{{144, 57}, {160, 57}, {176, 57}, {144, 57}}));

    swipe(-40);
    settle();
    swipe(-40);
    settle();
    swipe(-40);  // and round again, through the scripts' currentScreen
    settle();
    expose(layer);
    run("current = layer:currentScreen() total = layer:totalScreens()");
    EXPECT_EQ(globalNumber("current"), 0);
    EXPECT_EQ(globalNumber("total"), 3);
    // The 0 from the first wrap stays in the list; the three swipes add 1, 2 and 0.
    EXPECT_EQ(pagesReported(), (std::vector<int>{0, 1, 2, 0}));

    // A swipe to the right on page 0 stays.
    swipe(40);
    settle();
    EXPECT_EQ(layer->getCurrentSceen(), 0);
    EXPECT_EQ(layer->position(), Point(0, 0));
}

// While a finger drags past the last page, page 0 already has to stand in the extra slot, before
// any lift.
TEST_F(ScrollLayerTest, CycleModeShowsTheFirstPageBeyondTheLastWhileTheFingerDrags) {
    ScrollLayer* layer = threePages(0, true);
    layer->setMinimumTouchLengthToSlide(10);
    standOn(layer, 2);
    tern::Node* first = pageAt(layer, 0);
    Finger finger(Point(300, 300));
    finger.moveTo(Point(280, 300));
    finger.moveTo(Point(80, 300));  // 200 points beyond the last real page, no elasticity
    // -640 - 200 = -840: the whole way of the finger is followed, since in cycle mode the last
    // page is no end.
    EXPECT_FLOAT_EQ(layer->position().x, -2 * kPageWidth - 200);
    EXPECT_EQ(first->position(), Point(3 * kPageWidth, 0));
    finger.liftAt(Point(80, 300));
    settle();
    EXPECT_EQ(layer->getCurrentSceen(), 0);
    EXPECT_EQ(layer->position(), Point(0, 0));
    EXPECT_EQ(pagesReported(), std::vector<int>{0});

    // Automatic scrolling wraps the same way.
    standOn(layer, 2);
    // Starts the wrap without a finger, along the same path into the extra slot and back to 0.
    layer->moveToNextPage(0);
    settle();
    EXPECT_EQ(layer->getCurrentSceen(), 0);
    EXPECT_EQ(layer->position(), Point(0, 0));
}

// With one page there is nothing to wrap to, so neither the layer nor its page may be left in an
// extra slot.
TEST_F(ScrollLayerTest, ACycleOfOnePageStaysOnIt) {
    ScrollLayer* layer = onStage(ScrollLayer::create(pagesOf(1), 0, true));
    swipe(-40);
    settle();
    EXPECT_EQ(layer->getCurrentSceen(), 0);
    EXPECT_EQ(layer->position(), Point(0, 0));
    EXPECT_EQ(pageAt(layer, 0)->position(), Point(0, 0));
}

// --- the scripts' functions ---

class ScrollLayerScripts : public ScrollLayerTest {
  protected:
    // Defines the helper in the test's Lua state before its body runs, so that any chunk below can
    // call makePages().
    ScrollLayerScripts() {
        run("function makePages()\n"
            "  local pages = tern.Array:create()\n"
            "  for i = 1, 3 do pages:add(tern.Layer:create()) end\n"
            "  return pages\n"
            "end\n");
    }
    // Runs the expression and leaves its result in the global `made`, so later chunks that say
    // `made` mean the latest layer. The value is popped after the conversion to keep the Lua stack
    // level.
    ScrollLayer* made(const std::string& code) {
        run("made = " + code);
        lua_getglobal(L, "made");
        auto* layer = tern::lua::toObject<ScrollLayer>(L, -1);
        lua_pop(L, 1);
        return layer;
    }
    // The first line of the error a chunk raises.
    std::string firstLineOfError(const std::string& code) {
        std::string error = errorOf(code);
        // If the error has no line break, find gives npos and substr returns the whole text, so
        // one-line errors pass through unchanged.
        return error.substr(0, error.find('\n'));
    }
};

TEST_F(ScrollLayerScripts, CreateTakesEitherFormAndItsAlias) {
    // The kinds of the arguments choose the form: one number after the pages is the width offset,
    // a boolean after it the cycle flag, and two numbers are width and height. The offset keeps
    // its fraction, as 20.5 shows.
    struct Case {
        const char* code;
        tern::Size size;
        float widthOffset;
        bool cycle;
    } cases[] = {
        {"ScrollLayer:create(makePages())", tern::Size(320, 568), 0, false},
        {"ScrollLayer:create(makePages(), 20)", tern::Size(320, 568), 20, false},
        {"ScrollLayer:create(makePages(), 20, true)", tern::Size(320, 568), 20, true},
        {"ScrollLayer:create(makePages(), 200, 100)", tern::Size(200, 100), 0, false},
        {"ScrollLayer:create(makePages(), 200, 100, 20, true)", tern::Size(200, 100), 20, true},
        {"ScrollLayer:nodeWithLayers_widthOffset(makePages(), 20.5)", tern::Size(320, 568), 20.5f,
         false},
    };
    for (const Case& c : cases) {
        ScrollLayer* layer = made(c.code);
        ASSERT_NE(layer, nullptr) << c.code;
        EXPECT_EQ(layer->contentSize(), c.size) << c.code;
        EXPECT_EQ(layer->pagesWidthOffset(), c.widthOffset) << c.code;
        EXPECT_EQ(layer->isCycle(), c.cycle) << c.code;
        EXPECT_EQ(layer->totalScreens(), 3) << c.code;
    }
    // The identity push: one script value for the layer and for its pages.
    run("local l = ScrollLayer:create(makePages())\n"
        "samePages = l:getPages() == l:getPages() and l:getPages():count() == 3\n"
        "l:addChild(tern.Node:create())\n"
        "sameLayer = l:getPages():objectAt(0):parent() == l\n");
    EXPECT_TRUE(globalTrue("samePages"));
    EXPECT_TRUE(globalTrue("sameLayer"));
}

// Sets everything from a script first, then checks the effects through touches and a drawn frame.
TEST_F(ScrollLayerScripts, SettersReachTheLayer) {
    ScrollLayer* layer = made("ScrollLayer:create(makePages())");
    scene->addChild(layer);
    run("made:setDelegate(made)\n"
        "made:setMinimumTouchLengthToChangePage(50.9)\n"
        "made:setTouchRect(tern.rect(100, 0, 220, 568))\n"
        "made:setMarginOffset(0)\n"
        "made:setScrollLayerMoveSpeed(0.5)\n"
        "made:setMinimumTouchLengthToSlide(10.7)\n"
        "made:setShowPagesIndicator(false)\n"
        "made:setPagesIndicatorSelectedColor(tern.rgba(1, 2, 3, 4))\n"
        "made:setPagesIndicatorNormalColor(tern.rgba(5, 6, 7, 8))\n");
    auto* forwarding = dynamic_cast<ScrollLayer::MyScrollLayerDelegate*>(layer->delegate());
    ASSERT_NE(forwarding, nullptr);
    // The layer may be its own target, since the forwarding delegate stands between the two.
    EXPECT_EQ(forwarding->target(), layer);

    // The rectangle starts at x = 100, so a finger at 50 is ignored.
    widgettest::tap(Point(50, 300), Point(0, 300));  // outside the touch rectangle
    EXPECT_EQ(layer->numberOfRunningActions(), 0u);
    Finger finger(Point(300, 300));
    finger.moveTo(Point(289, 300));  // 11: sliding
    finger.moveTo(Point(189, 300));  // half speed: 50 points
    EXPECT_FLOAT_EQ(layer->position().x, -50);
    // From 289, where the slide began, to 239 is 50 points. At -50 the layer is still nearest to
    // page 0, so it is the length of the swipe that turns the page.
    finger.liftAt(Point(239, 300));  // 50 points: enough, 50.9 arrived as 50
    settle();
    EXPECT_EQ(layer->getCurrentSceen(), 1);
    runFrames(1);
    EXPECT_TRUE(tern::draw::recorded().empty());
}

// A target that is gone has to read as null in the forwarding delegate, and the layer has to go on
// turning pages without it.
TEST_F(ScrollLayerScripts, TheDelegatesTargetIsNotKeptAndEventsForAGoneOneAreDropped) {
    struct Case {
        const char* name;
        bool keptByScript;
    } cases[] = {{"a target still held", true}, {"a target gone with the frame", false}};
    for (const Case& c : cases) {
        ScrollLayer* layer = made("ScrollLayer:create(makePages())");
        scene->addChild(layer);
        // This `target` is a script global and not the fixture's member. It replaces the delegate
        // for this test, and nothing but the pool or a retain keeps its node.
        run("target = tern.Node:create()\n"
            "made:setDelegate(target)\n");
        // The retain has to come before the drain, which would otherwise free the node.
        if (c.keptByScript) run("target:retain()");
        tern::AutoreleasePool::current().drain();  // the end of the frame
        auto* forwarding = dynamic_cast<ScrollLayer::MyScrollLayerDelegate*>(layer->delegate());
        ASSERT_NE(forwarding, nullptr);
        EXPECT_EQ(forwarding->target() != nullptr, c.keptByScript) << c.name;
        clearCalls();

        swipe(-40);
        settle();
        EXPECT_EQ(layer->getCurrentSceen(), 1) << c.name;  // the layer works on either way
        if (c.keptByScript) {
            EXPECT_EQ(pagesReported(), std::vector<int>{1}) << c.name;
            EXPECT_FALSE(callsOf("callScrollingLayer").empty()) << c.name;
            // Balances the retain, and only after the checks that need the target alive.
            run("target:release()");
        } else {
            EXPECT_TRUE(calls().empty()) << c.name;
        }
        layer->removeFromParent();
    }
}

// Errors carry the name of the function behind an alias. In the full message checked first,
// arguments are counted with the class as #1 and the pages as #2, so #4 is the 2 that stands where
// the cycle flag belongs.
TEST_F(ScrollLayerScripts, ErrorsNameTheFunctions) {
    made("ScrollLayer:create(makePages())");
    // The form with width and height falls back to the other, which reports.
    EXPECT_EQ(errorOf("ScrollLayer:create(makePages(), 1, 2, 3, true, 9)"),
              "error in function 'create'.\n     argument #4 is 'number'; 'boolean' expected.\n");
    // An alias reports under its main name: nodeWithLayers_widthOffset as create, selectParentPage
    // as selectPage. Calls with a dot and nil pass no object, which gives the message about self
    // instead.
    struct Case {
        const char* code;
        const char* error;
    } cases[] = {
        {"ScrollLayer:nodeWithLayers_widthOffset(makePages(), 'x', 1)",
         "error in function 'create'."},
        {"ScrollLayer:create(1)", "error in function 'create'."},
        {"made:setDelegate(1)", "error in function 'setDelegate'."},
        {"made:setShowPagesIndicator(1)", "error in function 'setShowPagesIndicator'."},
        {"made:setMinimumTouchLengthToSlide()",
         "error in function 'setMinimumTouchLengthToSlide'."},
        {"made:setMinimumTouchLengthToChangePage('x')",
         "error in function 'setMinimumTouchLengthToChangePage'."},
        {"made:setTouchRect(nil)", "error in function 'setTouchRect'."},
        {"made:selectParentPage('x')", "error in function 'selectPage'."},
        {"made:moveToPageParentEnded(1)", "error in function 'moveToPageParentEnded'."},
        {"made:setPagesIndicatorSelectedColor(nil)",
         "error in function 'setPagesIndicatorSelectedColor'."},
        {"made:setPagesIndicatorNormalColor(tern.rgb(1, 2, 3))",
         "error in function 'setPagesIndicatorNormalColor'."},
        {"made:setMarginOffset(true)", "error in function 'setMarginOffset'."},
        {"made:setScrollLayerMoveSpeed()", "error in function 'setScrollLayerMoveSpeed'."},
        {"made:pagesWidthOffset(1)", "error in function 'pagesWidthOffset'."},
        {"made:currentScreen(1)", "error in function 'currentScreen'."},
        {"made:totalScreens(1)", "error in function 'totalScreens'."},
        {"made:getPages(1)", "error in function 'getPages'."},
        {"made:moveToPage()", "error in function 'moveToPage'."},
        {"ScrollLayer.setMarginOffset(nil, 3)", "invalid 'self' in function 'setMarginOffset'"},
        {"ScrollLayer.currentScreen(nil)", "invalid 'self' in function 'currentScreen'"},
    };
    for (const Case& c : cases) EXPECT_EQ(firstLineOfError(c.code), c.error) << c.code;
}

}  // namespace
