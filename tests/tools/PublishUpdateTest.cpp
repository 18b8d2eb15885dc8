// publishupdate, run as the program it is, with command lines that are wrong in every way seen:
// each ends with one line naming the fault and a non-zero status, and writes nothing, least of
// all outside --out.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "support/ChildProcess.h"
#include "support/ScratchDirectory.h"

namespace fs = std::filesystem;

namespace {

using namespace std::chrono_literals;
using testing_support::ChildProcess;

TEST(PublishUpdateCommandLine, FailsCleanlyAndWritesNothingOutsideItsTarget) {
    testing_support::ScratchDirectory scratch;
    scratch.write("res/Res/a.txt", "a");
    // Stands where the a-file/out case needs a parent directory, so creating the directory must
    // fail there, which ends with status 1 instead of the default 2.
    scratch.write("a-file", "not a directory");
    // An earlier tree without its -hd list.
    scratch.write(
        "half/filelist.plist",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict/></plist>\n");
    const std::string resources = scratch.path("res");
    const std::string out = scratch.path("work/out");
    struct Case {
        std::vector<std::string> args;  // after --resources, --out, --base-url, --root-path
        std::string message;
        int status = 2;
    };
    // The arguments of a case come after a full set of sound options, and the test counts on the
    // later of two equal options winning: --root-path a/b/c followed by --root-path a/b must be
    // refused for its two segments. The last case gives --base-url with no value after it.
    const std::vector<Case> cases = {
        {{"--base-url", "ftp://127.0.0.1/"}, "--base-url must be an http or https URL ending"},
        {{"--base-url", "http://127.0.0.1/x"}, "--base-url must be an http or https URL ending"},
        {{"--base-url", "http:///"}, "--base-url names no host"},
        {{"--base-url", "http://127.0.0.1/a b/"}, "--base-url holds a character a URL cannot"},
        {{"--base-url", "http://127.0.0.1/?x=/"}, "--base-url holds a character a URL cannot"},
        {{"--root-path", "../../escape"}, "--root-path must be three segments"},
        {{"--root-path", "/tmp/a/b"}, "--root-path must be three segments"},
        {{"--root-path", "a/../b"}, "--root-path must be three segments"},
        {{"--root-path", "a/b"}, "--root-path must have three segments"},
        {{"--root-path", "a/b/c/d"}, "--root-path must have three segments"},
        {{"--root-path", "a/b/c/"}, "--root-path must be three segments"},
        {{"--previous", scratch.path("missing")}, "holds no earlier publication: filelist.plist"},
        {{"--previous", scratch.path("half")}, "holds no earlier publication: filelist-hd.plist"},
        {{"--resources", scratch.path("missing")}, "--resources " + scratch.path("missing")},
        {{"--out", scratch.path("a-file/out")}, "cannot make the directory", 1},
        {{"--base-url"}, "usage: publishupdate"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> argv = {
            PUBLISHUPDATE_PROGRAM, "--resources",       resources,     "--out", out,
            "--base-url",          "http://127.0.0.1/", "--root-path", "a/b/c"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        ChildProcess tool(argv);
        EXPECT_EQ(tool.wait(30s), c.status) << c.message << "\n" << tool.errors();
        const std::string& said = tool.errors();
        // Only the first line is searched, so the reason must come before anything else printed.
        // Without a newline, find returns npos and substr yields the whole text.
        EXPECT_EQ(said.substr(0, said.find('\n')).find(c.message) == std::string::npos, false)
            << c.message << ": " << said;
        // The lone --base-url prints the usage text, whose line count is left open; the
        // two-argument cases must print exactly one newline.
        if (c.args.size() > 1) {
            EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        }
        EXPECT_EQ(said.find("terminate"), std::string::npos) << said;
        EXPECT_FALSE(fs::exists(out)) << c.message;
    }
    // Nothing landed beside --out or above the scratch directory.
    EXPECT_FALSE(fs::exists(scratch.path("escape")));
    // Joined to work/out, ../../escape climbs to the scratch directory itself; this looks one
    // level higher still.
    EXPECT_FALSE(fs::exists(scratch.path("../escape")));
    // The / operator of fs::path drops its left side when the right side is absolute, so a tool
    // joining /tmp/a/b to --out that way would write here.
    EXPECT_FALSE(fs::exists("/tmp/a/b"));

    // The same tree with sound options is published.
    ChildProcess good({PUBLISHUPDATE_PROGRAM, "--resources", resources, "--out", out, "--base-url",
                       "http://127.0.0.1:8080/up%20date/", "--root-path", "a1/b2/c3"});
    // The run uses the same out that the failing cases had to leave absent. Its URL has %20 where
    // a refused one had a raw space.
    ASSERT_EQ(good.wait(30s), 0) << good.errors();
    // The root path becomes directories below --out, while resources keep their relative paths
    // directly under it.
    EXPECT_TRUE(fs::is_regular_file(out + "/a1/b2/c3/server_zarv_a.php"));
    EXPECT_TRUE(fs::is_regular_file(out + "/Res/a.txt"));
}

}  // namespace
