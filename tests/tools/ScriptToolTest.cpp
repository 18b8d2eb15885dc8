/*
 * Runs the scriptcrypt program through the shell on small scripts and trees, and checks its exit
 * status, its messages and the files it leaves. Each test starts in an emptied directory of its
 * own, writes its inputs there, runs the tool and reads the results back. Encrypted results are
 * also decrypted in this process with the crypto library, so the tool is not measured only against
 * itself. One test goes further and lets the engine load and run an encrypted tree.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <lua.hpp>
#include <string>
#include <vector>

#include "crypto/Aes.h"
#include "crypto/ScriptFile.h"
#include "engine/files/FileUtils.h"
#include "engine/lua/LuaEngine.h"
#include "scripting/LuaBindings.h"
#include "scripting/MyLua.h"

namespace fs = std::filesystem;

namespace {

// A status of -1 means that the pipe could not be opened or that the command did not exit
// normally.
struct ToolRun {
    int status;
    std::string output;  // standard output and error together
};

// Single quotes keep the shell from splitting or expanding the text, which must not hold a single
// quote itself.
std::string quoted(const std::string& text) {
    return "'" + text + "'";
}

ToolRun runTool(const std::vector<std::string>& args) {
    std::string command = quoted(SCRIPTCRYPT_PROGRAM);
    for (const std::string& arg : args) command += " " + quoted(arg);
    // popen with "r" hands over standard output alone, so standard error, where messages may go,
    // is joined to it.
    command += " 2>&1";
    ToolRun run{-1, {}};
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[512];
    // Reading to the end before pclose keeps a talkative child from blocking on a full pipe. The
    // buffer has no closing NUL, hence the explicit length.
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.output.append(buffer, n);
    int status = pclose(pipe);
    // pclose returns a wait status, not the exit code, so the code has to be extracted from it.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// A missing file reads as an empty string, just like an empty one, so absence has to be checked
// with fs::exists.
std::string readBytes(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The temporary stream is closed at the end of its statement, so the bytes are in the file before
// a tool run starts.
void writeBytes(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Passes no key, so the file must match the library's default one. A failure is recorded but does
// not stop the test.
std::string decrypted(const fs::path& path) {
    std::string file = readBytes(path);
    std::string plain;
    EXPECT_EQ(crypto::decryptScript(reinterpret_cast<const unsigned char*>(file.data()),
                                    file.size(), &plain),
              crypto::kAesOk)
        << path;
    return plain;
}

class ScriptTool : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::path(TEST_BINARY_DIR) / "scratch" /
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Leftovers of an earlier run would spoil the tests: mkfifo, for one, fails when its path
        // already exists.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    fs::path dir_;
};

TEST_F(ScriptTool, EncryptsOneFileThatDecryptsBackByteForByte) {
    // The text is 64 bytes long, exactly four 16-byte blocks, so padding finds no partial block to
    // fill. It also holds a three-byte UTF-8 character.
    std::string source =
        "-- shop\nlocal price = 30\nreturn { price = price, name = \"\xE5\x95\x86\" }\n";
    writeBytes(dir_ / "shop.lua", source);

    ToolRun encrypt =
        runTool({"encrypt", (dir_ / "shop.lua").string(), (dir_ / "shop.lcp").string()});
    ASSERT_EQ(encrypt.status, 0) << encrypt.output;
    EXPECT_EQ(readBytes(dir_ / "shop.lcp").size(),
              crypto::aesBufferSize(crypto::AesDirection::Encrypt, source.size()));
    EXPECT_EQ(decrypted(dir_ / "shop.lcp"), source);

    ToolRun decrypt =
        runTool({"decrypt", (dir_ / "shop.lcp").string(), (dir_ / "back.lua").string()});
    ASSERT_EQ(decrypt.status, 0) << decrypt.output;
    EXPECT_EQ(readBytes(dir_ / "back.lua"), source);
}

TEST_F(ScriptTool, IntoADirectoryAFileTakesItsMappedName) {
    writeBytes(dir_ / "in" / "main.lua", "x = 1\n");
    // With an existing directory as OUTPUT, the tool must derive the file name from the input:
    // main.lua becomes main.lcp.
    fs::create_directories(dir_ / "out");
    ToolRun run =
        runTool({"encrypt", (dir_ / "in" / "main.lua").string(), (dir_ / "out").string()});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(decrypted(dir_ / "out" / "main.lcp"), "x = 1\n");
}

TEST_F(ScriptTool, TreesMapNamesAsTheGameDoesAndComeBackWhole) {
    writeBytes(dir_ / "src" / "scripts" / "main.lua", "import('ui/shop')\n");
    writeBytes(dir_ / "src" / "luaLib" / "x.lua", "return 'x'\n");
    writeBytes(dir_ / "src" / "ui" / "shop.lua", "");
    writeBytes(dir_ / "src" / "notes.txt", "not a script");

    ToolRun encrypt = runTool({"encrypt", (dir_ / "src").string(), (dir_ / "lcp").string()});
    ASSERT_EQ(encrypt.status, 0) << encrypt.output;
    // The count covers the three scripts; notes.txt is neither counted nor copied.
    EXPECT_NE(encrypt.output.find("encrypted 3 of 3 files"), std::string::npos) << encrypt.output;
    EXPECT_EQ(decrypted(dir_ / "lcp" / "scripts" / "main.lcp"), "import('ui/shop')\n");
    // Directory names are mapped too: luaLib becomes lcpLib, and decrypting must turn it back.
    EXPECT_EQ(decrypted(dir_ / "lcp" / "lcpLib" / "x.lcp"), "return 'x'\n");
    EXPECT_EQ(decrypted(dir_ / "lcp" / "ui" / "shop.lcp"), "");
    EXPECT_FALSE(fs::exists(dir_ / "lcp" / "notes.txt"));
    EXPECT_FALSE(fs::exists(dir_ / "lcp" / "luaLib"));

    ToolRun decrypt = runTool({"decrypt", (dir_ / "lcp").string(), (dir_ / "back").string()});
    ASSERT_EQ(decrypt.status, 0) << decrypt.output;
    for (const char* name : {"scripts/main.lua", "luaLib/x.lua", "ui/shop.lua"}) {
        EXPECT_EQ(readBytes(dir_ / "back" / name), readBytes(dir_ / "src" / name)) << name;
    }
}

TEST_F(ScriptTool, BadInputFailsWithItsNameAndLeavesEverythingInPlace) {
    writeBytes(dir_ / "good.lua", "x = 1\n");
    // The length 12 is needed because a plain literal would end at the NUL, which sits at offset
    // 5, right after "x = 1".
    writeBytes(dir_ / "nul.lua", std::string("x = 1\0y = 2\n", 12));
    // One whole block and one byte more, so the length is not a multiple of 16.
    writeBytes(dir_ / "short.lcp", std::string(17, 'a'));
    writeBytes(dir_ / "empty.lcp", "");
    std::vector<unsigned char> wrongKey = crypto::encryptScript("x = 1\n", "wrongkey00");
    writeBytes(dir_ / "wrongkey.lcp", std::string(wrongKey.begin(), wrongKey.end()));
    writeBytes(dir_ / "existing.lcp", "keep me");
    // Outputs that are not regular files: a FIFO, a link to it, and one where a tree's file goes.
    ASSERT_EQ(mkfifo((dir_ / "pipe.lcp").c_str(), 0600), 0);
    // A relative link target is resolved from the link's own directory, so this leads to the FIFO
    // beside it.
    fs::create_symlink("pipe.lcp", dir_ / "link.lcp");
    writeBytes(dir_ / "tree/x.lua", "x = 1\n");
    fs::create_directories(dir_ / "out");
    // tree/x.lua maps to out/x.lcp. Opening a FIFO for writing normally waits for a reader, so a
    // tool that tried it would hang.
    ASSERT_EQ(mkfifo((dir_ / "out/x.lcp").c_str(), 0600), 0);

    // Command-line errors have no file to name, so there the first string holds another piece of
    // the message.
    struct Case {
        std::vector<std::string> args;
        const char* named;    // the file the message must name
        const char* because;  // and part of its reason
    } cases[] = {
        {{"encrypt", "missing.lua", "out.lcp"}, "missing.lua", "does not exist"},
        {{"encrypt", "nul.lua", "existing.lcp"}, "nul.lua", "NUL byte at offset 5"},
        {{"decrypt", "short.lcp", "short.lua"}, "short.lcp", "16-byte blocks"},
        {{"decrypt", "empty.lcp", "empty.lua"}, "empty.lcp", "16-byte blocks"},
        {{"encrypt", "good.lua", "good.lua"}, "good.lua", "never overwritten"},
        {{"encrypt", "good.lua", "./good.lua"}, "good.lua", "never overwritten"},
        {{"encrypt", ".", "good.lua"}, "good.lua", "needs an output directory"},
        {{"frobnicate", "good.lua", "x"}, "unknown mode 'frobnicate'", "usage: scriptcrypt"},
        {{"encrypt", "good.lua"}, "encrypt needs INPUT and OUTPUT", "(1 given)"},
        {{"decrypt", "a", "b", "c"}, "decrypt needs INPUT and OUTPUT", "(3 given)"},
        {{}, "needs a mode, INPUT and OUTPUT", "usage: scriptcrypt"},
        {{"encrypt", "good.lua", "pipe.lcp"}, "pipe.lcp", "is not a regular file"},
        {{"encrypt", "good.lua", "link.lcp"}, "link.lcp", "is not a regular file"},
        {{"encrypt", "tree", "out"}, "out/x.lcp", "is not a regular file"},
    };
    fs::path previous = fs::current_path();
    // The tool inherits this directory, which lets the cases use bare names. It belongs to the
    // whole process and must be restored, so the checks up to that point are EXPECTs: a failing
    // ASSERT would return early.
    fs::current_path(dir_);
    for (const Case& c : cases) {
        ToolRun run = runTool(c.args);
        EXPECT_NE(run.status, 0) << c.named;
        EXPECT_NE(run.output.find(c.named), std::string::npos) << run.output;
        EXPECT_NE(run.output.find(c.because), std::string::npos) << run.output;
    }
    // A wrong key is caught by the padding, or at worst decrypts to something else.
    ToolRun wrong = runTool({"decrypt", "wrongkey.lcp", "wrongkey.lua"});
    if (wrong.status == 0) {
        EXPECT_NE(readBytes("wrongkey.lua"), "x = 1\n");
    } else {
        EXPECT_NE(wrong.output.find("wrongkey.lcp"), std::string::npos) << wrong.output;
    }
    fs::current_path(previous);

    // Three cases gave this file as OUTPUT, twice as its own input and once for a whole directory.
    EXPECT_EQ(readBytes(dir_ / "good.lua"), "x = 1\n");
    EXPECT_EQ(readBytes(dir_ / "existing.lcp"), "keep me");
    EXPECT_FALSE(fs::exists(dir_ / "out.lcp"));
    EXPECT_FALSE(fs::exists(dir_ / "short.lua"));
    EXPECT_FALSE(fs::exists(dir_ / "empty.lua"));
    // Renaming a finished file over a FIFO or a link would replace it, so the kind of each is
    // checked, not just its presence.
    EXPECT_TRUE(fs::is_fifo(dir_ / "pipe.lcp"));
    EXPECT_TRUE(fs::is_symlink(dir_ / "link.lcp"));
    EXPECT_TRUE(fs::is_fifo(dir_ / "out/x.lcp"));
    // The search covers the whole path, so the test's name and the build directory must not
    // contain this word either.
    for (const auto& entry : fs::recursive_directory_iterator(dir_)) {
        EXPECT_EQ(entry.path().string().find("partial"), std::string::npos) << entry.path();
    }
}

TEST_F(ScriptTool, ItsTreeRunsInTheShell) {
    // The scripts keep their plain names, although the encrypted tree holds scripts/main.lcp and
    // lcpLib/util.lcp: the loader has to map both names and decrypt.
    writeBytes(dir_ / "src" / "scripts" / "main.lua",
               "MyLua:import('luaLib/util')\nresult = util.twice(21)\n");
    writeBytes(dir_ / "src" / "luaLib" / "util.lua",
               "util = {}\nfunction util.twice(x) return 2 * x end\n");
    ToolRun run = runTool({"encrypt", (dir_ / "src").string(), (dir_ / "game").string()});
    ASSERT_EQ(run.status, 0) << run.output;

    tern::FileUtils::shared()->setResourceRoot((dir_ / "game").string());
    lua_State* L = tern::LuaEngine::defaultEngine()->state();
    // Must come before loadLua, because main.lua calls MyLua:import in its first line.
    luaopen_MyLua_luabinding(L);
    MyLua::loadLua("scripts/main.lua");
    lua_getglobal(L, "result");
    // lua_tonumber gives 0 for nil, so a script that failed to load cannot pass as 42.
    EXPECT_EQ(lua_tonumber(L, -1), 42);
    lua_pop(L, 1);
}

TEST_F(ScriptTool, ATreeReportsEachDamagedFileAndWritesTheRest) {
    std::vector<unsigned char> good = crypto::encryptScript("return 1\n");
    writeBytes(dir_ / "lcp" / "a.lcp", std::string(good.begin(), good.end()));
    // One byte short of a block, so b.lcp must fail without keeping a.lcp from being written.
    writeBytes(dir_ / "lcp" / "b.lcp", std::string(15, 'b'));
    ToolRun run = runTool({"decrypt", (dir_ / "lcp").string(), (dir_ / "lua").string()});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("b.lcp"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("decrypted 1 of 2 files"), std::string::npos) << run.output;
    EXPECT_EQ(readBytes(dir_ / "lua" / "a.lua"), "return 1\n");
    EXPECT_FALSE(fs::exists(dir_ / "lua" / "b.lua"));
}

}  // namespace
