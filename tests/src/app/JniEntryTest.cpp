// The entry points the Java side calls in libgame.so.
#include <gtest/gtest.h>
#include <jni.h>

#include <algorithm>

#include "engine/base/Retained.h"
#include "engine/events/NotificationCenter.h"
#include "engine/graphics/DrawingPrimitives.h"
#include "engine/graphics/GLState.h"
#include "engine/graphics/GLView.h"
#include "engine/graphics/TextureCache.h"
#include "engine/jni/Jni.h"
#include "engine/scene/Application.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "support/CapturedLog.h"
#include "support/EmbeddedJvm.h"

// Declared by hand under its JNI symbol name, which stands for the method nativeInit of the class
// com.zarv.tern.EngineRenderer. It needs C linkage and the global namespace to link to the
// exported function, so it stands outside tern.
extern "C" void Java_com_zarv_tern_EngineRenderer_nativeInit(JNIEnv*, jclass, jint width,
                                                             jint height);

namespace tern {
namespace {

TEST(JniEntry, OnLoadHandsTheVmToTheJniSupport) {
    testing_support::startJvm();
    JavaVM* vm = jni::javaVM();
    // The VM is cleared first; otherwise the last check would pass even if JNI_OnLoad stored
    // nothing.
    jni::setJavaVM(nullptr);
    EXPECT_EQ(JNI_OnLoad(vm, nullptr), JNI_VERSION_1_4);
    EXPECT_EQ(jni::javaVM(), vm);
}

// What a restored rendering context has redone so far.
struct RestoreCounts {
    // The initialisers read the counters when an object is made, so declaring a RestoreCounts
    // takes a snapshot. The test compares snapshots, since the counters need not start at zero.
    unsigned drawing = draw::reinitialiseCount();
    unsigned stateCache = glstate::stateCacheInvalidations();
    unsigned shaders = glstate::defaultShaderReloads();
    unsigned textures = TextureCache::shared()->reloadCount();
    unsigned glDefaults = Director::shared()->glDefaultValuesCount();
};

TEST(JniEntry, FirstNativeInitStartsTheApplicationAndLaterOnesRestoreTheContext) {
    testing_support::CapturedLog log;
    const RestoreCounts before;
    // The environment and class are null, so neither the launch nor the restore may use them.
    Java_com_zarv_tern_EngineRenderer_nativeInit(nullptr, nullptr, 480, 800);

    Director* director = Director::shared();
    ASSERT_EQ(director->glView(), GLView::shared());
    EXPECT_EQ(GLView::shared()->frameSize(), Size(480, 800));
    Application* application = Application::shared();
    ASSERT_NE(application, nullptr);
    Scene* scene = director->runningScene();
    ASSERT_NE(scene, nullptr);
    const RestoreCounts launched;
    EXPECT_EQ(launched.textures, before.textures) << "a first start has nothing to restore";
    EXPECT_EQ(launched.glDefaults, before.glDefaults);

    int cameBack = 0;
    // The observer object only serves as the key under which the callback is added and removed.
    // The callback writes to a local variable, so it must be removed before the test returns.
    auto observer = Retained<Object>::adopt(new Object());
    NotificationCenter::shared()->addObserver(observer.get(), "event_come_to_foreground",
                                              [&](Object*) { ++cameBack; });
    // The size differs from the first call's to show that a restore ignores it: the frame must
    // still be 480x800 below. Two calls show that each one restores, so every counter rises by 2
    // and not just by 1.
    Java_com_zarv_tern_EngineRenderer_nativeInit(nullptr, nullptr, 720, 1280);
    Java_com_zarv_tern_EngineRenderer_nativeInit(nullptr, nullptr, 720, 1280);
    NotificationCenter::shared()->removeAllObservers(observer.get());

    EXPECT_EQ(Application::shared(), application);
    EXPECT_EQ(director->runningScene(), scene);
    EXPECT_EQ(GLView::shared()->frameSize(), Size(480, 800));
    const RestoreCounts restored;
    EXPECT_EQ(restored.drawing, launched.drawing + 2);
    EXPECT_EQ(restored.stateCache, launched.stateCache + 2);
    EXPECT_EQ(restored.shaders, launched.shaders + 2);
    EXPECT_EQ(restored.textures, launched.textures + 2);
    EXPECT_EQ(restored.glDefaults, launched.glDefaults + 2);
    EXPECT_EQ(cameBack, 2);
    // Counts the launch's own log line in full, frame size included. A second launch on the same
    // frame would make it 2.
    EXPECT_EQ(
        std::count(
            log.lines().begin(), log.lines().end(),
            "GameApplication------------------------------launch finished on a 480x800 frame"),
        1)
        << "launched once";
}

}  // namespace
}  // namespace tern
