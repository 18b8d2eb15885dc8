/*
 * Finds methods of the activity class through JNI and calls them. `find` yields a FoundMethod
 * holding the method and, for an instance method, the activity to call it on; the free functions
 * join lookup and call. Each call runs through `invoke`, which converts the arguments, picks the
 * JNI function and clears a thrown exception.
 */
#include "platform/JavaActivity.h"

#include <vector>

#include "platform/ActivityMethods.h"

namespace javaactivity {

namespace jni = tern::jni;

namespace {

// The arguments as JNI values; the Java strings made for them live as long as this.
class JavaArguments {
  public:
    JavaArguments(JNIEnv* env, std::initializer_list<Argument> arguments) {
        strings_.reserve(arguments.size());
        for (const Argument& argument : arguments) {
            jvalue value{};
            if (argument.isText()) {
                strings_.push_back(jni::toJString(env, argument.text()));
                value.l = strings_.back().get();
            } else {
                value.i = argument.number();
            }
            values_.push_back(value);
        }
    }

    const jvalue* values() const { return values_.data(); }

  private:
    std::vector<jni::LocalRef<jstring>> strings_;
    std::vector<jvalue> values_;
};

}  // namespace

std::optional<FoundMethod> find(const Method& method) {
    if (method.kind == Kind::Static) {
        auto info = jni::findStaticMethod(kClassDotted, method.name, method.signature);
        if (!info) return std::nullopt;
        return FoundMethod(std::move(*info), {}, Kind::Static);
    }
    // This nested lookup is for a static method, so it takes the branch above and goes no deeper.
    auto getInstance = find(activitymethod::kGetInstance);
    if (!getInstance) return std::nullopt;
    bool threw = false;
    jni::LocalRef<jobject> activity = getInstance->invoke({}, true, &threw);
    // An empty reference covers both a throw and a null answer, so `threw` needs no check of its
    // own.
    if (!activity) return std::nullopt;
    auto info = jni::findInstanceMethod(kClassSlashed, method.name, method.signature);
    if (!info) return std::nullopt;
    return FoundMethod(std::move(*info), std::move(activity), Kind::Instance);
}

jni::LocalRef<jobject> FoundMethod::invoke(std::initializer_list<Argument> arguments,
                                           bool returnsObject, bool* threw) const {
    // JNI ties an environment and local references to one thread, so a FoundMethod must be called
    // on the thread that found it.
    JNIEnv* env = info_.env;
    const JavaArguments java(env, arguments);
    jobject result = nullptr;
    // Kind and return type together choose the function: getPhonePath, static with a string
    // result, goes through CallStaticObjectMethodA, and removeWebView, an instance method
    // returning nothing, through CallVoidMethodA.
    if (kind_ == Kind::Static) {
        if (returnsObject) {
            result = env->CallStaticObjectMethodA(info_.classID(), info_.methodID, java.values());
        } else {
            env->CallStaticVoidMethodA(info_.classID(), info_.methodID, java.values());
        }
    } else if (returnsObject) {
        result = env->CallObjectMethodA(activity_.get(), info_.methodID, java.values());
    } else {
        env->CallVoidMethodA(activity_.get(), info_.methodID, java.values());
    }
    jni::LocalRef<jobject> answer(env, result);
    *threw = jni::clearException(env);
    // After a throw the returned value means nothing, so it is dropped.
    if (*threw) answer.reset();
    return answer;
}

bool FoundMethod::call(std::initializer_list<Argument> arguments) const {
    bool threw = false;
    invoke(arguments, false, &threw);
    return !threw;
}

std::string FoundMethod::callForString(std::initializer_list<Argument> arguments) const {
    bool threw = false;
    jni::LocalRef<jobject> text = invoke(arguments, true, &threw);
    // The cast holds only for methods whose signature returns a String; nothing here checks that.
    return jni::toUtf8(info_.env, static_cast<jstring>(text.get()));
}

bool call(const Method& method, std::initializer_list<Argument> arguments) {
    auto found = find(method);
    return found && found->call(arguments);
}

std::string callForString(const Method& method, std::initializer_list<Argument> arguments) {
    auto found = find(method);
    return found ? found->callForString(arguments) : std::string();
}

}  // namespace javaactivity
