/*
 * Native side of the Java class EngineRenderer: the exported functions convert their JNI arguments
 * and pass the calls on to engine objects such as the Director, FileUtils and ImeDispatcher.
 * nativeRender runs one frame with the measured time. nativePresent shows the drawn surface and
 * feeds the window's mouse and key events into the same dispatchers that the Java touch and key
 * calls use. Touch arrays are checked and copied into vectors before a dispatcher sees them. The
 * frame clock is shared between rendering and resuming.
 */
#include "engine/host/RendererNatives.h"

#include <chrono>
#include <optional>
#include <type_traits>
#include <vector>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/graphics/RenderContext.h"
#include "engine/graphics/Renderer.h"
#include "engine/host/HostTexts.h"
#include "engine/input/ImeDispatcher.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/jni/Jni.h"
#include "engine/lua/LuaEngine.h"
#include "engine/scene/Application.h"
#include "engine/scene/Director.h"

namespace tern::jni {

namespace {

// The time between two frames as it really passed. The first frame, and the first after the
// application comes back, have dt 0, so that the time spent away does not reach the game.
class FrameClock {
  public:
    // Returns the seconds since the previous tick and remembers the present time for the next one.
    // Ticks at 10.000 s, 10.016 s and 10.050 s give 0, 0.016 and 0.034. The steady clock never
    // runs backwards, so dt cannot be negative when the system time is changed.
    float tick() {
        const auto now = std::chrono::steady_clock::now();
        const float dt = last_ ? std::chrono::duration<float>(now - *last_).count() : 0.0f;
        last_ = now;
        return dt;
    }
    // Forgetting the last time, rather than setting it to now, makes the next tick exactly 0
    // however long the next frame takes to come.
    void restart() { last_.reset(); }

  private:
    // Empty before the first tick and after a restart.
    std::optional<std::chrono::steady_clock::time_point> last_;
};

// nativeRender ticks it and nativeOnResume restarts it. It has no lock, so these two calls must
// not run at the same time on different threads.
FrameClock frameClock;

// Parallel arrays: the same index in all three describes one finger. touchBatch gives them equal
// lengths.
struct TouchBatch {
    std::vector<int> ids;
    std::vector<float> xs;
    std::vector<float> ys;
};

// The three arrays of one touch event, or nothing (and a log line) when their lengths differ.
std::optional<TouchBatch> touchBatch(JNIEnv* env, const char* entry, jintArray ids, jfloatArray xs,
                                     jfloatArray ys) {
    // GetArrayLength must not be given a null array, so null counts as empty. Three nulls make a
    // valid empty batch, while null ids with two x values are a mismatch.
    const jsize count = ids ? env->GetArrayLength(ids) : 0;
    const jsize xCount = xs ? env->GetArrayLength(xs) : 0;
    const jsize yCount = ys ? env->GetArrayLength(ys) : 0;
    // The event is dropped whole rather than cut to the shortest array. With 2 ids, 2 x and 1 y
    // values, the second comparison fails and nothing is dispatched.
    if (count != xCount || count != yCount) {
        log(texts::host::kTouchArraysDiffer, entry, count, xCount, yCount);
        return std::nullopt;
    }
    // The JNI calls below write straight into the vectors' storage, which is right only if the
    // element types are identical. A platform where they differ fails to compile.
    static_assert(std::is_same_v<jint, int> && std::is_same_v<jfloat, float>);
    TouchBatch batch;
    batch.ids.resize(static_cast<size_t>(count));
    batch.xs.resize(static_cast<size_t>(count));
    batch.ys.resize(static_cast<size_t>(count));
    // A count of 0 may stand for null arrays, which the region calls must not receive.
    if (count > 0) {
        env->GetIntArrayRegion(ids, 0, count, batch.ids.data());
        env->GetFloatArrayRegion(xs, 0, count, batch.xs.data());
        env->GetFloatArrayRegion(ys, 0, count, batch.ys.data());
    }
    return batch;
}

using TouchEntry = void (TouchDispatcher::*)(const std::vector<int>&, const std::vector<float>&,
                                             const std::vector<float>&);

// Shared path of the four touch entries, which differ only in the dispatcher method they pass as a
// member pointer. The entry name serves the log line alone. When touchBatch returns nothing, the
// dispatcher is not called.
void dispatchTouches(JNIEnv* env, const char* entry, TouchEntry handle, jintArray ids,
                     jfloatArray xs, jfloatArray ys) {
    if (auto batch = touchBatch(env, entry, ids, xs, ys)) {
        (Director::shared()->touchDispatcher()->*handle)(batch->ids, batch->xs, batch->ys);
    }
}

// The mouse's first button is one finger; Escape and Backspace are the back key.
void dispatchWindowEvent(const WindowEvent& event) {
    // Press, Drag and Release all carry the id 0, so the dispatcher can follow them as one finger.
    static const std::vector<int> finger = {0};
    const std::vector<float> xs = {event.x};
    const std::vector<float> ys = {event.y};
    TouchDispatcher* touches = Director::shared()->touchDispatcher();
    switch (event.kind) {
        case WindowEvent::Kind::Press:
            touches->handleTouchesBegin(finger, xs, ys);
            break;
        case WindowEvent::Kind::Drag:
            touches->handleTouchesMove(finger, xs, ys);
            break;
        case WindowEvent::Kind::Release:
            touches->handleTouchesEnd(finger, xs, ys);
            break;
        case WindowEvent::Kind::Back:
            Director::shared()->keypadDispatcher()->dispatchKeypad(KeypadKey::Back);
            break;
        // Nothing is dispatched for Close: nativePresent looks for it before it calls this
        // function and reports it through its return value.
        case WindowEvent::Kind::Close:
            break;
    }
}

// Logs the entry's name when there is no application yet, so the lifecycle functions only have to
// test the pointer and otherwise do nothing.
Application* runningApplication(const char* entry) {
    Application* application = Application::shared();
    if (!application) log(texts::host::kLifecycleWithoutApplication, entry);
    return application;
}

}  // namespace

}  // namespace tern::jni

