// The Java activity interface against the recording build of the activity in an embedded JVM.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/jni/Jni.h"
#include "platform/ActivityMethods.h"
#include "platform/JavaActivity.h"
#include "support/EmbeddedJvm.h"

namespace {

namespace activity = testing_support::activity;
namespace method = activitymethod;
using Calls = std::vector<std::string>;

// Calls methods of the Java activity through their descriptors and compares the recording
// activity's list of calls, in order, with the expected one. A call yields true, or the returned
// text, when the method was reached and came back without an exception; otherwise it yields false
// or an empty string. Instance methods first ask getInstance for the activity, which the list
// shows as an entry of its own, while static methods go straight to the class. The fixture starts
// the JVM and resets the recording before a test. The last test stands outside the fixture because
// it needs a process without a JVM.
class JavaActivityCalls : public ::testing::Test {
  protected:
    void SetUp() override {
        testing_support::startJvm();
        activity::reset();
    }
};

TEST_F(JavaActivityCalls, EveryMethodIsReachedWithItsSignatureAndArguments) {
    activity::setAnswer("getPhonePath", "/sdcard/game/");
    activity::setAnswer("getDeviceID", "device-7");
    // The three escaped bytes are one character in UTF-8, so the text must survive the conversion
    // from a Java string.
    activity::setAnswer("getEditText", "typed \xE5\x90\x8D");
    EXPECT_EQ(javaactivity::callForString(method::kGetPhonePath), "/sdcard/game/");
    EXPECT_EQ(javaactivity::callForString(method::kGetDeviceID), "device-7");
    EXPECT_TRUE(javaactivity::call(method::kOpenURL, {"http://127.0.0.1/a b"}));
    EXPECT_TRUE(javaactivity::call(method::kAccountLogin));
    EXPECT_TRUE(javaactivity::call(method::kAccountLogout));
    EXPECT_TRUE(javaactivity::call(method::kSetDomain, {"http://127.0.0.1:9/game"}));
    EXPECT_TRUE(javaactivity::call(method::kSetAppVersion, {"1.14"}));
    // Mixes a string with integers, one of them negative, so a wrong order or width of the
    // arguments would show in the recorded call.
    EXPECT_TRUE(javaactivity::call(method::kOpenWebView, {"http://w", 1, -2, 300, 400}));
    EXPECT_TRUE(javaactivity::call(method::kRemoveWebView));
    EXPECT_TRUE(javaactivity::call(method::kShowTextView, {5, 6}));
    EXPECT_TRUE(javaactivity::call(method::kRemoveEditView));
    EXPECT_EQ(javaactivity::callForString(method::kGetEditText), "typed \xE5\x90\x8D");
    EXPECT_TRUE(javaactivity::call(method::kSetEditText, {"text"}));
    EXPECT_TRUE(javaactivity::call(method::kSetEditHint, {std::string("hint")}));
    // The seven static calls leave one entry and the seven instance calls two, getInstance first:
    // 7 + 14 = 21 entries for 14 calls.
    EXPECT_EQ(activity::calls(), (Calls{"getPhonePath()",
                                        "getDeviceID()",
                                        "openURL(\"http://127.0.0.1/a b\")",
                                        "accountLogin()",
                                        "accountLogout()",
                                        "setDomain(\"http://127.0.0.1:9/game\")",
                                        "setAppVersion(\"1.14\")",
                                        "getInstance()",
                                        "openWebView(\"http://w\", 1, -2, 300, 400)",
                                        "getInstance()",
                                        "removeWebView()",
                                        "getInstance()",
                                        "showTextView(5, 6)",
                                        "getInstance()",
                                        "removeEditView()",
                                        "getInstance()",
                                        "getEditText()",
                                        "getInstance()",
                                        "setEditText(\"text\")",
                                        "getInstance()",
                                        "setEditHint(\"hint\")"}));
}

TEST_F(JavaActivityCalls, AThrowingMethodIsClearedAndCountsAsSkipped) {
    // The answer is set as well, so the empty result below comes from the exception and not from a
    // missing answer.
    activity::setAnswer("getDeviceID", "device-7");
    activity::setFailing("getDeviceID");
    activity::setFailing("removeWebView");
    activity::setFailing("getEditText");
    EXPECT_EQ(javaactivity::callForString(method::kGetDeviceID), "");
    EXPECT_FALSE(javaactivity::call(method::kRemoveWebView));
    EXPECT_EQ(javaactivity::callForString(method::kGetEditText), "");
    // The next calls work: no exception was left pending.
    EXPECT_FALSE(tern::jni::env()->ExceptionCheck());
    // JNI permits very few functions while an exception is pending, so both an instance and a
    // static call are tried after the failures.
    EXPECT_TRUE(javaactivity::call(method::kSetEditText, {"after"}));
    EXPECT_TRUE(javaactivity::call(method::kOpenURL, {"http://x"}));
    // The failing methods are in the list too: they were entered and then threw. A skipped call
    // can therefore have run in part.
    EXPECT_EQ(activity::calls(), (Calls{"getDeviceID()", "getInstance()", "removeWebView()",
                                        "getInstance()", "getEditText()", "getInstance()",
                                        "setEditText(\"after\")", "openURL(\"http://x\")"}));
}

TEST_F(JavaActivityCalls, AThrowingGetInstanceSkipsTheInstanceCall) {
    activity::setFailing("getInstance");
    EXPECT_FALSE(javaactivity::call(method::kShowTextView, {1, 2}));
    EXPECT_EQ(javaactivity::callForString(method::kGetEditText), "");
    // One getInstance entry for each of the two calls and no target method: a failed lookup of the
    // instance ends the call, and the next call asks again.
    EXPECT_EQ(activity::calls(), (Calls{"getInstance()", "getInstance()"}));
}

// A null string from Java reads as empty, just like a failed call, so a caller cannot tell the two
// apart by the result.
TEST_F(JavaActivityCalls, ANullAnswerIsEmpty) {
    activity::setNullAnswer("getDeviceID");
    activity::setNullAnswer("getEditText");
    EXPECT_EQ(javaactivity::callForString(method::kGetDeviceID), "");
    EXPECT_EQ(javaactivity::callForString(method::kGetEditText), "");
}

TEST_F(JavaActivityCalls, WithoutARunningActivityInstanceCallsAreSkipped) {
    activity::setInstanceAvailable(false);
    // For an instance method find also asks for the activity, so it answers false here although
    // the class has the method, and it leaves a getInstance entry of its own.
    EXPECT_FALSE(javaactivity::find(method::kOpenWebView));
    EXPECT_FALSE(javaactivity::call(method::kOpenWebView, {"http://w", 1, 2, 3, 4}));
    EXPECT_EQ(javaactivity::callForString(method::kGetEditText), "");
    EXPECT_TRUE(javaactivity::call(method::kAccountLogin));  // static calls need no instance
    EXPECT_EQ(activity::calls(),
              (Calls{"getInstance()", "getInstance()", "getInstance()", "accountLogin()"}));
}

TEST_F(JavaActivityCalls, AMethodWithAnotherSignatureIsNotFound) {
    // JNI looks a method up by name and exact signature. The arguments passed below fit these
    // wrong signatures, so it is the lookup that fails and not the argument list.
    const javaactivity::Method wrongStatic{"openURL", "(I)V", javaactivity::Kind::Static};
    const javaactivity::Method wrongInstance{"showTextView", "(Ljava/lang/String;)V",
                                             javaactivity::Kind::Instance};
    const javaactivity::Method absent{"noSuchMethod", "()V", javaactivity::Kind::Static};
    EXPECT_FALSE(javaactivity::call(wrongStatic, {1}));
    EXPECT_FALSE(javaactivity::call(wrongInstance, {"x"}));
    EXPECT_FALSE(javaactivity::call(absent));
    // A failed JNI lookup raises NoSuchMethodError, which has to be cleared like an exception from
    // the method itself.
    EXPECT_FALSE(tern::jni::env()->ExceptionCheck());
    // The single entry comes from wrongInstance: the activity is fetched even though the method is
    // then not found. The two static lookups leave no trace.
    EXPECT_EQ(activity::calls(), (Calls{"getInstance()"}));
}

TEST(JavaActivityWithoutVm, EveryCallIsSkipped) {
    // Stops the test if something in this process has already started a JVM, since the results
    // below would then say nothing about running without one.
    ASSERT_EQ(tern::jni::javaVM(), nullptr);
    EXPECT_EQ(javaactivity::callForString(method::kGetDeviceID), "");
    EXPECT_EQ(javaactivity::callForString(method::kGetEditText), "");
    EXPECT_FALSE(javaactivity::call(method::kOpenURL, {"http://x"}));
}

}  // namespace
