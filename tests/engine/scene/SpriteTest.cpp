#include <gtest/gtest.h>

#include "engine/base/Retained.h"
#include "engine/files/FileUtils.h"
#include "engine/graphics/SpriteFrame.h"
#include "engine/graphics/SpriteFrameCache.h"
#include "engine/graphics/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColour.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/ProgressTo.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "support/CapturedLog.h"
#include "support/EngineSetup.h"

namespace tern {
namespace {

const std::string kFixtures = std::string(TEST_SOURCE_DIR) + "/engine/scene/fixtures/";

class SpriteTest : public ::testing::Test {
  protected:
    void SetUp() override {
        testing_support::bootDirector();
        Director::shared()->setContentScaleFactor(2);
        FileUtils::shared()->setResourceRoot(kFixtures);
    }
};

TEST_F(SpriteTest, AnImageFileGivesATextureSizedInPoints) {
    Sprite* sprite = Sprite::create("Res/card.png");
    ASSERT_NE(sprite, nullptr);
    ASSERT_NE(sprite->texture(), nullptr);
    EXPECT_EQ(sprite->texture()->pixelsWide(), 64);
    EXPECT_EQ(sprite->textureRect(), Rect(0, 0, 32, 16)) << "64 x 32 pixels at scale 2";
    EXPECT_EQ(sprite->contentSize(), Size(32, 16));
    EXPECT_EQ(sprite->anchorPoint(), Point(0.5f, 0.5f));
    EXPECT_EQ(Sprite::create("Res/card.png")->texture(), sprite->texture()) << "shared";

    Sprite* part = Sprite::create("Res/card.png", Rect(4, 2, 10, 6));
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->contentSize(), Size(10, 6));
}

TEST_F(SpriteTest, AMissingImageGivesNull) {
    testing_support::CapturedLog log;
    EXPECT_EQ(Sprite::create("Res/missing.png"), nullptr);
    EXPECT_FALSE(log.lines().empty());
}

TEST_F(SpriteTest, ANamedFrameGivesItsRectangleAndTrimming) {
    Texture* texture = TextureCache::shared()->addImage("Res/card.png");
    ASSERT_NE(texture, nullptr);
    SpriteFrameCache::shared()->addSpriteFrame(
        SpriteFrame::create(texture, Rect(2, 2, 10, 8), false, Point(1, -1), Size(14, 12)),
        "card_corner");
    Sprite* sprite = Sprite::createWithSpriteFrameName("card_corner");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->texture(), texture);
    EXPECT_EQ(sprite->textureRect(), Rect(2, 2, 10, 8));
    EXPECT_EQ(sprite->contentSize(), Size(14, 12)) << "the untrimmed size";
    EXPECT_EQ(sprite->offsetPosition(), Point(3, 1));
    EXPECT_TRUE(
        sprite->isFrameDisplayed(SpriteFrameCache::shared()->spriteFrameByName("card_corner")));

    SpriteFrame* shown = sprite->displayFrame();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->offset(), Point(1, -1));
    EXPECT_EQ(shown->originalSize(), Size(14, 12));

    testing_support::CapturedLog log;
    EXPECT_EQ(Sprite::createWithSpriteFrameName("no_such_frame"), nullptr);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("no_such_frame"), std::string::npos);
    SpriteFrameCache::shared()->removeAllSpriteFrames();
}

TEST_F(SpriteTest, ASpriteKeepsItsTextureWhenTheCacheForgetsIt) {
    Retained<Sprite> sprite = Sprite::create("Res/card.png");
    ASSERT_TRUE(sprite);
    TextureCache::shared()->removeAllTextures();
    EXPECT_EQ(sprite->texture()->pixelsHigh(), 32);
}

TEST_F(SpriteTest, DrawnSpritesAreCountedWhileVisible) {
    Director::shared()->runWithScene(Scene::create());
    Sprite* sprite = Sprite::create("Res/card.png");
    Director::shared()->runningScene()->addChild(sprite);
    testing_support::runFrames(3);
    sprite->setVisible(false);
    testing_support::runFrames(2);
    EXPECT_EQ(sprite->drawCount(), 3u);
}

