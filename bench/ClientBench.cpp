// 1,000 game-server requests through MyClient over loopback against the curl tool fetching the
// same 1,000 URLs one after another on one kept connection; and, apart, what the frame loop adds
// when every next request starts from the previous one's completion.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <lua.hpp>
#include <string>
#include <thread>
#include <vector>

#include "SummaryReporter.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/MainThread.h"
#include "engine/lua/LuaEngine.h"
#include "engine/network/HttpClient.h"
#include "engine/script/ScriptEngine.h"
#include "net/MyClient.h"
#include "scripting/LuaBindings.h"
#include "support/FixtureServer.h"

namespace {

using Clock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;

constexpr char kPath[] = "/game";
constexpr int kRequests = 1000;
constexpr int kFramePacedRequests = 60;
constexpr auto kFramePeriod = std::chrono::microseconds(16667);  // 60 Hz

testing_support::FixtureServer* server = nullptr;
lua_State* L = nullptr;

std::string payload(int i) {
    return "cmd=card&id=" + std::to_string(i);
}

int answered() {
    lua_getglobal(L, "answered");
    const int count = static_cast<int>(lua_tonumber(L, -1));
    lua_pop(L, 1);
    return count;
}

void resetAnswered() {
    lua_pushnumber(L, 0);
    lua_setglobal(L, "answered");
}

// Queues the 1,000 payloads and runs the main thread's queue until every answer has reached the
// script, as a frame loop without frame pacing would: the transfer time of the client.
void BM_MyClientThousandRequests(benchmark::State& state) {
    for (auto _ : state) {
        tern::AutoreleasePool pool;
        resetAnswered();
        const auto begin = Clock::now();
        for (int i = 0; i < kRequests; ++i) MyClient::client()->send(payload(i).c_str());
        while (answered() < kRequests) tern::mainthread::runPending();
        state.SetIterationTime(Seconds(Clock::now() - begin).count());
    }
}

// One curl process fetching the same 1,000 URLs on its kept connection; the sum of the transfers'
// own times (%{time_total}), so starting the process is not counted.
void BM_CurlToolThousandUrls(benchmark::State& state) {
    std::string command = "curl -s -w '%{time_total}\\n'";
    for (int i = 0; i < kRequests; ++i) {
        command += " -o /dev/null '" + server->url(kPath) + "?" + payload(i) + "'";
    }
    for (auto _ : state) {
        FILE* pipe = popen(command.c_str(), "r");
        double total = 0, seconds = 0;
        int count = 0;
        while (pipe && std::fscanf(pipe, "%lf", &seconds) == 1) total += seconds, ++count;
        if (!pipe || pclose(pipe) != 0 || count != kRequests) {
            state.SkipWithError("the curl tool failed");
            break;
        }
        state.SetIterationTime(total);
    }
}

// The client in a 60 Hz frame loop: an answer is delivered by the next frame, and the next request
// starts from that delivery, so at most one request completes per frame. Times one request and
// counts the frames it spans.
void BM_MyClientFramePaced(benchmark::State& state) {
    double frames = 0;
    for (auto _ : state) {
        tern::AutoreleasePool pool;
        resetAnswered();
        auto nextFrame = Clock::now() + kFramePeriod;
        const auto begin = Clock::now();
        for (int i = 0; i < kFramePacedRequests; ++i) MyClient::client()->send(payload(i).c_str());
        while (answered() < kFramePacedRequests) {
            std::this_thread::sleep_until(nextFrame);
            nextFrame += kFramePeriod;
            tern::mainthread::runPending();
            ++frames;
        }
        state.SetIterationTime(Seconds(Clock::now() - begin).count() / kFramePacedRequests);
    }
    state.counters["frames_per_request"] =
        benchmark::Counter(frames / kFramePacedRequests, benchmark::Counter::kAvgIterations);
}

}  // namespace

int main(int argc, char** argv) {
    tern::mainthread::adoptCurrentThread();
    tern::setLogCapture([](const std::string&) {});  // one attempt line per request
    testing_support::FixtureServer fixture;
    fixture.serve(kPath, std::string(512, 's'), 200, "text/plain");
    server = &fixture;

    tern::LuaEngine* engine = tern::LuaEngine::defaultEngine();
    tern::setScriptEngine(engine);
    L = engine->state();
    luaopen_MyClient_luabinding(L);
    luaL_dostring(L,
                  "answered = 0 "
                  "function callHttpSuccessResponse(body) answered = answered + 1 end "
                  "function callHttpFailResponse(payload) error('failed: ' .. payload) end");
    MyClient::client()->setBaseUrl(server->url(kPath).c_str());

    benchmark::RegisterBenchmark("BM_MyClientThousandRequests", BM_MyClientThousandRequests)
        ->Iterations(5)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_CurlToolThousandUrls", BM_CurlToolThousandUrls)
        ->Iterations(5)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_MyClientFramePaced", BM_MyClientFramePaced)
        ->Iterations(3)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // After the table, the client's time per request as a multiple of the curl tool's.
    SummaryReporter reporter([](const SummaryReporter& runs) {
        double ratio = runs.ratio("BM_MyClientThousandRequests", "BM_CurlToolThousandUrls");
        if (ratio > 0) std::printf("MyClient / curl tool, 1,000 requests: %.2f\n", ratio);
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    tern::HttpClient::shared().shutdown();
    return 0;
}
