// The renderer's native methods, called as the JVM calls them, with the embedded JVM's arrays and
// strings.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "engine/files/FileUtils.h"
#include "engine/host/RendererNatives.h"
#include "engine/input/ImeDispatcher.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDelegate.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/jni/Jni.h"
#include "engine/scene/Application.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"
#include "support/CapturedLog.h"
#include "support/EmbeddedJvm.h"
#include "support/EngineSetup.h"
#include "support/ScratchDirectory.h"

namespace tern {
namespace {

using Journal = std::vector<std::string>;

// Builds one journal line. The %g format drops trailing zeros, so a whole coordinate prints
// without a decimal point, as in "began 1 at (0, 568)", and the expected strings below rely on
// that.
std::string describe(const char* phase, const Touch* touch) {
    char text[64];
    std::snprintf(text, sizeof text, "%s %d at (%g, %g)", phase, touch->id(), touch->location().x,
                  touch->location().y);
    return text;
}

class TouchJournal : public TouchDelegate {
  public:
    // Answering true claims the touch. Later phases go to delegates that claimed it, so with false
    // the journal would stop after "began".
    bool touchBegan(Touch* touch) override {
        journal.push_back(describe("began", touch));
        return true;
    }
    void touchMoved(Touch* touch) override { journal.push_back(describe("moved", touch)); }
    void touchEnded(Touch* touch) override { journal.push_back(describe("ended", touch)); }
    void touchCancelled(Touch* touch) override { journal.push_back(describe("cancelled", touch)); }
    Journal journal;
};

// Starts from a running JVM and a booted Director, because the natives take real Java arrays and
// strings and pass their effects on to the Director's shared objects. The tests pass null for the
// second argument, where the JVM would hand over the Java receiver.
class RendererNatives : public ::testing::Test {
  protected:
    void SetUp() override {
        env_ = testing_support::startJvm();
        testing_support::bootDirector(640, 1136);  // design size 320 x 568
    }

    jintArray ints(std::vector<jint> values) {
        // JNI copies the elements into the Java array, so the vector may die on return. The result
        // is a local reference of the thread that owns env_.
        jintArray array = env_->NewIntArray(static_cast<jsize>(values.size()));
        env_->SetIntArrayRegion(array, 0, static_cast<jsize>(values.size()), values.data());
        return array;
    }

    // Same pattern as ints(), for the x and y arrays. The three arrays of a touch call are
    // parallel: entry i of each describes finger i of the batch.
    jfloatArray floats(std::vector<jfloat> values) {
        jfloatArray array = env_->NewFloatArray(static_cast<jsize>(values.size()));
        env_->SetFloatArrayRegion(array, 0, static_cast<jsize>(values.size()), values.data());
        return array;
    }