TEST_F(SpriteTest, ABarGrowsFromItsMidpointAtTheChangeRate) {
    ProgressTimer* timer = ProgressTimer::create(Sprite::create("Res/card.png"));  // 32 x 16
    ASSERT_NE(timer, nullptr);
    timer->setType(ProgressTimerType::Bar);
    EXPECT_EQ(timer->contentSize(), Size(32, 16));
    struct Case {
        Point midpoint, rate;
        float percentage;
        Rect shown;
    };
    const Case cases[] = {
        {{0, 0}, {1, 0}, 25, {0, 0, 8, 16}},             // left to right, full height
        {{1, 0}, {1, 0}, 25, {24, 0, 8, 16}},            // right to left
        {{0.5f, 0}, {1, 0}, 50, {8, 0, 16, 16}},         // from the middle outwards
        {{0, 0}, {0, 1}, 50, {0, 0, 32, 8}},             // bottom to top
        {{0.9f, 0}, {1, 0}, 60, {12.8f, 0, 19.2f, 16}},  // pushed back inside on the right
        {{0, 0}, {1, 1}, 0, {0, 0, 0, 0}},
        {{0, 0}, {1, 1}, 100, {0, 0, 32, 16}},
    };
    for (const Case& c : cases) {
        timer->setMidpoint(c.midpoint);
        timer->setBarChangeRate(c.rate);
        timer->setPercentage(c.percentage);
        Rect shown = timer->barRect();
        EXPECT_NEAR(shown.origin.x, c.shown.origin.x, 1e-3) << c.percentage;
        EXPECT_NEAR(shown.origin.y, c.shown.origin.y, 1e-3) << c.percentage;
        EXPECT_NEAR(shown.size.width, c.shown.size.width, 1e-3) << c.percentage;
        EXPECT_NEAR(shown.size.height, c.shown.size.height, 1e-3) << c.percentage;
    }
}

TEST_F(SpriteTest, PercentagesAndMidpointsAreClamped) {
    ProgressTimer* timer = ProgressTimer::create(Sprite::create("Res/card.png"));
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->type(), ProgressTimerType::Radial);
    timer->setPercentage(130);
    EXPECT_EQ(timer->percentage(), 100);
    timer->setPercentage(-5);
    EXPECT_EQ(timer->percentage(), 0);
    timer->setMidpoint(Point(-1, 2));
    EXPECT_EQ(timer->midpoint(), Point(0, 1));
    timer->setPercentage(25);
    EXPECT_FLOAT_EQ(timer->sweepDegrees(), 90);
    timer->setReverseDirection(true);
    EXPECT_FLOAT_EQ(timer->sweepDegrees(), -90);
    EXPECT_EQ(ProgressTimer::create(nullptr), nullptr);
}

TEST_F(SpriteTest, ProgressToMovesTheTimerFromWhereItStands) {
    Director::shared()->runWithScene(Scene::create());
    ProgressTimer* timer = ProgressTimer::create(Sprite::create("Res/card.png"));
    Director::shared()->runningScene()->addChild(timer);
    timer->setPercentage(20);
    timer->runAction(ProgressTo::create(1, 100));
    testing_support::runFrames(2, 0.25f);
    EXPECT_FLOAT_EQ(timer->percentage(), 60);
    testing_support::runFrames(2, 0.25f);
    EXPECT_FLOAT_EQ(timer->percentage(), 100);

    // Stepped by hand, the way scripts drive it: made empty, then initialised.
    Retained<ProgressTo> byHand = Retained<ProgressTo>::adopt(new ProgressTo());
    byHand->initWithDuration(2, 100);
    byHand->update(0.5f);
    EXPECT_FLOAT_EQ(timer->percentage(), 100) << "no target yet: nothing moves";
    timer->setPercentage(0);
    byHand->startWithTarget(timer);
    byHand->update(0.5f);
    EXPECT_FLOAT_EQ(timer->percentage(), 50);
    EXPECT_EQ(byHand->target(), timer);
}

TEST_F(SpriteTest, ColourLayersTakeTheirColourAndSize) {
    LayerColour* layer = LayerColour::create(Rgba{10, 20, 30, 128}, 100, 50);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->colour(), (Rgb{10, 20, 30}));
    EXPECT_EQ(layer->opacity(), 128);
    EXPECT_EQ(layer->contentSize(), Size(100, 50));
    EXPECT_EQ(LayerColour::create()->contentSize(), Director::shared()->winSize());

    LayerGradient* gradient =
        LayerGradient::create(Rgba{255, 0, 0, 255}, Rgba{0, 0, 255, 100}, Point(1, 0));
    ASSERT_NE(gradient, nullptr);
    EXPECT_EQ(gradient->startColour(), (Rgb{255, 0, 0}));
    EXPECT_EQ(gradient->endColour(), (Rgb{0, 0, 255}));
    EXPECT_EQ(gradient->endOpacity(), 100);
    EXPECT_EQ(gradient->vector(), Point(1, 0));
}

}  // namespace
}  // namespace tern
