/*
 * Asks the Java activity for a path through a static JNI call and returns it as UTF-8, or an empty
 * string when the lookup or the call fails.
 */
#include "scripting/WritableRoot.h"

#include "engine/jni/Jni.h"

namespace {

constexpr char kActivityClass[] = "com.zarv.game.ZarvGame";

}  // namespace

std::string writableRoot() {
    auto method =
        tern::jni::findStaticMethod(kActivityClass, "getPhonePath", "()Ljava/lang/String;");
    if (!method) return "";
    auto* text = static_cast<jstring>(
        method->env->CallStaticObjectMethod(method->classID(), method->methodID));
    tern::jni::LocalRef<jstring> held(method->env, text);
    // A pending Java exception has to be cleared before further JNI work such as the string
    // conversion.
    if (tern::jni::clearException(method->env)) return "";
    return tern::jni::toUtf8(method->env, held.get());
}
