// Entry points that the Java side calls: loading the library, and the renderer's native init once
// the rendering surface exists. The renderer's other native methods are the engine's.
#include <jni.h>

#include "app/NativeInit.h"
#include "engine/jni/Jni.h"

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* reserved) {
    tern::jni::setJavaVM(vm);
    return JNI_VERSION_1_4;
}

extern "C" JNIEXPORT void JNICALL Java_com_zarv_tern_EngineRenderer_nativeInit(JNIEnv*, jclass,
                                                                               jint width,
                                                                               jint height) {
    nativeInit(width, height);
}
