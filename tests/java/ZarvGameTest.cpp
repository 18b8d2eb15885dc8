// The activity stand-in that the launcher ships, in an embedded JVM.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/jni/Jni.h"
#include "support/EmbeddedJvm.h"
#include "support/ScratchDirectory.h"

namespace tern {
namespace {

namespace fs = std::filesystem;

// The static lookups below are given the dotted name and the instance lookups the slashed one, so
// both constants must name the same class.
constexpr const char* kActivity = "com.zarv.game.ZarvGame";
constexpr const char* kActivitySlashed = "com/zarv/game/ZarvGame";
// The JNI descriptor of a method that takes no arguments and returns a String.
constexpr const char* kStringResult = "()Ljava/lang/String;";

// Drives the Java activity through JNI, by method name and signature. start() makes an activity,
// and the helpers look up a method, call it, then check for a Java exception and clear it, so that
// one failure does not spoil the JNI calls after it. The static methods take no activity and
// answer for the one started last, so a second start() changes what they return.
class ShippedActivity : public ::testing::Test {
  protected:
    void SetUp() override {
        // A JNIEnv belongs to the thread it was obtained on, so the helpers must be called on the
        // test's own thread.
        env_ = testing_support::startJvm(testing_support::ActivityBuild::Shipped);
    }

    // Creates the activity that runs from now on, as the launcher does.
    jni::LocalRef<jobject> start(const fs::path& writable) {
        // JNI looks a constructor up as a method named <init> that returns void.
        auto constructor =
            jni::findInstanceMethod(kActivitySlashed, "<init>", "(Ljava/lang/String;)V");
        EXPECT_TRUE(constructor);
        const auto path = jni::toJString(env_, writable.string());
        jni::LocalRef<jobject> activity(
            env_, env_->NewObject(constructor->classID(), constructor->methodID, path.get()));
        EXPECT_FALSE(jni::clearException(env_));
        // Several tests drop this reference at once and go on with the static calls, which still
        // answer for the activity just made.
        return activity;
    }

    // The arguments go through C varargs, so neither side checks them. They must be plain JNI
    // values that fit the signature, such as jint or the jstring from get(), not the LocalRef that
    // holds it.
    template <typename... Args>
    void callStatic(const char* name, const char* signature, Args... args) {
        auto method = jni::findStaticMethod(kActivity, name, signature);
        // A failed ASSERT leaves only this helper, and the test that called it goes on.
        ASSERT_TRUE(method) << name;
        env_->CallStaticVoidMethod(method->classID(), method->methodID, args...);
        EXPECT_FALSE(jni::clearException(env_)) << name;
    }

    std::string staticString(const char* name) {
        auto method = jni::findStaticMethod(kActivity, name, kStringResult);
        EXPECT_TRUE(method) << name;
        // Not an empty string, because some tests expect one as the right answer.
        if (!method) return "<missing>";
        jni::LocalRef<jstring> text(env_, static_cast<jstring>(env_->CallStaticObjectMethod(
                                              method->classID(), method->methodID)));
        EXPECT_FALSE(jni::clearException(env_)) << name;
        return jni::toUtf8(env_, text.get());
    }

    template <typename... Args>
    void call(jobject activity, const char* name, const char* signature, Args... args) {
        auto method = jni::findInstanceMethod(kActivitySlashed, name, signature);
        ASSERT_TRUE(method) << name;
        env_->CallVoidMethod(activity, method->methodID, args...);
        EXPECT_FALSE(jni::clearException(env_)) << name;
    }

    // A null answer from Java is allowed here and comes back as an empty reference. string() and
    // ints() turn it into "<null>" and an empty vector.
    jni::LocalRef<jobject> object(jobject activity, const char* name, const char* signature) {
        auto method = jni::findInstanceMethod(kActivitySlashed, name, signature);
        EXPECT_TRUE(method) << name;
        if (!method) return {};
        jni::LocalRef<jobject> result(env_, env_->CallObjectMethod(activity, method->methodID));
        EXPECT_FALSE(jni::clearException(env_)) << name;
        return result;
    }

    std::string string(jobject activity, const char* name) {
        const auto text = object(activity, name, kStringResult);
        // The marker keeps null apart from an empty string. The tests expect null for the address
        // of a removed web view, but "" for a text that was not set yet.
        return text ? jni::toUtf8(env_, static_cast<jstring>(text.get())) : "<null>";
    }

