/*
 * Creates the one JVM of the test process and drives the recording activity class through static
 * Java methods. `startJvm` fixes the activity build on its first call; the functions in `activity`
 * go through `activityControl`, which asks for the recording build, so they abort in a process
 * started with another one. Each then calls its method and checks for a Java exception. Failures
 * here end the process instead of failing a single test.
 */
#include "support/EmbeddedJvm.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "engine/jni/Jni.h"

namespace testing_support {

namespace jni = tern::jni;

namespace {

constexpr const char* kActivityClass = "com/zarv/game/ZarvGame";

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "EmbeddedJvm: %s\n", what);
    std::abort();
}

// The class loader takes a class from the first jar that holds it, so the jar order alone picks
// the activity build. With Shipped, the game's jar wins and the test jar still supplies the
// classes that only it has.
JavaVM* createJvm(ActivityBuild build) {
    const std::string gameJar = GAME_JAR;
    const std::string testJar = GAME_TEST_JAR;
    const std::string sparseJar = GAME_SPARSE_TEST_JAR;
    std::string jars;
    switch (build) {
        case ActivityBuild::Recording:
            jars = testJar + ":" + gameJar;
            break;
        case ActivityBuild::Shipped:
            jars = gameJar + ":" + testJar;
            break;
        case ActivityBuild::Sparse:
            jars = sparseJar + ":" + testJar + ":" + gameJar;
            break;
    }
    const std::string classpath = "-Djava.class.path=" + jars;
    // -Xrs leaves SIGINT and SIGTERM to the test runner; -Xcheck:jni reports misuse of JNI by
    // the code under test. The rest keeps many short-lived test JVMs small and quick to start.
    std::string options[] = {
        classpath, "-Xrs", "-Xcheck:jni", "-Xmx64m", "-XX:+UseSerialGC", "-XX:TieredStopAtLevel=1"};
    JavaVMOption vmOptions[std::size(options)];
    for (size_t i = 0; i < std::size(options); ++i) {
        vmOptions[i].optionString = options[i].data();
        vmOptions[i].extraInfo = nullptr;
    }
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = static_cast<jint>(std::size(vmOptions));
    args.options = vmOptions;
    // A JVM that doesn't know one of the options then refuses to start, where it could otherwise
    // run without it unnoticed.
    args.ignoreUnrecognized = JNI_FALSE;
    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
    if (JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&env), &args) != JNI_OK) {
        fail("JNI_CreateJavaVM failed");
    }
    return vm;
}

// Calls a static method of the recording activity that a test uses to steer or read it.
jni::MethodInfo activityControl(const char* name, const char* signature) {
    // Starting the JVM here lets a test use the controls before anything else has touched Java.
    startJvm();
    auto method = jni::findStaticMethod(kActivityClass, name, signature);
    // A method that can't be found is taken to mean that another build's activity class was
    // loaded.
    if (!method) fail("the recording activity is not first on the classpath");
    return std::move(*method);
}

// Most JNI functions must not be called while an exception is pending, so this runs straight after
// each call into the activity. The description goes out before the abort, since it holds the Java
// stack trace.
void checkNoException(JNIEnv* env) {
    if (env->ExceptionCheck()) {
        env->ExceptionDescribe();
        fail("a call to the recording activity threw");
    }
}

}  // namespace

JNIEnv* startJvm(ActivityBuild build) {
    // A process can't replace its JVM with a second one, so the build of the first call is kept
    // and compared on later calls. call_once makes concurrent callers wait until `started` is set
    // and the JVM is handed over.
    static std::once_flag once;
    static ActivityBuild started;
    std::call_once(once, [build] {
        started = build;
        jni::setJavaVM(createJvm(build));
    });
    if (build != started) fail("the JVM of this process runs another activity build");
    return jni::env();
}

namespace activity {

std::vector<std::string> calls() {
    const jni::MethodInfo method = activityControl("recordedCalls", "()[Ljava/lang/String;");
    JNIEnv* env = method.env;
    jni::LocalRef<jobjectArray> array(env, static_cast<jobjectArray>(env->CallStaticObjectMethod(
                                               method.classID(), method.methodID)));
    // The check comes before the array is used, because the result of a call that threw is not
    // valid.
    checkNoException(env);
    std::vector<std::string> result;
    const jsize count = env->GetArrayLength(array.get());
    for (jsize i = 0; i < count; ++i) {
        // Each element comes back as a new local reference, held here for one turn of the loop
        // while its text is copied.
        jni::LocalRef<jstring> call(
            env, static_cast<jstring>(env->GetObjectArrayElement(array.get(), i)));
        result.push_back(jni::toUtf8(env, call.get()));
    }
    return result;
}

// The recording lives in the JVM, which lasts as long as the process, so calls and answers carry
// over from one test to the next unless this runs between them.
void reset() {
    const jni::MethodInfo method = activityControl("resetRecording", "()V");
    method.env->CallStaticVoidMethod(method.classID(), method.methodID);
    checkNoException(method.env);
}

void setAnswer(const std::string& name, const std::string& value) {
    const jni::MethodInfo method =
        activityControl("setAnswer", "(Ljava/lang/String;Ljava/lang/String;)V");
    JNIEnv* env = method.env;
    const auto jname = jni::toJString(env, name);
    const auto jvalue = jni::toJString(env, value);
    env->CallStaticVoidMethod(method.classID(), method.methodID, jname.get(), jvalue.get());
    checkNoException(env);
}

void setInstanceAvailable(bool available) {
    const jni::MethodInfo method = activityControl("setInstanceAvailable", "(Z)V");
    method.env->CallStaticVoidMethod(method.classID(), method.methodID,
                                     available ? JNI_TRUE : JNI_FALSE);
    checkNoException(method.env);
}

void setFailing(const std::string& name) {
    const jni::MethodInfo method = activityControl("setFailing", "(Ljava/lang/String;)V");
    const auto jname = jni::toJString(method.env, name);
    method.env->CallStaticVoidMethod(method.classID(), method.methodID, jname.get());
    checkNoException(method.env);
}

// Uses the same Java method as `setAnswer` but passes a null reference, which a std::string can't
// express; an empty string would be a different answer.
void setNullAnswer(const std::string& name) {
    const jni::MethodInfo method =
        activityControl("setAnswer", "(Ljava/lang/String;Ljava/lang/String;)V");
    const auto jname = jni::toJString(method.env, name);
    method.env->CallStaticVoidMethod(method.classID(), method.methodID, jname.get(), nullptr);
    checkNoException(method.env);
}

}  // namespace activity

}  // namespace testing_support
