// The bridge's costs: a call of a global script callback through MyLua::callLuaFunction beside the
// bare interpreter calls it makes, and the object registry at a million ids (memory per id, and
// set / get beside a plain hash map of the same keys).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdlib>
#include <lua.hpp>
#include <unordered_map>
#include <vector>

#include "engine/base/Array.h"
#include "engine/base/Object.h"
#include "engine/base/Retained.h"
#include "engine/base/String.h"
#include "engine/lua/LuaEngine.h"
#include "scripting/MyLua.h"

namespace {

constexpr int kIds = 1000000;

lua_State* stateWithCallback() {
    lua_State* L = tern::LuaEngine::defaultEngine()->state();
    luaL_dostring(L, "function callback(a, b) end");
    return L;
}

void BM_CallLuaFunction(benchmark::State& state) {
    lua_State* L = stateWithCallback();
    tern::Retained<tern::Array> args = tern::Array::create();
    args->add(tern::String::create("12345"));
    args->add(tern::String::create("completed"));
    for (auto _ : state) MyLua::callLuaFunction(L, "", "callback", args);
}
BENCHMARK(BM_CallLuaFunction);

void BM_BareLuaCall(benchmark::State& state) {
    lua_State* L = stateWithCallback();
    for (auto _ : state) {
        lua_getfield(L, LUA_GLOBALSINDEX, "callback");
        lua_pushstring(L, "12345");
        lua_pushstring(L, "completed");
        lua_call(L, 2, 0);
    }
}
BENCHMARK(BM_BareLuaCall);

// A million registrations of one object: the heap growth is the registry's own.
void BM_RegistrySetMillion(benchmark::State& state) {
    tern::Retained<tern::Object> object = tern::Retained<tern::Object>::adopt(new tern::Object());
    MyLua::getInstance();
    for (auto _ : state) {
        size_t before = mallinfo2().uordblks;
        for (int i = 0; i < kIds; ++i) benchmark::DoNotOptimize(MyLua::setDelegateObject(object));
        state.counters["bytes_per_id"] = static_cast<double>(mallinfo2().uordblks - before) / kIds;
    }
    state.SetItemsProcessed(state.iterations() * kIds);
}
BENCHMARK(BM_RegistrySetMillion)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_PlainMapInsertMillion(benchmark::State& state) {
    std::vector<int> keys(kIds);
    for (int& key : keys) key = static_cast<int>(lrand48() % 2147483647);
    tern::Object object;
    for (auto _ : state) {
        size_t before = mallinfo2().uordblks;
        std::unordered_map<int, tern::Object*> map;
        for (int key : keys) map.emplace(key, &object);
        state.counters["bytes_per_id"] = static_cast<double>(mallinfo2().uordblks - before) / kIds;
    }
    state.SetItemsProcessed(state.iterations() * kIds);
}
BENCHMARK(BM_PlainMapInsertMillion)->Iterations(1)->Unit(benchmark::kMillisecond);

// Lookups of ids handed out, in the registry (filled above to a million) and in a plain map.
void BM_RegistryGet(benchmark::State& state) {
    tern::Object* object = new tern::Object();
    std::vector<int> ids(kIds);
    for (int& id : ids) id = MyLua::setDelegateObject(object);
    object->release();
    size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(MyLua::getDelegateObject(ids[i++ % kIds]));
}
BENCHMARK(BM_RegistryGet);

void BM_PlainMapFind(benchmark::State& state) {
    tern::Object object;
    std::vector<int> ids(kIds);
    std::unordered_map<int, tern::Object*> map;
    for (int& id : ids) {
        id = static_cast<int>(lrand48() % 2147483647);
        map.emplace(id, &object);
    }
    size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(map.find(ids[i++ % kIds]));
}
BENCHMARK(BM_PlainMapFind);

}  // namespace

BENCHMARK_MAIN();
