// The test build of the activity, which the shell's tests read to see what reached Java.
#include <gtest/gtest.h>

#include "engine/jni/Jni.h"
#include "support/EmbeddedJvm.h"

namespace tern {
namespace {

// The two spellings of one class: dots for static lookups, slashes for instance lookups.
constexpr const char* kActivity = "com.zarv.game.ZarvGame";
constexpr const char* kActivitySlashed = "com/zarv/game/ZarvGame";

// Returns an empty reference both when the method cannot be found and when Java answers null, so a
// caller has one check to make. The call itself is recorded as "getInstance()".
jni::LocalRef<jobject> activityInstance() {
    auto getInstance =
        jni::findStaticMethod(kActivity, "getInstance", "()Lcom/zarv/game/ZarvGame;");
    if (!getInstance) return {};
    JNIEnv* env = getInstance->env;
    jni::LocalRef<jobject> activity(
        env, env->CallStaticObjectMethod(getInstance->classID(), getInstance->methodID));
    EXPECT_FALSE(jni::clearException(env));
    return activity;
}

TEST(RecordingActivity, RecordsCallsAndGivesTheAnswersSet) {
    JNIEnv* env = testing_support::startJvm();
    // The answer has to be set before the call. It includes a four-byte character to show that it
    // survives the way into Java and back.
    testing_support::activity::setAnswer("getDeviceID", "device-\xF0\x9F\x98\x80");

    auto getDeviceID = jni::findStaticMethod(kActivity, "getDeviceID", "()Ljava/lang/String;");
    ASSERT_TRUE(getDeviceID);
    jni::LocalRef<jstring> id(env, static_cast<jstring>(env->CallStaticObjectMethod(
                                       getDeviceID->classID(), getDeviceID->methodID)));
    EXPECT_FALSE(jni::clearException(env));
    EXPECT_EQ(jni::toUtf8(env, id.get()), "device-\xF0\x9F\x98\x80");

    const auto activity = activityInstance();
    ASSERT_TRUE(activity);
    auto openWebView =
        jni::findInstanceMethod(kActivitySlashed, "openWebView", "(Ljava/lang/String;IIII)V");
    ASSERT_TRUE(openWebView);
    // The non-ASCII character must appear unchanged in the recorded call below.
    const auto url = jni::toJString(env, "http://127.0.0.1/caf\xC3\xA9");
    env->CallVoidMethod(activity.get(), openWebView->methodID, url.get(), 10, -20, 300, 400);
    EXPECT_FALSE(jni::clearException(env));

    // Calls are listed in the order made, with strings in quotes and numbers bare. Looking a
    // method up leaves no entry; calling it does.
    EXPECT_EQ(testing_support::activity::calls(),
              (std::vector<std::string>{"getDeviceID()", "getInstance()",
                                        "openWebView(\"http://127.0.0.1/caf\xC3\xA9\", 10, -20, "
                                        "300, 400)"}));
    // Empties the recorded calls.
    testing_support::activity::reset();
    EXPECT_TRUE(testing_support::activity::calls().empty());
}

TEST(RecordingActivity, CanHideTheInstanceAndMakeMethodsThrow) {
    JNIEnv* env = testing_support::startJvm();
    testing_support::activity::setInstanceAvailable(false);
    // The method is still found and called, but it answers null, which gives an empty reference.
    // No exception is involved.
    EXPECT_FALSE(activityInstance());

    testing_support::activity::setFailing("accountLogin");
    auto login = jni::findStaticMethod(kActivity, "accountLogin", "()V");
    ASSERT_TRUE(login);
    // The exception thrown in Java does not unwind this C++ code. It stays pending until
    // clearException removes it and reports true.
    env->CallStaticVoidMethod(login->classID(), login->methodID);
    EXPECT_TRUE(jni::clearException(env));
    // Both calls are recorded, even though one returned null and the other threw.
    EXPECT_EQ(testing_support::activity::calls(),
              (std::vector<std::string>{"getInstance()", "accountLogin()"}));
}

}  // namespace
}  // namespace tern
