// The game-server client against the in-process fixture server, with the scripts' two callbacks
// recording what they receive.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/base/MainThread.h"
#include "engine/network/HttpRequest.h"
#include "engine/scene/Director.h"
#include "engine/script/ScriptEngine.h"
#include "net/MyClient.h"
#include "scripting/LuaBindings.h"
#include "support/CapturedLog.h"
#include "support/FixtureServer.h"
#include "support/LuaTestSupport.h"
#include "support/MainThreadPump.h"

namespace {

using namespace std::chrono_literals;
using testing_support::FixtureServer;
using testing_support::pumpMainThreadUntil;

constexpr char kAttemptPrefix[] =
    "void MyClient::startSendData-----------------------------------------";

class GameServerClient : public testing_support::LuaTest {
  protected:
    void SetUp() override {
        tern::mainthread::adoptCurrentThread();
        tern::setScriptEngine(engine);
        luaopen_NSObject_luabinding(L);
        luaopen_MyClient_luabinding(L);
        run("reports = {} "
            "function callHttpSuccessResponse(body) reports[#reports + 1] = 'ok ' .. body end "
            "function callHttpFailResponse(payload) reports[#reports + 1] = 'fail ' .. payload "
            "end");
    }
    void TearDown() override {
        tern::setScriptEngine(nullptr);
        tern::HttpRequest::setDefaultTimeLimitSeconds(defaultTimeLimit);
    }

