/*
 * Checks how a view fits a design area to a frame measured in pixels, and how screen points turn
 * into design points. Where a test uses a design resolution, it sets the frame size first and the
 * resolution second, then reads the scale, visible part and viewport that follow from the two.
 * Screen points count down from the top left and design points up from the bottom left, so a
 * conversion both scales and flips. The last test covers the keyboard state hook instead.
 */
#include <gtest/gtest.h>

#include "engine/graphics/GLView.h"

namespace tern {
namespace {

TEST(GLView, TheGamesDesignHeightFollowsTheScreensAspect) {
    struct Case {
        float width, height, designHeight;
    };
    const Case cases[] = {{480, 800, 533.333f}, {1080, 1920, 568.889f}, {640, 1136, 568}};
    for (const Case& c : cases) {
        GLView view;
        view.setFrameSize(c.width, c.height);
        // For 480 x 800 the height is 800 * 320 / 480 = 533.333, so both ratios are 1.5 and
        // NoBorder has nothing to crop.
        view.setDesignResolutionSize(320, c.height * 320.0f / c.width, ResolutionPolicy::NoBorder);
        Size design = view.designResolutionSize();
        EXPECT_FLOAT_EQ(design.width, 320) << c.width << "x" << c.height;
        EXPECT_NEAR(design.height, c.designHeight, 0.001f) << c.width << "x" << c.height;
        // The same aspect: the whole design area is visible, nothing is cropped.
        EXPECT_NEAR(view.visibleSize().width, 320, 0.01f);
        EXPECT_NEAR(view.visibleSize().height, c.designHeight, 0.01f);
        EXPECT_NEAR(view.scaleX(), c.width / 320, 0.0001f);
    }
}

TEST(GLView, NoBorderCropsTheOverflowingSide) {
    GLView view;
    view.setFrameSize(640, 1136);
    view.setDesignResolutionSize(320, 480, ResolutionPolicy::NoBorder);
    float scale = 1136.0f / 480;  // the larger of the two ratios fills the frame
    EXPECT_FLOAT_EQ(view.scaleX(), scale);
    EXPECT_FLOAT_EQ(view.scaleY(), scale);
    EXPECT_NEAR(view.visibleSize().width, 640 / scale, 0.001f);
    EXPECT_NEAR(view.visibleSize().height, 480, 0.001f);
    // 640 / 2.367 leaves 270.4 of the 320 design points visible; the 49.6 lost are split between
    // both sides, so the visible part starts at x = 24.8.
    EXPECT_NEAR(view.visibleOrigin().x, (320 - 640 / scale) / 2, 0.001f);
    EXPECT_NEAR(view.visibleOrigin().y, 0, 0.001f);
}

TEST(GLView, ShowAllFitsTheDesignInsideTheFrame) {
    GLView view;
    view.setFrameSize(640, 1136);
    view.setDesignResolutionSize(320, 480, ResolutionPolicy::ShowAll);
    EXPECT_FLOAT_EQ(view.scaleX(), 2);
    EXPECT_EQ(view.visibleSize(), Size(320, 480));
    // The smaller ratio, 2, makes the design 960 pixels high, which leaves a bar of 88 pixels
    // above and below it.
    EXPECT_EQ(view.viewport(), Rect(0, (1136 - 960) / 2.0f, 640, 960));
}

TEST(GLView, ScreenPointsBecomeDesignPointsWithTheOriginAtTheBottomLeft) {
    GLView view;
    view.setFrameSize(640, 1136);
    view.setDesignResolutionSize(320, 568, ResolutionPolicy::NoBorder);
    struct Case {
        Point screen, design;
    };
    const Case cases[] = {
        {{0, 0}, {0, 568}},  // top left of the screen
        {{640, 1136}, {320, 0}},
        {{320, 568}, {160, 284}},
        {{100, 1000}, {50, 68}},
    };
    for (const Case& c : cases) {
        Point design = view.convertToDesign(c.screen);
        EXPECT_NEAR(design.x, c.design.x, 0.001f) << c.screen.x << "," << c.screen.y;
        EXPECT_NEAR(design.y, c.design.y, 0.001f) << c.screen.x << "," << c.screen.y;
    }
}

TEST(GLView, CroppedScreensMapThroughTheViewport) {
    GLView view;
    view.setFrameSize(640, 1136);
    view.setDesignResolutionSize(320, 480, ResolutionPolicy::NoBorder);
    Point centre = view.convertToDesign(Point(320, 568));
    EXPECT_NEAR(centre.x, 160, 0.001f);
    EXPECT_NEAR(centre.y, 240, 0.001f);
    // Screen column 0 is the first visible design column, about 24.8, since the columns before it
    // are cropped.
    Point leftEdge = view.convertToDesign(Point(0, 568));
    EXPECT_NEAR(leftEdge.x, view.visibleOrigin().x, 0.001f);
}

TEST(GLView, WithoutADesignResolutionDesignPointsArePixels) {
    GLView view;
    view.setFrameSize(480, 800);
    EXPECT_EQ(view.designResolutionSize(), Size(480, 800));
    EXPECT_EQ(view.visibleSize(), Size(480, 800));
    Point p = view.convertToDesign(Point(10, 20));
    EXPECT_EQ(p, Point(10, 780));
}

TEST(GLView, TheKeyboardHookHearsOnlyChanges) {
    GLView view;
    std::vector<bool> heard;
    view.setImeKeyboardHook([&](bool open) { heard.push_back(open); });
    view.setImeKeyboardState(true);
    // A repeated state is no change: three calls, two heard.
    view.setImeKeyboardState(true);
    view.setImeKeyboardState(false);
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));
    EXPECT_FALSE(view.isImeKeyboardOpen());
}

}  // namespace
}  // namespace tern
