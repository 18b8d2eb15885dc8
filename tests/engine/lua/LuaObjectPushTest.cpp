/*
 * Checks that a C++ object has one Lua value for as long as it lives, whichever way it is pushed.
 * Tests push objects with lua::pushIdentity or tolua_pushusertype, keep the values in globals and
 * compare them with lua_rawequal or in script. Destroying an object must cut its value loose,
 * which is tested by building a second object at the same address. Other tests let the script
 * collector run, to see which side keeps what alive, and check that object addresses work as table
 * keys.
 */
#include <gtest/gtest.h>
#include <tolua++.h>

#include <cstdint>
#include <iterator>
#include <new>

#include "engine/base/Retained.h"
#include "engine/base/String.h"
#include "engine/lua/LuaObjectPush.h"
#include "engine/script/ScriptTypeNames.h"
#include "support/CapturedLog.h"
#include "support/LuaTestSupport.h"

namespace tern {
namespace {

using testing_support::LuaTest;

using testing_support::CapturedLog;

using LuaObjectPushTest = LuaTest;

// Storage in which objects are made and destroyed in place, so that a new object is sure to take
// the address of a dead one (as the allocator often arranges in a running game).
struct ObjectSlot {
    // Raw storage with the size and alignment of a String; the slot itself never constructs or
    // destroys one. A test has to run ~String() by hand before the next make() and before the slot
    // goes out of scope.
    alignas(String) unsigned char bytes[sizeof(String)];

