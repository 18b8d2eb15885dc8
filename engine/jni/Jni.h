// The engine's JNI support: the process's Java VM, the calling thread's environment, method
// lookup and string conversion. Every Java call of the engine and the shell goes through here.
#pragma once

#include <jni.h>

#include <optional>
#include <string>
#include <string_view>

namespace tern {

namespace jni {

// The VM that loaded the library (or that a test created). Null until set.
void setJavaVM(JavaVM* vm);
JavaVM* javaVM();

// The calling thread's environment. A thread that is not attached yet is attached as a daemon
// and detached again when it ends. Null when no VM is set or attaching fails.
JNIEnv* env();

// Owns one local reference and deletes it when it goes out of scope.
template <typename T>
class LocalRef {
  public:
    LocalRef() = default;
    LocalRef(JNIEnv* env, T ref) : env_(env), ref_(ref) {}
    LocalRef(LocalRef&& other) noexcept : env_(other.env_), ref_(other.ref_) {
        other.ref_ = nullptr;
    }
    LocalRef& operator=(LocalRef&& other) noexcept {
        if (this != &other) {
            reset();
            env_ = other.env_;
            ref_ = other.ref_;
            other.ref_ = nullptr;
        }
        return *this;
    }
    LocalRef(const LocalRef&) = delete;
    LocalRef& operator=(const LocalRef&) = delete;
    ~LocalRef() { reset(); }

    T get() const { return ref_; }
    explicit operator bool() const { return ref_ != nullptr; }

    void reset() {
        if (ref_ != nullptr) env_->DeleteLocalRef(ref_);
        ref_ = nullptr;
    }

  private:
    JNIEnv* env_ = nullptr;
    T ref_ = nullptr;
};

// A method that was found: the environment it was looked up in, its class and its id. The class
// reference is released with this object, so call through it while it lives. A call may leave a
// Java exception pending; clear it (clearException) before the next JNI call.
struct MethodInfo {
    JNIEnv* env = nullptr;
    LocalRef<jclass> classRef;
    jmethodID methodID = nullptr;

    jclass classID() const { return classRef.get(); }
};

// Looks a static method up by dotted class name ("com.example.Game"), method name and JNI
// signature. Empty when there is no VM, no such class or no such method; the Java exception that
// a failed lookup raises is cleared.
std::optional<MethodInfo> findStaticMethod(const char* className, const char* methodName,
                                           const char* signature);
// The same for an instance method, by slashed class name ("com/example/Game").
std::optional<MethodInfo> findInstanceMethod(const char* className, const char* methodName,
                                             const char* signature);

// A Java string as UTF-8; null gives "".
std::string toUtf8(JNIEnv* env, jstring text);
// A new Java string made from UTF-8 text; empty only if the VM is out of memory.
LocalRef<jstring> toJString(JNIEnv* env, std::string_view text);

// Clears the pending Java exception, if any, and says whether there was one.
bool clearException(JNIEnv* env);

}  // namespace jni

}  // namespace tern
