// Reading a layout of 1,000 nodes of the game's classes through a layout proxy (as owner, with
// members and selectors) beside reading the same file with no owner and beside parsing its text
// alone; and the memory the node map's registry holds per announced node.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <filesystem>
#include <fstream>
#include <lua.hpp>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/Retained.h"
#include "engine/files/FileUtils.h"
#include "engine/graphics/GLView.h"
#include "engine/layout/LayoutJson.h"
#include "engine/layout/LayoutReader.h"
#include "engine/lua/LuaEngine.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/script/ScriptEngine.h"
#include "scripting/MyLua.h"
#include "ui/LayerLoader.h"
#include "ui/LayoutProxy.h"

namespace {

constexpr int kNodes = 1000;
constexpr char kFile[] = "Res/Bench.ccbi";

// A layer of 1,000 children: three of the game's node classes and buttons, every one a member and
// every button with a selector.
std::string document() {
    const char* classes[] = {"tile", "cardListUnit", "myButton"};
    std::string text = R"({"root": {"class": "Layer", "children": [)";
    for (int i = 0; i < kNodes; ++i) {
        if (i > 0) text += ",\n";
        std::string n = std::to_string(i);
        if (i % 4 == 3) {
            text += R"({"class": "ControlButton", "preferredSize": [40, 20], "member": "node)" + n +
                    R"(", "onControl": "onPress)" + n + R"("})";
        } else {
            text += std::string(R"({"class": ")") + classes[i % 4] + R"(", "position": [)" + n +
                    ", 1], \"tag\": " + n + R"(, "member": "node)" + n + R"("})";
        }
    }
    return text + "]}}";
}

// The engine set up once: a view, the script engine with a "callLuaFromC" that does nothing, the
// document written where the file utilities find it.
struct Setup {
    std::string text = document();
    std::filesystem::path root = std::filesystem::temp_directory_path() / "layout-proxy-bench";

    Setup() {
        tern::setLogCapture([](const std::string&) {});
        tern::GLView::shared()->setFrameSize(640, 1136);
        tern::Director::shared()->setGLView(tern::GLView::shared());
        tern::setScriptEngine(tern::LuaEngine::defaultEngine());
        luaL_dostring(tern::LuaEngine::defaultEngine()->state(), "function callLuaFromC() end");
        std::filesystem::create_directories(root / "Res");
        std::ofstream(root / kFile) << text;
        tern::FileUtils::shared()->setResourceRoot(root.string());
    }
};

Setup& setup() {
    static Setup once;
    return once;
}

void drain() {
    tern::AutoreleasePool::current().drain();
}

void BM_ReadThroughProxyAsOwner(benchmark::State& state) {
    setup();
    tern::Retained<tern::LayoutReader> reader = LayerLoader::getReader(nullptr);
    for (auto _ : state) {
        tern::Retained<LayoutProxy> proxy = LayoutProxy::create();
        benchmark::DoNotOptimize(proxy->readFromFile(kFile, reader, true));
        if (proxy->getMemberVariables()->count() != kNodes) state.SkipWithError("members missing");
        state.PauseTiming();
        drain();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ReadThroughProxyAsOwner)->Unit(benchmark::kMillisecond);

void BM_ReadWithNoOwner(benchmark::State& state) {
    setup();
    tern::Retained<tern::LayoutReader> reader = LayerLoader::getReader(nullptr);
    for (auto _ : state) {
        benchmark::DoNotOptimize(reader->readNodeGraphFromFile(kFile));
        state.PauseTiming();
        drain();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ReadWithNoOwner)->Unit(benchmark::kMillisecond);

void BM_ParseTextAlone(benchmark::State& state) {
    const std::string& text = setup().text;
    for (auto _ : state) benchmark::DoNotOptimize(tern::parseLayoutJson(text, 320));
}
BENCHMARK(BM_ParseTextAlone)->Unit(benchmark::kMillisecond);

// The heap that the registry keeps for each node announced through the node map (the nodes
// themselves are made before the count starts).
void BM_NodeMapMemoryPerNode(benchmark::State& state) {
    setup();
    constexpr int kAnnounced = 100000;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<tern::Retained<tern::Node>> nodes;
        nodes.reserve(kAnnounced);
        for (int i = 0; i < kAnnounced; ++i) nodes.emplace_back(tern::Node::create());
        drain();
        size_t before = mallinfo2().uordblks;
        state.ResumeTiming();
        for (auto& node : nodes) MyLua::addNodeIntoMap("tile", node);
        state.counters["bytes_per_node"] =
            static_cast<double>(mallinfo2().uordblks - before) / kAnnounced;
    }
}
BENCHMARK(BM_NodeMapMemoryPerNode)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
