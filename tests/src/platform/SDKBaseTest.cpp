// The channel account SDK from scripts and natively, with the recording or the sparse activity in
// an embedded JVM.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/SdkHost.h"
#include "net/MyClient.h"
#include "platform/SDKBase.h"
#include "platform/SDKChannels.h"
#include "scripting/LuaBindings.h"
#include "scripting/MyLua.h"
#include "support/CapturedLog.h"
#include "support/EmbeddedJvm.h"
#include "support/LuaTestSupport.h"

namespace {

namespace activity = testing_support::activity;
using Lines = std::vector<std::string>;

// Exercises the channel SDK classes from scripts and from C++ and compares two traces: the calls
// the Java activity recorded and the captured log lines. A login or logout writes its own line and
// then calls the account method, with a further line in most channels when that method exists. The
// SDK singleton, the game-server client and the JVM last as long as the process, while the fixture
// renews just the Lua state and the log. Tests that expect an empty domain therefore need a
// process in which no base URL was set, and the sparse activity needs one in which no other build
// was started.
const std::string kLogin = "SDKBase------------------------------------------login";
const std::string kLogout = "SDKBase------------------------------------------logout";
// Follows the login or logout line when the activity has the account method. Channel 9 writes it
// at logout but not at login.
const std::string kFound = "SDKBase-----------------------------------------------------IF";

class ChannelSdk : public testing_support::LuaTest {
  protected:
    void SetUp() override {
        installSdkHost();
        // NSObject goes first because it is the script base of SDKBase.
        luaopen_NSObject_luabinding(L);
        luaopen_SDKBase_luabinding(L);
    }
    testing_support::CapturedLog log;
};

TEST_F(ChannelSdk, ThisBuildsChannelLogsInWithDomainAndVersionFirst) {
    testing_support::startJvm();
    activity::reset();
    // Set before the login, which passes the client's current base URL on as the domain.
    MyClient::client()->setBaseUrl("http://127.0.0.1:8080/game");
    run("sdk = SDKBase:instace() id = sdk:channelId() sdk:login()");
    EXPECT_EQ(globalNumber("id"), 9);
    // The order matters as much as the calls: the activity has the domain and the version before
    // the account login starts.
    EXPECT_EQ(activity::calls(), (Lines{"setDomain(\"http://127.0.0.1:8080/game\")",
                                        "setAppVersion(\"1.14\")", "accountLogin()"}));
    EXPECT_EQ(log.lines(), (Lines{kLogin}));

    activity::reset();
    log.clear();
    run("sdk:logout()");
    EXPECT_EQ(activity::calls(), (Lines{"accountLogout()"}));
    EXPECT_EQ(log.lines(), (Lines{kLogout, kFound}));
}

TEST_F(ChannelSdk, LoginBeforeAnyBaseUrlPassesAnEmptyDomain) {
    testing_support::startJvm();
    activity::reset();
    // The client's base URL is a null pointer until one is set; the activity must get an empty
    // string in its place.
    SDKBase::instace()->login();
    EXPECT_EQ(activity::calls(),
              (Lines{"setDomain(\"\")", "setAppVersion(\"1.14\")", "accountLogin()"}));
}

TEST_F(ChannelSdk, WithoutTheAccountMethodsOnlyTheLogLinesRemain) {
    testing_support::startJvm(testing_support::ActivityBuild::Sparse);
    SDKBase::instace()->login();
    SDKBase::instace()->logout();
    // Both methods are looked up and missing, so the line that reports a found method is absent
    // and nothing fails.
    EXPECT_EQ(log.lines(), (Lines{kLogin, kLogout}));
}

TEST_F(ChannelSdk, EveryChannelHasItsIdAndLoginAndLogoutForms) {
    testing_support::startJvm();
    struct Case {
        // These objects are made directly, apart from the singleton, so the table also covers
        // channels that this build does not select.
        std::unique_ptr<SDKBase> sdk;
        int channelId;
        Lines loginCalls, loginLines, logoutCalls, logoutLines;
    };
    const Lines accountLogin{"accountLogin()"}, accountLogout{"accountLogout()"};
    const Lines withDomain{"setDomain(\"\")", "setAppVersion(\"1.14\")", "accountLogin()"};
    // Channels 5 and 6 do nothing at all, 7 has a login but no logout, 9 sends domain and version
    // first, and 10 to 14 behave alike. A changed channel needs its calls and its log lines
    // updated together.
    Case cases[] = {
        {std::make_unique<MMAlipaySDK>(), 5, {}, {}, {}, {}},
        {std::make_unique<IAppPaySDK>(), 6, {}, {}, {}, {}},
        {std::make_unique<DkPaySDK>(), 7, accountLogin, {kLogin, kFound}, {}, {}},
        {std::make_unique<TszPaySDK>(), 9, withDomain, {kLogin}, accountLogout, {kLogout, kFound}},
        {std::make_unique<NdPaySDK>(),
         10,
         accountLogin,
         {kLogin, kFound},
         accountLogout,
         {kLogout, kFound}},
        {std::make_unique<WdjPaySDK>(),
         11,
         accountLogin,
         {kLogin, kFound},
         accountLogout,
         {kLogout, kFound}},
        {std::make_unique<DjPaySDK>(),
         12,
         accountLogin,
         {kLogin, kFound},
         accountLogout,
         {kLogout, kFound}},
        {std::make_unique<MiPaySDK>(),
         13,
         accountLogin,
         {kLogin, kFound},
         accountLogout,
         {kLogout, kFound}},
        {std::make_unique<UcPaySDK>(),
         14,
         accountLogin,
         {kLogin, kFound},
         accountLogout,
         {kLogout, kFound}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.channelId);
        EXPECT_EQ(c.sdk->channelId(), c.channelId);
        activity::reset();
        log.clear();
        c.sdk->login();
        EXPECT_EQ(activity::calls(), c.loginCalls);
        EXPECT_EQ(log.lines(), c.loginLines);
        // Both traces are emptied between login and logout, so a call made in the wrong half shows
        // up as a mismatch.
        activity::reset();
        log.clear();
        c.sdk->logout();
        EXPECT_EQ(activity::calls(), c.logoutCalls);
        EXPECT_EQ(log.lines(), c.logoutLines);
        // The rest is the base's everywhere.
        activity::reset();
        EXPECT_TRUE(c.sdk->handleOpenURL(""));
        c.sdk->initSdk();
        c.sdk->showCenter();
        EXPECT_TRUE(activity::calls().empty());
    }
}

TEST_F(ChannelSdk, TheScriptFunctions) {
    run("sdk = SDKBase:instace() same = sdk == SDKBase:instace() "
        "a, b, c = sdk:handleOpenURL(''), sdk:handleOpenURL('x://y'), sdk:channelId() "
        "sdk:initSdk() sdk:showCenter() "
        "delegate = NSObject:new() sdk:setDelegate(delegate)");
    EXPECT_TRUE(globalTrue("same"));
    EXPECT_TRUE(globalTrue("a"));
    EXPECT_TRUE(globalTrue("b"));
    EXPECT_EQ(globalNumber("c"), 9);
    SDKBase* sdk = SDKBase::instace();
    // An assertion rather than an expectation, because the reference count is read through this
    // pointer below.
    ASSERT_NE(sdk->delegateObject(), nullptr);
    // The delegate's id comes from the bridge's registry, which holds the object.
    EXPECT_EQ(MyLua::getDelegateObject(sdk->delegateId()), sdk->delegateObject());
    // One reference is the script's own from new, the other was added by setDelegate.
    EXPECT_EQ(sdk->delegateObject()->referenceCount(), 2u);
    EXPECT_EQ(errorOf("SDKBase.login(nil)"), "invalid 'self' in function 'login'");
    // Self counts as argument 1, so the missing URL is reported as argument 2.
    EXPECT_EQ(errorOf("SDKBase:instace():handleOpenURL()"),
              "error in function 'handleOpenURL'.\n     argument #2 is '[no object]'; 'string' "
              "expected.\n");
    EXPECT_EQ(errorOf("SDKBase:instace(1)"),
              "error in function 'instace'.\n     argument #2 is 'number'; '[no object]' "
              "expected.\n");
    // Its script base is NSObject.
    expectTypeChecks({{SDKBase::instace(), "SDKBase", "NSObject", true},
                      {SDKBase::instace(), "SDKBase", "tern.Object", true}});
}

// What the singleton inherits from NSObject treats it as the object it is.
TEST_F(ChannelSdk, NSObjectsFunctionsTakeTheSingletonAsWhatItIs) {
    // rawequal bypasses any equality metamethod, so init has to return the very same script value.
    // That value must also keep its SDKBase type, or channelId could not be called on it.
    run("sdk = SDKBase:instace() same = rawequal(sdk:init(), sdk) id = sdk:init():channelId()");
    EXPECT_TRUE(globalTrue("same"));
    EXPECT_EQ(globalNumber("id"), 9);
    // NSObject's delete rejects the singleton as self with a script error, whereas SDKBase's own
    // delete, used in the next test, returns normally and logs the refusal.
    EXPECT_EQ(errorOf("NSObject.delete(SDKBase:instace())"), "invalid 'self' in function 'delete'");
    EXPECT_EQ(SDKBase::instace()->channelId(), 9);
}

// The singleton outlives every script value of it: "delete" frees nothing and says so, and a
// script's release takes no reference it does not own.
TEST_F(ChannelSdk, TheSingletonSurvivesAScriptDeleteAndRelease) {
    // The release comes after the delete, so it also shows that the value still works once the
    // delete was refused.
    run("sdk = SDKBase:instace() sdk:delete() sdk:release() "
        "same = rawequal(SDKBase:instace(), sdk) id = SDKBase:instace():channelId()");
    EXPECT_TRUE(globalTrue("same"));
    EXPECT_EQ(globalNumber("id"), 9);
    // Must hold before the two lines are read by index: one refusal from delete, one from release.
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(log.lines()[0],
              "SDKBase::delete------------------------------refused: the one "
              "instance lives as long as the process");
    EXPECT_NE(log.lines()[1].find("refused"), std::string::npos) << log.lines()[1];
    // Still the one reference it had, so the script's release took nothing away.
    EXPECT_EQ(SDKBase::instace()->referenceCount(), 1u);
}

}  // namespace
