// The event handler's call by reference (runLuaFunction) beside a bare protected call of the same
// function with the same message handler.
#include <benchmark/benchmark.h>

#include <lua.hpp>

#include "engine/lua/LuaEngine.h"
#include "engine/lua/LuaFunctionRefs.h"
#include "scripting/LuaFunctionCall.h"

namespace {

constexpr char kScript[] =
    "function __G__TRACKBACK__(message) return message end\n"
    "function answer(event, index) return index + 1 end";

// The function's reference in the engine's table, and the same function under a plain registry
// reference for the bare call.
struct Prepared {
    lua_State* L;
    int handler;
    int registryReference;
};

Prepared prepare() {
    lua_State* L = tern::LuaEngine::defaultEngine()->state();
    luaL_dostring(L, kScript);
    lua_getglobal(L, "answer");
    int handler = tern::lua::referenceFunction(L, -1);
    int registryReference = luaL_ref(L, LUA_REGISTRYINDEX);
    return {L, handler, registryReference};
}

void BM_RunLuaFunction(benchmark::State& state) {
    Prepared p = prepare();
    for (auto _ : state) {
        lua_pushstring(p.L, "cellSize");
        lua_pushinteger(p.L, 41);
        benchmark::DoNotOptimize(runLuaFunction(p.handler, 2, true));
    }
}
BENCHMARK(BM_RunLuaFunction);

void BM_BarePcall(benchmark::State& state) {
    Prepared p = prepare();
    for (auto _ : state) {
        lua_getglobal(p.L, "__G__TRACKBACK__");
        lua_rawgeti(p.L, LUA_REGISTRYINDEX, p.registryReference);
        lua_pushstring(p.L, "cellSize");
        lua_pushinteger(p.L, 41);
        if (lua_pcall(p.L, 2, 1, -4) == 0) {
            benchmark::DoNotOptimize(lua_tointeger(p.L, -1));
        }
        lua_pop(p.L, 2);
    }
}
BENCHMARK(BM_BarePcall);

// The bare call with the function fetched from the engine's reference table, as runLuaFunction
// fetches it: the difference to BM_BarePcall is the table's share.
void BM_BarePcallThroughReferenceTable(benchmark::State& state) {
    Prepared p = prepare();
    for (auto _ : state) {
        lua_getglobal(p.L, "__G__TRACKBACK__");
        tern::lua::pushFunctionByReference(p.L, p.handler);
        lua_pushstring(p.L, "cellSize");
        lua_pushinteger(p.L, 41);
        if (lua_pcall(p.L, 2, 1, -4) == 0) {
            benchmark::DoNotOptimize(lua_tointeger(p.L, -1));
        }
        lua_pop(p.L, 2);
    }
}
BENCHMARK(BM_BarePcallThroughReferenceTable);

}  // namespace

BENCHMARK_MAIN();
