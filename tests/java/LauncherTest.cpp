// The desktop launcher hosting this build's libgame.so, run as its own process.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <regex>

#include "engine/files/FileUtils.h"
#include "engine/graphics/Image.h"
#include "support/ChildProcess.h"
#include "support/ScratchDirectory.h"
#include "support/VirtualDisplay.h"

namespace tern {
namespace {

using namespace std::chrono_literals;
using testing_support::ChildProcess;
using testing_support::VirtualDisplay;

// Bounds for a whole JVM run, far above what a run needs, so only a hang trips them.
constexpr auto kRunLimit = 60s;

// Each test starts the launcher as a child process working in the fixture's scratch directory,
// then judges the run by its exit status, its two output streams and the files it leaves behind.
// command() supplies the directories that the runs have in common, so a test lists just the
// options it is about.
class Launcher : public ::testing::Test {
  protected:
    // The launcher refuses a --resources that is not a directory, so this one has to exist before
    // a run. The writable directory is not made here.
    Launcher() { std::filesystem::create_directories(scratch_.path("resources")); }

    // The options follow the two directories, so a test can give --resources or --writable a
    // second time. The refusal cases do this and expect the later value to be the one that is
    // checked.
    std::vector<std::string> command(std::vector<std::string> options) const {
        std::vector<std::string> argv = {GAME_LAUNCHER, "--resources", scratch_.path("resources"),
                                         "--writable", scratch_.path("writable")};
        argv.insert(argv.end(), options.begin(), options.end());
        return argv;
    }

    // The launcher's closing line: why it stopped, after how long and how many frames.
    struct Stop {
        std::string reason;
        // Negative until a closing line is parsed, so a run without one fails the checks for at
        // least 1.0 s and for more than 0 frames.
        double seconds = -1;
        long frames = -1;
    };
    // Returns a default Stop when the output has no complete closing line. Its empty reason then
    // fails the caller's comparison, which prints the output.
    static Stop stopLine(const std::string& output) {
        // Compiled once and shared by the calls. As an example, "launcher: stopped by time limit
        // after 1.02 s and 61 frames" gives the reason "time limit", 1.02 seconds and 61 frames.
        static const std::regex line(
            "launcher: stopped by ([a-z ]+) after ([0-9.]+) s and "
            "([0-9]+) frames\n");
        std::smatch match;
        if (!std::regex_search(output, match, line)) return {};
        // The match only points into output, so the reason is copied into the Stop here.
        return {match[1], std::stod(match[2]), std::stol(match[3])};
    }

    // A red layer over the running scene's bottom left: half the width, a quarter of the height.
    std::string redCornerScript() const {
        // The layer takes its size from winSize(), so the script suits whatever size a test asks
        // for. On a 120x200 surface it covers 60 by 50 pixels. It is added to the running scene,
        // so one must be running when the script is executed.
        return scratch_.write(
            "red.lua",
            "local scene = tern.Director:shared():runningScene()\n"
            "local size = tern.Director:shared():winSize()\n"
            "scene:addChild(tern.LayerColour:create(tern.rgba(255, 0, 0, 255), size.width / 2,"
            " size.height / 4), 50)\n");
    }

    // Empty both when the file cannot be read and when its bytes do not decode, so one check on
    // the result covers both. The launcher writes the file from another process, so read it only
    // after that process has ended or has said that it wrote it.
    std::optional<Image> readPng(const char* name) const {
        std::optional<std::string> bytes = FileUtils::shared()->readFile(scratch_.path(name));
        return bytes ? decodeImage(*bytes) : std::nullopt;
    }

