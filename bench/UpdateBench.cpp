// The update check's own costs: the MD5 of a large file beside the openssl tool, a pass over
// 100,000 unchanged entries beside a bare hash-map loop (and the longest frame it causes), the
// frames of a pass when a 100,000-entry list arrives, loading a 100,000-entry list beside parsing
// it with the XML library alone, and loading it with its signature verified beside loading it
// unsigned.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <pugixml.hpp>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "engine/base/Worker.h"
#include "engine/data/PropertyList.h"
#include "engine/files/FileUtils.h"
#include "engine/graphics/GLView.h"
#include "engine/scene/Director.h"
#include "support/FixtureServer.h"
#include "support/MainThreadPump.h"
#include "support/PassListener.h"
#include "update/FileCheck.h"
#include "update/FileCheckDelegate.h"
#include "update/ListSignature.h"
#include "update/Md5.h"

namespace {

using testing_support::PassListener;

namespace fs = std::filesystem;
// Both list loaders compare the parsed count with this number, so the names made from it have to
// be distinct. It also has to divide evenly by the number of changed entries further down: 100000
// / 100 = 1000, one changed entry in every thousand.
constexpr int kEntries = 100000;

// Made on the first call and kept for the whole run. The process id in the name keeps two runs at
// the same time out of each other's files, and main removes the tree at the end.
const fs::path& workDirectory() {
    static const fs::path directory = [] {
        fs::path path = fs::temp_directory_path() / ("update_bench." + std::to_string(::getpid()));
        fs::create_directories(path / "Res");
        return path;
    }();
    return directory;
}

// Written once, on the first call, and shared by both MD5 benchmarks, so they hash the same bytes.
// Callers fetch the path before their timed loop, which keeps the writing out of the figures.
const std::string& bigFile() {
    static const std::string path = [] {
        std::string file = (workDirectory() / "big.bin").string();
        std::ofstream out(file, std::ios::binary);
        std::string block(1 << 20, '\0');
        // The low byte of i * 131 + 7 gives 7, 138, 13 and so on for i = 0, 1, 2. As 131 is odd,
        // all 256 byte values come up before the pattern repeats.
        for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i * 131 + 7);
        // 256 blocks of 1 MiB; the byte counts given to SetBytesProcessed below (256 << 20 per
        // iteration) must follow this size.
        for (int i = 0; i < 256; ++i) out.write(block.data(), block.size());
        return file;
    }();
    return path;
}

void BM_GetFileMd5_256MB(benchmark::State& state) {
    const std::string& file = bigFile();
    for (auto _ : state) benchmark::DoNotOptimize(FileCheck::getFileMd5(file));
    state.SetBytesProcessed(state.iterations() * (int64_t{256} << 20));
}
BENCHMARK(BM_GetFileMd5_256MB)->Unit(benchmark::kMillisecond)->UseRealTime();

// Each iteration starts a shell and the tool, so the time includes process startup as well as the
// hashing. The hashing happens in a child process, which this process's CPU time would miss; hence
// the real time.
void BM_OpensslToolMd5_256MB(benchmark::State& state) {
    const std::string command = "openssl md5 " + bigFile() + " > /dev/null";
    for (auto _ : state) {
        // SkipWithError marks the run as failed and ends the loop at its next turn; the rest of
        // the current iteration still runs.
        if (std::system(command.c_str()) != 0) state.SkipWithError("openssl md5 failed");
    }
    state.SetBytesProcessed(state.iterations() * (int64_t{256} << 20));
}
BENCHMARK(BM_OpensslToolMd5_256MB)->Unit(benchmark::kMillisecond)->UseRealTime();

std::vector<std::string> entryNames() {
    std::vector<std::string> names;
    for (int i = 0; i < kEntries; ++i) names.push_back("Res/ui/card_" + std::to_string(i) + ".png");
    return names;
}

// Each entry's value is the MD5 of its own name, so a full-sized list needs no files behind it.
// The text is built once, and the returned string is complete before the pool goes out of scope.
const std::string& listXml() {
    static const std::string xml = [] {
        tern::AutoreleasePool pool;
        tern::Dictionary* list = tern::Dictionary::create();
        for (const std::string& name : entryNames()) {
            list->setObject(tern::String::create(update::md5Text(name)), name);
        }
        return *tern::PropertyList::toXml(list);
    }();
    return xml;
}

