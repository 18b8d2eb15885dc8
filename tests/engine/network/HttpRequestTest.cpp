/*
 * Checks HTTP requests from start to completion against a server that runs inside the test
 * process. A test tells the FixtureServer what to answer, starts a request and runs frames on the
 * main thread until the RecordingDelegate has seen enough completion calls. The transfer itself
 * runs on a worker thread, and its outcome waits in the main thread's queue until a frame delivers
 * it. The tests cover time, size and send limits, connection reuse, lanes, body sinks, cancelling
 * and shutdown. The client and the default time limit are shared by the whole process, so tests
 * that change them put them back.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/MainThread.h"
#include "engine/base/Retained.h"
#include "engine/network/HttpClient.h"
#include "engine/network/HttpRequest.h"
#include "support/CapturedLog.h"
#include "support/FixtureServer.h"
#include "support/MainThreadPump.h"
#include "support/ScratchDirectory.h"

namespace tern {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

const std::string fixtureDirectory = TEST_SOURCE_DIR "/engine/network/fixtures";

// Opened in binary mode so that the bytes compare exactly. A file that cannot be opened reads as
// an empty string.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Records every completion call: what it was, for which request and on which thread.
class RecordingDelegate : public HttpRequestDelegate {
  public:
    // The URL is copied, so an entry stays readable after its request is gone.
    struct Call {
        std::string kind;
        std::string url;
        std::thread::id thread;
    };

    void requestFinished(HttpRequest* request) override { record("finished", request); }
    void requestFailed(HttpRequest* request) override { record("failed", request); }

    // In the order of delivery. Nothing locks this list: the tests read it on the main thread and
    // count on completions arriving there.
    std::vector<Call> calls;
    // Runs inside the completion call, after it has been recorded.
    std::function<void(HttpRequest*)> duringCompletion;

  private:
    void record(const char* kind, HttpRequest* request) {
        calls.push_back({kind, request->url(), std::this_thread::get_id()});
        // The call is already counted at this point, so a hook that starts another request finds
        // the list up to date.
        if (duringCompletion) duringCompletion(request);
    }
};

// Members are destroyed in reverse order: the delegate first, then the server, then the pool. The
// time limit is read while the fixture is constructed, before a test body can change it, which
// gives TearDown the right value to restore.
class HttpRequestTest : public ::testing::Test {
  protected:
    // Declares this thread to be the main one before a request is started, since outcomes are
    // delivered through the main thread's queue.
    void SetUp() override { mainthread::adoptCurrentThread(); }
    // The default time limit is process-wide; tests that lower it leave it as they found it.
    void TearDown() override { HttpRequest::setDefaultTimeLimitSeconds(defaultTimeLimit); }

    Retained<HttpRequest> start(const std::string& url, int timeLimitSeconds = 0,
                                size_t bodyPace = 0) {
        Retained<HttpRequest> request = HttpRequest::create(url, &delegate);
        // Zero leaves the limit that the request took from the process-wide default. The body pace
        // is always set, and zero there means none.
        if (timeLimitSeconds > 0) request->setTimeLimitSeconds(timeLimitSeconds);
        request->setBodyPaceBytesPerSecond(bodyPace);
        request->start();
        return request;
    }

    bool runFramesUntilCalls(size_t count) {
        // Counts all calls since the test began, not those of one request, so callers pass a
        // running total.
        return testing_support::pumpMainThreadUntil([&] { return delegate.calls.size() >= count; });
    }

    // Starts a GET and runs frames until its completion call.
    Retained<HttpRequest> fetch(const std::string& url, int timeLimitSeconds = 0,
                                size_t bodyPace = 0) {
        // Taken before the start, so that completions of earlier requests do not end the wait.
        const size_t before = delegate.calls.size();
        Retained<HttpRequest> request = start(url, timeLimitSeconds, bodyPace);
        // An expectation and not an assertion, because googletest's ASSERT macros can be used only
        // in functions that return void.
        EXPECT_TRUE(runFramesUntilCalls(before + 1)) << "no completion for " << url;
        return request;
    }

    const int defaultTimeLimit = HttpRequest::defaultTimeLimitSeconds();
    AutoreleasePool pool;
    testing_support::FixtureServer server{fixtureDirectory};
    RecordingDelegate delegate;
};

TEST_F(HttpRequestTest, FinishedAnswerGivesTheBodyAsTextAndAsBytes) {
    Retained<HttpRequest> file = fetch(server.url("/hello.txt"));
    EXPECT_EQ(file->state(), HttpRequest::State::Finished);
    EXPECT_EQ(file->statusCode(), 200);
    EXPECT_EQ(file->body(), readFile(fixtureDirectory + "/hello.txt"));
    EXPECT_TRUE(file->errorText().empty());

    // The explicit length of 5 keeps the two zero bytes; built from the bare literal, the string
    // would end after its first byte.
    const std::string binary("\x01\x00\xff\x00z", 5);
    server.serve("/binary", binary);
    Retained<HttpRequest> bytes = fetch(server.url("/binary"));
    ASSERT_EQ(bytes->bodyLength(), binary.size()) << "zero bytes are part of the body";
    EXPECT_EQ(std::memcmp(bytes->bodyBytes(), binary.data(), binary.size()), 0);
    EXPECT_EQ(bytes->body(), binary);

    ASSERT_EQ(delegate.calls.size(), 2u);
    EXPECT_EQ(delegate.calls[0].kind, "finished");
    EXPECT_EQ(delegate.calls[1].kind, "finished");
}

TEST_F(HttpRequestTest, ErrorStatusesAreFinishedWithTheirStatusAndBody) {
    // An error status is still a complete answer. Failed is kept for transfers that gave none, so
    // 404 and 500 must arrive as Finished with their bodies. The third path was never set up and
    // gets the server's own 404.
    server.serve("/gone", "no such page", 404);
    server.serve("/broken", "the server tripped", 500);
    struct Case {
        std::string path;
        long status;
    } cases[] = {{"/gone", 404}, {"/broken", 500}, {"/not-in-the-directory.txt", 404}};

    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        Retained<HttpRequest> request = fetch(server.url(c.path));
        EXPECT_EQ(delegate.calls.back().kind, "finished");
        EXPECT_EQ(request->state(), HttpRequest::State::Finished);
        EXPECT_EQ(request->statusCode(), c.status);
    }
    EXPECT_EQ(delegate.calls.size(), std::size(cases));
    EXPECT_EQ(fetch(server.url("/broken"))->body(), "the server tripped");
}

TEST_F(HttpRequestTest, TransportFailuresAreReportedAsFailed) {
    // A redirect may not lead out of the web's protocols.
    server.redirect("/to-local-file", "file:///etc/hostname");
    // In turn: a connection that is refused, a file URL given directly, a web address that
    // redirects to a file URL, and text that is no URL. The file in the second case exists, so it
    // has to be the protocol that is refused.
    const std::string cases[] = {
        server.refusedUrl("/hello.txt"),
        "file://" + fixtureDirectory + "/hello.txt",
        server.url("/to-local-file"),
        "not a url",
    };
    for (const std::string& url : cases) {
        SCOPED_TRACE(url);
        Retained<HttpRequest> request = fetch(url);
        EXPECT_EQ(delegate.calls.back().kind, "failed");
        EXPECT_EQ(request->state(), HttpRequest::State::Failed);
        EXPECT_FALSE(request->errorText().empty());
        EXPECT_TRUE(request->body().empty());
    }
}

TEST_F(HttpRequestTest, RedirectsAreFollowed) {
    server.redirect("/old-place", server.url("/hello.txt"));
    Retained<HttpRequest> request = fetch(server.url("/old-place"));
    EXPECT_EQ(request->state(), HttpRequest::State::Finished);
    // The status is that of the page at the end of the redirect, not that of the redirect itself.
    EXPECT_EQ(request->statusCode(), 200);
    EXPECT_EQ(request->body(), readFile(fixtureDirectory + "/hello.txt"));
}

TEST_F(HttpRequestTest, AnswerHeldBackPastTheTimeLimitFails) {
    // Has to come before fetch, because a request takes its limit when it is created.
    HttpRequest::setDefaultTimeLimitSeconds(1);
    server.serve("/stalled", "too late");
    server.delayAnswer("/stalled", 60s);

    Retained<HttpRequest> request = fetch(server.url("/stalled"));
    // Tells a held-back answer apart from a connection that was never made, which would fail as
    // well.
    EXPECT_EQ(server.requestCount("/stalled"), 1) << "the request reached the server";
    EXPECT_EQ(request->state(), HttpRequest::State::Failed);
    EXPECT_FALSE(request->errorText().empty());
}

TEST_F(HttpRequestTest, BodyThatKeepsArrivingIsNotCutOffByTheTimeLimit) {
    // 30 chunks a tenth of a second apart: three times the limit in all, never a stall, and well
    // within what its body pace allows for its length.
    const std::string body(3000, 'x');
    server.serve("/slow-but-steady", body);
    server.trickleBody("/slow-but-steady", 100, 100ms);

    // The limit is 1 s and the pace 100 bytes a second. The 3000 bytes are allowed 1 s + 3000 /
    // 100 s = 31 s, and at 100 bytes every tenth of a second they need about 3 s.
    Retained<HttpRequest> request = fetch(server.url("/slow-but-steady"), 1, 100);
    EXPECT_EQ(request->state(), HttpRequest::State::Finished) << request->errorText();
    EXPECT_EQ(request->body(), body);
}

TEST_F(HttpRequestTest, TrickleThatNeverStallsFailsBelowTheMinimumAverageRate) {
    // A byte every half second passes the stall rule and would take 50 s in all; its body pace
    // allows it 101 s.
    server.serve("/trickle", std::string(100, 't'));
    server.trickleBody("/trickle", 1, 500ms);

    // Two bytes a second is far below the 100 that the average rule demands, so this rule ends the
    // transfer. The pace of 1 byte a second allows 1 s + 100 s and therefore cannot be what fails
    // it.
    Retained<HttpRequest> request = fetch(server.url("/trickle"), 1, 1);
    ASSERT_EQ(delegate.calls.size(), 1u);
    EXPECT_EQ(delegate.calls[0].kind, "failed");
    EXPECT_EQ(request->state(), HttpRequest::State::Failed);
    EXPECT_EQ(request->errorText(),
              "fewer than 100 bytes a second arrived on average over the last 1 s");
    EXPECT_TRUE(request->body().empty());
}

// Each answer arrives at 1000 bytes a second, above the stall and average-rate rules of a 3 s
// limit (long enough that a loaded machine's pauses do not look like a stall), so only the bound
// on the whole transfer can end it.
TEST_F(HttpRequestTest, EveryTransferEndsWithinItsBound) {
    server.serve("/announced", std::string(6000, 'a'));  // some 6 s
    server.trickleBody("/announced", 100, 100ms);
    server.serveEndlessBody("/unannounced", 100, 100ms);
    // With an announced length, the bound is the 3 s limit plus length / pace: 6000 / 100 gives 63
    // s, enough for a body of some 6 s, while 6000 / 3000 gives 5 s, which is too short. Without a
    // length, the bytes received are held against the pace once the first 3 s are over, and 1000 a
    // second falls behind 3000.
    struct Case {
        const char* what;
        const char* path;
        size_t pace;
        const char* failure;  // part of the error text; null: finished
    } cases[] = {
        {"no pace: the time limit", "/announced", 0, "timed out"},
        {"no pace and no length: the time limit", "/unannounced", 0, "timed out"},
        {"a pace slower than the body's: 3 s + 60 s", "/announced", 100, nullptr},
        {"a pace faster than the body's: 3 s + 2 s", "/announced", 3000,
         "the transfer took longer than the 5 s allowed for 6000 bytes of body"},
        {"no length, a pace faster than the body's", "/unannounced", 3000,
         "the body fell behind 3000 bytes a second once the first 3 s had passed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Retained<HttpRequest> request = fetch(server.url(c.path), 3, c.pace);
        if (!c.failure) {
            EXPECT_EQ(request->state(), HttpRequest::State::Finished) << request->errorText();
            EXPECT_EQ(request->bodyLength(), 6000u);
            continue;
        }
        EXPECT_EQ(delegate.calls.back().kind, "failed");
        EXPECT_EQ(request->state(), HttpRequest::State::Failed);
        EXPECT_NE(request->errorText().find(c.failure), std::string::npos) << request->errorText();
        EXPECT_TRUE(request->body().empty());
    }
}

TEST_F(HttpRequestTest, BodyPastTheRequestsLimitFails) {
    // The default is 67108864 bytes, or 64 MiB. One byte more, 67108865, is the smallest body it
    // must refuse.
    const size_t defaultLimit = HttpRequest::kDefaultBodyLimitBytes;
    server.serve("/thousand", std::string(1000, 'a'));
    server.serve("/past-the-default", std::string(defaultLimit + 1, 'd'));
    server.serveEndlessBody("/endless");
    // A limit is inclusive: 1000 bytes pass a limit of 1000 and fail one of 999. Zero is a real
    // limit and does not switch the check off. An announced length is refused by its header, while
    // the endless body announces none and is caught by counting what arrives, hence the two
    // wordings.
    struct Case {
        const char* path;
        std::optional<size_t> limit;  // the default when empty
        const char* failure;          // null: finished
    } cases[] = {
        {"/thousand", 1000, nullptr},
        {"/thousand", 999, "the answer announces 1000 bytes of body, more than the limit of 999"},
        {"/thousand", 0, "the answer announces 1000 bytes of body, more than the limit of 0"},
        {"/endless", 1000000, "the body passed the limit of 1000000 bytes"},
        {"/endless", std::nullopt, "the body passed the limit of 67108864 bytes"},
        {"/past-the-default", std::nullopt,
         "the answer announces 67108865 bytes of body, more than the limit of 67108864"},
        {"/past-the-default", defaultLimit + 1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " limit " + (c.limit ? std::to_string(*c.limit) : "-"));
        Retained<HttpRequest> request = HttpRequest::create(server.url(c.path), &delegate);
        EXPECT_EQ(request->bodyLimitBytes(), defaultLimit);
        if (c.limit) request->setBodyLimitBytes(*c.limit);
        const size_t before = delegate.calls.size();
        request->start();
        ASSERT_TRUE(runFramesUntilCalls(before + 1));
        if (!c.failure) {
            EXPECT_EQ(request->state(), HttpRequest::State::Finished) << request->errorText();
            // Both cases that finish set a limit equal to the size of their body, so the limit
            // doubles as the expected length. A new finishing case has to give a limit as well.
            EXPECT_EQ(request->bodyLength(), *c.limit);
            continue;
        }
        EXPECT_EQ(delegate.calls.back().kind, "failed");
        EXPECT_EQ(request->state(), HttpRequest::State::Failed);
        EXPECT_EQ(request->errorText(), c.failure);
        EXPECT_TRUE(request->body().empty());
    }
}

TEST_F(HttpRequestTest, ContentLengthThatIsNoNumberOrOverflowsFails) {
    // The large values test against wrapping: cut to 64 bits, 2^64 (18446744073709551616) would
    // become 0, and 2^128 + 1 (the value ending in 457) would become 1, exactly the one byte sent.
    // 2^63 is the first value past the range. 2^63 - 1 still fits, so it is read as a number and
    // then refused by the body limit.
    struct Case {
        const char* header;
        const char* failure;  // part of the error text; null: finished
    } cases[] = {
        // libcurl refuses some of these itself ("Invalid Content-Length"), and passes over the
        // others.
        {"Content-Length: 1", nullptr},
        {"content-length:\t 1 ", nullptr},
        {"Content-Length: 18446744073709551616", "beyond 2^63 - 1 bytes"},
        {"Content-Length: 99999999999999999999999", "beyond 2^63 - 1 bytes"},
        {"Content-Length: 9223372036854775808", "beyond 2^63 - 1 bytes"},
        {"CONTENT-LENGTH: 340282366920938463463374607431768211457", "beyond 2^63 - 1 bytes"},
        {"Content-Length: 9223372036854775807", "announces 9223372036854775807 bytes"},
        {"Content-Length: -1", "Content-Length"},
        {"Content-Length: twelve", "Content-Length"},
        {"Content-Length: 1x", "is not a number"},
        {"Content-Length: 0x1", "is not a number"},
        {"Content-Length:", "Content-Length"},
    };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        // One byte of body, then the connection closes.
        const std::string path = "/length-" + std::to_string(++number);
        // The answer is written out byte for byte, because the server's normal answers would carry
        // a proper length. Each case has its own path, so the request count shows that a refused
        // answer is not asked for again.
        server.answerRaw(
            path, std::string("HTTP/1.1 200 OK\r\n") + c.header + "\r\nConnection: close\r\n\r\nx");
        Retained<HttpRequest> request = fetch(server.rawUrl(path));
        ASSERT_EQ(delegate.calls.size(), static_cast<size_t>(number));
        EXPECT_EQ(server.requestCount(path), 1);
        if (!c.failure) {
            EXPECT_EQ(request->state(), HttpRequest::State::Finished) << request->errorText();
            EXPECT_EQ(request->body(), "x");
            continue;
        }
        EXPECT_EQ(delegate.calls.back().kind, "failed");
        EXPECT_EQ(request->state(), HttpRequest::State::Failed);
        EXPECT_NE(request->errorText().find(c.failure), std::string::npos) << request->errorText();
        EXPECT_TRUE(request->body().empty());
    }
}

TEST_F(HttpRequestTest, BodyCutShortFails) {
    server.serve("/cut", std::string(10000, 'c'));
    // The answer announces 10000 bytes and the connection ends after 4000, so the shortfall shows
    // only when the transfer stops.
    server.cutBodyShort("/cut", 4000);

    Retained<HttpRequest> request = fetch(server.url("/cut"));
    EXPECT_EQ(delegate.calls.back().kind, "failed");
    EXPECT_EQ(request->state(), HttpRequest::State::Failed);
    EXPECT_FALSE(request->errorText().empty());
    EXPECT_TRUE(request->body().empty()) << "no part of a cut body is offered as the answer";
}

// Gathers what a request sends it, noting the threads it was called on and the lengths announced
// to it before the body; refuses once it holds `refuseAfter` bytes.
class GatheringSink : public HttpBodySink {
  public:
    // An announcement that comes after the first piece is not recorded. A list with exactly one
    // entry therefore means that the length was told once and before the body.
    void announced(size_t length) override {
        if (received.empty()) announcedLengths.push_back(length);
    }
    bool write(const char* bytes, size_t length) override {
        threads.insert(std::this_thread::get_id());
        // Checked before the piece is added, so `received` may pass `refuseAfter` by up to one
        // piece. Returning false refuses the piece.
        if (received.size() >= refuseAfter) return false;
        received.append(bytes, length);
        ++writes;
        return true;
    }
    // Filled on the worker thread without a lock. The tests read it after the completion call has
    // arrived, when nothing writes to it any more.
    std::string received;
    std::vector<size_t> announcedLengths;
    std::set<std::thread::id> threads;
    // The largest size_t, so that a sink takes everything unless a test lowers it.
    size_t refuseAfter = static_cast<size_t>(-1);
    int writes = 0;
};

TEST_F(HttpRequestTest, ABodySinkTakesTheWholeBodyOnTheWorkerWhileTheRequestHoldsNone) {
    std::string body(24 * 1024 * 1024, '\0');
    // A fixed seed gives the same bytes in each run, and their irregular pattern would expose
    // pieces that were swapped, lost or repeated.
    std::mt19937 random(11);
    for (char& byte : body) byte = static_cast<char>(random());
    server.serve("/large.bin", body);
    server.serve("/empty.bin", "");
    auto sink = std::make_shared<GatheringSink>();

    Retained<HttpRequest> request = HttpRequest::create(server.url("/large.bin"), &delegate);
    request->setBodySink(sink);
    // Below the body: a sink takes the limit's place as the bound on what is held, not on the body.
    request->setBodyLimitBytes(body.size());
    request->start();
    ASSERT_TRUE(runFramesUntilCalls(1));
    ASSERT_EQ(request->state(), HttpRequest::State::Finished) << request->errorText();
    EXPECT_TRUE(request->body().empty()) << "the body was held in memory as well";
    EXPECT_EQ(request->bodyLength(), 0u);
    // Compared inside EXPECT_TRUE, so that a difference does not print 24 MiB of bytes.
    EXPECT_TRUE(sink->received == body) << "the sink got " << sink->received.size() << " bytes";
    // More than one write shows that pieces are passed on while the body arrives, not collected
    // first and handed over at the end.
    EXPECT_GT(sink->writes, 1) << "the body came in one piece, not as it arrived";
    EXPECT_EQ(sink->announcedLengths, std::vector<size_t>{body.size()})
        << "its length is told once, before its first piece";
    EXPECT_EQ(sink->threads.size(), 1u);
    EXPECT_EQ(sink->threads.count(std::this_thread::get_id()), 0u) << "written on the main thread";

    // The limit still bounds a body that goes to a sink.
    auto bounded = std::make_shared<GatheringSink>();
    Retained<HttpRequest> over = HttpRequest::create(server.url("/large.bin"), &delegate);
    over->setBodySink(bounded);
    // One byte short of the body, so the announced length alone is enough to refuse the answer
    // before a piece reaches the sink.
    over->setBodyLimitBytes(body.size() - 1);
    over->start();
    ASSERT_TRUE(runFramesUntilCalls(2));
    EXPECT_EQ(over->state(), HttpRequest::State::Failed);
    EXPECT_TRUE(bounded->received.empty()) << "an announced length past the limit sends nothing";
}

TEST_F(HttpRequestTest, ASinkThatCannotTakeMoreFailsTheRequest) {
    server.serve("/refused.bin", std::string(4 * 1024 * 1024, 'r'));
    auto sink = std::make_shared<GatheringSink>();
    // 64 KiB out of 4 MiB: the sink takes some pieces first and refuses in the middle of the body.
    // Its refusal must surface as a failed request with its own text, not as a shorter body that
    // counts as finished.
    sink->refuseAfter = 64 * 1024;
    Retained<HttpRequest> request = HttpRequest::create(server.url("/refused.bin"), &delegate);
    request->setBodySink(sink);
    request->start();
    ASSERT_TRUE(runFramesUntilCalls(1));
    EXPECT_EQ(delegate.calls.back().kind, "failed");
    EXPECT_EQ(request->state(), HttpRequest::State::Failed);
    EXPECT_NE(request->errorText().find("could not be stored"), std::string::npos)
        << request->errorText();
    EXPECT_LT(sink->received.size(), size_t{4 * 1024 * 1024});
}

TEST_F(HttpRequestTest, LargeBodyIsSavedToAFileIntact) {
    std::string body(20 * 1024 * 1024, '\0');
    std::mt19937 random(7);
    for (char& byte : body) byte = static_cast<char>(random());
    server.serve("/large.bin", body);
    testing_support::ScratchDirectory scratch;
    const fs::path directory = scratch.path();
    // The target already exists with other contents, so saving has to replace it. Text left over
    // from the older copy would show in the comparison.
    const fs::path target = scratch.write("large.bin", "an older copy");

    Retained<HttpRequest> request = fetch(server.url("/large.bin"));
    ASSERT_EQ(request->state(), HttpRequest::State::Finished) << request->errorText();
    ASSERT_EQ(request->bodyLength(), body.size());
    ASSERT_TRUE(request->saveBodyTo(target.string()));

    EXPECT_TRUE(readFile(target) == body) << "the stored file differs from the body";
    std::vector<fs::path> left;
    // Lists whatever the directory holds after saving. The target has to be the single entry, so
    // anything used on the way must be gone.
    for (const auto& entry : fs::directory_iterator(directory)) left.push_back(entry.path());
    EXPECT_EQ(left, std::vector<fs::path>{target}) << "no temporary file stays behind";
}

TEST_F(HttpRequestTest, SavingReportsWhatKeepsItFromWriting) {
    testing_support::CapturedLog log;
    testing_support::ScratchDirectory scratch;
    const fs::path directory = scratch.path();

    Retained<HttpRequest> finished = fetch(server.url("/hello.txt"));
    const fs::path missing = directory / "no-such-directory" / "hello.txt";
    EXPECT_FALSE(finished->saveBodyTo(missing.string()));
    // Saving fails with the system's reason and does not create the missing directory.
    EXPECT_FALSE(fs::exists(missing.parent_path()));

    // A request that failed has no complete body, so saving must refuse before it creates a file.
    Retained<HttpRequest> failed = fetch(server.refusedUrl("/hello.txt"));
    const fs::path unfinished = directory / "unfinished.txt";
    EXPECT_FALSE(failed->saveBodyTo(unfinished.string()));
    EXPECT_FALSE(fs::exists(unfinished));

    const std::vector<std::string>& lines = log.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find(missing.string()), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("No such file or directory"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("has not finished"), std::string::npos) << lines[1];
}

TEST_F(HttpRequestTest, CompletionComesOnlyFromTheFrameLoopOnTheMainThread) {
    Retained<HttpRequest> request = start(server.url("/hello.txt"));
    // The outcome waits in the main thread's queue once the worker is done with the transfer.
    ASSERT_TRUE(mainthread::waitForPending(20s));
    EXPECT_TRUE(delegate.calls.empty()) << "told before the frame loop ran";
    // The state, like the delegate call, changes when the main thread runs its queue and not when
    // the worker ends. Main thread code therefore does not see a request change between frames.
    EXPECT_EQ(request->state(), HttpRequest::State::Running);

    mainthread::runPending();
    ASSERT_EQ(delegate.calls.size(), 1u);
    EXPECT_EQ(delegate.calls[0].kind, "finished");
    EXPECT_EQ(delegate.calls[0].thread, std::this_thread::get_id());
}

TEST_F(HttpRequestTest, RequestStartedInsideACompletionCallRunsOnTheSameConnection) {
    server.serve("/second", "two");
    server.serve("/third", "three");
    // Each completion starts the next request, from /hello.txt to /second to /third. The returned
    // handles are dropped at once, since a running request keeps itself alive until its completion
    // call.
    delegate.duringCompletion = [&](HttpRequest* request) {
        if (request->url() == server.url("/hello.txt")) start(server.url("/second"));
        if (request->url() == server.url("/second")) start(server.url("/third"));
    };

    start(server.url("/hello.txt"));
    ASSERT_TRUE(runFramesUntilCalls(3));
    ASSERT_EQ(delegate.calls.size(), 3u);
    EXPECT_EQ(delegate.calls[1].url, server.url("/second"));
    EXPECT_EQ(delegate.calls[2].url, server.url("/third"));
    for (const auto& call : delegate.calls) EXPECT_EQ(call.kind, "finished");
    // Three requests over one connection: the connection of a finished transfer must already be
    // free for reuse when its completion call runs.
    EXPECT_EQ(server.connectionCount(), 1) << "the connection is reused";
}

// With a limit on the connections to a host, requests started together wait for one of them: the
// server never answers more at once, and the connections are kept for the next.
TEST_F(HttpRequestTest, ConnectionsToAHostAreKeptToTheirLimitAndReused) {
    server.serve("/held", "held answer");
    server.delayAnswer("/held", std::chrono::milliseconds(100));
    HttpClient::shared().setConnectionsPerHost(2);
    std::vector<Retained<HttpRequest>> requests;
    for (int i = 0; i < 6; ++i) requests.push_back(start(server.url("/held")));
    // The result is kept rather than asserted here. The limit sits on the shared client, so it is
    // first set back to 0, and a failure then cannot leave later tests with two connections.
    const bool ended = runFramesUntilCalls(6);
    HttpClient::shared().setConnectionsPerHost(0);
    ASSERT_TRUE(ended);
    for (const auto& call : delegate.calls) EXPECT_EQ(call.kind, "finished");
    EXPECT_EQ(server.requestCount("/held"), 6);
    EXPECT_LE(server.mostRequestsAtOnce(), 2);
    EXPECT_LE(server.connectionCount(), 2);
}

// Requests of one lane reach the server one at a time and in the order they were started, each
// sent by the network worker as the one before it ends: the main thread runs nothing here until
// the last has arrived. A cancelled request that waited in the lane never goes out.
TEST_F(HttpRequestTest, RequestsOfOneLaneGoOutOneAtATimeEachAsTheOneBeforeEnds) {
    const std::vector<std::string> paths = {"/first", "/second", "/cancelled", "/third"};
    for (const std::string& path : paths) {
        server.serve(path, path);
        // The delay keeps each answer open for a while, so requests sent side by side would
        // overlap and raise mostRequestsAtOnce above 1.
        server.delayAnswer(path, std::chrono::milliseconds(30));
    }
    std::vector<Retained<HttpRequest>> requests;
    for (const std::string& path : paths) {
        Retained<HttpRequest> request = HttpRequest::create(server.url(path), &delegate);
        // Given a name alone, the lane lets one request out at a time.
        request->setLane({"files"});
        request->start();
        requests.push_back(request);
    }
    // Still waiting behind the first two when it is cancelled. The lane has to pass over it and go
    // on to /third.
    requests[2]->cancel();
    // Waits without running frames, so no completion call can have started the next request.
    // Arrival of /third therefore shows that the worker moves the lane along by itself.
    ASSERT_TRUE(server.waitForRequests("/third", 1, std::chrono::seconds(30)));
    EXPECT_TRUE(delegate.calls.empty());
    ASSERT_TRUE(runFramesUntilCalls(3));
    std::vector<std::string> ended;
    for (const auto& call : delegate.calls) {
        EXPECT_EQ(call.kind, "finished");
        ended.push_back(call.url);
    }
    EXPECT_EQ(ended, (std::vector<std::string>{server.url("/first"), server.url("/second"),
                                               server.url("/third")}));
    EXPECT_EQ(server.mostRequestsAtOnce(), 1);
    EXPECT_EQ(server.requestCount("/cancelled"), 0);
}

// A lane two wide: while one answer is held back, the other requests of the lane go out one by
// one beside it, never more than two at once.
TEST_F(HttpRequestTest, ALaneGoesOutAtMostItsWidthAtOnceAndPastAHeldAnswer) {
    server.serve("/held", "late");
    // Far longer than the test takes, so /held occupies one of the two places throughout. /b, /c
    // and /d have to share the other.
    server.delayAnswer("/held", std::chrono::seconds(60));
    const std::vector<std::string> paths = {"/held", "/b", "/c", "/d"};
    for (const std::string& path : paths) {
        if (path != "/held") server.serve(path, path);
    }
    std::vector<Retained<HttpRequest>> requests;
    for (const std::string& path : paths) {
        Retained<HttpRequest> request = HttpRequest::create(server.url(path), &delegate);
        request->setLane({"files", 2});
        request->start();
        requests.push_back(request);
    }
    ASSERT_TRUE(server.waitForRequests("/d", 1, std::chrono::seconds(30)));
    ASSERT_TRUE(runFramesUntilCalls(3));
    for (const auto& call : delegate.calls) EXPECT_EQ(call.kind, "finished") << call.url;
    EXPECT_EQ(requests[0]->state(), HttpRequest::State::Running);
    // Exactly two: one would mean that the held answer blocked its lane, three that the width was
    // not kept.
    EXPECT_EQ(server.mostRequestsAtOnce(), 2);
    // Cancelled so that the request does not stay open for the rest of its minute.
    requests[0]->cancel();
}

TEST_F(HttpRequestTest, ConnectionClosedByTheServerIsReplacedForTheNextRequest) {
    server.serve("/once", "one answer per connection");
    server.closeConnectionAfterAnswer("/once");
    for (int attempt = 0; attempt < 3; ++attempt) {
        Retained<HttpRequest> request = fetch(server.url("/once"));
        EXPECT_EQ(request->state(), HttpRequest::State::Finished) << request->errorText();
    }
    // Each answer closes its connection, so three requests need three. Trying to go on with a
    // closed one must not show up as a failure.
    EXPECT_EQ(server.connectionCount(), 3);
}

// The server drops the connection as each request for "/dropped" arrives, before a byte of
// answer. The request goes out on the connection kept from the one before, so the transfer sends
// it again on a new connection by itself, unless its send limit is reached.
TEST_F(HttpRequestTest, EachTimeARequestGoesOutIsCountedAndKeptToItsSendLimit) {
    server.dropConnectionWhen("/dropped", [](int, const std::string&) { return true; });
    server.redirect("/moved", server.url("/dropped"));
    const char* refused = "limit of 1 sendings";
    // Without a limit, or with 2 or 3, /dropped goes out twice: on the kept connection and once
    // more on a new one, where the drop is final. A limit of 1 stops the repeat and names itself
    // in the error. For /moved the count is that of /dropped: with a limit of 1 the redirect is
    // still followed and /dropped is reached once.
    struct Case {
        const char* path;
        int limit;
        int sent;             // requestsSent(), and what the server received of "/dropped"
        const char* failure;  // part of the error text; "": failed; null: finished
    } cases[] = {
        {"/hello.txt", 1, 1, nullptr}, {"/dropped", 0, 2, ""},      {"/dropped", 3, 2, ""},
        {"/dropped", 2, 2, ""},        {"/dropped", 1, 1, refused}, {"/moved", 0, 2, ""},
        {"/moved", 1, 1, refused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " limit " + std::to_string(c.limit));
        // Leaves an open connection behind for the request under test. On a fresh connection the
        // drop would not lead to a second sending, and the expected counts would not hold.
        ASSERT_EQ(fetch(server.url("/hello.txt"))->state(), HttpRequest::State::Finished);
        // The server counts over all cases, so each one is measured as a difference.
        const int droppedBefore = server.requestCount("/dropped");
        Retained<HttpRequest> request = HttpRequest::create(server.url(c.path), &delegate);
        EXPECT_EQ(request->sendLimit(), 0);
        request->setSendLimit(c.limit);
        const size_t before = delegate.calls.size();
        request->start();
        ASSERT_TRUE(runFramesUntilCalls(before + 1));
        EXPECT_EQ(request->requestsSent(), c.sent);
        if (!c.failure) {
            EXPECT_EQ(request->state(), HttpRequest::State::Finished) << request->errorText();
            continue;
        }
        EXPECT_EQ(request->state(), HttpRequest::State::Failed);
        EXPECT_EQ(server.requestCount("/dropped") - droppedBefore, c.sent);
        EXPECT_NE(request->errorText().find(c.failure), std::string::npos) << request->errorText();
    }
    EXPECT_EQ(fetch(server.refusedUrl("/hello.txt"))->requestsSent(), 0) << "no connection made";
}

TEST_F(HttpRequestTest, RequestStaysAliveUntilItsCompletionCallHasReturned) {
    const long aliveBefore = Object::liveCount();
    // The request is held by the pool and, once started, by itself. After the drain its own hold
    // alone keeps it alive, which is why exactly one more object is counted.
    HttpRequest::create(server.url("/hello.txt"), &delegate)->start();
    pool.drain();  // the caller's reference is gone
    EXPECT_EQ(Object::liveCount(), aliveBefore + 1);

    unsigned referencesDuringCompletion = 0;
    delegate.duringCompletion = [&](HttpRequest* request) {
        // Read inside the call, where the request still exists. A count of 1 is its own hold,
        // given up after the call returns.
        referencesDuringCompletion = request->referenceCount();
    };
    ASSERT_TRUE(runFramesUntilCalls(1));
    EXPECT_EQ(referencesDuringCompletion, 1u);
    EXPECT_EQ(Object::liveCount(), aliveBefore) << "released once its completion call returned";
}

TEST_F(HttpRequestTest, CancelledRequestNeverTellsItsDelegate) {
    server.serve("/held", "late");
    server.delayAnswer("/held", 60s);
    const long aliveBefore = Object::liveCount();
    // A raw pointer is enough here: the pool still holds the request until the drain below, and it
    // is not used after that.
    HttpRequest* held = HttpRequest::create(server.url("/held"), &delegate);
    held->start();
    // Makes sure that the cancel meets a transfer already under way, not one still waiting to be
    // sent.
    ASSERT_TRUE(server.waitForRequests("/held", 1, 20s));
    held->cancel();
    EXPECT_EQ(held->state(), HttpRequest::State::Cancelled);
    EXPECT_EQ(HttpClient::shared().runningCount(), 0u);
    pool.drain();
    EXPECT_EQ(Object::liveCount(), aliveBefore) << "a cancelled request lets go of itself";

    // Running another request to its end gives a stray call for the cancelled one the frames in
    // which it would appear.
    fetch(server.url("/hello.txt"));
    ASSERT_EQ(delegate.calls.size(), 1u);
    EXPECT_EQ(delegate.calls[0].url, server.url("/hello.txt"));
}

TEST_F(HttpRequestTest, ShutdownCancelsRunningRequestsAndDropsUndeliveredOutcomes) {
    server.serve("/held", "late");
    server.delayAnswer("/held", 60s);
    // Shutdown has to deal with two stages at once: `held` is in the middle of its transfer, while
    // `done` has ended on the worker with its outcome still in the main thread's queue. Both must
    // end as Cancelled.
    Retained<HttpRequest> held = start(server.url("/held"));
    Retained<HttpRequest> done = start(server.url("/hello.txt"));
    ASSERT_TRUE(server.waitForRequests("/held", 1, 20s));
    ASSERT_TRUE(mainthread::waitForPending(20s)) << "the quick request's outcome is on its way";

    HttpClient::shared().shutdown();
    EXPECT_EQ(HttpClient::shared().runningCount(), 0u);
    EXPECT_EQ(held->state(), HttpRequest::State::Cancelled);
    EXPECT_EQ(done->state(), HttpRequest::State::Cancelled);
    // Runs whatever was queued before the shutdown; an outcome still waiting there must not reach
    // the delegate.
    mainthread::runPending();
    EXPECT_TRUE(delegate.calls.empty()) << "no delegate hears of a request after shutdown";

    Retained<HttpRequest> later = fetch(server.url("/hello.txt"));
    EXPECT_EQ(later->state(), HttpRequest::State::Finished) << "a new request starts the worker";
    EXPECT_EQ(delegate.calls.size(), 1u);
}

TEST(HttpRequestSettings, TimeLimitDefaultsToTwentySecondsAndCanBeLowered) {
    AutoreleasePool pool;
    EXPECT_EQ(HttpRequest::defaultTimeLimitSeconds(), 20);
    // These requests are never started, so they need no delegate and no server. The pool above
    // releases them.
    HttpRequest* before = HttpRequest::create("http://127.0.0.1/", nullptr);
    EXPECT_EQ(before->timeLimitSeconds(), 20);

    HttpRequest::setDefaultTimeLimitSeconds(3);
    EXPECT_EQ(HttpRequest::create("http://127.0.0.1/", nullptr)->timeLimitSeconds(), 3);
    EXPECT_EQ(before->timeLimitSeconds(), 20) << "a request keeps the limit it was made with";

    before->setTimeLimitSeconds(0);
    EXPECT_EQ(before->timeLimitSeconds(), 1) << "zero would mean no limit at all";
    // This test has no fixture whose TearDown would restore the process-wide default.
    HttpRequest::setDefaultTimeLimitSeconds(20);
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool addressSanitizer = true;
#else
constexpr bool addressSanitizer = false;
#endif

// Address space the process has mapped, in bytes.
rlim_t mappedBytes() {
    unsigned long pages = 0;
    FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm) {
        // The first number in statm is the total size of the address space in pages. If it cannot
        // be read, the result is 0.
        if (std::fscanf(statm, "%lu", &pages) != 1) pages = 0;
        std::fclose(statm);
    }
    return static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE));
}

// In a child process: bounds the address space, fetches an endless body with no body limit and
// exits 0 when the request failed, saying how.
void fetchEndlessBodyInBoundedMemory() {
    mainthread::adoptCurrentThread();
    AutoreleasePool pool;
    testing_support::FixtureServer server;
    server.serve("/small", "s");
    server.serveEndlessBody("/endless", 256 * 1024);
    RecordingDelegate delegate;
    // Every thread (the worker, the server's) runs before the address space is bounded.
    HttpRequest::create(server.url("/small"), &delegate)->start();
    testing_support::pumpMainThreadUntil([&] { return delegate.calls.size() == 1; });
    // Room for a body of 64 MB growing to 128 MB, not for its growth to 256 MB.
    rlimit bound{};
    // 320 MiB on top of what is mapped now. While a buffer grows, the old and the new one exist
    // together: 64 + 128 = 192 MiB fits, but 128 + 256 = 384 MiB does not, so the allocation fails
    // in the middle of the transfer.
    bound.rlim_cur = mappedBytes() + (rlim_t{320} << 20);
    bound.rlim_max = RLIM_INFINITY;
    // Exit code 2 keeps a bound that could not be set apart from 1, a request that did not fail.
    if (setrlimit(RLIMIT_AS, &bound) != 0) std::exit(2);

    Retained<HttpRequest> request = HttpRequest::create(server.url("/endless"), &delegate);
    // The largest possible limit, so that memory runs out before the body limit can end the
    // transfer.
    request->setBodyLimitBytes(SIZE_MAX);
    request->start();
    testing_support::pumpMainThreadUntil([&] { return delegate.calls.size() == 2; },
                                         std::chrono::seconds(60));
    // The parent process matches this line of standard error against the text it expects.
    std::fprintf(stderr, "%s: %s\n", delegate.calls.back().kind.c_str(),
                 request->errorText().c_str());
    std::exit(request->state() == HttpRequest::State::Failed ? 0 : 1);
}

TEST(HttpRequestMemory, BodyThatExhaustsMemoryFailsTheRequestInsteadOfEndingTheProcess) {
    if (addressSanitizer) {
        GTEST_SKIP() << "the sanitizer's allocator reserves more address space than a limit leaves";
    }
    // In this style googletest starts the test binary anew for the child instead of merely
    // forking, so the child does not inherit a process in which threads may already have been
    // running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(fetchEndlessBodyInBoundedMemory(), ::testing::ExitedWithCode(0),
                "failed: memory ran out while the answer arrived");
}

TEST(HttpRequestExit, RunningRequestsAreCancelledCleanlyWhenTheProcessExits) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The request is in flight when std::exit runs. std::exit destroys static objects but not the
    // locals here, so the client has to end its worker during that phase. A crash would show as a
    // signal instead of exit code 0.
    EXPECT_EXIT(
        {
            mainthread::adoptCurrentThread();
            auto* server =
                new testing_support::FixtureServer();  // still answering while the process ends
            server->serve("/held", "late");
            server->delayAnswer("/held", 60s);
            RecordingDelegate delegate;
            HttpRequest::create(server->url("/held"), &delegate)->start();
            server->waitForRequests("/held", 1, 20s);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace tern