    // An int[] answer; empty for null.
    std::vector<jint> ints(jobject activity, const char* name) {
        const auto array = object(activity, name, "()[I");
        if (!array) return {};
        const auto jarray = static_cast<jintArray>(array.get());
        std::vector<jint> values(static_cast<size_t>(env_->GetArrayLength(jarray)));
        // Copies the elements into the vector, so no array memory has to be given back to the JVM.
        env_->GetIntArrayRegion(jarray, 0, static_cast<jsize>(values.size()), values.data());
        return values;
    }

    bool loggedIn(jobject activity) {
        auto method = jni::findInstanceMethod(kActivitySlashed, "isLoggedIn", "()Z");
        EXPECT_TRUE(method);
        if (!method) return false;
        const bool result = env_->CallBooleanMethod(activity, method->methodID) == JNI_TRUE;
        EXPECT_FALSE(jni::clearException(env_));
        return result;
    }

    // Pairs with endCapture(). A test calls it after start(), so whatever the constructor prints
    // stays out of the comparison.
    void beginCapture() {
        auto begin = jni::findStaticMethod("com.zarv.test.StandardOutput", "begin", "()V");
        ASSERT_TRUE(begin);
        env_->CallStaticVoidMethod(begin->classID(), begin->methodID);
        ASSERT_FALSE(jni::clearException(env_));
    }

