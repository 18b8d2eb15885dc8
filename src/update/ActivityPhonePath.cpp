/*
 * Asks the game's Java activity for a path through one static JNI call and returns it as UTF-8.
 */
#include "update/ActivityPhonePath.h"

#include "engine/jni/Jni.h"

namespace update {

std::string activityPhonePath() {
    auto method = tern::jni::findStaticMethod("com.zarv.game.ZarvGame", "getPhonePath",
                                              "()Ljava/lang/String;");
    if (!method) return "";
    auto text = static_cast<jstring>(
        method->env->CallStaticObjectMethod(method->classID(), method->methodID));
    tern::jni::LocalRef<jstring> owned(method->env, text);
    // With a Java exception pending, most further JNI calls are not allowed.
    tern::jni::clearException(method->env);
    return tern::jni::toUtf8(method->env, owned.get());
}

}  // namespace update