    std::vector<std::string> reports() {
        std::vector<std::string> result;
        lua_getglobal(L, "reports");
        const int count = static_cast<int>(lua_objlen(L, -1));
        for (int i = 1; i <= count; ++i) {
            lua_rawgeti(L, -1, i);
            result.emplace_back(lua_tostring(L, -1), lua_objlen(L, -1));
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
        return result;
    }
    size_t reportCount() {
        lua_getglobal(L, "reports");
        const size_t count = lua_objlen(L, -1);
        lua_pop(L, 1);
        return count;
    }
    bool waitForReports(size_t count, std::chrono::milliseconds limit = 20s) {
        return pumpMainThreadUntil([&] { return reportCount() >= count; }, limit);
    }
    std::vector<std::string> attempts() const {
        std::vector<std::string> urls;
        for (const std::string& line : log.lines()) {
            if (line.rfind(kAttemptPrefix, 0) == 0)
                urls.push_back(line.substr(sizeof kAttemptPrefix - 1));
        }
        return urls;
    }

    const int defaultTimeLimit = tern::HttpRequest::defaultTimeLimitSeconds();
    testing_support::CapturedLog log;
    FixtureServer server;
    MyClient* client = MyClient::client();
};

TEST_F(GameServerClient, EncodesHighAndControlBytesSpacesLineBreaksAndFragmentMarks) {
    struct Case {
        std::string payload, encoded;
    } cases[] = {
        {"a=1&b=x y", "a=1&b=x%20y"},
        {"name=\xC3\xA9", "name=%C3%A9"},
        {"line=a\nb", "line=a%20b"},
        {"cr=a\rb", "cr=a%20b"},
        {"keep=&=+%?/:;~'\"", "keep=&=+%?/:;~'\""},
        {"a=1#2", "a=1%232"},
        {"tab=\t\x01\x1F", "tab=%09%01%1F"},
        {"\x7F\x80\xFF", "%7F%80%FF"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MyClient::encodePayload(c.payload), c.encoded) << c.payload;
}

// Found by fuzzing: a payload with '#' lost everything after it (the URL's fragment is never sent),
// and one with a tab or another control byte was refused by the transfer library, so it failed
// three times. (The fixture server's parser refuses the script's own bad escape "%zz", so its
// answer is not an echo here: that the request was answered at all is what counts.)
TEST_F(GameServerClient, APayloadWithFragmentMarkAndControlBytesGoesOutWhole) {
    std::ifstream fixture(TEST_SOURCE_DIR
                          "/src/net/fixtures/payload-with-fragment-and-control-bytes.txt",
                          std::ios::binary);
    const std::string payload{std::istreambuf_iterator<char>(fixture), {}};
    ASSERT_EQ(payload, "q=%41%zz%&frag=#x?y=1\t\x01\x7F");
    server.echoQuery("/game");
    const std::string base = server.url("/game");
    client->setBaseUrl(base.c_str());
    client->send(payload.c_str());
    ASSERT_TRUE(waitForReports(1));
    EXPECT_EQ(reports().front().rfind("ok ", 0), 0u) << reports().front();
    EXPECT_EQ(attempts(), (std::vector<std::string>{base + "?q=%41%zz%&frag=%23x?y=1%09%01%7F"}));
}

TEST_F(GameServerClient, RequestsTheBaseUrlAQuestionMarkAndTheEncodedPayload) {
    server.echoQuery("/game");
    const std::string base = server.url("/game");
    run("MyClient:client():setBaseUrl('" + base +
        "')"
        "local c = MyClient:client() "
        "c:send('a=1&b=x y') c:send('e=\\195\\169') c:send('l=1\\n2')");
    ASSERT_TRUE(waitForReports(3));
    // The server received the bytes the client wrote: the echo is the query as sent.
    EXPECT_EQ(reports(), (std::vector<std::string>{"ok a=1&b=x%20y", "ok e=%C3%A9", "ok l=1%202"}));
    EXPECT_EQ(attempts(), (std::vector<std::string>{base + "?a=1&b=x%20y", base + "?e=%C3%A9",
                                                    base + "?l=1%202"}));
    EXPECT_STREQ(client->getBaseUrl(), base.c_str());
}

TEST_F(GameServerClient, SendsOneRequestAtATimeInArrivalOrder) {
    server.echoQuery("/game");
    server.delayAnswer("/game", 100ms);
    client->setBaseUrl(server.url("/game").c_str());
    client->send("first");
    client->send("second");
    client->send("third");
    EXPECT_TRUE(client->isSending());
    EXPECT_EQ(client->queuedCount(), 2u);
    ASSERT_TRUE(waitForReports(3));
    EXPECT_EQ(reports(), (std::vector<std::string>{"ok first", "ok second", "ok third"}));
    EXPECT_EQ(server.requestCount("/game"), 3);
    EXPECT_EQ(server.mostRequestsAtOnce(), 1);
    EXPECT_FALSE(client->isSending());
    EXPECT_EQ(client->queuedCount(), 0u);
}

TEST_F(GameServerClient, AFrameThatMayWaitForAnswersDeliversAQueueOfThemStillOneAtATime) {
    server.echoQuery("/game");
    client->setBaseUrl(server.url("/game").c_str());
    std::vector<std::string> expected;
    for (int i = 0; i < 20; ++i) {
        client->send(std::to_string(i).c_str());
        expected.push_back("ok " + std::to_string(i));
    }
    tern::Director director;
    director.setDeliveryBudget(std::chrono::seconds(60));
    // Each answer starts the next request, whose answer the same frame waits for.
    director.mainLoop(1.0f / 60);
    EXPECT_EQ(reports(), expected);
    EXPECT_EQ(server.mostRequestsAtOnce(), 1);
    EXPECT_FALSE(client->isSending());
}

TEST_F(GameServerClient, LogsTheQueueCreationOnceOnly) {
    server.echoQuery("/game");
    client->setBaseUrl(server.url("/game").c_str());
    run("MyClient:client():send('one') MyClient:client():send('two')");
    ASSERT_TRUE(waitForReports(2));
    run("MyClient:client():send('three')");
    ASSERT_TRUE(waitForReports(3));
    EXPECT_EQ(std::count(log.lines().begin(), log.lines().end(), "_sendBuf==NULL"), 1);
    EXPECT_EQ(log.lines().front(), "_sendBuf==NULL");
}

TEST_F(GameServerClient, AnyStatusIsASuccessWithItsBody) {
    server.serve("/error", "server broke", 500, "text/plain");
    server.serve("/missing", "no such thing", 404, "text/plain");
    server.serve("/zero", std::string("before\0after", 12), 200, "text/plain");
    client->setBaseUrl(server.url("/error").c_str());
    client->send("a=1");
    ASSERT_TRUE(waitForReports(1));
    client->setBaseUrl(server.url("/missing").c_str());
    client->send("a=2");
    ASSERT_TRUE(waitForReports(2));
    client->setBaseUrl(server.url("/zero").c_str());
    client->send("a=3");
    ASSERT_TRUE(waitForReports(3));
    // The body reaches the script up to its first zero byte.
    EXPECT_EQ(reports(),
              (std::vector<std::string>{"ok server broke", "ok no such thing", "ok before"}));
    EXPECT_EQ(server.requestCount("/error"), 1);
}

TEST_F(GameServerClient, ThreeAttemptsThenOneFailureWithThePayloadAsGiven) {
    client->setBaseUrl(server.refusedUrl("/game").c_str());
    client->send("q=x y\xC3\xA9");
    ASSERT_TRUE(waitForReports(1));
    EXPECT_EQ(reports(), (std::vector<std::string>{"fail q=x y\xC3\xA9"}));
    EXPECT_EQ(attempts().size(), 3u);
    EXPECT_FALSE(client->isSending());
    // Nothing else arrives later.
    EXPECT_FALSE(waitForReports(2, 300ms));
}

TEST_F(GameServerClient, AServerThatNeverAnswersCostsThreeTimeLimits) {
    tern::HttpRequest::setDefaultTimeLimitSeconds(1);
    server.delayAnswer("/silent", 30s);
    server.echoQuery("/game");
    client->setBaseUrl(server.url("/silent").c_str());
    client->send("slow=1");
    client->send("next=2");
    ASSERT_TRUE(waitForReports(1, 10s));
    EXPECT_EQ(reports(), (std::vector<std::string>{"fail slow=1"}));
    // The next payload starts at once against the silent path (its request may reach the server
    // before or after the report is read); its retry takes the base URL set in the meantime. So the
    // silent path sees three attempts of the first payload and one of the next, no more.
    ASSERT_TRUE(server.waitForRequests("/silent", 4, 10s));
    client->setBaseUrl(server.url("/game").c_str());
    ASSERT_TRUE(waitForReports(2, 10s));
    EXPECT_EQ(reports().back(), "ok next=2");
    EXPECT_EQ(server.requestCount("/silent"), 4);
}

// Each answer takes some 10 s, well above the average-rate rule (100 bytes a second), so only a
// bound on the whole transfer ends it (3 s); the next payload must not wait behind it.
TEST_F(GameServerClient, AnAnswerTrickledPastTheTimeLimitIsAFailedAttempt) {
    tern::HttpRequest::setDefaultTimeLimitSeconds(3);
    server.serve("/slow", std::string(5000, 's'), 200, "text/plain");
    server.trickleBody("/slow", 50, 100ms);
    server.echoQuery("/game");
    client->setBaseUrl(server.url("/slow").c_str());
    client->send("slow=1");
    ASSERT_TRUE(waitForReports(1, 60s));
    EXPECT_EQ(reports(), (std::vector<std::string>{"fail slow=1"}));
    EXPECT_EQ(server.requestCount("/slow"), 3);
    client->setBaseUrl(server.url("/game").c_str());
    client->send("next=2");
    ASSERT_TRUE(waitForReports(2));
    EXPECT_EQ(reports().back(), "ok next=2");
}

// The server drops the connection on the first `dropped` requests of a payload, each time before
// a byte of answer. The first of them arrives on the connection kept from the request before, so
// the transfer sends it once more on a new connection by itself: that sending is an attempt too.
TEST_F(GameServerClient, EveryRequestTheServerReceivesIsOneOfTheThreeAttempts) {
    struct Case {
        int dropped;
        const char* report;
        int received;  // requests for the payload
    } cases[] = {{1, "ok payload", 2},
                 {2, "ok payload", 3},
                 {3, "fail payload", 3},
                 {1000, "fail payload", 3}};
    size_t reported = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dropped);
        const std::string path = "/game-" + std::to_string(c.dropped);
        server.echoQuery(path);
        server.dropConnectionWhen(path, [dropped = c.dropped](int number, const std::string&) {
            return number >= 2 && number <= dropped + 1;
        });
        client->setBaseUrl(server.url(path).c_str());
        client->send("warm");
        client->send("payload");
        ASSERT_TRUE(waitForReports(reported += 2));
        const std::vector<std::string> all = reports();
        EXPECT_EQ(std::vector<std::string>(all.end() - 2, all.end()),
                  (std::vector<std::string>{"ok warm", c.report}));
        EXPECT_EQ(server.requestCount(path), 1 + c.received);
    }
}

TEST_F(GameServerClient, ARetryThatSucceedsReportsOnlyTheAnswer) {
    server.echoQuery("/game");
    server.cutShortWhen("/game", [](int number, const std::string&) { return number <= 2; });
    client->setBaseUrl(server.url("/game").c_str());
    client->send("retry=1");
    ASSERT_TRUE(waitForReports(1));
    EXPECT_EQ(reports(), (std::vector<std::string>{"ok retry=1"}));
    EXPECT_EQ(server.requestCount("/game"), 3);
}

TEST_F(GameServerClient, ACallbackMaySendAgain) {
    server.echoQuery("/game");
    client->setBaseUrl(server.url("/game").c_str());
    run("function callHttpSuccessResponse(body)"
        "  reports[#reports + 1] = 'ok ' .. body "
        "  if body == 'first' then MyClient:client():send('second') end "
        "end");
    client->send("first");
    ASSERT_TRUE(waitForReports(2));
    EXPECT_EQ(reports(), (std::vector<std::string>{"ok first", "ok second"}));
}

TEST_F(GameServerClient, WithoutABaseUrlEachAttemptFailsAndThePayloadIsReportedOnce) {
    run("MyClient:client():send('early=1') sentReturned = #reports");
    EXPECT_EQ(globalNumber("sentReturned"), 0);  // the failure arrives later, not inside send
    ASSERT_TRUE(waitForReports(1));
    EXPECT_EQ(reports(), (std::vector<std::string>{"fail early=1"}));
    const std::string noBase =
        "void MyClient::startSendData-----------------------------------------no base URL set, "
        "cannot send ?early=1";
    EXPECT_EQ(std::count(log.lines().begin(), log.lines().end(), noBase), 3);
    EXPECT_EQ(client->getBaseUrl(), nullptr);
    EXPECT_FALSE(waitForReports(2, 200ms));

    // Once a base URL is set the client works as usual.
    server.echoQuery("/game");
    client->setBaseUrl(server.url("/game").c_str());
    client->send("later=2");
    ASSERT_TRUE(waitForReports(2));
    EXPECT_EQ(reports().back(), "ok later=2");
}

TEST_F(GameServerClient, ScriptErrorsNameTheFunction) {
    EXPECT_EQ(errorOf("MyClient:client():send()"),
              "error in function 'send'.\n     argument #2 is '[no object]'; 'string' expected.\n");
    EXPECT_EQ(errorOf("MyClient.send(nil, 'x')"), "invalid 'self' in function 'send'");
    EXPECT_EQ(
        errorOf("MyClient:client(1)"),
        "error in function 'client'.\n     argument #2 is 'number'; '[no object]' expected.\n");
    run("same = MyClient:client() == MyClient:client()");
    EXPECT_TRUE(globalTrue("same"));
}

// Every third attempt is cut short; payloads marked "drop" fail at every attempt. Each payload is
// reported once, in order, as its attempts decided.
TEST_F(GameServerClient, TenThousandQueuedPayloadsUnderFaults) {
    constexpr int kPayloads = 10000;
    log.clear();
    tern::setLogCapture([](const std::string&) {});  // 13,000 attempt lines would only slow it
    server.echoQuery("/game");
    server.cutShortWhen("/game", [](int number, const std::string& query) {
        return number % 3 == 0 || query.rfind("drop", 0) == 0;
    });
    client->setBaseUrl(server.url("/game").c_str());
    auto payload = [](int i) { return (i % 97 == 0 ? "drop=" : "n=") + std::to_string(i); };
    for (int i = 0; i < kPayloads; ++i) client->send(payload(i).c_str());

    // What the attempts decide, request by request.
    std::vector<std::string> expected;
    int request = 0;
    for (int i = 0; i < kPayloads; ++i) {
        const std::string text = payload(i);
        bool answered = false;
        for (int attempt = 0; attempt < 3 && !answered; ++attempt) {
            answered = ++request % 3 != 0 && text.rfind("drop", 0) != 0;
        }
        expected.push_back((answered ? "ok " : "fail ") + text);
    }

    ASSERT_TRUE(waitForReports(kPayloads, 120s)) << reportCount() << " reported";
    EXPECT_EQ(reports(), expected);
    EXPECT_EQ(server.requestCount("/game"), request);
    EXPECT_EQ(server.mostRequestsAtOnce(), 1);
    EXPECT_EQ(client->queuedCount(), 0u);
    EXPECT_FALSE(client->isSending());
}

}  // namespace
