// Entry points that the Java side calls when it loads the library.
#include <jni.h>

extern "C" JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void* reserved) { return JNI_VERSION_1_4; }
