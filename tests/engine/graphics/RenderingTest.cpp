// What the renderer puts on screen, read back from an off-screen frame.
#include <gtest/gtest.h>

#include <string>

#include "engine/base/Retained.h"
#include "engine/files/FileUtils.h"
#include "engine/graphics/GLState.h"
#include "engine/graphics/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColour.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TtfLabel.h"
#include "support/CapturedLog.h"
#include "support/OffscreenFrame.h"

namespace tern {
namespace {

using testing_support::near;
using testing_support::OffscreenFrame;

// The trailing slash matters: names such as "Res/quadrants.png" are resolved against this root.
const std::string kFixtures = std::string(TEST_SOURCE_DIR) + "/engine/graphics/fixtures/";
constexpr Rgba kBlack{0, 0, 0, 255}, kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255},
    kBlue{0, 0, 255, 255}, kWhite{255, 255, 255, 255};

// Gives each test an off-screen frame of 64 x 64 pixels and an empty root node to fill. Frame
// coordinates used below count from the bottom left, as node positions do.
class Rendering : public ::testing::Test {
  protected:
    void SetUp() override {
        // Without a usable frame the fatal assertion ends the set-up, and the test body does not
        // run.
        ASSERT_TRUE(frame.ready());
        FileUtils::shared()->setResourceRoot(kFixtures);
        root = Retained<Node>::adopt(new Node());
    }
    // The texture cache is shared beyond this fixture, so it is emptied here and no test finds
    // textures left by another one.
    void TearDown() override { TextureCache::shared()->removeAllTextures(); }

