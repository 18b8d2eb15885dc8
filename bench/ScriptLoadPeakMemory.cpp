// The memory that loading one large encrypted script takes: the peak resident size during one
// MyLua::loadLua of a 100 MB script, above the resident size before it, against the file's size.
// The script is one statement and comment lines, which the compiler skips without keeping, so the
// figure is what the loader's own buffers cost.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <lua.hpp>
#include <string>
#include <vector>

#include "crypto/ScriptFile.h"
#include "engine/files/FileUtils.h"
#include "engine/lua/LuaEngine.h"
#include "scripting/MyLua.h"

namespace {

constexpr size_t kScriptSize = size_t{100} << 20;

std::string directory;

// A field of /proc/self/status in bytes ("VmRSS", "VmHWM").
double statusBytes(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    std::string prefix = std::string(field) + ":";
    while (std::getline(status, line)) {
        if (line.compare(0, prefix.size(), prefix) == 0) {
            return std::stod(line.substr(prefix.size())) * 1024;  // given in kB
        }
    }
    return -1;
}

// Restarts VmHWM from the current resident size.
bool resetPeak() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.close();
    return static_cast<bool>(clear);
}

void writeScript() {
    std::string text = "bigScriptRan = true\n";
    const std::string comment = "-- " + std::string(76, 'c') + "\n";
    while (text.size() + comment.size() <= kScriptSize) text += comment;
    text.append(kScriptSize - text.size() - 1, '-').push_back('\n');
    std::vector<unsigned char> file = crypto::encryptScript(text);
    std::ofstream(directory + "/big.lcp", std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()),
               static_cast<std::streamsize>(file.size()));
}

void BM_PeakMemoryOfOneLoad(benchmark::State& state) {
    lua_State* L = tern::LuaEngine::defaultEngine()->state();
    double fileSize = static_cast<double>(std::filesystem::file_size(directory + "/big.lcp"));
    for (auto _ : state) {
        lua_pushnil(L);
        lua_setglobal(L, "bigScriptRan");
        lua_gc(L, LUA_GCCOLLECT, 0);
        malloc_trim(0);
        double before = statusBytes("VmRSS");
        if (!resetPeak()) state.SkipWithError("cannot reset the peak (/proc/self/clear_refs)");
        MyLua::loadLua("big.lua");
        double peak = statusBytes("VmHWM");
        lua_getglobal(L, "bigScriptRan");
        if (!lua_toboolean(L, -1)) state.SkipWithError("the script did not run");
        lua_pop(L, 1);
        state.counters["file_MB"] = fileSize / (1 << 20);
        state.counters["peak_MB"] = (peak - before) / (1 << 20);
        state.counters["peak/file"] = (peak - before) / fileSize;
    }
}

}  // namespace

int main(int argc, char** argv) {
    char scratch[] = "/tmp/script-peak-bench-XXXXXX";
    if (!mkdtemp(scratch)) {
        std::perror("mkdtemp");
        return 1;
    }
    directory = scratch;
    writeScript();
    tern::FileUtils::shared()->setResourceRoot(directory);
    benchmark::RegisterBenchmark("BM_PeakMemoryOfOneLoad", BM_PeakMemoryOfOneLoad)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(3);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(directory);
    return 0;
}
