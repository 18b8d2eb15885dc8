// The scripts' small services: key files, text functions, geometry, progress timers, name lists.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/base/Array.h"
#include "engine/base/String.h"
#include "engine/files/FileUtils.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"
#include "scripting/MyLua.h"
#include "support/CapturedLog.h"
#include "support/EmbeddedJvm.h"
#include "support/ScratchDirectory.h"
#include "tests/src/scripting/ScriptBridgeTest.h"

namespace {

using testing_support::CapturedLog;
using testing_support::ScratchDirectory;
using testing_support::ScriptBridgeTest;

// Key files in the directory that the activity's "getPhonePath" answers.
class KeyFiles : public ScriptBridgeTest {
  protected:
    // Both scratch directories exist before this body runs, and the base constructor has already
    // opened the bindings. The virtual machine is started before the answer is set on its activity
    // side.
    KeyFiles() {
        testing_support::startJvm();
        testing_support::activity::setAnswer("getPhonePath", phone.path());
        tern::FileUtils::shared()->setResourceRoot(resources.path());
    }
    // The result of `readFile` is dereferenced without a check, so ask just for a file that the
    // test has written.
    std::string fileText(const std::string& relative) {
        return *tern::FileUtils::shared()->readFile(phone.path(relative));
    }

    // Must stay declared before `resources`, whose initializer calls `phone.path`. Members are
    // initialized in declaration order and destroyed in reverse.
    ScratchDirectory phone;
    ScratchDirectory resources{phone.path("packaged")};
};

TEST_F(KeyFiles, AValueWrittenByAScriptIsStoredAsItsBytesAndReadBack) {
    // An empty value is a value: writing '' leaves an empty file, and reading it gives "" rather
    // than the nil of a key without a file.
    run("MyLua:writeStringtoFile_string('enableMusic', 'true')\n"
        "music = MyLua:readerStringFromFile('enableMusic')\n"
        "MyLua:writeStringtoFile_string('name', '')\n"
        "empty = MyLua:readerStringFromFile('name')");
    EXPECT_EQ(fileText("userdatas/enableMusic"), "true");
    EXPECT_EQ(globalString("music"), "true");
    EXPECT_EQ(fileText("userdatas/name"), "");
    EXPECT_EQ(globalString("empty"), "");
}

TEST_F(KeyFiles, AKeyNeverWrittenIsNilWithOneLogLine) {
    CapturedLog log;
    run("missing = MyLua:readerStringFromFile('neverWritten') == nil");
    EXPECT_TRUE(globalTrue("missing"));
    EXPECT_EQ(log.lines(), std::vector<std::string>{
                               "---------------readerStringFromFile not existed neverWritten"});
}

TEST_F(KeyFiles, APackagedFileOfTheKeysNameIsNeverReadAsTheKeyFile) {
    // One copy lies at the resource root and one under the same relative path as a real key file,
    // so a lookup that fell back to the packaged resources by either name would find "false".
    resources.write("enableMusic", "false");
    resources.write("userdatas/enableMusic", "false");
    EXPECT_EQ(MyLua::readerStringFromFile("enableMusic"), nullptr);
}

TEST_F(KeyFiles, KeysThatAreNoPlainFileNameAreRefusedAndNothingIsWritten) {
    // With `userdatas/sub` and `outside` in place, "sub/inner" and "../outside" name locations
    // that a plain file write could reach. The refusal therefore has to come from the key check,
    // not from a missing directory.
    std::filesystem::create_directories(phone.path("userdatas/sub"));
    phone.write("outside", "old");
    // Each key passes through two levels of escaping, C++ and then the Lua literal. "a\\\\b" ends
    // up as a, backslash, b, and "a\\0b" as a, a zero byte, b. The empty key, "." and ".." would
    // name directories rather than files.
    struct Case {
        std::string key;
    } cases[] = {{""}, {"sub/inner"}, {"../outside"}, {"a\\\\b"}, {"."}, {".."}, {"a\\0b"}};
    for (const Case& c : cases) {
        // A new capture for each key, so that the count of two below starts from zero every time.
        CapturedLog log;
        run("MyLua:writeStringtoFile_string('" + c.key +
            "', 'new')\n"
            "read = MyLua:readerStringFromFile('" +
            c.key + "')");
        lua_getglobal(L, "read");
        EXPECT_TRUE(lua_isnil(L, -1)) << c.key;
        lua_pop(L, 1);
        // ASSERT rather than EXPECT, because the next line indexes the first entry.
        ASSERT_EQ(log.lines().size(), 2u) << c.key;  // one for the write, one for the read
        EXPECT_NE(log.lines()[0].find("refused"), std::string::npos) << log.lines()[0];
    }
    EXPECT_EQ(fileText("outside"), "old");
    EXPECT_TRUE(std::filesystem::is_empty(phone.path("userdatas/sub")));
    // Nothing but the prepared directory may remain. This also catches a file named "a", which a
    // key cut off at its zero byte would have left behind.
    for (const auto& entry : std::filesystem::directory_iterator(phone.path("userdatas"))) {
        EXPECT_EQ(entry.path().filename(), "sub");
    }
}

TEST_F(KeyFiles, WithoutAWritableDirectoryNothingIsReadOrWritten) {
    // Replaces the answer set by the fixture, and it takes effect although the fixture had set a
    // usable directory first.
    testing_support::activity::setAnswer("getPhonePath", "");
    CapturedLog log;
    MyLua::writeStringtoFile_string("enableMusic", "false");
    EXPECT_EQ(MyLua::readerStringFromFile("enableMusic"), nullptr);
    // Joining an empty directory with the key's path could yield a relative path, which would land
    // in the working directory of the test process.
    EXPECT_FALSE(std::filesystem::exists("userdatas/enableMusic"));
    EXPECT_EQ(log.lines().size(), 3u);
}

TEST_F(KeyFiles, AWriteInterruptedBeforeItsRenameLeavesTheOldValue) {
    // The virtual machine runs threads of its own, and a plain fork carries over just the calling
    // one. The "threadsafe" style starts the test program anew for the child, which runs this test
    // up to the EXPECT_EXIT statement.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    MyLua::writeStringtoFile_string("enableMusic", "true");
    // The hook ends the child between writing the new content and renaming it into place. Status 3
    // proves that the hook was reached, and `_exit` skips destructors and exit handlers, as a
    // sudden death would.
    EXPECT_EXIT(
        {
            tern::FileUtils::setBeforeRenameForTesting([] { _exit(3); });
            MyLua::writeStringtoFile_string("enableMusic", "false");
        },
        ::testing::ExitedWithCode(3), "");
    EXPECT_STREQ(MyLua::readerStringFromFile("enableMusic"), "true");
}

// --- text functions ---

class TextFunctions : public ScriptBridgeTest {};

TEST_F(TextFunctions, CountCutAndSplitAsTheScriptsExpect) {
    // Lengths count characters, not bytes: six bytes give 3. Counting stops at a zero byte, so
    // 'ab\0cd' gives 2. A file name loses its directories and its last extension ("c.d.png"
    // becomes "c.d"), while the extension of a name without a dot is the whole name.
    run("len3 = MyLua:luaLen('\\195\\169\\195\\169\\195\\169')\n"  // three two-byte characters
        "lenAbc = MyLua:luaLen('abc')\n"
        "lenNul = MyLua:luaLen('ab\\0cd')\n"
        "name1 = MyLua:fileName('a/b/c.d.png')\n"
        "name2 = MyLua:fileName('a/b')\n"
        "ext1 = MyLua:fileExt('c.d.png')\n"
        "ext2 = MyLua:fileExt('README')\n"
        "version = MyLua:appVersion()\n"
        "platform = MyLua:platform()");
    EXPECT_EQ(globalNumber("len3"), 3);
    EXPECT_EQ(globalNumber("lenAbc"), 3);
    EXPECT_EQ(globalNumber("lenNul"), 2);
    EXPECT_EQ(globalString("name1"), "c.d");
    EXPECT_EQ(globalString("name2"), "b");
    EXPECT_EQ(globalString("ext1"), "png");
    EXPECT_EQ(globalString("ext2"), "README");
    EXPECT_EQ(globalString("version"), "1.14");
    EXPECT_EQ(globalString("platform"), "android");
}

TEST_F(TextFunctions, SubstringsStayInsideTheText) {
    // Positions count from 0 and `to` is excluded: 1, 3 takes "el". An end past the text is cut to
    // its length, an end before the start means the rest of the text (3, 1 gives "lo"), and equal
    // positions, a negative start or a start at or past the end give "".
    struct Case {
        int from, to;
        const char* expected;
    } cases[] = {{1, 3, "el"}, {0, 5, "hello"}, {2, 99, "llo"}, {3, 1, "lo"}, {5, 9, ""},
                 {6, 9, ""},   {99, 100, ""},   {-1, 3, ""},    {-5, -1, ""}, {4, 4, ""}};
    for (const Case& c : cases) {
        EXPECT_EQ(MyLua::luaSub_from_to("hello", c.from, c.to), c.expected)
            << c.from << ", " << c.to;
    }
    // Script numbers lose their fraction on the way in: 1.9 and 3.2 act as 1 and 3.
    run("sub = MyLua:luaSub_from_to('hello', 1.9, 3.2)");
    EXPECT_EQ(globalString("sub"), "el");
}

TEST_F(TextFunctions, RandomStaysBelowOne) {
    // `low` and `high` start at the opposite ends, so the first draw replaces or equals both. With
    // 20000 draws, an even spread is practically certain to pass 0.9.
    run("low, high = 1, 0\n"
        "for i = 1, 20000 do\n"
        "  local r = MyLua:random()\n"
        "  low, high = math.min(low, r), math.max(high, r)\n"
        "end");
    EXPECT_GE(globalNumber("low"), 0);
    EXPECT_LT(globalNumber("high"), 1);
    EXPECT_GT(globalNumber("high"), 0.9);  // not stuck
}

TEST_F(TextFunctions, GeometryComesBackAsScriptOwnedValues) {
    // Each field gets its own decimal digit, so a swapped field changes the number: 1 + 20 + 300 +
    // 4000 = 4321, and 50 + 600 = 650. For the curve, 1 + 30 + 600 = 631 shows that the first
    // point is the end position and the other two are the control points.
    run("local r = MyLua:rectx_y_w_h(1, 2, 3, 4)\n"
        "rect = r.origin.x + 10 * r.origin.y + 100 * r.size.width + 1000 * r.size.height\n"
        "local z = MyLua:cgRectZeroWithSize(tern.size(5, 6))\n"
        "zero = z.origin.x + z.origin.y + 10 * z.size.width + 100 * z.size.height\n"
        "local b = MyLua:bezier_p1_p2(tern.point(1, 2), tern.point(3, 4), tern.point(5, 6))\n"
        "bezier = b.endPosition.x + 10 * b.controlPoint1.x + 100 * b.controlPoint2.y");
    EXPECT_EQ(globalNumber("rect"), 4321);
    EXPECT_EQ(globalNumber("zero"), 650);
    EXPECT_EQ(globalNumber("bezier"), 631);
}

// --- progress timers and name lists ---

TEST_F(TextFunctions, AProgressTimerTakesTheSpritesPlace) {
    tern::Retained<tern::Node> parent = tern::Node::create();
    tern::Sprite* sprite = tern::Sprite::create();
    sprite->setPosition(tern::Point(30, 40));
    sprite->setScaleX(2);
    sprite->setScaleY(3);
    // Order 5 and tag 7 are unusual on purpose, so that the timer can have them just by taking
    // them over from the sprite.
    parent->addChild(sprite, 5, 7);
    tern::lua::pushIdentity(L, sprite, tern::scripttype::Sprite);
    lua_setglobal(L, "sprite");
    run("timer = MyLua:createProgressTimerWithSprite(sprite)");
    // Looking up by the sprite's tag finds its replacement. If the sprite were still there, the
    // cast would give null.
    auto* timer = dynamic_cast<tern::ProgressTimer*>(parent->childByTag(7));
    ASSERT_TRUE(timer);
    EXPECT_EQ(timer->zOrder(), 5);
    EXPECT_EQ(timer->position(), tern::Point(30, 40));
    EXPECT_EQ(timer->scaleX(), 2);
    EXPECT_EQ(timer->scaleY(), 3);
    EXPECT_EQ(timer->sprite(), sprite);
    // The sprite has left the parent and now belongs to the timer, which is why the parent still
    // counts one child.
    EXPECT_EQ(sprite->parent(), nullptr);
    EXPECT_EQ(timer->type(), tern::ProgressTimerType::Bar);
    // Midpoint x 0 with a change rate of (1, 0) makes the bar grow from one side along x, with its
    // height unchanged.
    EXPECT_EQ(timer->midpoint(), tern::Point(0, 0.5f));
    EXPECT_EQ(timer->barChangeRate(), tern::Point(1, 0));
    EXPECT_EQ(parent->childrenCount(), 1u);

    // This sprite has no parent to be replaced in, and a timer is still returned.
    tern::ProgressTimer* radial = MyLua::createRadialProgressTimeWithSprite(tern::Sprite::create());
    ASSERT_TRUE(radial);
    EXPECT_EQ(radial->type(), tern::ProgressTimerType::Radial);
    EXPECT_TRUE(radial->isReverseDirection());
}

TEST_F(TextFunctions, ATimerForANodeThatIsNoSpriteIsNilWithOneLogLine) {
    for (const char* function :
         {"createProgressTimerWithSprite", "createRadialProgressTimeWithSprite"}) {
        CapturedLog log;
        // A plain node gets past the binding's argument check without a script error. The function
        // itself finds that it is no sprite and answers nil.
        run(std::string("timer = MyLua:") + function + "(tern.Node:create())");
        lua_getglobal(L, "timer");
        EXPECT_TRUE(lua_isnil(L, -1)) << function;
        lua_pop(L, 1);
        EXPECT_EQ(log.lines().size(), 1u) << function;
    }
}

TEST_F(TextFunctions, TheNameListIsReadAtEveryCallAndItsArraysStayValid) {
    ScratchDirectory resources;
    // Each call overwrites the whole file with one key, "first", whose array holds the given
    // string elements.
    auto writeList = [&](const std::string& names) {
        resources.write("plist/name.plist",
                        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                        "<plist version=\"1.0\"><dict><key>first</key><array>" +
                            names + "</array></dict></plist>");
    };
    writeList("<string>Ann</string><string>Bo</string>");
    tern::FileUtils::shared()->setResourceRoot(resources.path());
    tern::Array* first = MyLua::getNameListWithKey("first");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->count(), 2u);
    EXPECT_EQ(MyLua::getNameListWithKey("missing"), nullptr);

    // A list replaced (by an update) is what the next call sees; what was handed out stays valid.
    writeList("<string>Cy</string>");
    // The same key now gives one name, while the earlier array keeps its two. Each call builds an
    // array of its own instead of refilling a shared one.
    tern::Array* second = MyLua::getNameListWithKey("first");
    ASSERT_TRUE(second);
    EXPECT_EQ(second->count(), 1u);
    EXPECT_EQ(first->count(), 2u);
    EXPECT_EQ(dynamic_cast<tern::String*>(first->objectAt(1))->text(), "Bo");
    // With the file gone the answer is null, not the last list read, and the array already handed
    // out is untouched.
    std::filesystem::remove(resources.path("plist/name.plist"));
    EXPECT_EQ(MyLua::getNameListWithKey("first"), nullptr);
    EXPECT_EQ(second->count(), 1u);
    run("local names = MyLua:getNameListWithKey('first')\n"
        "gone = names == nil");
    EXPECT_TRUE(globalTrue("gone"));
}

}  // namespace
