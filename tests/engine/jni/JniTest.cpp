/*
 * Checks the JNI helpers against a real embedded JVM: access to the environment, method lookup,
 * clearing of exceptions and string conversion. A lookup yields an object holding the environment,
 * class and method id, or one that tests false. The calls themselves go through plain JNI, after
 * which the tests clear and check the exception state, because a pending exception makes most
 * further JNI calls invalid. The fixture starts the JVM, whereas the first test needs a process in
 * which none has been started.
 */
#include <gtest/gtest.h>

#include <thread>

#include "engine/jni/Jni.h"
#include "support/EmbeddedJvm.h"

namespace tern {
namespace {

// Static lookups are given the class name with dots and instance lookups the one with slashes. The
// table of misses below shows that an instance lookup fails with the dotted form.
constexpr const char* kProbe = "com.zarv.test.JniProbe";
constexpr const char* kProbeSlashed = "com/zarv/test/JniProbe";

class Jni : public ::testing::Test {
  protected:
    void SetUp() override { env_ = testing_support::startJvm(); }

    jni::LocalRef<jobject> newProbe(const char* name) {
        auto constructor =
            jni::findInstanceMethod(kProbeSlashed, "<init>", "(Ljava/lang/String;)V");
        EXPECT_TRUE(constructor);
        const auto jname = jni::toJString(env_, name);
        jni::LocalRef<jobject> probe(
            env_, env_->NewObject(constructor->classID(), constructor->methodID, jname.get()));
        // Checked before returning, so that an exception from the constructor shows up here and
        // not in some later call.
        EXPECT_FALSE(jni::clearException(env_));
        return probe;
    }

    // Sends text to Java and back, so it covers both conversion directions at once. It also serves
    // as a probe that the environment still works after a failed lookup.
    std::string echo(const std::string& text) {
        auto method =
            jni::findStaticMethod(kProbe, "echo", "(Ljava/lang/String;)Ljava/lang/String;");
        EXPECT_TRUE(method);
        const auto argument = jni::toJString(env_, text);
        jni::LocalRef<jstring> result(env_,
                                      static_cast<jstring>(env_->CallStaticObjectMethod(
                                          method->classID(), method->methodID, argument.get())));
        EXPECT_FALSE(jni::clearException(env_));
        // Converted before the local reference goes away; the returned std::string is independent
        // of the JVM.
        return jni::toUtf8(env_, result.get());
    }

