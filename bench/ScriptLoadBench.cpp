// Loading the game's encrypted scripts: MyLua::loadLua (read, decrypt, compile, run) against
// compiling and running the same plaintext from memory with luaL_loadbuffer, so the difference is
// what the loader adds, and the loader's parts on their own.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <lua.hpp>
#include <string>
#include <utility>
#include <vector>

#include "SummaryReporter.h"
#include "crypto/Aes.h"
#include "crypto/ScriptFile.h"
#include "crypto/ScriptKey.h"
#include "engine/files/FileUtils.h"
#include "engine/lua/LuaEngine.h"
#include "scripting/MyLua.h"

namespace {

constexpr int kFileCount = 64;
constexpr size_t kFileSize = 16 * 1024;  // 64 files of 16 KB: 1 MB of scripts
constexpr int kPairs = 301;

struct Script {
    std::string name;                      // as the game loads it ("bench/module7.lua")
    std::string plaintext;                 // its source
    std::vector<unsigned char> encrypted;  // its file
};

std::vector<Script> scripts;
size_t totalBytes = 0;

// A module of the kind the game ships: a data table and a few functions.
std::string moduleSource(int index) {
    std::string source = "local M = {}\nM.cards = {\n";
    for (int card = 0; source.size() < kFileSize / 2; ++card) {
        source += "  { id = " + std::to_string(index * 1000 + card) + ", name = \"card" +
                  std::to_string(card) + "\", attack = " + std::to_string(card * 7 % 300) +
                  ", defence = " + std::to_string(card * 11 % 250) + ", skills = { " +
                  std::to_string(card % 5) + ", " + std::to_string(card % 9) + " } },\n";
    }
    source += "}\n";
    for (int function = 0; source.size() < kFileSize - 200; ++function) {
        std::string n = std::to_string(function);
        source += "function M.power" + n + "(card, level)\n  local total = card.attack * level\n" +
                  "  for i = 1, #card.skills do total = total + card.skills[i] * " + n +
                  " end\n  if total > 1000 then return 1000 end\n  return total\nend\n";
    }
    source += "bench_module" + std::to_string(index) + " = M\n";
    return source;
}

void writeScripts(const std::filesystem::path& root) {
    for (int i = 0; i < kFileCount; ++i) {
        Script script{"bench/module" + std::to_string(i) + ".lua", moduleSource(i), {}};
        std::filesystem::path file = root / crypto::encryptedScriptName(script.name);
        std::filesystem::create_directories(file.parent_path());
        script.encrypted = crypto::encryptScript(script.plaintext);
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(script.encrypted.data()),
                   static_cast<std::streamsize>(script.encrypted.size()));
        totalBytes += script.plaintext.size();
        scripts.push_back(std::move(script));
    }
}

// One pass of the loader over every script.
void loaderPass() {
    for (const Script& script : scripts) MyLua::loadLua(script.name.c_str());
}

// One pass compiling and running every plaintext from memory.
bool plaintextPass(lua_State* L) {
    bool ok = true;
    for (const Script& script : scripts) {
        ok = ok &&
             luaL_loadbuffer(L, script.plaintext.data(), script.plaintext.size(), "=bench") == 0 &&
             lua_pcall(L, 0, LUA_MULTRET, 0) == 0;
        lua_settop(L, 0);
    }
    return ok;
}

// Each pass starts from a collected heap, so no pass pays for the garbage of the one before.
void collectGarbage(benchmark::State& state) {
    state.PauseTiming();
    lua_gc(tern::LuaEngine::defaultEngine()->state(), LUA_GCCOLLECT, 0);
    state.ResumeTiming();
}

