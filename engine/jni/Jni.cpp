/*
 * Gives any thread its JNI environment and builds method lookup on top of it. setJavaVM has to
 * come first; until then env returns null and lookups come back empty. A native thread is attached
 * on its first call to env, and a thread-local object detaches it when the thread ends. Lookups
 * and string creation clear the Java exception a failure raises, because few JNI calls are allowed
 * while one is pending.
 */
#include "engine/jni/Jni.h"

#include <atomic>

#include "engine/jni/Utf16.h"

namespace tern {

namespace jni {

namespace {

// Atomic because one thread sets it while others may be reading it.
std::atomic<JavaVM*> theVM{nullptr};

// Detaches the thread at its end if this support attached it.
class ThreadAttachment {
  public:
    // vm_ stays null on threads that Java created or other code attached, so those are left alone.
    // A native thread must detach before it exits.
    ~ThreadAttachment() {
        if (vm_ != nullptr) vm_->DetachCurrentThread();
    }
    void attached(JavaVM* vm) { vm_ = vm; }

  private:
    JavaVM* vm_ = nullptr;
};

thread_local ThreadAttachment threadAttachment;

std::string slashed(const char* className) {
    std::string name = className;
    for (char& c : name) {
        if (c == '.') c = '/';
    }
    return name;
}

// Expects a slashed class name. The class reference moves out with the result, so classID stays
// valid for as long as the caller keeps the MethodInfo.
std::optional<MethodInfo> findMethod(const std::string& className, const char* methodName,
                                     const char* signature, bool isStatic) {
    JNIEnv* jniEnv = env();
    if (jniEnv == nullptr) return std::nullopt;
    MethodInfo info;
    info.env = jniEnv;
    info.classRef = LocalRef<jclass>(jniEnv, jniEnv->FindClass(className.c_str()));
    if (!info.classRef) {
        clearException(jniEnv);
        return std::nullopt;
    }
    info.methodID = isStatic ? jniEnv->GetStaticMethodID(info.classID(), methodName, signature)
                             : jniEnv->GetMethodID(info.classID(), methodName, signature);
    if (info.methodID == nullptr) {
        clearException(jniEnv);
        return std::nullopt;
    }
    return info;
}

}  // namespace

void setJavaVM(JavaVM* vm) {
    theVM = vm;
}

JavaVM* javaVM() {
    return theVM;
}

JNIEnv* env() {
    JavaVM* vm = theVM;
    if (vm == nullptr) return nullptr;
    void* found = nullptr;
    // Succeeds for threads already attached, so attaching happens once per thread. Only
    // JNI_EDETACHED leads on to attaching; another error, such as an unsupported version, gives
    // null.
    const jint status = vm->GetEnv(&found, JNI_VERSION_1_4);
    if (status == JNI_OK) return static_cast<JNIEnv*>(found);
    if (status != JNI_EDETACHED) return nullptr;
    JNIEnv* attached = nullptr;
    // A daemon thread does not hold up the VM's shutdown.
    if (vm->AttachCurrentThreadAsDaemon(reinterpret_cast<void**>(&attached), nullptr) != JNI_OK) {
        return nullptr;
    }
    threadAttachment.attached(vm);
    return attached;
}

std::optional<MethodInfo> findStaticMethod(const char* className, const char* methodName,
                                           const char* signature) {
    return findMethod(slashed(className), methodName, signature, true);
}

std::optional<MethodInfo> findInstanceMethod(const char* className, const char* methodName,
                                             const char* signature) {
    // Passed on unchanged, unlike in findStaticMethod: a dotted name would not be found here.
    return findMethod(className, methodName, signature, false);
}

// Copies the UTF-16 units and converts them itself, because JNI's own UTF functions use modified
// UTF-8, which encodes U+0000 and characters above U+FFFF differently.
std::string toUtf8(JNIEnv* env, jstring text) {
    if (text == nullptr) return "";
    std::u16string units(static_cast<size_t>(env->GetStringLength(text)), u'\0');
    static_assert(sizeof(char16_t) == sizeof(jchar), "UTF-16 units are Java chars");
    env->GetStringRegion(text, 0, static_cast<jsize>(units.size()),
                         reinterpret_cast<jchar*>(units.data()));
    return utf16ToUtf8(units);
}

LocalRef<jstring> toJString(JNIEnv* env, std::string_view text) {
    const std::u16string units = utf8ToUtf16(text);
    // The length counts UTF-16 units, not characters or bytes.
    jstring made = env->NewString(reinterpret_cast<const jchar*>(units.data()),
                                  static_cast<jsize>(units.size()));
    if (made == nullptr) clearException(env);
    return LocalRef<jstring>(env, made);
}

bool clearException(JNIEnv* env) {
    if (!env->ExceptionCheck()) return false;
    env->ExceptionClear();
    return true;
}

}  // namespace jni

}  // namespace tern
