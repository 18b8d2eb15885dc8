// A rendering context lost and made again: the second native init restores what the engine drew
// with, and the next frame is the one drawn before.
#include <gtest/gtest.h>
#include <jni.h>

#include <string>

#include "engine/files/FileUtils.h"
#include "engine/graphics/GLState.h"
#include "engine/graphics/RenderContext.h"
#include "engine/graphics/Renderer.h"
#include "engine/graphics/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColour.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

// Called as a plain function with null for the JNI environment and class, so the surface size is
// the one real input each init gets here.
extern "C" void Java_com_zarv_tern_EngineRenderer_nativeInit(JNIEnv*, jclass, jint width,
                                                             jint height);

namespace tern {
namespace {

// Both frames are made with the same loop argument, 0, so a pixel difference between them comes
// from what was restored and not from a different step.
Image drawnFrame() {
    Director::shared()->mainLoop(0);
    return render::readFrame();
}

TEST(RestoredContext, TheSecondNativeInitDrawsTheSamePixelsAsBeforeTheContextWasLost) {
    ASSERT_TRUE(RenderContext::createOffscreen(160, 240));
    Java_com_zarv_tern_EngineRenderer_nativeInit(nullptr, nullptr, 160, 240);
    Scene* scene = Director::shared()->runningScene();
    ASSERT_NE(scene, nullptr);
    // Read after the first init, so that the later comparison with this value plus one counts the
    // second init alone.
    const unsigned builtAtLaunch = glstate::defaultShaderReloads();

    FileUtils::shared()->setResourceRoot(std::string(TEST_SOURCE_DIR) +
                                         "/engine/graphics/fixtures/");
    Sprite* sprite = Sprite::create("Res/quadrants.png");
    ASSERT_NE(sprite, nullptr);
    sprite->setPosition(Director::shared()->winSize().width / 2, 40);
    sprite->setScale(3);
    sprite->setRotation(20);
    scene->addChild(sprite, 100);
    // Order 99 places the translucent layer below the sprite at 100 although it is added later,
    // which brings blending into the compared pixels.
    scene->addChild(LayerColour::create(Rgba{40, 90, 200, 150}, 50, 30), 99);
    const Image before = drawnFrame();
    // Counts the pixels whose red byte is not zero, stepping four bytes a pixel. Without this
    // check two black frames would compare as equal and the test would pass on nothing.
    size_t lit = 0;
    for (size_t i = 0; i < before.rgba.size(); i += 4) lit += before.rgba[i] > 0 ? 1 : 0;
    ASSERT_GT(lit, 100u) << "the frame shows the sprite";

    ASSERT_TRUE(RenderContext::createOffscreen(160, 240));  // the old one is gone
    // Read after the new context exists and before the init, so the expected single reload can
    // only come from the init.
    const unsigned textureReloads = TextureCache::shared()->reloadCount();
    Java_com_zarv_tern_EngineRenderer_nativeInit(nullptr, nullptr, 160, 240);
    EXPECT_EQ(glstate::defaultShaderReloads(), builtAtLaunch + 1);
    EXPECT_EQ(TextureCache::shared()->reloadCount(), textureReloads + 1);
    // The sprite and the layer hang on this scene, so an init that built a new scene would lose
    // them.
    EXPECT_EQ(Director::shared()->runningScene(), scene);
    const Image after = drawnFrame();
    EXPECT_EQ(after.rgba, before.rgba);
    RenderContext::destroy();
}

}  // namespace
}  // namespace tern