void BM_CompileAndRunPlaintext(benchmark::State& state) {
    lua_State* L = tern::LuaEngine::defaultEngine()->state();
    for (auto _ : state) {
        collectGarbage(state);
        if (!plaintextPass(L)) state.SkipWithError("a plaintext failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * totalBytes));
}

// The part that loadLua adds: finding, reading and decrypting the files.
void BM_ReadAndDecrypt(benchmark::State& state) {
    tern::FileUtils* files = tern::FileUtils::shared();
    for (auto _ : state) {
        for (const Script& script : scripts) {
            std::string path = files->fullPathForFilename(crypto::encryptedScriptName(script.name));
            std::optional<std::string> data = files->readFile(path);
            std::vector<unsigned char> text(data->size() + 1);
            int status = crypto::aes(crypto::AesDirection::Decrypt,
                                     reinterpret_cast<const unsigned char*>(data->data()),
                                     data->size(), text.data(), data->size(), crypto::kScriptKey,
                                     crypto::kScriptKeyLength);
            if (status != crypto::kAesOk) state.SkipWithError("decryption failed");
            benchmark::DoNotOptimize(text.data());
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * totalBytes));
}

// Decryption alone, from memory.
void BM_Decrypt(benchmark::State& state) {
    for (auto _ : state) {
        for (const Script& script : scripts) {
            std::vector<unsigned char> text(script.encrypted.size() + 1);
            int status = crypto::aes(crypto::AesDirection::Decrypt, script.encrypted.data(),
                                     script.encrypted.size(), text.data(), script.encrypted.size(),
                                     crypto::kScriptKey, crypto::kScriptKeyLength);
            if (status != crypto::kAesOk) state.SkipWithError("decryption failed");
            benchmark::DoNotOptimize(text.data());
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * totalBytes));
}

template <typename Pass>
double timedPass(lua_State* L, Pass pass) {
    lua_gc(L, LUA_GCCOLLECT, 0);
    auto start = std::chrono::steady_clock::now();
    pass();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The whole loader against compiling and running the plaintext, pass against pass: each iteration
// is one loader pass and one plaintext pass (which goes first alternates), and the result is the
// median of the pairs' ratios. Load from elsewhere on the machine moves both passes of a pair
// alike, where medians taken separately would compare passes run seconds apart.
void BM_LoaderOverPlaintextPairs(benchmark::State& state) {
    lua_State* L = tern::LuaEngine::defaultEngine()->state();
    std::vector<double> overheads;
    bool loaderFirst = true;
    for (auto _ : state) {
        double loader = 0;
        double plain = 0;
        bool ok = true;
        for (int turn = 0; turn < 2; ++turn) {
            if ((turn == 0) == loaderFirst) {
                loader = timedPass(L, loaderPass);
            } else {
                plain = timedPass(L, [&] { ok = plaintextPass(L); });
            }
        }
        if (!ok) state.SkipWithError("a plaintext failed");
        state.SetIterationTime(loader + plain);
        overheads.push_back(100 * (loader - plain) / plain);
        loaderFirst = !loaderFirst;
    }
    std::sort(overheads.begin(), overheads.end());
    auto at = [&](double share) {
        return overheads[static_cast<size_t>(share * static_cast<double>(overheads.size() - 1))];
    };
    state.counters["median_%"] = at(0.5);
    state.counters["q1_%"] = at(0.25);
    state.counters["q3_%"] = at(0.75);
    state.counters["min_%"] = overheads.front();
    state.counters["max_%"] = overheads.back();
}

}  // namespace

int main(int argc, char** argv) {
    char directory[] = "/tmp/script-load-bench-XXXXXX";
    if (!mkdtemp(directory)) {
        std::perror("mkdtemp");
        return 1;
    }
    writeScripts(directory);
    tern::FileUtils::shared()->setResourceRoot(directory);
    std::printf("%d scripts, %zu bytes of plaintext\n", kFileCount, totalBytes);

    // Medians of interleaved repetitions: the machine is shared, and a burst of load from elsewhere
    // then spreads over all of them instead of landing on one.
    const std::pair<const char*, void (*)(benchmark::State&)> benchmarks[] = {
        {"BM_CompileAndRunPlaintext", BM_CompileAndRunPlaintext},
        {"BM_ReadAndDecrypt", BM_ReadAndDecrypt},
        {"BM_Decrypt", BM_Decrypt},
    };
    for (const auto& [name, function] : benchmarks) {
        benchmark::RegisterBenchmark(name, function)
            ->Unit(benchmark::kMillisecond)
            ->Repetitions(15)
            ->ReportAggregatesOnly(true);
    }
    benchmark::RegisterBenchmark("BM_LoaderOverPlaintextPairs", BM_LoaderOverPlaintextPairs)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(kPairs);
    std::vector<char*> args(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave);
    argc = static_cast<int>(args.size());
    argv = args.data();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // After the table, what reading and decrypting add to compiling and running.
    SummaryReporter reporter([](const SummaryReporter& runs) {
        auto share = [&](const char* name, const char* what) {
            double ratio = runs.ratio(name, "BM_CompileAndRunPlaintext");
            if (ratio > 0) std::printf("%s: %.1f %% of compile-and-run\n", what, 100 * ratio);
        };
        share("BM_Decrypt", "decrypting alone");
        share("BM_ReadAndDecrypt", "reading and decrypting");
        const char* pairs = "BM_LoaderOverPlaintextPairs";
        if (runs.iterations(pairs) == 0) return;
        std::printf(
            "loadLua over compile-and-run, %lld pairs: median %+.1f %% (quartiles %+.1f %% to "
            "%+.1f %%, range %+.1f %% to %+.1f %%)\n",
            runs.iterations(pairs), runs.counter(pairs, "median_%"), runs.counter(pairs, "q1_%"),
            runs.counter(pairs, "q3_%"), runs.counter(pairs, "min_%"),
            runs.counter(pairs, "max_%"));
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::filesystem::remove_all(directory);
    return 0;
}