    String* make(const char* text) { return new (bytes) String(text); }
};

TEST_F(LuaObjectPushTest, SameLiveObjectGivesTheSameScriptValue) {
    Retained<String> text = String::create("one");
    lua::pushIdentity(L, text.get(), scripttype::String);
    lua_setglobal(L, "held");
    // The global holds the value across this collection, so the push below has to find the
    // existing one and not make another.
    collectGarbage();

    lua::pushIdentity(L, text.get(), scripttype::String);
    lua_getglobal(L, "held");
    EXPECT_TRUE(lua_rawequal(L, -1, -2));
    tolua_pushusertype(L, text.get(), scripttype::String);
    EXPECT_TRUE(lua_rawequal(L, -1, -2)) << "the plain tolua++ push finds the same value";
    lua_settop(L, 0);
    EXPECT_NE(text->scriptReference(), 0) << "the object records that it has a script value";

    // A field set by script belongs to the value, so it must still be there when a later push
    // hands out the same one.
    run("held.note = 'kept'");
    lua::pushIdentity(L, text.get(), scripttype::String);
    lua_setglobal(L, "again");
    run("assert(again.note == 'kept' and again:text() == 'one')");
}

TEST_F(LuaObjectPushTest, DeadObjectsValueReadsNullAndItsAddressGetsAFreshValue) {
    ObjectSlot slot;
    String* first = slot.make("first");
    lua::pushIdentity(L, first, scripttype::String);
    lua_setglobal(L, "identityPushed");
    run("identityPushed.note = 'first object'");
    first->~String();

    String* second = slot.make("second");
    // The rest of the test means something only if both objects share an address, so a difference
    // ends it here.
    ASSERT_EQ(static_cast<void*>(first), static_cast<void*>(second));
    lua::pushIdentity(L, second, scripttype::String);
    lua_setglobal(L, "fresh");
    // The old value must neither come back for the new object nor pass on its `note` field. It
    // stays a usable Lua value that reads as null, and a method call on it raises an error instead
    // of reaching the String now at that address.
    run("assert(fresh ~= identityPushed, 'the dead object\\'s value came back')\n"
        "assert(fresh.note == nil and fresh:text() == 'second')\n"
        "assert(tern.isNull(identityPushed) and not tern.isNull(fresh))\n"
        "ok, message = pcall(function() return identityPushed:text() end)");
    EXPECT_FALSE(globalTrue("ok"));
    EXPECT_NE(globalString("message").find("bad 'self' in 'tern.String.text'"), std::string::npos)
        << globalString("message");
    second->~String();
    run("assert(tern.isNull(fresh))");
}

TEST_F(LuaObjectPushTest, PlainPushesOfADeadObjectAreCutLooseToo) {
    ObjectSlot slot;
    String* first = slot.make("first");
    tolua_pushusertype(L, first, scripttype::String);
    // Marked for the script collector, as "new_local" results are: the mark must die with the
    // object, or collecting the next object's value would free storage it does not own.
    tolua_register_gc(L, lua_gettop(L));
    lua_setglobal(L, "plainPushed");
    first->~String();

    String* second = slot.make("second");
    tolua_pushusertype(L, second, scripttype::String);
    lua_setglobal(L, "plainFresh");
    // Dropping both globals leaves both values to the next collection. If the mark set for `first`
    // were still tied to the shared address, collecting plainFresh would run a collector on
    // `second`, which lives in the slot.
    run("assert(plainFresh ~= plainPushed and tern.isNull(plainPushed))\n"
        "assert(plainFresh:text() == 'second')\n"
        "plainPushed = nil plainFresh = nil");
    collectGarbage();
    EXPECT_EQ(second->text(), "second") << "no collector ran for the live object";
    second->~String();
}

TEST_F(LuaObjectPushTest, ValueTakesTheMostSpecificTypeItWasPushedAs) {
    Retained<String> text = String::create("typed");
    lua::pushIdentity(L, text.get(), scripttype::Object);
    lua_setglobal(L, "held");
    run("assert(tolua.type(held) == 'tern.Object')");
    // `held` is not assigned again: the type changes on the value that script already holds, from
    // tern.Object to tern.String, and text() becomes callable on it. The later push as tern.Object
    // must not undo that.
    lua::pushIdentity(L, text.get(), scripttype::String);
    lua_pop(L, 1);
    run("assert(tolua.type(held) == 'tern.String' and held:text() == 'typed')");
    lua::pushIdentity(L, text.get(), scripttype::Object);
    lua_pop(L, 1);
    run("assert(tolua.type(held) == 'tern.String', 'a push as the base type keeps the derived')");
}

TEST_F(LuaObjectPushTest, NullAndUnknownTypesPushNil) {
    Retained<String> text = String::create("x");
    CapturedLog log;
    // The type is spelled out because nullptr gives the template nothing to deduce it from. A null
    // object pushes nil silently, so the single log line expected below belongs to the unknown
    // type name.
    lua::pushIdentity<String>(L, nullptr, scripttype::String);
    lua::pushIdentity(L, text.get(), "tern.NoSuchType");
    ASSERT_EQ(lua_gettop(L), 2);
    EXPECT_TRUE(lua_isnil(L, 1));
    EXPECT_TRUE(lua_isnil(L, 2));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("tern.NoSuchType"), std::string::npos);
    lua_settop(L, 0);
}

TEST_F(LuaObjectPushTest, DroppedValueOfALiveObjectIsCollectableAndPushedAgain) {
    Retained<String> text = String::create("alive");
    run("watch = setmetatable({}, { __mode = 'v' })");
    lua_getglobal(L, "watch");
    lua::pushIdentity(L, text.get(), scripttype::String);
    // lua_rawseti takes the value off the stack and the pop removes the table, so the weak entry
    // alone still refers to the value when the collector runs. The C++ object lives on through
    // `text`.
    lua_rawseti(L, -2, 1);
    lua_pop(L, 1);
    collectGarbage();
    run("assert(watch[1] == nil, 'the engine must not keep a script value alive by itself')");
    lua::pushIdentity(L, text.get(), scripttype::String);
    lua_setglobal(L, "again");
    run("assert(again:text() == 'alive')");
}

// The identity tables are keyed by object addresses as light userdata. A phone's arm64 kernel hands
// out addresses with 48 significant bits, above what an x86-64 or qemu process sees; a LuaJIT that
// keeps only 47 bits of a light userdata would merge or lose such keys.
TEST_F(LuaObjectPushTest, AddressesOfAllFortyEightBitsStayDistinctKeys) {
    // These addresses are only compared, never read through. The second to fourth have bit 47 set:
    // cut to 47 bits, 0x0000800000001000 would come back as 0x1000 and fail the round trip in the
    // second loop. The first and last lie below that bit.
    const uintptr_t addresses[] = {0x00007fffdeadbee0, 0x0000800000001000, 0x0000fffff7ff1000,
                                   0x0000ffff00001000, 0x0000000000401000};
    lua_newtable(L);
    for (size_t i = 0; i < std::size(addresses); ++i) {
        lua_pushlightuserdata(L, reinterpret_cast<void*>(addresses[i]));
        lua_pushinteger(L, static_cast<lua_Integer>(i));
        lua_rawset(L, -3);
    }
    for (size_t i = 0; i < std::size(addresses); ++i) {
        SCOPED_TRACE(addresses[i]);
        lua_pushlightuserdata(L, reinterpret_cast<void*>(addresses[i]));
        lua_rawget(L, -2);
        EXPECT_EQ(lua_tointeger(L, -1), static_cast<lua_Integer>(i));
        lua_pop(L, 1);
        lua_pushlightuserdata(L, reinterpret_cast<void*>(addresses[i]));
        EXPECT_EQ(reinterpret_cast<uintptr_t>(lua_touserdata(L, -1)), addresses[i]);
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
}

}  // namespace
}  // namespace tern
