// The layout reader's parse of large documents beside the JSON library's plain parse of the same
// text: 10,000 sibling nodes in about 1 MB, and one object of 100,000 keys.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>
#include <string>

#include "engine/base/Log.h"
#include "engine/layout/LayoutDocument.h"
#include "engine/layout/LayoutJson.h"
#include "engine/layout/LayoutReport.h"

namespace {

std::string siblings() {
    std::string text = R"({"version": 1, "root": {"class": "Layer", "children": [)";
    for (int i = 0; i < 10000; ++i) {
        if (i > 0) text += ",\n";
        std::string n = std::to_string(i);
        text += R"({"class": "Sprite", "position": [)" + n + ", " + n + R"(], "tag": )" + n +
                R"(, "scale": 1.5, "member": "node)" + n + R"(", "custom": {"sound": "click"}})";
    }
    return text + "]}}";
}

std::string manyKeys() {
    std::string text = R"({"root": {"class": "Node", "custom": {)";
    for (int i = 0; i < 100000; ++i) {
        if (i > 0) text += ", ";
        text += "\"key" + std::to_string(100000 - i) + "\": " + std::to_string(i);
    }
    return text + "}}}";
}

const std::string& document(int which) {
    static const std::string texts[] = {siblings(), manyKeys()};
    return texts[which];
}

void label(benchmark::State& state) {
    state.SetLabel(state.range(0) == 0 ? "10,000 siblings" : "100,000 keys");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(document(state.range(0)).size()));
}

// The library's own parse into its plain (key-sorted) value, without depth limit or key order.
void BM_LibraryPlainParse(benchmark::State& state) {
    const std::string& text = document(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::parse(text, nullptr, true, true));
    label(state);
}
BENCHMARK(BM_LibraryPlainParse)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The reader's JSON stage: the depth limit and the keys in the order written.
void BM_ReaderJsonParse(benchmark::State& state) {
    const std::string& text = document(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(tern::parseLayoutJson(text, 320));
    label(state);
}
BENCHMARK(BM_ReaderJsonParse)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The whole document stage: the JSON stage and the checked node descriptions.
void BM_ReaderDocumentParse(benchmark::State& state) {
    const std::string& text = document(state.range(0));
    tern::LayoutReport report("bench.ccbi");
    for (auto _ : state) {
        auto parsed = tern::parseLayoutDocument(text, report);
        if (!parsed) state.SkipWithError("the document was refused");
        benchmark::DoNotOptimize(parsed);
    }
    label(state);
}
BENCHMARK(BM_ReaderDocumentParse)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
