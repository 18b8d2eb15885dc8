/*
 * Reads the desktop launcher's settings from Java system properties over JNI, with one shared
 * lookup behind both public functions.
 */
#include "update/RootServerOverride.h"

#include "engine/jni/Jni.h"
#include "update/UpdateTexts.h"

namespace update {

namespace {

std::string systemProperty(const char* name) {
    auto method = tern::jni::findStaticMethod("java.lang.System", "getProperty",
                                              "(Ljava/lang/String;)Ljava/lang/String;");
    // With no method found, the caller gets the same "" as for an unset property.
    if (!method) return "";
    tern::jni::LocalRef<jstring> key = tern::jni::toJString(method->env, name);
    auto text = static_cast<jstring>(
        method->env->CallStaticObjectMethod(method->classID(), method->methodID, key.get()));
    tern::jni::LocalRef<jstring> owned(method->env, text);
    // getProperty can throw, and most JNI calls are forbidden while an exception is pending, so it
    // is cleared before the text is converted.
    tern::jni::clearException(method->env);
    return tern::jni::toUtf8(method->env, owned.get());
}

}  // namespace

std::string rootServerOverride() {
    return systemProperty(texts::update::kRootServerProperty);
}

std::string parallelRequestsOverride() {
    return systemProperty(texts::update::kParallelProperty);
}

}  // namespace update