    // The ChildProcess objects are locals of the test bodies and go before the fixture does, so
    // this directory outlives them.
    testing_support::ScratchDirectory scratch_;
};

TEST_F(Launcher, BootsTheLibraryRendersAndStopsAtItsTimeLimit) {
    ChildProcess launcher(command({"--size", "480x800", "--time-limit", "1"}));
    // An ASSERT, since the checks below read the output of a run that has come to its normal end.
    ASSERT_EQ(launcher.wait(kRunLimit), 0) << launcher.output() << launcher.errors();

    const std::string& out = launcher.output();
    EXPECT_NE(out.find(std::string("launcher: loaded ") + GAME_LIBRARY + "\n"), std::string::npos)
        << out;
    EXPECT_NE(out.find("launcher: started on a 480 x 800 surface\n"), std::string::npos) << out;
    // This line is looked for on the error stream and the launcher's own progress lines on
    // standard output. The tests below keep to the same split.
    EXPECT_NE(
        launcher.errors().find(
            "GameApplication------------------------------launch finished on a 480x800 frame"),
        std::string::npos)
        << launcher.errors();
    const Stop stop = stopLine(out);
    EXPECT_EQ(stop.reason, "time limit") << out;
    // The limit given above is 1 second, so a smaller figure would mean that the run stopped
    // early.
    EXPECT_GE(stop.seconds, 1.0);
    // It stops at the first frame past the limit; the margin is for a heavily loaded machine.
    EXPECT_LT(stop.seconds, 3.0);
    // Zero would mean that the time passed without a frame, and -1 that the closing line did not
    // parse.
    EXPECT_GT(stop.frames, 0);
}

// The option reaches the update check in the library, which would otherwise keep the build's one
// request at a time.
TEST_F(Launcher, HandsTheFileRequestsAtOnceToTheUpdateCheck) {
    // Three differs from the single request that the build uses by default, so the expected line
    // cannot come from the default.
    ChildProcess launcher(
        command({"--no-draw", "--time-limit", "0.2", "--parallel-downloads", "3"}));
    ASSERT_EQ(launcher.wait(kRunLimit), 0) << launcher.output() << launcher.errors();
    EXPECT_NE(launcher.errors().find("FileCheck 3 file requests at once\n"), std::string::npos)
        << launcher.errors();
}

TEST_F(Launcher, ReplaysAnInputScript) {
    // The comment line, the blank line and the space after "110 205" must not show up as events or
    // parts of one. Two events share the time 0.05, so their order has to come from the file. The
    // doubled backslash puts a backslash and an n into the script, not a line break.
    const std::string script =
        scratch_.write("input.txt",
                       "# a tap, typing, a trip to the background, then back\n"
                       "0.05 touch began 1 100 200\n"
                       "0.05 touch moved 1 110 205 \n"
                       "0.10 touch ended 1 120 210\n"
                       "0.15 text caf\xC3\xA9 \xF0\x9F\x98\x80\\n\n"
                       "0.20 delete\n"
                       "\n"
                       "0.25 pause\n"
                       "0.40 resume\n"
                       "0.45 key menu\n"
                       "0.50 key back\n");
    // The last event is due at 0.50, which leaves half a second before the limit ends the run.
    ChildProcess launcher(command({"--time-limit", "1", "--script", script}));
    ASSERT_EQ(launcher.wait(kRunLimit), 0) << launcher.output() << launcher.errors();

    // Every event, in order, each at or after its time.
    const std::string& out = launcher.output();
    // The echoes are expected without the trailing space of the "touch moved" line, and with the
    // \n of the text still in its escaped form.
    const char* events[] = {"touch began 1 100 200",
                            "touch moved 1 110 205",
                            "touch ended 1 120 210",
                            "text caf\xC3\xA9 \xF0\x9F\x98\x80\\n",
                            "delete",
                            "pause",
                            "resume",
                            "key menu",
                            "key back"};
    size_t from = 0;
    for (const char* event : events) {
        // The leading " s " is the end of the time printed before the event, and the newline makes
        // the rest of the line match exactly. Searching from the previous find enforces the order.
        const size_t at = out.find(std::string(" s ") + event + "\n", from);
        ASSERT_NE(at, std::string::npos) << event << " missing or out of order in\n" << out;
        // Starting at the found line and not after it is enough, because no two of the expected
        // texts are alike.
        from = at;
    }
    const std::string& errors = launcher.errors();
    // The echo shows only that the launcher sent pause and resume. These two lines show that the
    // application acted on them.
    const size_t background =
        errors.find("GameApplication------------------------------entered background");
    const size_t foreground =
        errors.find("GameApplication------------------------------will enter foreground");
    // Both are checked for npos first, because npos is the largest size_t: with the foreground
    // line missing, the comparison below would still hold.
    EXPECT_NE(background, std::string::npos) << errors;
    EXPECT_NE(foreground, std::string::npos) << errors;
    EXPECT_LT(background, foreground);

    // Neither the back key nor the trip to the background may end the run before its limit.
    EXPECT_EQ(stopLine(out).reason, "time limit") << out;
}

// A red layer added to the running scene: the snapshots of a script event and of the exit show it
// in the bottom left corner and nothing of it elsewhere.
TEST_F(Launcher, WritesSnapshotsOfTheFrameOnRequestAndAtExit) {
    const std::string lua = redCornerScript();
    const std::string script =
        scratch_.write("input.txt", "0.1 snapshot " + scratch_.path("event.png") + "\n");
    // An event is sent before the first frame after its time, and a first frame drawn in software
    // on a slow or loaded processor can take half a second: the limit leaves room for a second.
    ChildProcess launcher(
        command({"--size", "120x200", "--time-limit", "2", "--run-lua", lua, "--script", script,
                 "--snapshot-at-exit", scratch_.path("exit.png")}));
    ASSERT_EQ(launcher.wait(kRunLimit), 0) << launcher.output() << launcher.errors();
    // Without --window the launcher draws off-screen, so this run gets no display of its own.
    EXPECT_NE(launcher.output().find("launcher: drawing off-screen\n"), std::string::npos);

    for (const char* name : {"event.png", "exit.png"}) {
        std::optional<Image> image = readPng(name);
        // The pixel reads below use fixed coordinates, so the image must exist and have the
        // expected size before they run.
        ASSERT_TRUE(image) << name << " missing or not a PNG\n" << launcher.output();
        ASSERT_EQ(image->width, 120);
        ASSERT_EQ(image->height, 200);
        // Rows count from the top, so y = 197 is close to the bottom edge of the 200. The red part
        // spans x from 0 to 59 and y from 150 to 199, which puts this point well inside it and the
        // next one far outside.
        EXPECT_EQ(image->pixel(2, 197), (Rgba{255, 0, 0, 255})) << name << ": bottom left";
        EXPECT_EQ(image->pixel(117, 2), (Rgba{0, 0, 0, 255})) << name << ": top right";
        // The whole picture is counted, so red that strays outside the corner raises the sum even
        // where the two sampled points are right.
        int red = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 120; ++x) red += image->pixel(x, y) == Rgba{255, 0, 0, 255};
        // Half of 120 by a quarter of 200 is 60 x 50, or 3000 pixels. The tolerance of 110 is
        // about one row and one column, for rounding at the layer's edges.
        EXPECT_NEAR(red, 60 * 50, 60 + 50) << name << ": a quarter of the height, half the width";
    }
}

// The red corner in a window: the screen shows what the off-screen run snapshots, and so do the
// window's snapshots between frames and at the exit.
TEST_F(Launcher, DrawsInAWindowWhatItDrawsOffScreen) {
    std::string why;
    std::unique_ptr<VirtualDisplay> display = VirtualDisplay::start(kRunLimit, &why);
    // Where no virtual display can be started the test is skipped with the reason, not failed.
    if (!display) GTEST_SKIP() << why;

    const std::string lua = redCornerScript();
    const std::vector<std::string> common = {"--size", "120x200", "--run-lua", lua};
    // The common options go in front, so the off-screen and the windowed run share their size and
    // their Lua script and the pictures can be compared.
    auto with = [&](std::vector<std::string> options) {
        options.insert(options.begin(), common.begin(), common.end());
        return command(options);
    };
    // This run ends before the windowed one starts, and its exit snapshot is the reference for the
    // three pictures compared below.
    ChildProcess offscreen(
        with({"--time-limit", "1", "--snapshot-at-exit", scratch_.path("offscreen.png")}));
    ASSERT_EQ(offscreen.wait(kRunLimit), 0) << offscreen.output() << offscreen.errors();
    std::optional<Image> expected = readPng("offscreen.png");
    ASSERT_TRUE(expected) << offscreen.output();
    // Without this check two equally empty pictures would match, and the comparisons below would
    // prove nothing.
    ASSERT_EQ(expected->pixel(2, 197), (Rgba{255, 0, 0, 255})) << "the fixture draws nothing";

    const std::string event = scratch_.path("event.png");
    // The snapshot is due at 0.3 s, and the launcher's note that it was written is the cue for
    // reading the screen.
    const std::string script = scratch_.write("input.txt", "0.3 snapshot " + event + "\n");
    // No time limit: the window stays until the screen has been read, however slow this machine.
    ChildProcess windowed(
        with({"--window", "--script", script, "--snapshot-at-exit", scratch_.path("exit.png")}),
        {"DISPLAY=" + display->name()});
    // The event's snapshot comes after frames that were swapped to the screen.
    ASSERT_TRUE(windowed.waitForOutput("launcher: wrote " + event + "\n", kRunLimit))
        << windowed.output() << windowed.errors();
    // The screen has to be read before the signal goes out, while the window is still up. The
    // result is checked only after the child has ended.
    std::optional<Image> shown = display->grab(120, 200);
    windowed.sendSignal(SIGTERM);
    // A run ended by a signal reports 128 plus its number, as shells do, so SIGTERM, which is 15,
    // gives 143. The launcher exits by itself here, which is why the closing line and exit.png are
    // still expected.
    ASSERT_EQ(windowed.wait(kRunLimit), 128 + SIGTERM) << windowed.output() << windowed.errors();
    EXPECT_NE(windowed.output().find("launcher: drawing in a window\n"), std::string::npos);
    EXPECT_EQ(stopLine(windowed.output()).reason, "signal") << windowed.output();

    ASSERT_TRUE(shown) << "cannot read the screen of " << display->name();
    // The pixels are compared without a tolerance, so a difference of one in a single channel
    // fails.
    EXPECT_EQ(shown->rgba, expected->rgba) << "the screen";
    for (const char* name : {"event.png", "exit.png"}) {
        std::optional<Image> image = readPng(name);
        ASSERT_TRUE(image) << name << " missing or not a PNG\n" << windowed.output();
        // The size is checked apart from the pixels, because a 200x120 picture has a buffer of the
        // same length.
        EXPECT_EQ(image->width, 120);
        EXPECT_EQ(image->height, 200);
        EXPECT_EQ(image->rgba, expected->rgba) << name;
    }
}

TEST_F(Launcher, StopsOnATerminationSignal) {
    // With no options the surface has the default size that the next line waits for, and no time
    // limit competes with the signal.
    ChildProcess launcher(command({}));
    // The signal is held back until the launcher reports its start, so that it meets a running
    // game and not a process that is still loading.
    ASSERT_TRUE(launcher.waitForOutput("launcher: started on a 640 x 1136 surface\n", kRunLimit))
        << launcher.output() << launcher.errors();
    launcher.sendSignal(SIGTERM);
    EXPECT_EQ(launcher.wait(kRunLimit), 128 + SIGTERM) << launcher.errors();
    EXPECT_EQ(stopLine(launcher.output()).reason, "signal") << launcher.output();
}

// The layout reader meets these faults through exceptions thrown and caught inside the library;
// the game gets nothing for the file, one clear line, and goes on to the next.
TEST_F(Launcher, AGameCarriesOnPastLayoutsTheReaderRefuses) {
    const struct {
        const char* file;
        std::string text;
        std::string line;
    } cases[] = {
        {"Res/Syntax.ccbi", "{\n  \"root\": {\n    \"class\": \"Node\"\n    \"tag\": 1\n  }\n}\n",
         "layout \"Res/Syntax.ccbi\": line 4, column 9: syntax error while parsing object - "
         "unexpected string literal; expected '}'; nothing loaded"},
        {"Res/Overflow.ccbi", "{\"root\": {\"class\": \"Node\", \"tag\": 1e400}}",
         "layout \"Res/Overflow.ccbi\": number overflow parsing '1e400'; nothing loaded"},
    };
    std::string reads = "local reader = LayerLoader:getReader(nil)\n";
    // Adds one Lua statement that prints "nothing" for a nil or false result and "a node" for any
    // other. The file name goes between single quotes, so it must not contain one.
    auto read = [&](const std::string& file) {
        reads += "print('read " + file + ": ' .. (reader:readNodeGraphFromFile('" + file +
                 "') and 'a node' or 'nothing'))\n";
    };
    for (const auto& c : cases) {
        scratch_.write(std::string("resources/") + c.file, c.text);
        read(c.file);
    }
    // The good layout is read last and through the same reader object, so it shows that the two
    // refusals left the reader usable.
    scratch_.write("resources/Res/Fine.ccbi", "{\"root\": {\"class\": \"Node\"}}");
    read("Res/Fine.ccbi");
    // Status 7 comes from the script's last statement, so it proves that the script got past the
    // faulty files. A run that merely reached its time limit would end with 0.
    const std::string lua = scratch_.write("read.lua", reads + "tern.Director:shared():exit(7)\n");

    ChildProcess launcher(command({"--time-limit", "30", "--run-lua", lua}));
    ASSERT_EQ(launcher.wait(kRunLimit), 7) << launcher.output() << launcher.errors();
    size_t from = 0;
    for (const auto& c : cases) {
        EXPECT_NE(launcher.errors().find(c.line + "\n"), std::string::npos)
            << "expected: " << c.line << "\nstderr: " << launcher.errors();
        // This search starts at the beginning of the output each time, so it is the comparison
        // with from that checks the order.
        const size_t at = launcher.output().find(std::string("read ") + c.file + ": nothing\n");
        ASSERT_NE(at, std::string::npos) << c.file << " missing or out of order in\n"
                                         << launcher.output();
        EXPECT_GE(at, from) << c.file;
        from = at;
    }
    const size_t fine = launcher.output().find("read Res/Fine.ccbi: a node\n");
    ASSERT_NE(fine, std::string::npos) << launcher.output();
    EXPECT_GT(fine, from);
}

TEST_F(Launcher, RefusesABadCommandLineOrScriptWithAClearMessage) {
    // Some cases below ask for red.lua/w and red.lua/d, which cannot be directories because
    // red.lua is a file.
    redCornerScript();  // a file where a directory is asked for
    const std::string badScript = scratch_.write("bad.txt", "0.1 key back\n0.2 key home\n");
    const std::string backwards = scratch_.write("backwards.txt", "0.5 delete\n0.2 delete\n");
    const std::string resumeFirst = scratch_.write("resume.txt", "0.1 resume\n");
    // Each case gives the options, the exit status, a part of the message and any extra
    // environment. The sizes test the edges: 8193 is one past the limit, and 46341 squared is
    // 2147488281, which no longer fits a signed 32-bit int, yet the message must still be the one
    // about the side.
    const struct {
        std::vector<std::string> options;
        int status;
        std::string message;
        // Empty by default, so only the window cases fill it in. The line count below also uses it
        // to leave those cases out.
        std::vector<std::string> environment = {};
    } cases[] = {
        {{"--size", "640"}, 2, "--size '640' is not WIDTHxHEIGHT"},
        {{"--size", "0x100"}, 2, "--size width '0' is not a positive integer"},
        {{"--time-limit", "soon"}, 2, "--time-limit 'soon' is not a positive number of seconds"},
        {{"--frobnicate", "1"}, 2, "unknown option '--frobnicate'"},
        {{"--bogus"}, 2, "unknown option '--bogus'"},
        {{"stray"}, 2, "unexpected argument 'stray'"},
        {{"--parallel-downloads", "0"}, 2, "--parallel-downloads '0' is not a number from 1 to 16"},
        {{"--parallel-downloads", "17"},
         2,
         "--parallel-downloads '17' is not a number from 1 to 16"},
        {{"--parallel-downloads", "four"},
         2,
         "--parallel-downloads 'four' is not a number from 1 to 16"},
        {{"--script"}, 2, "--script needs a value"},
        {{"--size", "46341x46341"}, 2, "--size '46341x46341' is larger than 8192 pixels a side"},
        {{"--size", "100x8193"}, 2, "--size '100x8193' is larger than 8192 pixels a side"},
        {{"--size", "99999999999x10"}, 2, "--size width '99999999999' is not a positive integer"},
        {{"--root-server", "notaurl"}, 2, "--root-server 'notaurl' is not an http:// or https://"},
        {{"--root-server", "ftp://127.0.0.1/x"}, 2, "is not an http:// or https:// URL"},
        {{"--root-server", "http:///x"}, 2, "--root-server 'http:///x' names no host"},
        {{"--root-server", "http://127.0.0.1:9"}, 2, "names no path after the host"},
        {{"--root-server", "http://127.0.0.1/a b"}, 2, "is not a URL"},
        {{"--root-server", "http://127.0.0.1/x?y=1"}, 2, "without a query, fragment or user"},
        {{"--resources", scratch_.path("missing")},
         2,
         "--resources '" + scratch_.path("missing") + "' is not a directory"},
        {{"--writable", scratch_.path("red.lua/w")}, 2, "cannot be made one"},
        {{"--snapshot-every", "5", "--snapshot-dir", scratch_.path("red.lua/d")},
         2,
         "--snapshot-dir '" + scratch_.path("red.lua/d") + "' is not a directory"},
        {{"--snapshot-at-exit", scratch_.path("missing/x.png")},
         2,
         "--snapshot-at-exit '" + scratch_.path("missing/x.png") + "': its directory does not"},
        {{"--script", badScript}, 2, badScript + ":2: unknown key 'home' (back or menu)"},
        {{"--script", backwards}, 2, backwards + ":2: time 0.2 comes before the previous event's"},
        {{"--script", resumeFirst}, 2, resumeFirst + ":1: resume while not paused"},
        {{"--library", scratch_.path("missing.so")}, 1, "cannot load the native library"},
        {{"--snapshot-every", "10"}, 2, "--snapshot-every and --snapshot-dir go together"},
        {{"--snapshot-every", "0", "--snapshot-dir", "x"},
         2,
         "--snapshot-every '0' is not a positive integer"},
        {{"--no-draw", "--snapshot-at-exit", "x.png"}, 2, "snapshots need drawing"},
        {{"--window", "--no-draw"}, 2, "--window needs drawing; drop --no-draw", {"DISPLAY=:0"}},
        {{"--window"}, 2, "--window needs a display, and DISPLAY is not set", {"DISPLAY="}},
        {{"--window"},
         2,
         "launcher: cannot open a window on the display " + scratch_.path("no-server:0"),
         {"DISPLAY=" + scratch_.path("no-server:0")}},
    };
    for (const auto& c : cases) {
        ChildProcess launcher(command(c.options), c.environment);
        // EXPECT and not ASSERT, so a failing case does not hide the ones after it. The message
        // tells which case it was.
        EXPECT_EQ(launcher.wait(kRunLimit), c.status) << c.message;
        EXPECT_NE(launcher.errors().find(c.message), std::string::npos)
            << "expected: " << c.message << "\nstderr: " << launcher.errors();
        // The refusal has to come before the game starts, not after some frames.
        EXPECT_EQ(launcher.output().find("launcher: started"), std::string::npos);
        // One line says what is wrong on a bad command line (the library or the window may add
        // their own lines to theirs).
        const std::string& said = launcher.errors();
        if (c.status == 2 && c.environment.empty()) {
            EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        }
    }
    // Two cases name this directory, as the resources and as the place of a snapshot. Refusing
    // them must not create it.
    EXPECT_FALSE(std::filesystem::exists(scratch_.path("missing")));
}

// A snapshot that cannot be written is a failed run, whether an input script or the exit asked
// for it.
TEST_F(Launcher, EndsWithStatusOneWhenASnapshotCannotBeWritten) {
    // The directory no-dir is not created. Unlike the path of --snapshot-at-exit, which is refused
    // at the start with status 2, this one fails only when its event is carried out.
    const std::string script =
        scratch_.write("input.txt", "0.1 snapshot " + scratch_.path("no-dir/event.png") + "\n");
    ChildProcess launcher(command({"--size", "64x64", "--time-limit", "0.4", "--script", script}));
    EXPECT_EQ(launcher.wait(kRunLimit), 1) << launcher.output() << launcher.errors();
    EXPECT_NE(launcher.errors().find("launcher: cannot write the snapshot"), std::string::npos)
        << launcher.errors();
    // The failed write at 0.1 s does not cut the run short. It goes on to its limit of 0.4 s, and
    // the failure shows in the exit status.
    EXPECT_NE(launcher.output().find("launcher: stopped by time limit"), std::string::npos);
}

}  // namespace
}  // namespace tern
