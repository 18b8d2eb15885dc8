// A small GET over loopback: the engine's request against the curl command-line tool fetching the
// same URL from the same server, and the frames that pass before the frame loop delivers an
// outcome.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "SummaryReporter.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/MainThread.h"
#include "engine/network/HttpClient.h"
#include "engine/network/HttpRequest.h"
#include "support/FixtureServer.h"

namespace {

using Clock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;

constexpr char reusedPath[] = "/small.txt";
constexpr char closingPath[] = "/small-closing.txt";
constexpr int getIterations = 300;
constexpr int frameIterations = 60;
constexpr auto framePeriod = std::chrono::microseconds(16667);  // 60 Hz

testing_support::FixtureServer* server = nullptr;

class CompletionFlag : public tern::HttpRequestDelegate {
  public:
    void requestFinished(tern::HttpRequest*) override { done = true; }
    void requestFailed(tern::HttpRequest* request) override {
        done = true;
        failure = request->errorText();
    }
    bool done = false;
    std::string failure;
};

// One GET through the engine, from start() until its completion call returns. The main thread
// keeps running the queue (a frame loop without frame pacing), so the time is the transfer with
// its hand-over to the worker and back, without waking a sleeping main thread: in the game that
// wait is the frame delivery, measured on its own below.
double engineGetSeconds(const std::string& url, std::string& failure) {
    tern::AutoreleasePool pool;
    CompletionFlag flag;
    const auto begin = Clock::now();
    tern::HttpRequest::create(url, &flag)->start();
    while (!flag.done) tern::mainthread::runPending();
    const Seconds elapsed = Clock::now() - begin;
    failure = flag.failure;
    return elapsed.count();
}

void engineGet(benchmark::State& state, const char* path) {
    const std::string url = server->url(path);
    std::string failure;
    engineGetSeconds(url, failure);  // starts the worker (and, when kept, the connection)
    for (auto _ : state) {
        state.SetIterationTime(engineGetSeconds(url, failure));
        if (!failure.empty()) {
            state.SkipWithError(failure.c_str());
            break;
        }
    }
}

void BM_EngineGetReusedConnection(benchmark::State& state) {
    engineGet(state, reusedPath);
}
void BM_EngineGetNewConnection(benchmark::State& state) {
    engineGet(state, closingPath);
}

// Runs the curl tool once to fetch `url` `count` times (one process, so from the second fetch on
// it reuses the connection) and returns each transfer's own time (%{time_total}), so that starting
// the process is not counted. Empty when the tool fails.
std::vector<double> curlToolTransferSeconds(const std::string& url, int count) {
    std::string command = "curl -s -w '%{time_total}\\n'";
    for (int fetch = 0; fetch < count; ++fetch) command += " -o /dev/null '" + url + "'";
    std::vector<double> times;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return times;
    double seconds = 0;
    while (std::fscanf(pipe, "%lf", &seconds) == 1) times.push_back(seconds);
    if (pclose(pipe) != 0 || static_cast<int>(times.size()) != count) times.clear();
    return times;
}

void curlToolGet(benchmark::State& state, int fetchesPerProcess, size_t skipped) {
    const std::string url = server->url(reusedPath);
    std::vector<double> times;
    size_t next = 0;
    for (auto _ : state) {
        if (next == times.size()) {
            times = curlToolTransferSeconds(url, fetchesPerProcess);
            next = skipped;
            if (times.size() <= skipped) {
                state.SkipWithError("the curl tool failed");
                break;
            }
        }
        state.SetIterationTime(times[next++]);
    }
}

void BM_CurlToolGetReusedConnection(benchmark::State& state) {
    curlToolGet(state, 51, 1);
}
void BM_CurlToolGetNewConnection(benchmark::State& state) {
    curlToolGet(state, 1, 0);
}

// A 60 Hz frame loop: counts the frames that begin between the worker handing over a request's
// outcome and its completion call (1: the next frame delivers it), and times that wait.
void BM_FrameDeliveryDelay(benchmark::State& state) {
    const std::string url = server->url(reusedPath);
    std::string failure;
    engineGetSeconds(url, failure);
    double framesWaited = 0;
    std::mt19937 random(1);
    std::uniform_real_distribution<double> phase(0.0, 0.9);
    for (auto _ : state) {
        tern::AutoreleasePool pool;
        CompletionFlag flag;
        // An answer can come at any moment of a frame: start somewhere within one.
        auto nextFrame = Clock::now() + framePeriod;
        std::this_thread::sleep_for(framePeriod * phase(random));
        tern::HttpRequest::create(url, &flag)->start();
        Clock::time_point handedOver{};
        bool arrived = false;
        int frames = 0;
        while (!flag.done) {
            while (!arrived && Clock::now() < nextFrame) {
                const auto left =
                    std::chrono::duration_cast<std::chrono::milliseconds>(nextFrame - Clock::now());
                if (tern::mainthread::waitForPending(left)) {
                    handedOver = Clock::now();
                    arrived = true;
                }
            }
            std::this_thread::sleep_until(nextFrame);
            nextFrame += framePeriod;
            if (arrived) ++frames;
            tern::mainthread::runPending();
        }
        const Seconds waited = Clock::now() - handedOver;
        state.SetIterationTime(waited.count());
        framesWaited += frames;
        if (!flag.failure.empty()) {
            state.SkipWithError(flag.failure.c_str());
            break;
        }
    }
    state.counters["frames"] = benchmark::Counter(framesWaited, benchmark::Counter::kAvgIterations);
}

}  // namespace

int main(int argc, char** argv) {
    tern::mainthread::adoptCurrentThread();
    testing_support::FixtureServer fixture;
    fixture.serve(reusedPath, std::string(512, 's'), 200, "text/plain");
    fixture.serve(closingPath, std::string(512, 's'), 200, "text/plain");
    fixture.closeConnectionAfterAnswer(closingPath);
    server = &fixture;

    // The fetches report their own time (manual time), all over the same number of runs.
    const std::pair<const char*, void (*)(benchmark::State&)> fetches[] = {
        {"BM_EngineGetReusedConnection", BM_EngineGetReusedConnection},
        {"BM_CurlToolGetReusedConnection", BM_CurlToolGetReusedConnection},
        {"BM_EngineGetNewConnection", BM_EngineGetNewConnection},
        {"BM_CurlToolGetNewConnection", BM_CurlToolGetNewConnection},
    };
    for (const auto& [name, function] : fetches) {
        benchmark::RegisterBenchmark(name, function)
            ->Iterations(getIterations)
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);
    }
    benchmark::RegisterBenchmark("BM_FrameDeliveryDelay", BM_FrameDeliveryDelay)
        ->Iterations(frameIterations)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // After the table, the engine's times as multiples of the curl tool's.
    SummaryReporter reporter([](const SummaryReporter& runs) {
        for (std::string connection : {"ReusedConnection", "NewConnection"}) {
            double ratio = runs.ratio("BM_EngineGet" + connection, "BM_CurlToolGet" + connection);
            if (ratio > 0) std::printf("engine / curl tool, %s: %.2f\n", connection.c_str(), ratio);
        }
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    tern::HttpClient::shared().shutdown();
    return 0;
}
