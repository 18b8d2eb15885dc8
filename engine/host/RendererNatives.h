// The native methods of the engine's renderer class, com.zarv.tern.EngineRenderer (see
// java/src/com/zarv/tern/EngineRenderer.java). The Java side calls them on the rendering thread;
// they reach the engine's director, application and input dispatchers. The native-init entry of
// the same class belongs to the application shell, which decides how the game starts.
#pragma once

#include <jni.h>

// Android's key codes of the two keys the engine handles.
namespace tern::jni {
// Declares the entry points that Java's static native methods bind to by symbol name: Java_, then
// the class path with underscores for dots, then the method name. Renaming the class, its package
// or a method on one side only leaves the Java call without a target, and it throws
// UnsatisfiedLinkError when first made. C linkage keeps the names unmangled, which the lookup
// depends on. The jclass in second place marks each method as static on the Java side; an instance
// method would pass a jobject there.
inline constexpr jint kKeycodeBack = 4;
inline constexpr jint kKeycodeMenu = 82;
}  // namespace tern::jni

extern "C" {

// JNI passes the string as a local reference that dies when the call returns, and the environment
// is valid only on the calling thread. Anything needed later must be copied out first, for
// instance with jni::toUtf8.
JNIEXPORT void JNICALL Java_com_zarv_tern_EngineRenderer_nativeSetResourceRoot(JNIEnv* env, jclass,
                                                                               jstring directory);
// The symbol name carries no parameter types, so a Java declaration with other types would still
// link and its arguments would be misread. Change both sides together.
JNIEXPORT jboolean JNICALL Java_com_zarv_tern_EngineRenderer_nativeCreateSurface(JNIEnv*, jclass,
                                                                                 jint width,
                                                                                 jint height);
JNIEXPORT jboolean JNICALL Java_com_zarv_tern_EngineRenderer_nativeSnapshot(JNIEnv* env, jclass,
                                                                            jstring path);
JNIEXPORT void JNICALL Java_com_zarv_tern_EngineRenderer_nativeRender(JNIEnv*, jclass);
JNIEXPORT void JNICALL Java_com_zarv_tern_EngineRenderer_nativeOnPause(JNIEnv*, jclass);
JNIEXPORT void JNICALL Java_com_zarv_tern_EngineRenderer_nativeOnResume(JNIEnv*, jclass);
// Parallel arrays: index i of ids, xs and ys describes one finger, the same layout that
// TouchDispatcher::handleTouchesBegin takes as vectors.
JNIEXPORT void JNICALL Java_com_zarv_tern_EngineRenderer_nativeTouchesBegin(JNIEnv* env, jclass,
                                                                            jintArray ids,
                                                                            jfloatArray xs,
                                                                            jfloatArray ys);
JNIEXPORT void JNICALL Java_com_zarv_tern_EngineRenderer_nativeTouchesMove(JNIEnv* env, jclass,
                                                                           jintArray ids,
                                                                           jfloatArray xs,
                                                                           jfloatArray ys);
JNIEXPORT void JNICALL Java_com_zarv_tern_EngineRenderer_nativeTouchesEnd(JNIEnv* env, jclass,
                                                                          jintArray ids,
                                                                          jfloatArray xs,
                                                                          jfloatArray ys);
JNIEXPORT void JNICALL Java_com_zarv_tern_EngineRenderer_nativeTouchesCancel(JNIEnv* env, jclass,
                                                                             jintArray ids,
                                                                             jfloatArray xs,
                                                                             jfloatArray ys);
JNIEXPORT jboolean JNICALL Java_com_zarv_tern_EngineRenderer_nativeKeyDown(JNIEnv*, jclass,
                                                                           jint keyCode);
// A Java string is UTF-16, so a character above U+FFFF arrives as two units that must be converted
// as a pair.
JNIEXPORT void JNICALL Java_com_zarv_tern_EngineRenderer_nativeInsertText(JNIEnv* env, jclass,
                                                                          jstring text);
JNIEXPORT void JNICALL Java_com_zarv_tern_EngineRenderer_nativeDeleteBackward(JNIEnv*, jclass);
JNIEXPORT jboolean JNICALL Java_com_zarv_tern_EngineRenderer_nativeExitRequested(JNIEnv*, jclass);
JNIEXPORT jint JNICALL Java_com_zarv_tern_EngineRenderer_nativeExitStatus(JNIEnv*, jclass);
JNIEXPORT jboolean JNICALL Java_com_zarv_tern_EngineRenderer_nativeRunScriptFile(JNIEnv* env,
                                                                                 jclass,
                                                                                 jstring path);

}  // extern "C"