    JNIEnv* env_ = nullptr;
};

TEST_F(RendererNatives, TouchesReachTheTouchDispatcherInDesignPoints) {
    TouchJournal touches;
    Director::shared()->touchDispatcher()->addTargetedDelegate(&touches, 0, true);
    // Two fingers go down in one call, in pixels with y growing downwards. Design points are half
    // as many and y grows upwards: pixel (0, 0) becomes (0, 568), and pixel (640, 1136) becomes
    // (320, 0).
    Java_com_zarv_tern_EngineRenderer_nativeTouchesBegin(env_, nullptr, ints({1, 2}),
                                                         floats({0, 640}), floats({0, 1136}));
    // Pixel (320, 568) gives x = 320 / 2 = 160 and y = 568 - 568 / 2 = 284.
    Java_com_zarv_tern_EngineRenderer_nativeTouchesMove(env_, nullptr, ints({1}), floats({320}),
                                                        floats({568}));
    Java_com_zarv_tern_EngineRenderer_nativeTouchesEnd(env_, nullptr, ints({1}), floats({320}),
                                                       floats({568}));
    // Finger 2 is still tracked after finger 1 has ended, so its cancel is delivered. Pixel (64,
    // 0) becomes (32, 568).
    Java_com_zarv_tern_EngineRenderer_nativeTouchesCancel(env_, nullptr, ints({2}), floats({64}),
                                                          floats({0}));
    EXPECT_EQ(touches.journal,
              (Journal{"began 1 at (0, 568)", "began 2 at (320, 0)", "moved 1 at (160, 284)",
                       "ended 1 at (160, 284)", "cancelled 2 at (32, 568)"}));
    // The dispatcher belongs to the shared Director while the delegate lives on this stack frame,
    // so it has to be unregistered before the function returns.
    Director::shared()->touchDispatcher()->removeDelegate(&touches);
}

TEST_F(RendererNatives, TouchArraysOfDifferentLengthsAreIgnored) {
    TouchJournal touches;
    Director::shared()->touchDispatcher()->addTargetedDelegate(&touches, 0, true);
    // The whole log is compared below, so each rejected call must write exactly one line and
    // nothing else may be logged in between.
    testing_support::CapturedLog log;
    // One id with two x values: the batch is dropped as a whole, and even the entry that has all
    // three values is not delivered.
    Java_com_zarv_tern_EngineRenderer_nativeTouchesBegin(env_, nullptr, ints({1}), floats({1, 2}),
                                                         floats({1}));
    // A null array counts as one of length 0, which is why the expected message speaks of "0 x"
    // values.
    Java_com_zarv_tern_EngineRenderer_nativeTouchesEnd(env_, nullptr, ints({1}), nullptr,
                                                       floats({1}));
    EXPECT_TRUE(touches.journal.empty());
    EXPECT_EQ(
        log.lines(),
        (Journal{"EngineRenderer: nativeTouchesBegin with 1 ids, 2 x and 1 y values; ignored",
                 "EngineRenderer: nativeTouchesEnd with 1 ids, 0 x and 1 y values; ignored"}));
    Director::shared()->touchDispatcher()->removeDelegate(&touches);
}

TEST_F(RendererNatives, BackAndMenuKeysGoToTheKeypadDispatcher) {
    // The result says whether a delegate took the key. With none registered, even a key that the
    // engine knows gives false.
    EXPECT_FALSE(Java_com_zarv_tern_EngineRenderer_nativeKeyDown(env_, nullptr, jni::kKeycodeBack))
        << "nobody listens yet";
    struct Keys : KeypadDelegate {
        void keyBackClicked() override { journal.push_back("back"); }
        void keyMenuClicked() override { journal.push_back("menu"); }
        Journal journal;
    } keys;
    // From here on the same Back key code gives true, so the answer depends on the registered
    // delegates as well as on the code.
    Director::shared()->keypadDispatcher()->addDelegate(&keys);
    EXPECT_TRUE(Java_com_zarv_tern_EngineRenderer_nativeKeyDown(env_, nullptr, jni::kKeycodeBack));
    EXPECT_TRUE(Java_com_zarv_tern_EngineRenderer_nativeKeyDown(env_, nullptr, jni::kKeycodeMenu));
    // A code other than Back and Menu gives false although a delegate is listening, and the
    // journal below shows that nothing was passed on for it.
    EXPECT_FALSE(Java_com_zarv_tern_EngineRenderer_nativeKeyDown(env_, nullptr, 66));  // enter
    EXPECT_EQ(keys.journal, (Journal{"back", "menu"}));
    // The local delegate must leave the shared dispatcher before it goes out of scope.
    Director::shared()->keypadDispatcher()->removeDelegate(&keys);
}

TEST_F(RendererNatives, TypedTextAndDeletionGoToTheAttachedInput) {
    // Both questions are answered with true so that attaching and detaching go through. The
    // journal keeps insertions and deletions in one list to show their order.
    struct Input : ImeDelegate {
        bool canAttachWithIme() override { return true; }
        bool canDetachWithIme() override { return true; }
        void insertText(const std::string& text) override { journal.push_back("insert " + text); }
        void deleteBackward() override { journal.push_back("delete"); }
        Journal journal;
    } input;
    // Text is delivered to the attached delegate, so without this step both calls below would have
    // no receiver. ASSERT stops the test here if attaching fails.
    ASSERT_TRUE(input.attachWithIme());
    // The text mixes a three-byte character, a four-byte one and a newline. Java stores the
    // four-byte one as a surrogate pair, so the native has to join the pair again to give back the
    // same UTF-8.
    const auto typed = jni::toJString(env_, "\xE5\x90\x8D\xF0\x9F\x98\x80\n");
    Java_com_zarv_tern_EngineRenderer_nativeInsertText(env_, nullptr, typed.get());
    Java_com_zarv_tern_EngineRenderer_nativeDeleteBackward(env_, nullptr);
    // The newline arrives as part of the inserted text, not as a separate event, and the whole
    // string comes in a single insertText call.
    EXPECT_EQ(input.journal, (Journal{"insert \xE5\x90\x8D\xF0\x9F\x98\x80\n", "delete"}));
    input.detachWithIme();
}

TEST_F(RendererNatives, PauseAndResumeReachTheApplication) {
    {
        // Capturing ends with this block. It has to come before the Application below is
        // constructed, since the message is about there being none.
        testing_support::CapturedLog log;
        Java_com_zarv_tern_EngineRenderer_nativeOnPause(env_, nullptr);
        EXPECT_EQ(
            log.lines(),
            (Journal{"EngineRenderer: nativeOnPause before the application exists; ignored"}));
    }
    // Constructing the object is enough for the natives to find it: they are given no application
    // and nothing here registers one.
    struct Lifecycle : Application {
        bool applicationDidFinishLaunching() override { return true; }
        void applicationDidEnterBackground() override { journal.push_back("background"); }
        void applicationWillEnterForeground() override { journal.push_back("foreground"); }
        Journal journal;
    } application;
    Java_com_zarv_tern_EngineRenderer_nativeOnPause(env_, nullptr);
    Java_com_zarv_tern_EngineRenderer_nativeOnResume(env_, nullptr);
    EXPECT_EQ(application.journal, (Journal{"background", "foreground"}));
}

TEST_F(RendererNatives, EachFrameGetsTheTimeThatReallyPassed) {
    using Clock = std::chrono::steady_clock;
    std::vector<float> dts;
    int target = 0;
    // The address of target is the key of this update, used again to unschedule it. The callback
    // appends one dt per rendered frame.
    Director::shared()->scheduler()->scheduleUpdate(
        &target, 0, [&](float dt) { dts.push_back(dt); }, false);
    // The Director may have counted frames already, so the test compares with this value instead
    // of assuming zero.
    const uint64_t framesBefore = Director::shared()->frameCount();

    // The engine reads its clock somewhere between these two readings in each frame.
    const auto beforeFirst = Clock::now();
    Java_com_zarv_tern_EngineRenderer_nativeRender(env_, nullptr);
    const auto firstFrame = Clock::now();
    // The pause makes the lower bound below meaningful: a fixed or zero dt would fall short of 30
    // ms.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    const auto beforeSecond = Clock::now();
    Java_com_zarv_tern_EngineRenderer_nativeRender(env_, nullptr);
    const auto afterSecond = Clock::now();
    // Resuming restarts the time measurement, so the next frame reports 0 instead of the time
    // since the previous frame.
    Java_com_zarv_tern_EngineRenderer_nativeOnResume(env_, nullptr);  // back from the background
    Java_com_zarv_tern_EngineRenderer_nativeRender(env_, nullptr);

    EXPECT_EQ(Director::shared()->frameCount(), framesBefore + 3);
    ASSERT_EQ(dts.size(), 3u);
    EXPECT_EQ(dts[0], 0.0f) << "the first frame";
    // The clock reads lie inside the two render calls, so dt is at least the gap between the calls
    // and at most the span around both. If each render took 2 ms and the sleep 30 ms, dt would lie
    // between 30 and 34 ms.
    EXPECT_GE(dts[1], std::chrono::duration<float>(beforeSecond - firstFrame).count());
    EXPECT_LE(dts[1], std::chrono::duration<float>(afterSecond - beforeFirst).count());
    EXPECT_EQ(dts[2], 0.0f) << "the time away does not count";
    // The callback holds references to locals of this test, so it must be gone before they are.
    Director::shared()->scheduler()->unscheduleUpdate(&target);
}

TEST_F(RendererNatives, ExitRequestAndResourceRootCrossTheBoundary) {
    EXPECT_FALSE(Java_com_zarv_tern_EngineRenderer_nativeExitRequested(env_, nullptr));
    // Ending the Director is what turns the answer of nativeExitRequested from false to true; the
    // native itself just reports it.
    Director::shared()->end();
    EXPECT_TRUE(Java_com_zarv_tern_EngineRenderer_nativeExitRequested(env_, nullptr));

    testing_support::ScratchDirectory resources;
    // The Java string has to stay alive during the call, so it is held in a named variable and not
    // released until the test ends.
    const auto root = jni::toJString(env_, resources.path());
    Java_com_zarv_tern_EngineRenderer_nativeSetResourceRoot(env_, nullptr, root.get());
    // The path must come back exactly as it was given, with nothing added or normalised.
    EXPECT_EQ(FileUtils::shared()->resourceRoot(), resources.path());
}

}  // namespace
}  // namespace tern
