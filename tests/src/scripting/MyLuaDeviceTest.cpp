// The device functions of MyLua from scripts, through the recording or the sparse activity in an
// embedded JVM.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scripting/LuaBindings.h"
#include "scripting/MyLua.h"
#include "support/CapturedLog.h"
#include "support/EmbeddedJvm.h"
#include "support/LuaTestSupport.h"

namespace {

namespace activity = testing_support::activity;
using Calls = std::vector<std::string>;

class DeviceBridge : public testing_support::LuaTest {
  protected:
    void SetUp() override {
        luaopen_NSObject_luabinding(L);
        luaopen_MyLua_luabinding(L);
    }
    // Capturing starts when the fixture is built, so lines logged during SetUp would count in the
    // tests too.
    testing_support::CapturedLog log;
};

// Numbers are cut toward zero on their way to Java: 10.7 arrives as 10, -3.9 as -3 and not -4,
// 400.2 as 400. The device id and openURL calls go out without a getInstance() before them; the
// others fetch the instance anew each time. The decimal escapes 229, 144, 141 are the bytes E5 90
// 8D, one UTF-8 character that must arrive whole.
TEST_F(DeviceBridge, EachFunctionReachesItsJavaMethodWithItsArguments) {
    testing_support::startJvm();
    activity::reset();
    activity::setAnswer("getDeviceID", "device-7");
    activity::setAnswer("getEditText", "typed");
    run("id = MyLua:uniqueInstallationIdentifier() "
        "MyLua:callWebView('http://127.0.0.1/news', 10.7, -3.9, 300, 400.2) "
        "MyLua:removeWebView() "
        "MyLua:openURL('http://127.0.0.1/help') "
        "MyLua:callEditView(2.9, 7) "
        "text = MyLua:getEditText() "
        "MyLua:setEditText('your \\229\\144\\141') "
        "MyLua:setEditHint('hint') "
        "MyLua:removeEditView()");
    EXPECT_EQ(globalString("id"), "device-7");
    EXPECT_EQ(globalString("text"), "typed");
    EXPECT_EQ(activity::calls(),
              (Calls{"getDeviceID()", "getInstance()",
                     "openWebView(\"http://127.0.0.1/news\", 10, -3, 300, 400)", "getInstance()",
                     "removeWebView()", "openURL(\"http://127.0.0.1/help\")", "getInstance()",
                     "showTextView(2, 7)", "getInstance()", "getEditText()", "getInstance()",
                     "setEditText(\"your \xE5\x90\x8D\")", "getInstance()", "setEditHint(\"hint\")",
                     "getInstance()", "removeEditView()"}));
    // Both lines come from openURL, although the first one speaks of showTextView; callEditView,
    // which does call showTextView, logs nothing.
    EXPECT_EQ(log.lines(),
              (Calls{"MyLua--------------------------showTextView",
                     "MyLua--------------------------(key:21,text:http://127.0.0.1/help)"}));
}

// The JVM is running and recording, so the empty list shows that these two texts come from native
// code.
TEST_F(DeviceBridge, TheFixedAnswersNeverTouchJava) {
    testing_support::startJvm();
    activity::reset();
    run("addr, token = MyLua:wkaddr(), MyLua:deviceToken()");
    EXPECT_EQ(globalString("addr"), "androidnoaddr");
    EXPECT_EQ(globalString("token"), "Brellianto");
    EXPECT_TRUE(activity::calls().empty());
}

// A Java exception left pending would spoil the JNI calls after it. The failing getEditText must
// therefore turn into an empty text, and setEditText, coming after two failures, must still reach
// Java.
TEST_F(DeviceBridge, AThrowingMethodLeavesTheNextCallWorking) {
    testing_support::startJvm();
    activity::reset();
    activity::setFailing("getEditText");
    activity::setFailing("openWebView");
    run("text = MyLua:getEditText() MyLua:callWebView('u', 1, 2, 3, 4) MyLua:setEditText('next')");
    EXPECT_EQ(globalString("text"), "");
    EXPECT_EQ(activity::calls().back(), "setEditText(\"next\")");
}

TEST_F(DeviceBridge, ActivityWithoutTheMethodsGivesEmptyTextsSilently) {
    testing_support::startJvm(testing_support::ActivityBuild::Sparse);
    run("id = MyLua:uniqueInstallationIdentifier() text = MyLua:getEditText() "
        "MyLua:callWebView('u', 1, 2, 3, 4) MyLua:removeWebView() MyLua:callEditView(1, 2) "
        "MyLua:removeEditView() MyLua:setEditHint('h')");
    EXPECT_EQ(globalString("id"), "");
    EXPECT_EQ(globalString("text"), "");
    // Checked before openURL runs, because that function logs its first line even when the
    // activity lacks the method. The second line, with the address, is then missing.
    EXPECT_TRUE(log.lines().empty());
    run("MyLua:openURL('http://x')");
    EXPECT_EQ(log.lines(), (Calls{"MyLua--------------------------showTextView"}));
}

TEST_F(DeviceBridge, WithoutAJavaVmTheTextsAreEmpty) {
    run("id = MyLua:uniqueInstallationIdentifier() text = MyLua:getEditText() "
        "MyLua:callWebView('u', 1, 2, 3, 4) MyLua:openURL('http://x')");
    EXPECT_EQ(globalString("id"), "");
    EXPECT_EQ(globalString("text"), "");
}

// MyLua is argument 1 in a colon call, so callWebView with only three numbers lacks number 6. In
// openURL(1, 2) the 1 passes as a string, since Lua converts numbers, and the error falls on the
// surplus argument 3.
TEST_F(DeviceBridge, ArgumentErrorsNameTheFunction) {
    struct Case {
        const char* code;
        const char* error;
    } cases[] = {
        {"MyLua:callWebView('u', 1, 2, 3)",
         "error in function 'callWebView'.\n     argument #6 is '[no object]'; 'number' "
         "expected.\n"},
        {"MyLua:openURL(1, 2)",
         "error in function 'openURL'.\n     argument #3 is 'number'; '[no object]' expected.\n"},
        {"MyLua:wkaddr(1)",
         "error in function 'wkaddr'.\n     argument #2 is 'number'; '[no object]' expected.\n"},
        {"MyLua:callEditView('a', 1)",
         "error in function 'callEditView'.\n     argument #2 is 'string'; 'number' expected.\n"},
        {"MyLua:setEditHint()",
         "error in function 'setEditHint'.\n     argument #2 is '[no object]'; 'string' "
         "expected.\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(errorOf(c.code), c.error) << c.code;
}

// The string checks let nil through, as tolua++'s do: every function that takes a text does
// nothing with a nil one, as loadLua does, instead of reading through a null text.
TEST_F(DeviceBridge, ANilTextDoesNothing) {
    // With a JVM ready, a call made in spite of the nil text would be recorded and fail the test.
    testing_support::startJvm();
    luaopen_SDKBase_luabinding(L);
    luaopen_AudioManager_luabinding(L);
    run("called = false function take() called = true end");
    activity::reset();
    // A failed assert inside a case comes out as its error text, so the one comparison with ""
    // below covers results too. A nil file name or nil array does not stop callLuaFunction; only a
    // nil function name does. That case sets "called" back to false so that the final check still
    // speaks for the others.
    const char* calls[] = {
        "MyLua:openURL(nil)",
        "MyLua:callWebView(nil, 0, 0, 10, 10)",
        "MyLua:callLuaFunction('x', nil, tern.Array:create())",
        "MyLua:callLuaFunction(nil, 'take', nil) assert(called) called = false",
        "MyLua:getNodeFromMap(nil)",
        "assert(MyLua:fileExt(nil) == '' and MyLua:fileName(nil) == '')",
        "assert(MyLua:luaLen(nil) == 0 and MyLua:luaSub_from_to(nil, 0, 1) == '')",
        "assert(MyLua:getNameListWithKey(nil) == nil)",
        "assert(SDKBase:instace():handleOpenURL(nil))",
        "AudioManager:sharedManager():setBackgroundMusicCompletionListener_selector(nil, nil)",
    };
    for (const char* call : calls) EXPECT_EQ(errorOf(call), "") << call;
    EXPECT_EQ(activity::calls(), Calls{}) << "no Java call for a missing text";
    EXPECT_FALSE(globalTrue("called"));
    EXPECT_EQ(log.lines(), Calls{});
}

}  // namespace