// The least work a check of unchanged entries could do: three lookups and a comparison per name,
// with no frames, files or delegates.
void BM_BareHashMapLoop(benchmark::State& state) {
    std::unordered_map<std::string, std::string> server, local, packaged;
    std::vector<std::string> names = entryNames();
    // The assignment gives both maps the same digest, while `local` stays empty. Every name is
    // therefore in `server` and `packaged`, which lets the loop dereference those two iterators
    // without testing them.
    for (const std::string& name : names) server[name] = packaged[name] = update::md5Text(name);
    for (auto _ : state) {
        int changed = 0;
        for (const std::string& name : names) {
            auto s = server.find(name);
            auto l = local.find(name);
            auto t = packaged.find(name);
            // With `local` empty the first half is true for each name, so the packaged digest
            // decides. It equals the server's, and `changed` stays 0 after the full set of
            // comparisons.
            changed += (l == local.end() || l->second != s->second) && t->second != s->second;
        }
        benchmark::DoNotOptimize(changed);
    }
    state.SetItemsProcessed(state.iterations() * kEntries);
}
BENCHMARK(BM_BareHashMapLoop)->Unit(benchmark::kMillisecond);

// The whole pass over the unchanged entries, frame after frame. The first step also reads the list
// (BM_LoadList times that alone); the counters give it and the longest of the skipping frames, in
// milliseconds.
void BM_CheckUnchangedEntries(benchmark::State& state) {
    tern::GLView* view = tern::GLView::shared();
    view->setFrameSize(320, 480);
    tern::Director::shared()->setGLView(view);
    fs::current_path(workDirectory());
    // The packaged list and the server's list get the same text, so no entry differs. Each
    // temporary stream closes at the end of its statement, so both files are complete before the
    // check reads them.
    std::ofstream(workDirectory() / "Res/filelist-static.plist") << listXml();
    std::ofstream(workDirectory() / "filelist.plist") << listXml();
    tern::FileUtils::shared()->setResourceRoot(workDirectory().string());
    FileCheck* check = FileCheck::instance();
    // Both maxima run over all iterations of one call, so the counters show the worst pass and not
    // an average.
    double longest = 0;
    double first = 0;
    for (auto _ : state) {
        state.PauseTiming();
        tern::AutoreleasePool pool;
        check->init();
        auto* finish = new PassListener();
        check->addDelegate(finish);
        // The writable directory is the current one here (no activity), so the list read is the
        // one written above; the version request goes nowhere and is released below.
        check->rootServerLoadOk("http://127.0.0.1:9/");
        // The record and the packaged list are parsed on a worker and taken on the main thread.
        testing_support::pumpMainThreadUntil([] { return tern::worker::undelivered() == 0; });
        // The clock restarts only after the workers' results have been delivered, so parsing the
        // packaged list is not part of the measured pass.
        state.ResumeTiming();
        auto frameStart = std::chrono::steady_clock::now();
        check->serverFilelistDownOK(false);
        first = std::max(first, std::chrono::duration<double, std::milli>(
                                    std::chrono::steady_clock::now() - frameStart)
                                    .count());
        // The frames run back to back here, without waiting for 60 Hz; 1/60 is only the time step
        // handed to the director. The clock is read before `finished` is tested, so the frame that
        // ends the pass counts towards the longest too.
        frameStart = std::chrono::steady_clock::now();
        tern::Director::shared()->mainLoop(1.0f / 60);
        while (true) {
            auto now = std::chrono::steady_clock::now();
            longest = std::max(longest,
                               std::chrono::duration<double, std::milli>(now - frameStart).count());
            if (finish->finished) break;
            frameStart = std::chrono::steady_clock::now();
            tern::Director::shared()->mainLoop(1.0f / 60);
        }
        state.PauseTiming();
        check->init();
        finish->release();
        state.ResumeTiming();
    }
    state.counters["first_step_ms"] = first;
    state.counters["longest_frame_ms"] = longest;
    state.SetItemsProcessed(state.iterations() * kEntries);
}
BENCHMARK(BM_CheckUnchangedEntries)->Unit(benchmark::kMillisecond)->UseRealTime();

