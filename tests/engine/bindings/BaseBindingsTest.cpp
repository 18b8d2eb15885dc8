/*
 * Runs Lua snippets against the bound classes, then reads Lua globals, native objects and error
 * texts to see what crossed the border. Snippets leave their results in globals, because locals
 * end with the chunk. Two kinds of value are involved: engine objects, which are reference counted
 * and stay with the autorelease pool or another holder, and plain values such as points and rects,
 * which scripts get as copies. The later tests mix retains, releases, casts and collections, and
 * expect a wrong type or a dead object to end in nil, no object or an error.
 */
#include <gtest/gtest.h>
#include <tolua++.h>

#include "engine/base/Array.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Retained.h"
#include "engine/base/String.h"
#include "engine/lua/LuaBinding.h"
#include "engine/script/ScriptTypeNames.h"
#include "support/CapturedLog.h"
#include "support/LuaTestSupport.h"

namespace tern {
namespace {

using testing_support::LuaTest;

using BaseBindingsTest = LuaTest;

TEST_F(BaseBindingsTest, EngineClassesPassChecksForTheirBases) {
    Retained<String> text = String::create("t");
    Retained<Array> array = Array::create();
    Retained<Dictionary> dictionary = Dictionary::create();
    Retained<Object> plain = Retained<Object>::adopt(new Object());
    // A row holds an object, its own script type, a second type, and whether a check for that
    // second type passes. The last two rows make sure that the check also says no: between
    // siblings, and from a base down to a derived class.
    expectTypeChecks({
        {text, scripttype::String, scripttype::Object, true},
        {array, scripttype::Array, scripttype::Object, true},
        {dictionary, scripttype::Dictionary, scripttype::Object, true},
        {array, scripttype::Array, scripttype::String, false},
        {plain, scripttype::Object, scripttype::String, false},
    });
}

TEST_F(BaseBindingsTest, ScriptsBuildStringsArraysAndDictionaries) {
    // The insert at 0 pushes the others back, giving first, a, b. The valid indices are therefore
    // 0 to 2, and both 3 and -1 read as nil. The number key 7.9 is stored as 7, and the text '7'
    // is a different key that finds nothing.
    run("local list = tern.Array:create()\n"
        "list:add(tern.String:create('a'))\n"
        "list:add(tern.String:create('b'))\n"
        "list:insert(tern.String:create('first'), 0)\n"
        "local map = tern.Dictionary:create()\n"
        "map:setObject(list, 'list')\n"
        "map:setObject(tern.String:create('42'), 'answer')\n"
        "local found = map:objectForKey('list')\n"
        "count = found:count()\n"
        "firstText = tolua.cast(found:objectAt(0), 'tern.String'):text()\n"
        "beyond = found:objectAt(3) == nil and found:objectAt(-1) == nil\n"
        "answer = map:stringForKey('answer'):intValue()\n"
        "keys = table.concat(map:allKeys(), ',')\n"
        "missing = map:objectForKey('none') == nil\n"
        "local numbered = tern.Dictionary:create()\n"
        "numbered:setObject(list, 7.9)\n"
        "numberKey = numbered:objectForKey(7) ~= nil and numbered:objectForKey('7') == nil\n"
        "kept = map");
    EXPECT_EQ(globalNumber("count"), 3);
    EXPECT_EQ(globalString("firstText"), "first");
    EXPECT_TRUE(globalTrue("beyond"));
    EXPECT_EQ(globalNumber("answer"), 42);
    EXPECT_EQ(globalString("keys"), "list,answer") << "keys come in insertion order";
    EXPECT_TRUE(globalTrue("missing"));
    EXPECT_TRUE(globalTrue("numberKey")) << "numbers are integer keys, truncated";

    // The script's objects are the engine's: what it made lives while the engine holds it.
    lua_getglobal(L, "kept");
    // The Retained reference keeps the dictionary alive for the checks below, whatever becomes of
    // the Lua value once it is popped.
    Retained<Dictionary> map = lua::toObject<Dictionary>(L, -1);
    lua_pop(L, 1);
    ASSERT_TRUE(map);
    // objectForKey() returns a base pointer, so the cast also proves that the stored object is
    // still a real Array.
    auto* list = dynamic_cast<Array*>(map->objectForKey("list"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count(), 3u);
}

TEST_F(BaseBindingsTest, ValuesAreScriptOwnedCopiesWithFields) {
    // r.origin gives a copy, so writing 100 into it leaves r.x at 1. Width is cut from 30 to 5
    // before containsPoint() is asked: the rect then spans x from 1 to 6, which takes in 3 but not
    // 7, while the old width would have taken in both.
    run("local p = tern.point(1.5, -2)\n"
        "px, py = p.x, p.y\n"
        "local r = tern.rect(1, 2, 30, 40)\n"
        "local origin = r.origin\n"
        "origin.x = 100\n"
        "copied = r.x == 1\n"
        "r.width = 5\n"
        "rectFields = r.x + r.y + r.width + r.height + r.size.height\n"
        "inside = r:containsPoint(tern.point(3, 3)) and not r:containsPoint(tern.point(7, 3))\n"
        "equal = tern.point(1, 2) == tern.point(1, 2) and tern.point(1, 2) ~= tern.point(2, 1)\n"
        "local c = tern.rgba(300, -5, 127.9, 255)\n"
        "channels = c.r .. ',' .. c.g .. ',' .. c.b .. ',' .. c.a\n"
        "local b = tern.bezier(tern.point(1, 1), tern.point(2, 2), tern.point(3, 3))\n"
        "bezier = b.controlPoint2.x\n"
        "moved = tern.affineTransform(1, 0, 0, 1, 10, 20):apply(tern.point(1, 1)).y\n"
        "sized = tern.size(3, 4).height");
    EXPECT_EQ(globalNumber("px"), 1.5);
    EXPECT_EQ(globalNumber("py"), -2);
    EXPECT_TRUE(globalTrue("copied")) << "a field value is a copy, not a view into the rect";
    // x, y, the new width and the height, then the height once more through r.size, which makes
    // 88.
    EXPECT_EQ(globalNumber("rectFields"), 1 + 2 + 5 + 40 + 40);
    EXPECT_TRUE(globalTrue("inside"));
    EXPECT_TRUE(globalTrue("equal"));
    EXPECT_EQ(globalString("channels"), "255,0,127,255") << "channels clamp and truncate";
    // controlPoint2 is the third argument of tern.bezier, the point (3, 3).
    EXPECT_EQ(globalNumber("bezier"), 3);
    // The matrix part is the identity, so only the offset counts: y is 1 + 20.
    EXPECT_EQ(globalNumber("moved"), 21);
    EXPECT_EQ(globalNumber("sized"), 4);
    collectGarbage();
}

TEST_F(BaseBindingsTest, BadArgumentsAndBadSelfRaiseScriptErrors) {
    struct Case {
        const char* call;
        const char* message;
    };
    // Argument numbers follow the Lua stack. In a plain function such as tern.point the first
    // argument is #1, while a colon call puts self there, so the point given to add() is #2. An
    // argument too many is reported where '[no object]' was expected. The last two cases call with
    // a dot to put a wrong value in the place of self.
    const Case cases[] = {
        {"tern.point('a', 2)",
         "bad arguments to 'tern.point'.\n     argument #1 is 'string'; 'number' expected"},
        {"tern.point(1, 2, 3)",
         "bad arguments to 'tern.point'.\n     argument #3 is 'number'; '[no object]' expected"},
        {"tern.Array:create():add(tern.point(1, 2))",
         "argument #2 is 'tern.Point'; 'tern.Object' expected"},
        {"tern.bezier(tern.point(1, 1), nil, tern.point(1, 1))",
         "bad arguments to 'tern.bezier'.\n     argument #2 is 'nil'; 'tern.Point' expected"},
        {"tern.Array.count(nil)", "bad 'self' in 'tern.Array.count'"},
        {"tern.String.create(tern.Array, 'x')", "bad arguments to 'tern.String.create'"},
    };
    for (const Case& c : cases) {
        // pcall catches the error inside the script, so run() itself succeeds and the message can
        // be read from a global.
        run(std::string("ok, message = pcall(function() return ") + c.call + " end)");
        EXPECT_FALSE(globalTrue("ok")) << c.call;
        EXPECT_NE(globalString("message").find(c.message), std::string::npos)
            << c.call << ": " << globalString("message");
    }
}

// A script gives back only the references it owns: one per retain it made. Every other holder
// (the autorelease pool, a parent, a container) keeps its own.
TEST_F(BaseBindingsTest, AScriptReleasesOnlyWhatItRetained) {
    struct Case {
        const char* what;
        const char* code;      // leaves the object under test in `o`, `o` then released
        int refusals;          // log lines that refuse a release or an autorelease
        bool aliveAfterFrame;  // once the pool has drained
    };
    // create() leaves a reference with the pool and none with the script, so a release without a
    // retain is refused and logged. In the case of one release too many, two retains cover two
    // releases and the third is refused, which gives one log line. A retain that is kept outlives
    // the drain, and so does an object that a held parent or array still refers to.
    const Case cases[] = {
        {"an autoreleased node", "o = tern.Node:create() o:release()", 1, false},
        {"an autoreleased node, autoreleased again", "o = tern.Node:create() o:autorelease()", 1,
         false},
        {"a child of a held parent",
         "p = tern.Node:create() p:retain() o = tern.Node:create() p:addChild(o) o:release()", 1,
         true},
        {"an element of a held array",
         "a = tern.Array:create() a:retain() o = tern.String:create('x') a:add(o) o:release()", 1,
         true},
        {"one release too many",
         "o = tern.Node:create() o:retain() o:retain() o:release() o:release() o:release()", 1,
         false},
        {"a retain given back", "o = tern.Node:create() o:retain() o:release()", 0, false},
        {"a retain handed to the pool", "o = tern.Node:create() o:retain() o:autorelease()", 0,
         false},
        {"a retain kept", "o = tern.Node:create() o:retain()", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Made anew for each case, so the number of lines compared below belongs to that case
        // alone.
        testing_support::CapturedLog log;
        run(c.code);
        lua_getglobal(L, "o");
        Object* object = lua::toObject<Object>(L, -1);
        lua_pop(L, 1);
        // Whatever the snippet released, the pool has not drained yet, so the object must still be
        // there. This has to hold before uniqueId() is called through the pointer.
        ASSERT_NE(object, nullptr) << "nothing a script released may be destroyed at once";
        // Taken now because the pointer may dangle after the drain; from then on the messages use
        // the number.
        const uint32_t id = object->uniqueId();
        // Moves the value to another global, so that `o` is empty when the next case starts.
        run("watched = o o = nil");
        const long before = Object::liveCount();
        AutoreleasePool::current().drain();
        AutoreleasePool::current().drain();
        lua_getglobal(L, "watched");
        // Asks through the script's value instead of the old pointer, since reading a destroyed
        // object through that pointer would be undefined.
        bool alive = lua::toObject<Object>(L, -1) != nullptr;
        lua_pop(L, 1);
        EXPECT_EQ(alive, c.aliveAfterFrame) << "object " << id << ", live before " << before;
        ASSERT_EQ(log.lines().size(), static_cast<size_t>(c.refusals));
        for (const std::string& line : log.lines()) {
            EXPECT_NE(line.find("refused"), std::string::npos) << line;
        }
        // An object counted as alive must also still answer a method call without an error.
        if (alive) {
            EXPECT_EQ(errorOf("watched:referenceCount()"), "");
        }
        // Gives back the holders that some cases retained in `p` or `a`; the tests for nil let the
        // cases without them pass. The drain then clears the pool, so that nothing pending is left
        // for the next case.
        run("if p then p:release() p = nil end if a then a:release() a = nil end watched = nil");
        AutoreleasePool::current().drain();
    }
}

// tolua.cast gives a value of another type only for an object of that type; never a wrong one.
TEST_F(BaseBindingsTest, ACastToATypeTheObjectIsNotGivesNil) {
    // objectAt() counts from 0, but children() returns a Lua table, which counts from 1. Both
    // children are fetched the same way, so a cast to tern.Sprite has to tell them apart by the
    // object itself. The list and the parent are retained here and released at the end of the
    // test.
    run("text = tern.String:create('t')\n"
        "list = tern.Array:create() list:retain() list:add(text)\n"
        "parent = tern.Node:create() parent:retain()\n"
        "parent:addChild(tern.Sprite:create()) parent:addChild(tern.Node:create())\n"
        "spriteChild, nodeChild = parent:children()[1], parent:children()[2]\n"
        "point = tern.point(1, 2)");
    struct Case {
        const char* cast;
        bool gives;
    };
    const Case cases[] = {
        {"tolua.cast(list:objectAt(0), 'tern.String')", true},
        {"tolua.cast(text, 'tern.Object')", true},
        {"tolua.cast(spriteChild, 'tern.Sprite')", true},
        {"tolua.cast(text, 'tern.Node')", false},
        {"tolua.cast(list:objectAt(0), 'tern.Array')", false},
        {"tolua.cast(nodeChild, 'tern.Sprite')", false},
        {"tolua.cast(nodeChild, 'tern.TtfLabel')", false},
        {"tolua.cast(nodeChild, 'tern.Point')", false},
        {"tolua.cast(nodeChild, 'tern.Director')", false},
        {"tolua.cast(point, 'tern.Node')", false},
        {"tolua.cast(tern.Director:shared(), 'tern.Node')", false},
        {"tolua.cast(nodeChild, 'no.such.type')", false},
        {"tolua.cast(nil, 'tern.Node')", false},
    };
    for (const Case& c : cases) {
        // The global is assigned anew for each case, so a refused cast cannot leave the previous
        // result behind.
        run(std::string("result = ") + c.cast);
        lua_getglobal(L, "result");
        EXPECT_EQ(!lua_isnil(L, -1), c.gives) << c.cast;
        lua_pop(L, 1);
    }
    // A refused cast leaves the value as it was; a wrong object never reaches a function.
    EXPECT_EQ(errorOf("tolua.cast(text, 'tern.Node') assert(text:text() == 't')"), "");
    // The result of the cast is dropped on purpose: nodeChild must still work as a plain node
    // afterwards.
    EXPECT_EQ(errorOf("tolua.cast(nodeChild, 'tern.Sprite') nodeChild:setPosition(1, 2)"), "");
    // The dot call puts the string in the place of self, so the error names argument #1. The whole
    // message is compared here, with its final newline, and not just a part of it.
    EXPECT_EQ(errorOf("tern.Node.addChild(text, tern.Node:create())"),
              "bad arguments to 'tern.Node.addChild'.\n     argument #1 is 'tern.String'; "
              "'tern.Node' expected.\n");
    run("list:release() parent:release()");
}

// tolua.takeownership hands a value to the collector: an engine object's lifetime stays with its
// reference count, and nothing is freed behind it.
TEST_F(BaseBindingsTest, TakingOwnershipOfAnEngineObjectFreesNothing) {
    // One node is retained and the other is held by the pool alone. If the collector deleted the
    // second one, the later drain would release memory that is already freed.
    run("kept = tern.Node:create() kept:retain() tolua.takeownership(kept) "
        "local v = tern.Node:create() tolua.takeownership(v)");
    collectGarbage();
    // Clearing the last script reference lets the collector take the Lua value; the native node
    // still has the reference from retain().
    run("kept = nil");
    collectGarbage();
    AutoreleasePool::current().drain();
    run("again = tern.Node:create():referenceCount()");
    // A new node has the single reference that the pool will give back, so the count is 1.
    EXPECT_EQ(globalNumber("again"), 1);
}

// However a value came to name another class (a cast that is not checked, a wrong push), a
// function receives its object only as the class the object is.
TEST_F(BaseBindingsTest, AValueOfTheWrongClassNeverReachesAFunction) {
    Retained<String> text = String::create("t");
    // Remembered so that the last check can show that the refused calls took no reference.
    const unsigned references = text->referenceCount();
    // Pushes a String under the name of Node, past the checks a binding would make. The cast to
    // Object* fixes the address before it becomes a void pointer.
    tolua_pushusertype(L, static_cast<Object*>(text), scripttype::Node);
    lua_setglobal(L, "retyped");
    EXPECT_EQ(errorOf("retyped:addChild(tern.Node:create())"),
              "bad 'self' in 'tern.Node.addChild' (nil or a destroyed object)");
    // As an argument it reads as no object at all.
    run("parent = tern.Node:create() parent:addChild(retyped) children = parent:childrenCount()");
    EXPECT_EQ(globalNumber("children"), 0);
    EXPECT_EQ(text->referenceCount(), references);
}

}  // namespace
}  // namespace tern
