// Progress timers and primitive drawing on screen.
#include <gtest/gtest.h>

#include "engine/base/Retained.h"
#include "engine/graphics/DrawingPrimitives.h"
#include "engine/graphics/Texture.h"
#include "engine/scene/ProgressTimer.h"
#include "support/OffscreenFrame.h"

namespace tern {
namespace {

using testing_support::near;
using testing_support::OffscreenFrame;

bool lit(const Rgba& c) {
    return c.r > 128;
}

Sprite* whiteSprite(int width, int height) {
    Image white(width, height);
    std::fill(white.rgba.begin(), white.rgba.end(), uint8_t(255));
    white.premultiplied = true;
    return Sprite::createWithTexture(Texture::createWithImage(std::move(white)));
}

class ProgressAndPrimitives : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(frame.ready());
        root = Retained<Node>::adopt(new Node());
    }
    OffscreenFrame frame;
    Retained<Node> root;
};

TEST_F(ProgressAndPrimitives, ABarAtThirtyPercentFillsThirtyPercentOfItsBarFromItsMidpoint) {
    ProgressTimer* bar = ProgressTimer::create(whiteSprite(40, 10));
    bar->setType(ProgressTimerType::Bar);
    bar->setMidpoint(Point(0, 0.5f));
    bar->setBarChangeRate(Point(1, 0));
    bar->setAnchorPoint(Point());
    bar->setPosition(10, 20);
    root->addChild(bar);
    bar->setPercentage(30);
    frame.draw(root.get());
    EXPECT_EQ(frame.count(lit), 12 * 10);
    EXPECT_TRUE(lit(frame.at(10, 20)));
    EXPECT_TRUE(lit(frame.at(21, 29)));
    EXPECT_FALSE(lit(frame.at(22, 25)));
    bar->setPercentage(0);
    frame.draw(root.get());
    EXPECT_EQ(frame.count(lit), 0);
}

TEST_F(ProgressAndPrimitives, ARadialTimerSweepsClockwiseFromTwelve) {
    ProgressTimer* radial = ProgressTimer::create(whiteSprite(40, 40));
    radial->setAnchorPoint(Point());
    radial->setPosition(12, 12);
    root->addChild(radial);
    radial->setPercentage(25);
    frame.draw(root.get());
    // A quarter: the top right quadrant of the 40 x 40 square around (32, 32).
    EXPECT_NEAR(frame.count(lit), 400, 20);
    EXPECT_TRUE(lit(frame.at(42, 42)));
    EXPECT_FALSE(lit(frame.at(22, 42)));
    EXPECT_FALSE(lit(frame.at(42, 22)));
    radial->setPercentage(75);
    frame.draw(root.get());
    EXPECT_NEAR(frame.count(lit), 1200, 30);
    EXPECT_TRUE(lit(frame.at(22, 22)));
    EXPECT_FALSE(lit(frame.at(22, 42)));
}

// The page dots of the paged scroll layer: three circle outlines 16 points apart with a line to
// each centre, the normal colour for every dot and the selected one over the current page's.
class PageDots : public Node {
  public:
    int selected = 1;
    void visit() override {
        Node::visit();
        draw::setPointSize(6);
        draw::setBlendFunc({draw::BlendFactor::SrcAlpha, draw::BlendFactor::OneMinusSrcAlpha});
        draw::setColour(Rgba{150, 150, 150, 255});
        for (int i = 0; i < 3; ++i) draw::drawCircle(dot(i), 5, 0, 100, true);
        draw::setColour(Rgba{255, 0, 0, 255});
        draw::drawCircle(dot(selected), 5, 0, 100, true);
        draw::setPointSize(1);
    }
    static Point dot(int i) { return Point(32.5f + float(i - 1) * 16, 20.5f); }
};

TEST_F(ProgressAndPrimitives, PageDotsShowAtTheirPlacesInTheirTwoColours) {
    auto dots = Retained<PageDots>::adopt(new PageDots());
    dots->setPosition(0, 0);
    root->addChild(dots.get());
    frame.draw(root.get());
    const Rgba grey{150, 150, 150, 255}, red{255, 0, 0, 255};
    for (int i = 0; i < 3; ++i) {
        const Rgba expected = i == 1 ? red : grey;
        const int x = int(PageDots::dot(i).x), y = int(PageDots::dot(i).y);
        EXPECT_TRUE(near(frame.at(x + 2, y), expected)) << "line to the centre of dot " << i;
        EXPECT_TRUE(near(frame.at(x, y + 5), expected)) << "top of dot " << i;
        EXPECT_TRUE(near(frame.at(x, y - 5), expected)) << "bottom of dot " << i;
        EXPECT_TRUE(near(frame.at(x + 8, y), Rgba{0, 0, 0, 255})) << "between dots";
        EXPECT_TRUE(near(frame.at(x, y + 8), Rgba{0, 0, 0, 255})) << "above dot " << i;
    }
}

TEST_F(ProgressAndPrimitives, APointIsASquareOfItsPointSizeInItsColourAndBlending) {
    struct PointNode : Node {
        void draw() override {
            draw::setPointSize(6);
            draw::setBlendFunc({draw::BlendFactor::SrcAlpha, draw::BlendFactor::OneMinusSrcAlpha});
            draw::setColour(Rgba{0, 255, 0, 128});
            draw::drawPoint(Point(20, 20));
            draw::setPointSize(1);
        }
    };
    auto node = Retained<PointNode>::adopt(new PointNode());
    node->setPosition(10, 10);  // the point is in the node's space
    root->addChild(node.get());
    frame.draw(root.get());
    EXPECT_EQ(frame.count([](const Rgba& c) { return c.g > 0; }), 36);
    EXPECT_TRUE(near(frame.at(30, 30), Rgba{0, 128, 0, 255}, 2)) << frame.at(30, 30);
    EXPECT_TRUE(near(frame.at(20, 20), Rgba{0, 0, 0, 255}));
}

}  // namespace
}  // namespace tern