// The frames of a whole pass as the game runs it (the director's frames at 60 Hz, each started on
// time) when a 100,000-entry server list with 100 changed entries arrives from a loopback server,
// into an empty writable directory whose packaged list holds the other entries.
// `longest_frame_ms` is the longest frame's work, `frames` their number.
void BM_FramesOfA100000EntryListArriving(benchmark::State& state) {
    // With a step of 1000, the changed entries are i = 0, 1000, 2000 up to 99000, which makes 100.
    constexpr int kChanged = 100;
    const fs::path root = workDirectory() / "arriving";
    const fs::path writable = root / "writable";
    fs::create_directories(root / "served/base/Res/ui");
    fs::create_directories(writable / "Res");
    {
        tern::AutoreleasePool pool;
        tern::Dictionary* served = tern::Dictionary::create();
        tern::Dictionary* packaged = tern::Dictionary::create();
        std::vector<std::string> names = entryNames();
        for (size_t i = 0; i < names.size(); ++i) {
            std::string md5 = update::md5Text(names[i]);
            // A changed entry is served with the MD5 of its new content, and the packaged list
            // keeps the MD5 of its name. For i = 2000 the file holds "new 2000", the same text
            // that is hashed on the next line; the two must match or the downloaded file would not
            // fit its list entry. Unchanged entries carry one digest in both lists and need no
            // served file.
            if (i % (kEntries / kChanged) == 0) {
                std::ofstream(root / "served/base" / names[i], std::ios::binary) << "new " << i;
                md5 = update::md5Text("new " + std::to_string(i));
                packaged->setObject(tern::String::create(update::md5Text(names[i])), names[i]);
            } else {
                packaged->setObject(tern::String::create(md5), names[i]);
            }
            served->setObject(tern::String::create(md5), names[i]);
        }
        std::string xml = *tern::PropertyList::toXml(served);
        std::ofstream(root / "served/base/filelist.plist") << xml;
        // The announced digest is taken from the very string written as the list, so the two
        // agree.
        std::ofstream(root / "served/base/filelistmd5.txt") << update::md5Text(xml);
        std::ofstream(writable / "Res/filelist-static.plist")
            << *tern::PropertyList::toXml(packaged);
    }
    testing_support::FixtureServer server((root / "served").string());
    server.serve("/root/server_zarv_a.php", server.url("/base/"));
    tern::GLView* view = tern::GLView::shared();
    view->setFrameSize(320, 480);
    tern::Director::shared()->setGLView(view);
    tern::FileUtils::shared()->setResourceRoot(writable.string());
    fs::current_path(writable);
    FileCheck* check = FileCheck::instance();
    double longest = 0;
    int frames = 0;
    using Clock = std::chrono::steady_clock;
    // A sixtieth of a second rounded to whole microseconds.
    constexpr auto kFrame = std::chrono::microseconds(16667);
    for (auto _ : state) {
        state.PauseTiming();
        // Each pass has to start from a writable directory without the results of the one before.
        // Only Res stays, since it holds the packaged list written above.
        for (const auto& entry : fs::directory_iterator(writable)) {
            if (entry.path().filename() != "Res") fs::remove_all(entry.path());
        }
        tern::FileUtils::shared()->purgeCachedPaths();
        tern::AutoreleasePool pool;
        check->init();
        check->setRootServerUrls({server.url("/root/server_zarv_a.php")});
        auto* finish = new PassListener();
        check->addDelegate(finish);
        state.ResumeTiming();
        check->check();
        frames = 0;
        auto frameStart = Clock::now();
        // The limit of 3600 frames is one minute at 60 Hz. A pass that never finishes leaves the
        // loop there and is reported as failed below.
        while (!finish->finished && frames < 60 * 60) {
            // Frames are due at fixed times, not a fixed time after the last one. After a frame of
            // 40 ms the next ones are already due, so sleep_until returns at once until the
            // schedule is caught up. The work is timed from after the sleep, so waiting never
            // counts as a long frame.
            frameStart += kFrame;
            std::this_thread::sleep_until(frameStart);
            auto workStart = Clock::now();
            tern::Director::shared()->mainLoop(1.0f / 60);
            longest = std::max(
                longest,
                std::chrono::duration<double, std::milli>(Clock::now() - workStart).count());
            ++frames;
        }
        state.PauseTiming();
        if (!finish->finished || finish->failed != 0) state.SkipWithError("the pass failed");
        check->init();
        finish->release();
        state.ResumeTiming();
    }
    state.counters["longest_frame_ms"] = longest;
    // `frames` restarts with each pass, so this is the last pass's number, while the longest frame
    // is taken over all of them.
    state.counters["frames"] = frames;
    fs::current_path(workDirectory());
}
// Most of a pass may be spent sleeping between frames, which only real time shows. The fixed
// iteration count also spares repeated trial runs, each of which would build the lists again.
BENCHMARK(BM_FramesOfA100000EntryListArriving)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