using namespace tern;

extern "C" {

// The Java runtime finds these functions by their exported names, which spell out package, class
// and method. Renaming the Java side or moving the class breaks the lookup unless the names here
// change too. The jclass parameter is what static native methods receive.
JNIEXPORT void JNICALL Java_com_zarv_tern_EngineRenderer_nativeSetResourceRoot(JNIEnv* env, jclass,
                                                                               jstring directory) {
    FileUtils::shared()->setResourceRoot(jni::toUtf8(env, directory));
}

JNIEXPORT jboolean JNICALL Java_com_zarv_tern_EngineRenderer_nativeCreateSurface(JNIEnv*, jclass,
                                                                                 jint width,
                                                                                 jint height) {
    return RenderContext::createOffscreen(width, height) ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jboolean JNICALL Java_com_zarv_tern_EngineRenderer_nativeCreateWindow(JNIEnv*, jclass,
                                                                                jint width,
                                                                                jint height) {
    return RenderContext::createWindow(width, height) ? JNI_TRUE : JNI_FALSE;
}

// Presents the surface, then dispatches the window events that came in since the last call. False
// means that the window was asked to close. Without a context there is no window to close, so the
// answer is true.
JNIEXPORT jboolean JNICALL Java_com_zarv_tern_EngineRenderer_nativePresent(JNIEnv*, jclass) {
    RenderContext* context = RenderContext::current();
    if (!context) return JNI_TRUE;
    context->present();
    bool open = true;
    for (const WindowEvent& event : context->takeWindowEvents()) {
        // The loop does not stop at Close, so events queued behind it still arrive: Press, Close,
        // Release dispatches both touches and returns false.
        if (event.kind == WindowEvent::Kind::Close) open = false;
        jni::dispatchWindowEvent(event);
    }
    return open ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jboolean JNICALL Java_com_zarv_tern_EngineRenderer_nativeSnapshot(JNIEnv* env, jclass,
                                                                            jstring path) {
    return render::writeSnapshot(jni::toUtf8(env, path)) ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL Java_com_zarv_tern_EngineRenderer_nativeRender(JNIEnv*, jclass) {
    // The clock ticks before the frame's work, so dt runs from the start of the previous frame to
    // the start of this one and includes everything done in between.
    Director::shared()->mainLoop(jni::frameClock.tick());
}

// The frame clock is left alone here; restarting it on resume is enough to keep the pause out of
// dt.
JNIEXPORT void JNICALL Java_com_zarv_tern_EngineRenderer_nativeOnPause(JNIEnv*, jclass) {
    if (Application* application = jni::runningApplication("nativeOnPause")) {
        application->applicationDidEnterBackground();
    }
}

JNIEXPORT void JNICALL Java_com_zarv_tern_EngineRenderer_nativeOnResume(JNIEnv*, jclass) {
    // Restarted before the application is looked up, so that it happens even when none exists yet.
    jni::frameClock.restart();
    if (Application* application = jni::runningApplication("nativeOnResume")) {
        application->applicationWillEnterForeground();
    }
}

// Like the other three touch functions, it passes its own name so that a log line about differing
// arrays tells which call was ignored.
JNIEXPORT void JNICALL Java_com_zarv_tern_EngineRenderer_nativeTouchesBegin(JNIEnv* env, jclass,
                                                                            jintArray ids,
                                                                            jfloatArray xs,
                                                                            jfloatArray ys) {
    jni::dispatchTouches(env, "nativeTouchesBegin", &TouchDispatcher::handleTouchesBegin, ids, xs,
                         ys);
}

JNIEXPORT void JNICALL Java_com_zarv_tern_EngineRenderer_nativeTouchesMove(JNIEnv* env, jclass,
                                                                           jintArray ids,
                                                                           jfloatArray xs,
                                                                           jfloatArray ys) {
    jni::dispatchTouches(env, "nativeTouchesMove", &TouchDispatcher::handleTouchesMove, ids, xs,
                         ys);
}

JNIEXPORT void JNICALL Java_com_zarv_tern_EngineRenderer_nativeTouchesEnd(JNIEnv* env, jclass,
                                                                          jintArray ids,
                                                                          jfloatArray xs,
                                                                          jfloatArray ys) {
    jni::dispatchTouches(env, "nativeTouchesEnd", &TouchDispatcher::handleTouchesEnd, ids, xs, ys);
}

// Cancel goes through the same checks as the other touches; what sets it apart from an end is left
// to the dispatcher's own handler.
JNIEXPORT void JNICALL Java_com_zarv_tern_EngineRenderer_nativeTouchesCancel(JNIEnv* env, jclass,
                                                                             jintArray ids,
                                                                             jfloatArray xs,
                                                                             jfloatArray ys) {
    jni::dispatchTouches(env, "nativeTouchesCancel", &TouchDispatcher::handleTouchesCancel, ids, xs,
                         ys);
}

// Maps the two Android key codes to keypad keys and returns the dispatcher's answer to Java. Any
// other key gives false without reaching the dispatcher.
JNIEXPORT jboolean JNICALL Java_com_zarv_tern_EngineRenderer_nativeKeyDown(JNIEnv*, jclass,
                                                                           jint keyCode) {
    KeypadDispatcher* keypad = Director::shared()->keypadDispatcher();
    switch (keyCode) {
        case jni::kKeycodeBack:
            return keypad->dispatchKeypad(KeypadKey::Back) ? JNI_TRUE : JNI_FALSE;
        case jni::kKeycodeMenu:
            return keypad->dispatchKeypad(KeypadKey::Menu) ? JNI_TRUE : JNI_FALSE;
        default:
            return JNI_FALSE;
    }
}

// The whole string goes to the dispatcher in one call, converted to UTF-8, so one call may carry
// several characters.
JNIEXPORT void JNICALL Java_com_zarv_tern_EngineRenderer_nativeInsertText(JNIEnv* env, jclass,
                                                                          jstring text) {
    ImeDispatcher::shared()->dispatchInsertText(jni::toUtf8(env, text));
}

JNIEXPORT void JNICALL Java_com_zarv_tern_EngineRenderer_nativeDeleteBackward(JNIEnv*, jclass) {
    ImeDispatcher::shared()->dispatchDeleteBackward();
}

JNIEXPORT jboolean JNICALL Java_com_zarv_tern_EngineRenderer_nativeExitRequested(JNIEnv*, jclass) {
    return Director::shared()->exitRequested() ? JNI_TRUE : JNI_FALSE;
}

// Returns the Director's status as it stands and does not check whether an exit was requested;
// nativeExitRequested answers that.
JNIEXPORT jint JNICALL Java_com_zarv_tern_EngineRenderer_nativeExitStatus(JNIEnv*, jclass) {
    return Director::shared()->exitStatus();
}

JNIEXPORT jboolean JNICALL Java_com_zarv_tern_EngineRenderer_nativeRunScriptFile(JNIEnv* env,
                                                                                 jclass,
                                                                                 jstring path) {
    // The engine reports success as 0, so the comparison turns the sense round: 0 becomes JNI_TRUE
    // and any other result JNI_FALSE.
    return LuaEngine::defaultEngine()->executeScriptFile(jni::toUtf8(env, path)) == 0 ? JNI_TRUE
                                                                                      : JNI_FALSE;
}

}  // extern "C"
