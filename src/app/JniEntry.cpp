// Entry points that the Java side calls: loading the library, the renderer's native init once the
// rendering surface exists, and what the desktop launcher's update report reads. The renderer's
// other native methods are the engine's.
#include <jni.h>

#include <chrono>

#include "app/NativeInit.h"
#include "app/UpdateWatch.h"
#include "engine/jni/Jni.h"
#include "engine/network/HttpClient.h"

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* reserved) {
    tern::jni::setJavaVM(vm);
    return JNI_VERSION_1_4;
}

extern "C" JNIEXPORT void JNICALL Java_com_zarv_tern_EngineRenderer_nativeInit(JNIEnv*, jclass,
                                                                               jint width,
                                                                               jint height) {
    nativeInit(width, height);
}

// The desktop launcher's report of an update (--update-report): transfers started so far, and when
// the first pass ended, in nanoseconds of the monotonic clock that System.nanoTime reads.
extern "C" JNIEXPORT jlong JNICALL
Java_com_zarv_tern_EngineRenderer_nativeTransfersStarted(JNIEnv*, jclass) {
    return static_cast<jlong>(tern::HttpClient::shared().startedCount());
}

extern "C" JNIEXPORT void JNICALL Java_com_zarv_tern_EngineRenderer_nativeWatchUpdate(JNIEnv*,
                                                                                      jclass) {
    UpdateWatch::shared();
}

extern "C" JNIEXPORT jlong JNICALL
Java_com_zarv_tern_EngineRenderer_nativeUpdateFinishNanos(JNIEnv*, jclass) {
    auto at = UpdateWatch::shared()->finishedAt();
    if (!at) return -1;
    return std::chrono::duration_cast<std::chrono::nanoseconds>(at->time_since_epoch()).count();
}