void BM_LoadList(benchmark::State& state) {
    const std::string& xml = listXml();
    for (auto _ : state) {
        std::optional<tern::StringTable> list = tern::PropertyList::parseStringTable(xml, "list");
        // The count is checked so that a failed or partial read cannot pass for a fast one.
        if (!list || list->count() != kEntries) state.SkipWithError("the list was not read");
        benchmark::DoNotOptimize(list);
    }
    state.SetItemsProcessed(state.iterations() * kEntries);
}
BENCHMARK(BM_LoadList)->Unit(benchmark::kMillisecond);

// The list signed as publishupdate signs it, with a key made for the run.
struct SignedList {
    std::string publicKey;
    update::ListSignature signature;
};

// Made once, so neither key generation nor signing is timed. The signature holds for this file
// name, release 1 and the text of listXml() together; verification must be given the same three.
const SignedList& signedList() {
    static const SignedList made = [] {
        SignedList out;
        EVP_PKEY* key = EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519");
        // An Ed25519 public key is 32 bytes and its signature 64, the size of `bytes` below.
        unsigned char raw[32];
        size_t rawLength = sizeof raw;
        EVP_PKEY_get_raw_public_key(key, raw, &rawLength);
        out.publicKey = update::hexText(std::string(reinterpret_cast<char*>(raw), rawLength));
        out.signature.release = 1;
        std::string message = update::signedListMessage("filelist.plist", 1, listXml());
        unsigned char bytes[64];
        size_t length = sizeof bytes;
        EVP_MD_CTX* context = EVP_MD_CTX_new();
        // Ed25519 does its own hashing, so the digest argument stays null and the message is
        // signed in a single call, without updates. `length` goes in as the buffer's size and
        // comes back as the signature's.
        EVP_DigestSignInit(context, nullptr, nullptr, nullptr, key);
        EVP_DigestSign(context, bytes, &length,
                       reinterpret_cast<const unsigned char*>(message.data()), message.size());
        EVP_MD_CTX_free(context);
        EVP_PKEY_free(key);
        out.signature.signature.assign(reinterpret_cast<char*>(bytes), length);
        return out;
    }();
    return made;
}

// What the update check does with a list that arrived: its MD5 against the announced one, then
// its reading; a build that signs its lists verifies the signature first.
void takeList(benchmark::State& state, bool signedBuild) {
    const std::string& xml = listXml();
    const SignedList& list = signedList();
    // Computed before the loop, as the announced digest arrives ready-made; only the digest of the
    // received text is timed.
    const std::string announced = update::md5Text(xml);
    for (auto _ : state) {
        if (signedBuild &&
            !update::verifyListSignature(list.publicKey, "filelist.plist", xml, list.signature)) {
            state.SkipWithError("the signature did not verify");
        }
        if (!update::sameMd5(update::md5Text(xml), announced)) state.SkipWithError("MD5 differs");
        std::optional<tern::StringTable> table = tern::PropertyList::parseStringTable(xml, "list");
        if (!table || table->count() != kEntries) state.SkipWithError("the list was not read");
        benchmark::DoNotOptimize(table);
    }
    state.SetItemsProcessed(state.iterations() * kEntries);
}

void BM_TakeList(benchmark::State& state) {
    takeList(state, false);
}
BENCHMARK(BM_TakeList)->Unit(benchmark::kMillisecond);

// Apart from the verification it does the same work as BM_TakeList, so the difference between the
// two times is the price of the signature.
void BM_TakeSignedList(benchmark::State& state) {
    takeList(state, true);
}
BENCHMARK(BM_TakeSignedList)->Unit(benchmark::kMillisecond);

// load_buffer parses a copy of the text, so the shared string stays intact for the next iteration.
// No string table is built, which makes this the reference for BM_LoadList.
void BM_ParseListWithXmlLibraryAlone(benchmark::State& state) {
    const std::string& xml = listXml();
    for (auto _ : state) {
        pugi::xml_document document;
        benchmark::DoNotOptimize(document.load_buffer(xml.data(), xml.size()));
    }
    state.SetItemsProcessed(state.iterations() * kEntries);
}
BENCHMARK(BM_ParseListWithXmlLibraryAlone)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Removed only after the last benchmark, since the big file and the lists are shared between
    // them. If the chosen benchmarks never used the directory, this call creates it and then
    // removes it.
    fs::remove_all(workDirectory());
    return 0;
}
