// An update of 1,000 changed 10 KB files over loopback beside the curl tool fetching the same files
// one after another on one kept connection. The first pass runs with the main thread running its
// queue all the while (no frame pacing), so it times the transfers and the checker's work; the
// second runs on the director's frames at 60 Hz, as the game does.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "engine/data/PropertyList.h"
#include "engine/files/FileUtils.h"
#include "engine/graphics/GLView.h"
#include "engine/scene/Director.h"
#include "support/FixtureServer.h"
#include "support/MainThreadPump.h"
#include "support/PassListener.h"
#include "update/FileCheck.h"
#include "update/FileCheckDelegate.h"
#include "update/Md5.h"

namespace {

using testing_support::PassListener;

namespace fs = std::filesystem;
constexpr int kFiles = 1000;
constexpr size_t kFileSize = 10 * 1024;

struct Site {
    fs::path root = fs::temp_directory_path() / ("update_transfer." + std::to_string(::getpid()));
    std::vector<std::string> names;
    Site() {
        tern::AutoreleasePool pool;
        fs::create_directories(root / "served/base/files");
        fs::create_directories(root / "writable/Res");
        tern::Dictionary* list = tern::Dictionary::create();
        for (int i = 0; i < kFiles; ++i) {
            std::string name = "files/f" + std::to_string(i) + ".bin";
            std::string contents(kFileSize, static_cast<char>('a' + i % 26));
            contents.replace(0, name.size(), name);
            std::ofstream(root / "served/base" / name, std::ios::binary) << contents;
            list->setObject(tern::String::create(update::md5Text(contents)), name);
            names.push_back(name);
        }
        std::string xml = *tern::PropertyList::toXml(list);
        std::ofstream(root / "served/base/filelist.plist") << xml;
        std::ofstream(root / "served/base/filelistmd5.txt") << update::md5Text(xml);
        std::ofstream(root / "writable/Res/filelist-static.plist")
            << *tern::PropertyList::toXml(tern::Dictionary::create());
    }
    ~Site() { fs::remove_all(root); }
};

Site& site() {
    static Site instance;
    return instance;
}

// The engine as a 320 x 480 screen over the site's writable directory. Without an activity the
// writable directory is the current one, and its relative names are resources: the packaged tree
// is the same directory here.
void prepareEngine(const Site& s) {
    tern::GLView* view = tern::GLView::shared();
    view->setFrameSize(320, 480);
    tern::Director::shared()->setGLView(view);
    tern::FileUtils::shared()->setResourceRoot((s.root / "writable").string());
    fs::current_path(s.root / "writable");
}

// Untimed: the writable directory emptied but for the packaged tree, and the checker made ready
// for a pass against `server`, with a listener that sees it end.
PassListener* readyPass(const Site& s, const testing_support::FixtureServer& server) {
    for (const auto& entry : fs::directory_iterator(s.root / "writable")) {
        if (entry.path().filename() != "Res") fs::remove_all(entry.path());
    }
    tern::FileUtils::shared()->purgeCachedPaths();
    FileCheck* check = FileCheck::instance();
    check->init();
    check->setRootServerUrls({server.url("/root/server_zarv_a.php")});
    auto* finish = new PassListener();
    check->addDelegate(finish);
    return finish;
}

// Untimed: the pass's outcome, and the checker idle again.
void endPass(benchmark::State& state, PassListener* finish) {
    if (!finish->finished || finish->failed != 0) state.SkipWithError("the pass failed");
    FileCheck::instance()->init();
    finish->release();
}

void BM_UpdateOf1000Files(benchmark::State& state) {
    Site& s = site();
    testing_support::FixtureServer server((s.root / "served").string());
    server.serve("/root/server_zarv_a.php", server.url("/base/"));
    prepareEngine(s);
    for (auto _ : state) {
        state.PauseTiming();
        PassListener* finish = readyPass(s, server);
        state.ResumeTiming();
        FileCheck::instance()->check();
        testing_support::pumpMainThreadUntil([&] { return finish->finished; },
                                             std::chrono::seconds(60));
        state.PauseTiming();
        endPass(state, finish);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_UpdateOf1000Files)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The same pass as the game runs it: the director's frames at 60 Hz, each started on time and
// the thread idle between them, so completions are delivered only by the frames.
void BM_UpdateOf1000FilesAt60Hz(benchmark::State& state) {
    Site& s = site();
    testing_support::FixtureServer server((s.root / "served").string());
    server.serve("/root/server_zarv_a.php", server.url("/base/"));
    prepareEngine(s);
    tern::Director* director = tern::Director::shared();
    const auto frame = std::chrono::microseconds(16667);
    uint64_t frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        PassListener* finish = readyPass(s, server);
        state.ResumeTiming();
        uint64_t first = director->frameCount();
        auto next = std::chrono::steady_clock::now();
        auto limit = next + std::chrono::seconds(120);
        FileCheck::instance()->check();
        while (!finish->finished && next < limit) {
            director->mainLoop(1.0f / 60);
            next += frame;
            std::this_thread::sleep_until(next);
        }
        frames += director->frameCount() - first;
        state.PauseTiming();
        endPass(state, finish);
        state.ResumeTiming();
    }
    state.counters["frames"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_UpdateOf1000FilesAt60Hz)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_CurlTool1000FilesOneConnection(benchmark::State& state) {
    Site& s = site();
    testing_support::FixtureServer server((s.root / "served").string());
    std::string command = "curl -s -w '%{time_total}\\n'";
    for (const std::string& name : s.names) {
        command += " -o /dev/null '" + server.url("/base/" + name) + "'";
    }
    for (auto _ : state) {
        FILE* pipe = popen(command.c_str(), "r");
        double seconds = 0, total = 0;
        int count = 0;
        while (pipe && std::fscanf(pipe, "%lf", &seconds) == 1) {
            total += seconds;
            ++count;
        }
        if (!pipe || pclose(pipe) != 0 || count != kFiles) state.SkipWithError("curl failed");
        state.SetIterationTime(total);
    }
}
BENCHMARK(BM_CurlTool1000FilesOneConnection)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