    // Members are destroyed in reverse order, so the root lets go of its nodes while the frame
    // still exists. Keep the frame declared first.
    OffscreenFrame frame;
    Retained<Node> root;
};

TEST_F(Rendering, AColourLayerFillsItsRectangleAndNothingElse) {
    LayerColour* layer = LayerColour::create(Rgba{255, 0, 0, 255}, 20, 30);
    layer->setPosition(10, 5);
    root->addChild(layer);
    frame.draw(root.get());
    EXPECT_EQ(frame.count([](const Rgba& c) { return near(c, kRed); }), 20 * 30);
    // Counting black as well as red shows that no pixel has a third colour: 600 red and 3496 black
    // make up the 4096 of the frame.
    EXPECT_EQ(frame.count([](const Rgba& c) { return near(c, kBlack); }), 64 * 64 - 20 * 30);
    EXPECT_TRUE(near(frame.at(10, 5), kRed));
    // The far corner is exclusive: from (10, 5) a 20 x 30 layer covers x 10 to 29 and y 5 to 34,
    // so (30, 34) and (29, 35) are already outside.
    EXPECT_TRUE(near(frame.at(29, 34), kRed));
    EXPECT_TRUE(near(frame.at(30, 34), kBlack));
    EXPECT_TRUE(near(frame.at(29, 35), kBlack));
}

// The quadrants fixture (16 x 8): red top left, green top right, blue bottom left, white bottom
// right. Each case checks the centre of every quadrant where the node's transform puts it.
TEST_F(Rendering, ASpriteShowsItsImageAtItsPositionScaledAndRotated) {
    struct Case {
        const char* name;
        float scale;
        float rotation;
        Point red, green, blue, white;
    } cases[] = {
        {"plain", 1, 0, {28, 34}, {36, 34}, {28, 30}, {36, 30}},
        {"scaled twice", 2, 0, {24, 36}, {40, 36}, {24, 28}, {40, 28}},
        // Clockwise by 90 degrees: the top left goes to the top right.
        {"rotated", 1, 90, {34, 36}, {34, 28}, {30, 36}, {30, 28}},
    };
    for (const Case& c : cases) {
        Sprite* sprite = Sprite::create("Res/quadrants.png");
        ASSERT_NE(sprite, nullptr);
        sprite->setAnchorPoint(Point(0.5f, 0.5f));
        sprite->setPosition(32, 32);
        sprite->setScale(c.scale);
        sprite->setRotation(c.rotation);
        root->addChild(sprite);
        frame.draw(root.get());
        // The pixels were read back by the draw, so the sprite can go before they are checked, and
        // the next case starts with an empty root.
        root->removeAllChildren();
        EXPECT_TRUE(near(frame.at(int(c.red.x), int(c.red.y)), kRed)) << c.name;
        EXPECT_TRUE(near(frame.at(int(c.green.x), int(c.green.y)), kGreen)) << c.name;
        EXPECT_TRUE(near(frame.at(int(c.blue.x), int(c.blue.y)), kBlue)) << c.name;
        EXPECT_TRUE(near(frame.at(int(c.white.x), int(c.white.y)), kWhite)) << c.name;
        // Scaling works on both sides, so the area grows with the square: 128 pixels at scale 1
        // and 512 at scale 2.
        const int area = int(16 * 8 * c.scale * c.scale);
        EXPECT_EQ(frame.count([](const Rgba& p) { return !near(p, kBlack); }), area) << c.name;
    }
}

// Texture pixels are points times the content scale factor; design points are frame pixels times
// the view's scale.
TEST_F(Rendering, TheContentScaleAndTheDesignResolutionMapPointsToPixels) {
    struct Case {
        float contentScale;
        float design;  // the design width and height of the 64 x 64 frame
        int side;      // pixels a 16 x 8 image covers across
    } cases[] = {{1, 64, 16}, {2, 64, 8}, {1, 32, 32}, {2, 32, 16}};
    for (const Case& c : cases) {
        Director::shared()->setContentScaleFactor(c.contentScale);
        GLView::shared()->setDesignResolutionSize(c.design, c.design, ResolutionPolicy::ExactFit);
        Sprite* sprite = Sprite::create("Res/quadrants.png");
        sprite->setAnchorPoint(Point());
        root->addChild(sprite);
        frame.draw(root.get());
        root->removeAllChildren();
        // The image is half as high as it is wide, so a side of 32 covers 32 * 16 = 512 pixels.
        EXPECT_EQ(frame.count([](const Rgba& p) { return !near(p, kBlack); }), c.side * c.side / 2)
            << c.contentScale << " " << c.design;
        EXPECT_TRUE(near(frame.at(0, 0), kBlue)) << c.contentScale << " " << c.design;
        EXPECT_TRUE(near(frame.at(c.side - 1, 0), kWhite));
        EXPECT_TRUE(near(frame.at(0, c.side / 2 - 1), kRed));
    }
    // The director is shared, so the factor goes back to 1; a leftover 2 would halve the sprites
    // of later tests.
    Director::shared()->setContentScaleFactor(1);
}

TEST_F(Rendering, AJpegSpriteShowsTheDecodedPixels) {
    std::optional<std::string> bytes = FileUtils::shared()->readFile("Res/card.jpg");
    ASSERT_TRUE(bytes);
    std::optional<Image> decoded = decodeImage(*bytes);
    ASSERT_TRUE(decoded);
    ASSERT_EQ(decoded->width, 30);
    Sprite* sprite = Sprite::create("Res/card.jpg");
    ASSERT_NE(sprite, nullptr);
    sprite->setAnchorPoint(Point());
    root->addChild(sprite);
    frame.draw(root.get());
    for (Point p : {Point(2, 2), Point(15, 8), Point(27, 14)}) {
        // Image rows count from the top and frame rows from the bottom. In this image of 17 rows,
        // frame row 2 is image row 16 - 2 = 14.
        const Rgba expected = decoded->pixel(int(p.x), 16 - int(p.y));
        EXPECT_TRUE(near(frame.at(int(p.x), int(p.y)), expected, 2))
            << p.x << "," << p.y << ": " << frame.at(int(p.x), int(p.y)) << " not " << expected;
    }
}

TEST_F(Rendering, OpacityTintAndPremultipliedAlphaScaleWhatANodeAdds) {
    LayerColour* half = LayerColour::create(Rgba{255, 255, 255, 128}, 8, 8);
    Sprite* faded = Sprite::create("Res/quadrants.png");
    faded->setOpacity(128);
    faded->setPosition(16, 0);
    Sprite* tinted = Sprite::create("Res/quadrants.png");
    tinted->setColour(Rgb{0, 255, 255});
    tinted->setPosition(40, 0);
    // Half-transparent white pixels, premultiplied on loading: they add half of white.
    Sprite* glass = Sprite::create("Res/glass.png");
    glass->setPosition(0, 40);
    // With the anchor at the bottom left, each position above is the corner of its sprite, and the
    // sample points below can be worked out from it.
    for (Sprite* sprite : {faded, tinted, glass}) sprite->setAnchorPoint(Point());
    for (Node* node : {static_cast<Node*>(half), static_cast<Node*>(faded),
                       static_cast<Node*>(tinted), static_cast<Node*>(glass)})
        root->addChild(node);
    frame.draw(root.get());
    EXPECT_TRUE(near(frame.at(4, 4), Rgba{128, 128, 128, 255}, 2)) << frame.at(4, 4);
    // (20, 6) is (4, 6) within the faded sprite, its red quarter. Opacity 128 of 255 over black
    // leaves about 128 of red.
    EXPECT_TRUE(near(frame.at(20, 6), Rgba{128, 0, 0, 255}, 2)) << frame.at(20, 6);
    EXPECT_TRUE(near(frame.at(52, 2), Rgba{0, 255, 255, 255}, 2)) << "white tinted cyan";
    // The tint multiplies channel by channel: (255, 0, 0) with (0, 255, 255) gives black, while
    // white takes on the tint itself.
    EXPECT_TRUE(near(frame.at(44, 6), kBlack, 2)) << "red tinted cyan has nothing left";
    // Multiplying by alpha a second time would give about 64 here rather than 128.
    EXPECT_TRUE(near(frame.at(2, 42), Rgba{128, 128, 128, 255}, 2)) << frame.at(2, 42);
}

TEST_F(Rendering, ChildrenDrawInZOrderWhateverTheOrderTheyCameIn) {
    LayerColour* top = LayerColour::create(Rgba{0, 0, 255, 255}, 20, 20);
    LayerColour* bottom = LayerColour::create(Rgba{255, 0, 0, 255}, 20, 20);
    LayerColour* behindParent = LayerColour::create(Rgba{0, 255, 0, 255}, 40, 40);
    LayerColour* parent = LayerColour::create(Rgba{255, 255, 255, 255}, 30, 30);
    root->addChild(parent);
    // The children are added in the order 2, 1, -1, so drawing them as they were added would leave
    // green over everything. All four layers start at the same corner.
    parent->addChild(top, 2);
    parent->addChild(bottom, 1);
    parent->addChild(behindParent, -1);
    frame.draw(root.get());
    // The four layers overlap at (10, 10), only the parent and the green one at (25, 25), and only
    // the green one reaches (35, 35).
    EXPECT_TRUE(near(frame.at(10, 10), kBlue));
    EXPECT_TRUE(near(frame.at(25, 25), kWhite)) << "the parent covers its negative child";
    EXPECT_TRUE(near(frame.at(35, 35), kGreen));
}

TEST_F(Rendering, AGradientRunsFromItsStartColourToItsEndColourAlongItsVector) {
    LayerGradient* gradient =
        LayerGradient::create(Rgba{255, 0, 0, 255}, Rgba{0, 0, 255, 255}, Point(0, -1));
    gradient->changeWidthAndHeight(64, 64);
    root->addChild(gradient);
    frame.draw(root.get());
    const Rgba topRow = frame.at(32, 63), middle = frame.at(32, 32), bottomRow = frame.at(32, 0);
    EXPECT_GT(topRow.r, 250);
    EXPECT_LT(topRow.b, 5);
    EXPECT_GT(bottomRow.b, 250);
    EXPECT_LT(bottomRow.r, 5);
    // The centre of row 32 lies at 32.5 of 64, so red is about 255 * 32.5 / 64 = 129.5 and blue
    // about 125.5, both within the slack of 4.
    EXPECT_NEAR(middle.r, 127, 4);
    EXPECT_NEAR(middle.b, 127, 4);
    EXPECT_EQ(frame.at(2, 32), middle) << "a vertical vector changes nothing across a row";
}

TEST_F(Rendering, ANewContextWithTheRestoredStateDrawsTheSameFrame) {
    Sprite* sprite = Sprite::create("Res/quadrants.png");
    sprite->setPosition(5, 7);
    sprite->setRotation(30);
    LayerColour* layer = LayerColour::create(Rgba{0, 200, 100, 160}, 30, 12);
    layer->setPosition(20, 20);
    root->addChild(sprite);
    root->addChild(layer);
    // Held by value, so that the second draw cannot change the picture it is compared with.
    const Image before = frame.draw(root.get());

    // The old context is gone with its textures and programs; a new one is made in its place.
    ASSERT_TRUE(RenderContext::createOffscreen(64, 64));
    glstate::invalidateStateCache();
    glstate::reloadDefaultShaders();
    TextureCache::shared()->reloadAllTextures();
    const Image after = frame.draw(root.get());
    EXPECT_EQ(after.rgba, before.rgba);
    // Two blank frames would be equal as well; some red shows that the sprite's texture really was
    // drawn.
    EXPECT_GT(frame.count([](const Rgba& p) { return near(p, kRed); }), 0);
}

// What layouts and scripts can ask of a label: one that would take a texture beyond the largest
// is not drawn, says so once, and the frame goes on around it.
TEST_F(Rendering, ALabelLargerThanATextureIsNotDrawnAndTheFrameGoesOn) {
    struct Case {
        const char* name;
        float fontSize;
        Size dimensions;
        bool drawn;
    } cases[] = {
        {"an ordinary label", 12, Size(40, 20), true},
        {"at the largest texture", 12, Size(float(Texture::maxSize()), 4), true},
        {"dimensions 100000 x 100000", 12, Size(100000, 100000), false},
        {"dimensions 16000 x 16000", 12, Size(16000, 16000), false},
        {"one side beyond", 12, Size(float(Texture::maxSize()) + 1, 4), false},
        {"font size 20000", 20000, Size(), false},
    };
    for (const Case& c : cases) {
        // A fresh capture for each case keeps one case's lines from counting in the next.
        testing_support::CapturedLog log;
        TtfLabel* label =
            TtfLabel::create("W", "HelveticaNeue", c.fontSize, c.dimensions, TextHAlignment::Left);
        ASSERT_NE(label, nullptr) << c.name;
        LayerColour* marker = LayerColour::create(kRed, 4, 4);
        root->addChild(label);
        root->addChild(marker, 1);
        // Two draws, so that a message repeated in each frame would show up as a second line.
        for (int frames = 0; frames < 2; ++frames) frame.draw(root.get());
        root->removeAllChildren();
        // Read after the draws and after the label has left the root, so the label must outlive
        // its parent's hold on it.
        EXPECT_EQ(label->texture() != nullptr, c.drawn) << c.name;
        // The marker is drawn after the label, having the higher z order; finding it shows that a
        // refused label does not end the frame.
        EXPECT_TRUE(near(frame.at(1, 1), kRed)) << c.name;
        if (c.drawn) {
            EXPECT_TRUE(log.lines().empty()) << c.name;
            continue;
        }
        // Fatal, because the checks below index the first line.
        ASSERT_EQ(log.lines().size(), 1u) << c.name;  // not one a frame
        // rfind with position 0 can match only at the very start, which makes this a prefix test.
        EXPECT_EQ(log.lines()[0].rfind("TtfLabel: the text \"W\" needs ", 0), 0u) << log.lines()[0];
        EXPECT_NE(
            log.lines()[0].find(", more than a texture may have (" +
                                std::to_string(Texture::maxSize()) + " a side); it is not drawn"),
            std::string::npos)
            << log.lines()[0];
    }
}

}  // namespace
}  // namespace tern