    // The lines printed since beginCapture.
    std::vector<std::string> endCapture() {
        auto end = jni::findStaticMethod("com.zarv.test.StandardOutput", "end", kStringResult);
        EXPECT_TRUE(end);
        if (!end) return {};
        jni::LocalRef<jstring> text(env_, static_cast<jstring>(env_->CallStaticObjectMethod(
                                              end->classID(), end->methodID)));
        EXPECT_FALSE(jni::clearException(env_));
        std::vector<std::string> lines;
        std::istringstream in(jni::toUtf8(env_, text.get()));
        // getline drops the line ends, and a newline at the very end of the text adds no empty
        // last line.
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    // A file that cannot be opened reads as an empty string, which fails the comparison with an id
    // and its newline.
    static std::string readFile(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    JNIEnv* env_ = nullptr;
    // Must stay above scratch_, whose initialiser uses it: members are initialised in the order of
    // their declaration.
    testing_support::ScratchDirectory scratchDirectory_;
    // For a path that ends in a slash, parent_path() only drops that slash. The tests add their
    // own "/" to the strings they expect, so a leftover one would show up doubled.
    const fs::path scratch_ = fs::path(scratchDirectory_.path()).parent_path();
};

// Holds only in a JVM where no activity has been started yet, so it stands ahead of the tests that
// call start().
TEST_F(ShippedActivity, AnswersNothingBeforeTheActivityRuns) {
    auto getInstance =
        jni::findStaticMethod(kActivity, "getInstance", "()Lcom/zarv/game/ZarvGame;");
    ASSERT_TRUE(getInstance);
    EXPECT_EQ(env_->CallStaticObjectMethod(getInstance->classID(), getInstance->methodID), nullptr);
    EXPECT_FALSE(jni::clearException(env_));
    // Before an activity runs, both methods answer with an empty string and not with null.
    EXPECT_EQ(staticString("getPhonePath"), "");
    EXPECT_EQ(staticString("getDeviceID"), "");
}

TEST_F(ShippedActivity, GetInstanceReturnsTheRunningActivity) {
    // The first activity is started only to be replaced. An answer that stuck to the first one
    // would fail the comparison below.
    start(scratch_ / "first");
    const auto second = start(scratch_ / "second");
    auto getInstance =
        jni::findStaticMethod(kActivity, "getInstance", "()Lcom/zarv/game/ZarvGame;");
    ASSERT_TRUE(getInstance);
    jni::LocalRef<jobject> running(
        env_, env_->CallStaticObjectMethod(getInstance->classID(), getInstance->methodID));
    EXPECT_FALSE(jni::clearException(env_));
    // Two JNI references to one object may have different values, so IsSameObject compares them
    // and not ==.
    EXPECT_TRUE(env_->IsSameObject(running.get(), second.get()));
}

TEST_F(ShippedActivity, PhonePathIsTheWritableDirectoryCreatedAndEndingInASlash) {
    // Two levels are missing, so creating just the last one would not be enough.
    const fs::path missing = scratch_ / "not" / "there";
    start(missing);
    EXPECT_EQ(staticString("getPhonePath"), missing.string() + "/");
    EXPECT_TRUE(fs::is_directory(missing));

    // The given path already ends in a slash, and the answer must still end in exactly one.
    start(scratch_ / "given-with-slash/");
    EXPECT_EQ(staticString("getPhonePath"), (scratch_ / "given-with-slash").string() + "/");
}

TEST_F(ShippedActivity, DeviceIdIsStableAndKeptInTheWritableDirectory) {
    start(scratch_ / "phone");
    const std::string id = staticString("getDeviceID");
    EXPECT_FALSE(id.empty());
    EXPECT_EQ(staticString("getDeviceID"), id);
    // The file holds the id and a newline, and nothing else.
    EXPECT_EQ(readFile(scratch_ / "phone" / ".device-id"), id + "\n");

    start(scratch_ / "phone");  // the next run with the same storage
    EXPECT_EQ(staticString("getDeviceID"), id);

    // Another writable directory must give another id, so the id cannot depend on the machine
    // alone.
    start(scratch_ / "other-phone");
    const std::string other = staticString("getDeviceID");
    EXPECT_FALSE(other.empty());
    EXPECT_NE(other, id);

    fs::create_directories(scratch_ / "blank");
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the activity starts. A file with just a line break counts as having no id: a new one is made
    // and written over it.
    std::ofstream(scratch_ / "blank" / ".device-id") << "\n";
    start(scratch_ / "blank");
    const std::string fresh = staticString("getDeviceID");
    EXPECT_FALSE(fresh.empty());
    EXPECT_EQ(readFile(scratch_ / "blank" / ".device-id"), fresh + "\n");
}

TEST_F(ShippedActivity, ViewsKeepTheirStateAndPrintWhatTheyWereAsked) {
    const auto activity = start(scratch_);
    const std::string name = "\xE5\x90\x8D\xF0\x9F\x98\x80";  // a CJK character and an emoji
    beginCapture();
    // The string stays in a named variable, because its reference must last until the call that
    // uses it has returned.
    const auto url = jni::toJString(env_, "http://127.0.0.1/news");
    call(activity.get(), "openWebView", "(Ljava/lang/String;IIII)V", url.get(), 10, 20, 300, 400);
    EXPECT_EQ(string(activity.get(), "webViewUrl"), "http://127.0.0.1/news");
    EXPECT_EQ(ints(activity.get(), "webViewFrame"), (std::vector<jint>{10, 20, 300, 400}));

    // The negative coordinate must be kept and printed as it is, not cut off at zero.
    call(activity.get(), "showTextView", "(II)V", 5, -6);
    EXPECT_EQ(ints(activity.get(), "textViewOrigin"), (std::vector<jint>{5, -6}));
    EXPECT_EQ(string(activity.get(), "getEditText"), "");
    const auto text = jni::toJString(env_, name);
    call(activity.get(), "setEditText", "(Ljava/lang/String;)V", text.get());
    const auto hint = jni::toJString(env_, "your name");
    call(activity.get(), "setEditHint", "(Ljava/lang/String;)V", hint.get());
    EXPECT_EQ(string(activity.get(), "getEditText"), name);
    EXPECT_EQ(string(activity.get(), "editHint"), "your name");

    call(activity.get(), "removeWebView", "()V");
    call(activity.get(), "removeEditView", "()V");
    // The second removal finds no view. It must not throw, and it prints the "(none shown)" line
    // expected below.
    call(activity.get(), "removeEditView", "()V");
    EXPECT_EQ(string(activity.get(), "webViewUrl"), "<null>");
    EXPECT_TRUE(ints(activity.get(), "textViewOrigin").empty());
    EXPECT_EQ(string(activity.get(), "getEditText"), name);  // the text outlives the view

    const auto link = jni::toJString(env_, "http://127.0.0.1/help");
    callStatic("openURL", "(Ljava/lang/String;)V", link.get());
    // The whole list is compared, so the getters called in between must not print anything.
    EXPECT_EQ(endCapture(),
              (std::vector<std::string>{
                  "ZarvGame: openWebView http://127.0.0.1/news at (10, 20) size 300 x 400",
                  "ZarvGame: showTextView at (5, -6)",
                  "ZarvGame: setEditText " + name,
                  "ZarvGame: setEditHint your name",
                  "ZarvGame: removeWebView http://127.0.0.1/news",
                  "ZarvGame: removeEditView",
                  "ZarvGame: removeEditView (none shown)",
                  "ZarvGame: openURL http://127.0.0.1/help",
              }));
}

TEST_F(ShippedActivity, TypedInputGoesIntoTheShownTextView) {
    const auto activity = start(scratch_);
    auto type =
        jni::findInstanceMethod(kActivitySlashed, "typeIntoTextView", "(Ljava/lang/String;)Z");
    auto erase = jni::findInstanceMethod(kActivitySlashed, "deleteBackwardInTextView", "()Z");
    ASSERT_TRUE(type && erase);
    // The result tells whether the text view took the input. It is false while no view is shown.
    auto typeText = [&](const std::string& text) {
        const auto jtext = jni::toJString(env_, text);
        return env_->CallBooleanMethod(activity.get(), type->methodID, jtext.get()) == JNI_TRUE;
    };
    auto deleteBackward = [&] {
        return env_->CallBooleanMethod(activity.get(), erase->methodID) == JNI_TRUE;
    };

    EXPECT_FALSE(typeText("lost"));  // no view shown: the game gets the keys
    EXPECT_FALSE(deleteBackward());
    EXPECT_EQ(string(activity.get(), "getEditText"), "");

    call(activity.get(), "showTextView", "(II)V", 1, 2);
    // This variable hides the start() helper for the rest of the test.
    const auto start = jni::toJString(env_, "ab");
    call(activity.get(), "setEditText", "(Ljava/lang/String;)V", start.get());
    // Typed text is added behind the text that was set. In Java the emoji takes two chars, a
    // surrogate pair, so deleting a single char would leave half of it.
    EXPECT_TRUE(typeText("c\xF0\x9F\x98\x80"));
    EXPECT_EQ(string(activity.get(), "getEditText"), "abc\xF0\x9F\x98\x80");
    EXPECT_TRUE(deleteBackward());  // the emoji as one character
    EXPECT_EQ(string(activity.get(), "getEditText"), "abc");
    // Three calls remove c, b and a. The fourth finds the text empty and still returns true,
    // because the answer depends on the view being shown and not on a character having gone.
    EXPECT_TRUE(deleteBackward());
    EXPECT_TRUE(deleteBackward());
    EXPECT_TRUE(deleteBackward());
    EXPECT_TRUE(deleteBackward());  // nothing left to delete
    EXPECT_EQ(string(activity.get(), "getEditText"), "");
    // The two lambdas call JNI directly, without the check that the helpers make, so one check
    // here covers them.
    EXPECT_FALSE(jni::clearException(env_));
}

TEST_F(ShippedActivity, AccountRequestsKeepTheirState) {
    const auto activity = start(scratch_);
    beginCapture();
    const auto domain = jni::toJString(env_, "http://127.0.0.1:8080/game");
    const auto version = jni::toJString(env_, "1.14");
    // The domain and the version are set before the login, because accountLogin takes no arguments
    // and prints both of them.
    callStatic("setDomain", "(Ljava/lang/String;)V", domain.get());
    callStatic("setAppVersion", "(Ljava/lang/String;)V", version.get());
    EXPECT_FALSE(loggedIn(activity.get()));
    callStatic("accountLogin", "()V");
    EXPECT_TRUE(loggedIn(activity.get()));
    EXPECT_EQ(string(activity.get(), "domain"), "http://127.0.0.1:8080/game");
    EXPECT_EQ(string(activity.get(), "appVersion"), "1.14");
    callStatic("accountLogout", "()V");
    EXPECT_FALSE(loggedIn(activity.get()));
    EXPECT_EQ(endCapture(),
              (std::vector<std::string>{
                  "ZarvGame: setDomain http://127.0.0.1:8080/game",
                  "ZarvGame: setAppVersion 1.14",
                  "ZarvGame: accountLogin (domain http://127.0.0.1:8080/game, app version 1.14)",
                  "ZarvGame: accountLogout",
              }));
}

}  // namespace
}  // namespace tern