    JNIEnv* env_ = nullptr;
};

// Uses TEST and not the fixture, whose SetUp would start the JVM. It holds only while no earlier
// test in the same process has started one.
TEST(JniWithoutVm, HasNoEnvironmentAndFindsNothing) {
    EXPECT_EQ(jni::javaVM(), nullptr);
    EXPECT_EQ(jni::env(), nullptr);
    EXPECT_FALSE(jni::findStaticMethod(kProbe, "add", "(II)I"));
    EXPECT_FALSE(jni::findInstanceMethod(kProbeSlashed, "twice", "(I)I"));
}

TEST_F(Jni, FindsAndCallsAStaticMethodByDottedClassName) {
    auto add = jni::findStaticMethod(kProbe, "add", "(II)I");
    ASSERT_TRUE(add);
    // The lookup hands back the environment of the calling thread, which here is the one from
    // SetUp.
    EXPECT_EQ(add->env, env_);
    EXPECT_EQ(add->env->CallStaticIntMethod(add->classID(), add->methodID, 2, 3), 5);
    EXPECT_FALSE(jni::clearException(env_));
}

TEST_F(Jni, FindsAndCallsAnInstanceMethodBySlashedClassName) {
    const auto probe = newProbe("first");
    ASSERT_TRUE(probe);
    auto twice = jni::findInstanceMethod(kProbeSlashed, "twice", "(I)I");
    ASSERT_TRUE(twice);
    // The method id belongs to the class, so one lookup serves any instance; the object to act on
    // is passed separately.
    EXPECT_EQ(env_->CallIntMethod(probe.get(), twice->methodID, 21), 42);
    EXPECT_FALSE(jni::clearException(env_));

    auto name = jni::findInstanceMethod(kProbeSlashed, "name", "()Ljava/lang/String;");
    ASSERT_TRUE(name);
    jni::LocalRef<jstring> text(
        env_, static_cast<jstring>(env_->CallObjectMethod(probe.get(), name->methodID)));
    EXPECT_FALSE(jni::clearException(env_));
    EXPECT_EQ(jni::toUtf8(env_, text.get()), "first");
}

TEST_F(Jni, AFailedLookupReportsFalseAndClearsTheJavaException) {
    // Each row breaks one thing: the class, the method name, the signature, static against
    // instance, the class initialiser or the spelling of the class name.
    const struct {
        bool isStatic;
        const char* className;
        const char* method;
        const char* signature;
    } misses[] = {
        {true, "com.zarv.test.NoSuchClass", "add", "(II)I"},
        {true, kProbe, "noSuchMethod", "()V"},
        {true, kProbe, "add", "(JJ)J"},                      // wrong signature
        {true, kProbe, "twice", "(I)I"},                     // an instance method
        {true, "com.zarv.test.BrokenInit", "touch", "()V"},  // its initialiser throws
        {false, "com/zarv/test/NoSuchClass", "twice", "(I)I"},
        {false, kProbeSlashed, "noSuchMethod", "()V"},
        {false, kProbeSlashed, "add", "(II)I"},  // a static method
        {false, kProbe, "twice", "(I)I"},        // instance lookups take the slashed name
    };
    for (const auto& miss : misses) {
        // Adds the row to the failure message, since all rows share the same expectations.
        SCOPED_TRACE(std::string(miss.className) + "." + miss.method + miss.signature);
        const auto found =
            miss.isStatic ? jni::findStaticMethod(miss.className, miss.method, miss.signature)
                          : jni::findInstanceMethod(miss.className, miss.method, miss.signature);
        EXPECT_FALSE(found);
        // A failed JNI lookup leaves an exception pending. The helper must clear it itself,
        // because its caller just sees the false result.
        EXPECT_FALSE(env_->ExceptionCheck());
        // The environment is usable right after the miss.
        EXPECT_EQ(echo("still fine"), "still fine");
    }
}

TEST_F(Jni, ClearExceptionSaysWhetherOneWasPending) {
    EXPECT_FALSE(jni::clearException(env_));
    // Called directly and not through the helpers, so the exception for the missing class stays
    // pending for the next line.
    env_->FindClass("com/zarv/test/NoSuchClass");
    EXPECT_TRUE(jni::clearException(env_));
    // The first call reported the exception and also removed it.
    EXPECT_FALSE(env_->ExceptionCheck());
}

TEST_F(Jni, StringsRoundTripInUtf8) {
    // The last entry passes its length, 3 + 1 + 6 = 10, because a plain literal would end at the
    // zero byte and leave just "nul".
    const std::string texts[] = {
        "",
        "ascii only",
        "caf\xC3\xA9 \xE4\xB8\xAD\xE6\x96\x87",  // two- and three-byte characters
        "\xF0\x9F\x98\x80 grin",                 // outside the basic plane
        std::string("nul\0inside", 10),
    };
    for (const auto& text : texts) EXPECT_EQ(echo(text), text);
}

TEST_F(Jni, JavaSeesTheSameCharactersThatUtf8Spells) {
    auto codePoints = jni::findStaticMethod(kProbe, "codePoints", "(Ljava/lang/String;)[I");
    ASSERT_TRUE(codePoints);
    // One character each of one, two, three and four bytes. Java holds the last as a surrogate
    // pair, so the string has five char units but four code points.
    const auto text = jni::toJString(env_, "a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80");
    jni::LocalRef<jintArray> array(env_,
                                   static_cast<jintArray>(env_->CallStaticObjectMethod(
                                       codePoints->classID(), codePoints->methodID, text.get())));
    EXPECT_FALSE(jni::clearException(env_));
    ASSERT_TRUE(array);
    std::vector<jint> points(static_cast<size_t>(env_->GetArrayLength(array.get())));
    env_->GetIntArrayRegion(array.get(), 0, static_cast<jsize>(points.size()), points.data());
    // Comparing code points catches an error that a round trip would hide, namely two conversions
    // that are wrong in matching ways.
    EXPECT_EQ(points, (std::vector<jint>{'a', 0xE9, 0x4E2D, 0x1F600}));
}

TEST_F(Jni, StringsMadeInJavaReachUtf8) {
    auto fromCodePoints = jni::findStaticMethod(kProbe, "fromCodePoints", "([I)Ljava/lang/String;");
    ASSERT_TRUE(fromCodePoints);
    // Starts from numbers, so the Java string is built without toJString and toUtf8 is tested
    // alone. The last value is the highest code point in Unicode.
    const jint points[] = {'z', 0xE9, 0x4E2D, 0x1F600, 0x10FFFF};
    jni::LocalRef<jintArray> array(env_, env_->NewIntArray(std::size(points)));
    env_->SetIntArrayRegion(array.get(), 0, std::size(points), points);
    jni::LocalRef<jstring> text(
        env_, static_cast<jstring>(env_->CallStaticObjectMethod(
                  fromCodePoints->classID(), fromCodePoints->methodID, array.get())));
    EXPECT_FALSE(jni::clearException(env_));
    // The five characters take 1 + 2 + 3 + 4 + 4 = 14 bytes.
    EXPECT_EQ(jni::toUtf8(env_, text.get()),
              "z\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF");
    // A null string is converted to an empty one, so callers need no check of their own for a Java
    // null.
    EXPECT_EQ(jni::toUtf8(env_, nullptr), "");
}

TEST_F(Jni, AnotherThreadIsAttachedWhenItAsks) {
    JNIEnv* workerEnv = nullptr;
    int sum = 0;
    // A JNIEnv is valid on its own thread alone, so the worker must ask for one and cannot use
    // env_. Its results go to locals that are read after join().
    std::thread worker([&] {
        workerEnv = jni::env();
        auto add = jni::findStaticMethod(kProbe, "add", "(II)I");
        if (!add) return;
        sum = add->env->CallStaticIntMethod(add->classID(), add->methodID, 40, 2);
        // -1 marks an exception in Java, while 0 means that the lookup failed and the call was
        // never made.
        if (jni::clearException(add->env)) sum = -1;
    });
    worker.join();
    ASSERT_NE(workerEnv, nullptr);
    // Different pointers show that the worker was given an environment of its own.
    EXPECT_NE(workerEnv, env_);
    EXPECT_EQ(sum, 42);
}

}  // namespace
}  // namespace tern
