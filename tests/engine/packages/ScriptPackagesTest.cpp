/*
 * Runs short Lua chunks against the script packages and the tern bindings, then checks the outcome
 * from C++. Each chunk leaves its results in globals, because its locals are gone when it ends,
 * and the fixture's globalTrue, globalString and globalNumber read them back. Failing package
 * calls are expected to return nil and a message rather than raise an error, so the chunks test
 * both values.
 */
#include <gtest/gtest.h>

#include <ctime>

#include "engine/base/Log.h"
#include "engine/packages/ScriptPackages.h"
#include "support/CapturedLog.h"
#include "support/LuaTestSupport.h"
#include "support/ScratchDirectory.h"

namespace tern {
namespace {

using testing_support::LuaTest;

using testing_support::CapturedLog;
using testing_support::ScratchDirectory;

class ScriptPackagesTest : public LuaTest {
  protected:
    void SetUp() override {
        // L has to be open by now, since both calls register into it.
        lua::openScriptExtensions(L);
        lua::openExtraBindings(L);
        // The openers must leave the Lua stack balanced; a leftover value would shift the indexes
        // of later code.
        ASSERT_EQ(lua_gettop(L), 0);
    }
};

TEST_F(ScriptPackagesTest, EachPackageLoadsByItsName) {
    struct Case {
        const char* name;
        const char* function;
    };
    const Case cases[] = {{"json", "encode"},
                          {"zlib", "uncompress"},
                          {"socket", "gettime"},
                          {"mime", "b64"},
                          {"fs", "list"}};
    for (const Case& c : cases) {
        // Clearing package.loaded makes require run the package's loader again instead of handing
        // back the cached table, so the loader itself is tested.
        run(std::string("package.loaded['") + c.name + "'] = nil\n" + "loadedPackage = require('" +
            c.name + "')\n" + "hasFunction = type(loadedPackage." + c.function + ") == 'function'");
        EXPECT_TRUE(globalTrue("hasFunction")) << c.name;
    }
    // These live in the global tern table and are reached without require.
    run("hasExtras = type(tern.crypto.md5) == 'function' and type(tern.native.openURL) == "
        "'function' and type(tern.network.status) == 'function'");
    EXPECT_TRUE(globalTrue("hasExtras"));
}

TEST_F(ScriptPackagesTest, JsonEncodesAndDecodesScriptValues) {
    // The pattern "x == nil and err" stores the message only if the call returned nil, and false
    // otherwise. json.null stands in for null because a Lua table cannot hold nil: "none = nil"
    // would simply drop the key, and a null inside an array would leave a hole. The value 0/0 is
    // NaN, which JSON has no way to write.
    run("local json = require('json')\n"
        "local text = json.encode({ name = 'card', level = 3, ratio = 0.5, tags = { 'a', 'b' },"
        "                           flags = { on = true, off = false }, none = json.null })\n"
        "local back = json.decode(text)\n"
        "roundTrip = back.name == 'card' and back.level == 3 and back.ratio == 0.5"
        "  and back.tags[2] == 'b' and #back.tags == 2 and back.flags.off == false"
        "  and back.none == json.null\n"
        "integers = json.encode({ 1, 2.5, -7, 1e300 })\n"
        "sparse = json.encode({ [1] = 'x', [3] = 'y' })\n"
        "empty = json.encode({})\n"
        "local decoded, decodeError = json.decode('{\"a\": [1, 2,')\n"
        "badText = decoded == nil and decodeError\n"
        "local encoded, encodeError = json.encode({ f = print })\n"
        "badValue = encoded == nil and encodeError\n"
        "local loop = {} loop.self = loop\n"
        "local looped, loopError = json.encode(loop)\n"
        "badLoop = looped == nil and loopError\n"
        "local nan, nanError = json.encode(0/0)\n"
        "badNumber = nan == nil and nanError\n"
        "nullInArray = json.decode('[1, null, 3]')[2] == json.null");
    EXPECT_TRUE(globalTrue("roundTrip"));
    EXPECT_EQ(globalString("integers"), "[1,2.5,-7,1e+300]");
    EXPECT_EQ(globalString("sparse"), R"({"1":"x","3":"y"})") << "a table with holes is an object";
    // An empty Lua table could be a list or a map; the encoder settles on an object, so scripts
    // cannot get "[]" from a plain {}.
    EXPECT_EQ(globalString("empty"), "{}");
    EXPECT_NE(globalString("badText").find("parse error"), std::string::npos)
        << globalString("badText");
    EXPECT_NE(globalString("badValue").find("cannot encode a function value"), std::string::npos);
    // A table that contains itself would recurse for ever, so a depth limit ends it with an error.
    EXPECT_NE(globalString("badLoop").find("nested too deeply"), std::string::npos);
    EXPECT_NE(globalString("badNumber").find("not a finite number"), std::string::npos);
    EXPECT_TRUE(globalTrue("nullInArray"));
}

// The parser's message quotes what it last read: a long broken string is cut in the message.
TEST_F(ScriptPackagesTest, JsonDecodeErrorsQuoteTheTextCutShort) {
    // The Lua escape \1 puts a raw control byte into the JSON string, which JSON forbids. The
    // parser meets it only after a million characters, so its message would quote them all if it
    // were not cut.
    run("local decoded, decodeError = require('json').decode('[\"' .. string.rep('q', 1000000) .."
        " '\\1\"]')\n"
        "badText = decoded == nil and decodeError");
    std::string message = globalString("badText");
    EXPECT_NE(message.find("parse error"), std::string::npos) << message.substr(0, 300);
    // The limit covers the whole message, "parse error" included; the 3 extra bytes are the UTF-8
    // ellipsis checked next.
    EXPECT_EQ(message.size(), kLogQuoteLength + 3);
    EXPECT_EQ(message.substr(message.size() - 3), "\xE2\x80\xA6");
}

TEST_F(ScriptPackagesTest, ZlibRestoresWhatItCompressedAndRefusesDamage) {
    // The data is 200 * 10 + 3 = 2003 bytes and its tail contains a zero byte, so the binding must
    // carry lengths and not stop at a terminator. A zlib stream ends in a 4-byte checksum; cutting
    // 5 bytes removes that and the last byte of compressed data.
    run("local zlib = require('zlib')\n"
        "local data = string.rep('card game ', 200) .. '\\0\\1\\2'\n"
        "local packed = zlib.compress(data, 9)\n"
        "smaller = #packed < #data\n"
        "restored = zlib.uncompress(packed) == data\n"
        "local cut, cutError = zlib.uncompress(packed:sub(1, #packed - 5))\n"
        "truncated = cut == nil and cutError\n"
        "local junk, junkError = zlib.uncompress('not compressed at all')\n"
        "damaged = junk == nil and junkError\n"
        "crc = zlib.crc32('123456789')");
    EXPECT_TRUE(globalTrue("smaller"));
    EXPECT_TRUE(globalTrue("restored"));
    EXPECT_NE(globalString("truncated").find("zlib: "), std::string::npos);
    EXPECT_NE(globalString("damaged").find("zlib: "), std::string::npos);
    // This is the standard CRC-32 check value for "123456789". It is above 2^31, so a result
    // passed through a signed 32-bit integer would come out negative and fail.
    EXPECT_EQ(globalNumber("crc"), 0xCBF43926u);
}

TEST_F(ScriptPackagesTest, MimeBase64MatchesKnownTextAndRoundTripsBytes) {
    // The lengths run through the padding cases: one byte left over after groups of three gives
    // "==", two give "=", and none gives no padding.
    const std::pair<const char*, const char*> vectors[] = {
        {"", ""},        {"f", "Zg=="},        {"fo", "Zm8="},
        {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="},
    };
    for (const auto& [plain, encoded] : vectors) {
        run(std::string("local mime = require('mime')\n") + "encoded = mime.b64('" + plain +
            "')\n" + "decoded = mime.unb64(encoded)");
        EXPECT_EQ(globalString("encoded"), encoded);
        EXPECT_EQ(globalString("decoded"), plain);
    }
    // Zero and high bytes must survive both directions. In the refused text the first four
    // characters are valid and decode to "foo", yet the stray "!" must reject the whole input
    // instead of returning that part.
    run("local mime = require('mime')\n"
        "local bytes = '\\0\\255\\128abc'\n"
        "binary = mime.unb64(mime.b64(bytes)) == bytes\n"
        "local bad, badError = mime.unb64('Zm9v!')\n"
        "refused = bad == nil and badError");
    EXPECT_TRUE(globalTrue("binary"));
    EXPECT_EQ(globalString("refused"), "not base64 text");
}

TEST_F(ScriptPackagesTest, FileSystemAnswersAboutPathsAndMakesDirectories) {
    ScratchDirectory scratch;
    scratch.write("b.txt", "b");
    scratch.write("a.txt", "a");
    // Handing the path over as a value avoids having to escape it inside Lua source. The chunk
    // appends names directly to root, so the path must end with a separator.
    lua_pushstring(L, scratch.path().c_str());
    lua_setglobal(L, "root");
    // The first makeDirectory must also create the parent "saves". The last one fails because
    // a.txt is a file and cannot hold a directory.
    run("local fs = require('fs')\n"
        "made = fs.makeDirectory(root .. 'saves/slot1')\n"
        "madeAgain = fs.makeDirectory(root .. 'saves/slot1')\n"
        "isDir = fs.isDirectory(root .. 'saves/slot1') and not fs.isDirectory(root .. 'a.txt')\n"
        "exists = fs.exists(root .. 'a.txt') and not fs.exists(root .. 'absent')\n"
        "names = table.concat(fs.list(root), ',')\n"
        "local none, listError = fs.list(root .. 'absent')\n"
        "missing = none == nil and type(listError) == 'string'\n"
        "local blocked, makeError = fs.makeDirectory(root .. 'a.txt/inner')\n"
        "refused = blocked == nil and type(makeError) == 'string'");
    EXPECT_TRUE(globalTrue("made"));
    EXPECT_TRUE(globalTrue("madeAgain")) << "an existing directory is a success";
    EXPECT_TRUE(globalTrue("isDir"));
    EXPECT_TRUE(globalTrue("exists"));
    // The files were written b first, so the list has to be sorted. It holds bare names of one
    // level only: "saves" appears, but not the slot1 inside it.
    EXPECT_EQ(globalString("names"), "a.txt,b.txt,saves");
    EXPECT_TRUE(globalTrue("missing"));
    EXPECT_TRUE(globalTrue("refused"));
}

TEST_F(ScriptPackagesTest, ExtraBindingsGiveNilForAesAndRealDigests) {
    // The capture must exist before the chunk runs, or the lines logged by showAlert and openURL
    // would be missed.
    CapturedLog log;
    run("aesOut = tern.crypto.encryptAES256('data', 'key') == nil"
        "  and tern.crypto.decryptAES256('data', 'key') == nil\n"
        "emptyDigest = tern.crypto.md5('')\n"
        "rawLength = #tern.crypto.md5('abc', true)\n"
        "tern.native.showAlert('Title', 'Body')\n"
        "tern.native.openURL('https://example.org/page')\n"
        "status = tern.network.status()\n"
        "clock = require('socket').gettime()");
    EXPECT_TRUE(globalTrue("aesOut"));
    EXPECT_EQ(globalString("emptyDigest"), "d41d8cd98f00b204e9800998ecf8427e");
    // With true as second argument md5 gives the 16 raw bytes instead of 32 hex digits.
    EXPECT_EQ(globalNumber("rawLength"), 16);
    // Exactly two lines means the AES, digest, status and clock calls add none. The assertion also
    // guards the indexing below.
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(log.lines()[0], "[native] alert 'Title': Body [OK]");
    EXPECT_EQ(log.lines()[1], "[native] open URL https://example.org/page");
    std::string status = globalString("status");
    // The answer depends on the machine running the test, so either state is accepted.
    EXPECT_TRUE(status == "connected" || status == "none") << status;
    // std::time drops the fraction and is read a little after the script's clock, hence the
    // tolerance of 2 seconds.
    EXPECT_NEAR(globalNumber("clock"), static_cast<double>(std::time(nullptr)), 2.0);
}

}  // namespace
}  // namespace tern
