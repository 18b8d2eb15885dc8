/*
 * Runs short scripts against the NSObject binding and against `setDelegate` and
 * `schedule_interval` on engine objects, and checks who owns which reference. The fixture opens
 * the binding on the script state before each test. A script then creates an object and lets it go
 * through the collector or `delete`, and the C++ side compares live object counts or reads script
 * globals back. Live counts are compared with a value taken earlier in the same test, because
 * other engine objects may exist. Dropping a script variable frees nothing by itself, so a
 * collection has to follow before the count is read.
 */
#include <gtest/gtest.h>
#include <tolua++.h>

#include <lua.hpp>
#include <string>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Object.h"
#include "engine/lua/LuaEngine.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scheduler.h"
#include "scripting/LuaBindings.h"
#include "scripting/NSObject.h"
#include "support/CapturedLog.h"
#include "support/LuaTestSupport.h"

namespace {

class NSObjectForScripts : public testing_support::LuaTest {
  protected:
    void SetUp() override { luaopen_NSObject_luabinding(L); }
};

TEST_F(NSObjectForScripts, NewLocalAndCallAreDeletedByTheCollectorNewIsNot) {
    long before = tern::Object::liveCount();
    // The locals end with the chunk, so both objects are unreachable when the collection starts.
    run("local a = NSObject:new_local() local b = NSObject()");
    collectGarbage();
    EXPECT_EQ(tern::Object::liveCount(), before);

    // Nothing gives back the reference from `new`, so exactly one object stays alive, hence
    // `before + 1`.
    run("kept = NSObject:new() kept = nil");
    collectGarbage();
    EXPECT_EQ(tern::Object::liveCount(), before + 1) << "the script collector leaves it alone";
}

TEST_F(NSObjectForScripts, PushesKeepOneScriptValuePerObject) {
    // `init` pushes the same native pointer again, and raw equality shows that this finds the
    // existing script value instead of making a second one.
    run("local o = NSObject:new()\n"
        "sameFromInit = rawequal(o:init(), o)\n"
        "local a = NSObject:alloc()\n"
        "sameFromAlloc = rawequal(a:init(), a)\n"
        "allocCount = a:referenceCount()\n");
    for (const char* name : {"sameFromInit", "sameFromAlloc"}) {
        lua_getglobal(L, name);
        EXPECT_TRUE(lua_toboolean(L, -1)) << name;
        lua_pop(L, 1);
    }
    lua_getglobal(L, "allocCount");
    EXPECT_EQ(lua_tonumber(L, -1), 1);
    lua_pop(L, 1);
}

TEST_F(NSObjectForScripts, DeleteDestroysTheObjectWhateverItsCount) {
    long before = tern::Object::liveCount();
    // The script owns two references by now, one from creation and one from `retain`, and `delete`
    // gives back both. The count is read before any collection, so `delete` alone must have
    // destroyed the object.
    run("doomed = NSObject:new_local() doomed:retain() doomed:delete()");
    EXPECT_EQ(tern::Object::liveCount(), before);
    EXPECT_EQ(errorOf("doomed:init()"), "invalid 'self' in function 'init'");
    run("doomed = nil");
    collectGarbage();  // the collector must not delete it a second time
    EXPECT_EQ(tern::Object::liveCount(), before);
}

TEST_F(NSObjectForScripts, ErrorsNameTheFunction) {
    // With a colon call the class itself is argument 1, so the stray 1 is reported as argument 2.
    // `NSObject.alloc(1)` below uses a dot, which makes the number argument 1.
    EXPECT_EQ(errorOf("NSObject:new(1)"),
              "error in function 'new'.\n     argument #2 is 'number'; '[no object]' expected.\n");
    EXPECT_EQ(errorOf("NSObject(1)"),
              "error in function 'new_local'.\n     argument #2 is 'number'; '[no object]' "
              "expected.\n")
        << "'.call' is an alias of new_local";
    EXPECT_EQ(errorOf("NSObject.init(nil)"), "invalid 'self' in function 'init'");
    EXPECT_EQ(errorOf("NSObject.delete(nil)"), "invalid 'self' in function 'delete'");
    EXPECT_EQ(errorOf("NSObject.alloc(1)"),
              "error in function 'alloc'.\n     argument #1 is 'number'; 'NSObject' expected.\n");
}

TEST_F(NSObjectForScripts, SetDelegateOnEngineObjectsChecksItsArguments) {
    // An empty text from `errorOf` means that the script ran without an error.
    EXPECT_EQ(errorOf("NSObject:new():setDelegate(NSObject:new())"), "");
    EXPECT_EQ(errorOf("NSObject:new():setDelegate(5)"),
              "error in function 'setDelegate'.\n     argument #2 is 'number'; 'tern.Object' "
              "expected.\n");
    EXPECT_EQ(errorOf("tern.Object.setDelegate(nil, nil)"), "") << "nothing to do without self";
}

TEST_F(NSObjectForScripts, ScheduleIntervalOnNodesChecksItsArgumentsAndSchedulesNothing) {
    // The extra `retain` keeps the node alive for the native checks and is given back at the end
    // of the test.
    run("node = tern.Node:create() node:retain() node:schedule_interval('tick', 0.5)");
    lua_getglobal(L, "node");
    // The global still refers to the node, so the pointer stays usable after the stack entry is
    // popped.
    auto* node = static_cast<tern::Node*>(tolua_tousertype(L, -1, nullptr));
    lua_pop(L, 1);
    ASSERT_NE(node, nullptr);
    EXPECT_FALSE(tern::Director::shared()->scheduler()->isScheduled(node, "tick"));

    EXPECT_EQ(errorOf("tern.Node.schedule_interval(nil, 'tick', 0.5)"),
              "invalid 'node' in function 'schedule_interval'");
    // A missing argument is reported as '[no object]' at position 3, and a surplus one is refused
    // at position 4.
    EXPECT_EQ(errorOf("node:schedule_interval('tick')"),
              "error in function 'schedule_interval'.\n     argument #3 is '[no object]'; "
              "'number' expected.\n");
    EXPECT_EQ(errorOf("node:schedule_interval('tick', 0.5, 1)"),
              "error in function 'schedule_interval'.\n     argument #4 is 'number'; '[no "
              "object]' expected.\n");
    run("node:release()");
}

// The script value holds one reference: the collector and "delete" give back the references the
// scripts own, and an object that something else still holds lives on.
TEST_F(NSObjectForScripts, AnObjectHeldElsewhereOutlivesItsScriptValue) {
    struct Case {
        const char* what;
        const char* code;  // puts a fresh object in `list` and lets its script value go
    };
    const Case cases[] = {
        {"new_local, collected", "local o = NSObject:new_local() list:add(o)"},
        {"the class called, collected", "local o = NSObject() list:add(o)"},
        {"new, deleted", "local o = NSObject:new() list:add(o) o:delete()"},
        {"new_local, retained, deleted",
         "local o = NSObject:new_local() o:retain() list:add(o) o:delete()"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The array plays the outside owner. `retain` keeps it past a drain of the autorelease
        // pool.
        run("list = tern.Array:create() list:retain()");
        run(c.code);
        collectGarbage();
        // `objectAt` may push under a more general type, so the cast is needed to reach `init`.
        // The value must still be the same one.
        run("kept = list:objectAt(0) count = kept:referenceCount() "
            "same = rawequal(tolua.cast(kept, 'NSObject'):init(), kept)");
        EXPECT_EQ(globalNumber("count"), 1) << "the array's reference only";
        EXPECT_TRUE(globalTrue("same"));
        const long before = tern::Object::liveCount();
        // Releasing the array gives back its reference to the object too. The drain is needed for
        // references that wait in the pool, and `before` was taken with both objects alive, hence
        // minus 2.
        run("kept = nil list:release() list = nil");
        collectGarbage();
        tern::AutoreleasePool::current().drain();
        EXPECT_EQ(tern::Object::liveCount(), before - 2) << "the array and the object";
    }
}

TEST_F(NSObjectForScripts, DeleteGivesBackOnlyWhatTheScriptsOwn) {
    testing_support::CapturedLog log;
    // `new` gives 1 reference and the array adds one, making 2. The first `delete` brings it to 1,
    // and the second finds nothing owned by the scripts and logs its refusal.
    run("list = tern.Array:create() list:retain() list:add(NSObject:new()) "
        "held = tolua.cast(list:objectAt(0), 'NSObject') held:delete() held:delete()");
    // The reference from "new" went back with the first delete; the array's stays.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("refused"), std::string::npos) << log.lines()[0];
    run("count = list:objectAt(0):referenceCount() list:release()");
    EXPECT_EQ(globalNumber("count"), 1);
}

}  // namespace
