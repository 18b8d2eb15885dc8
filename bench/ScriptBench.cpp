// Costs of the script support on the main state: the lifetime observer that every object's death
// goes through, the object-identity push, and calls by reference.
#include <benchmark/benchmark.h>

#include <lua.hpp>

#include "engine/base/Object.h"
#include "engine/base/String.h"
#include "engine/bindings/EngineBindings.h"
#include "engine/lua/LuaEngine.h"
#include "engine/lua/LuaFunctionRefs.h"
#include "engine/lua/LuaObjectPush.h"
#include "engine/script/ScriptTypeNames.h"

namespace {

using tern::LuaEngine;

// The default engine as a launch leaves it, with the engine's classes registered.
LuaEngine* launchedEngine() {
    LuaEngine* engine = LuaEngine::defaultEngine();
    tern::lua::openEngineBindings(engine->state());
    return engine;
}

// An object made and destroyed, with the engine's observer as installed at launch.
void BM_ObjectLifetimeObserved(benchmark::State& state) {
    launchedEngine();
    for (auto _ : state) {
        auto* object = new tern::Object();
        object->release();
    }
}
BENCHMARK(BM_ObjectLifetimeObserved);

// The same without an observer, for comparison.
void BM_ObjectLifetimeUnobserved(benchmark::State& state) {
    LuaEngine* engine = launchedEngine();
    tern::Object::setLifetimeObserver(nullptr);
    for (auto _ : state) {
        auto* object = new tern::Object();
        object->release();
    }
    tern::Object::setLifetimeObserver(engine);
}
BENCHMARK(BM_ObjectLifetimeUnobserved);

// An object pushed once and destroyed while its script value lives (the value is cut loose).
void BM_ObjectPushedThenDestroyed(benchmark::State& state) {
    lua_State* L = launchedEngine()->state();
    for (auto _ : state) {
        auto* object = new tern::String("x");
        tern::lua::pushIdentity(L, object, tern::scripttype::String);
        object->release();
        lua_pop(L, 1);
    }
    lua_gc(L, LUA_GCCOLLECT, 0);
}
BENCHMARK(BM_ObjectPushedThenDestroyed);

// Pushing a live object again: the lookup of its one script value.
void BM_IdentityPushOfAKnownObject(benchmark::State& state) {
    lua_State* L = launchedEngine()->state();
    auto* object = new tern::String("x");
    tern::lua::pushIdentity(L, object, tern::scripttype::String);
    lua_setglobal(L, "held");
    for (auto _ : state) {
        tern::lua::pushIdentity(L, object, tern::scripttype::String);
        lua_pop(L, 1);
    }
    object->release();
}
BENCHMARK(BM_IdentityPushOfAKnownObject);

// A protected call by reference with two arguments and a result, through the traceback function.
void BM_CallByReference(benchmark::State& state) {
    LuaEngine* engine = launchedEngine();
    lua_State* L = engine->state();
    engine->executeString(
        "function __G__TRACKBACK__(m) return m end\n"
        "function add(a, b) return a + b end");
    lua_getglobal(L, "add");
    int reference = tern::lua::referenceFunction(L, -1);
    lua_pop(L, 1);
    for (auto _ : state) {
        engine->stack()->pushInt(2);
        engine->stack()->pushInt(3);
        benchmark::DoNotOptimize(engine->stack()->executeFunctionByHandler(reference, 2));
    }
}
BENCHMARK(BM_CallByReference);

}  // namespace

BENCHMARK_MAIN();
