// The desktop launcher boots this build's library on the test package against an update server
// that serves a tree made by the publishing tool: the update screen, the downloads, then the
// game's first script; a second boot downloads nothing.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/files/FileUtils.h"
#include "support/ChildProcess.h"
#include "support/FixtureServer.h"
#include "support/Publishing.h"
#include "support/ScratchDirectory.h"

namespace {

using namespace std::chrono_literals;
using testing_support::ChildProcess;

constexpr char kRootPath[] = "k3v9x2m7q1w8e5r4t6y0u2/p4s7d1f8g3h6j9k/z2x5c8v1b4n7m0q3w6";
const std::string kPackage = std::string(TEST_SOURCE_DIR) + "/src/app/fixtures/packaged";
constexpr auto kRunLimit = 60s;
constexpr int kGameStatus = 5;

class LauncherBoot : public ::testing::Test {
  protected:
    LauncherBoot() {
        std::filesystem::copy(kPackage, scratch.path("release"),
                              std::filesystem::copy_options::recursive);
    }

    std::string published;
    int publish(const std::string& out, const std::vector<std::string>& extra = {}) {
        auto done = testing_support::publishTree(scratch.path("release"), out, server.url("/"),
                                                 kRootPath, extra);
        published = done.said;
        return done.status;
    }

    // Packaged: the test package with its own list; served: an update of two files and a new one.
    void publishAnUpdate(const std::string& mainScript) {
        ASSERT_EQ(publish(scratch.path("shipped-site"),
                          {"--static", scratch.path("release/Res/filelist-static.plist")}),
                  0)
            << published;
        std::filesystem::copy(scratch.path("release"), scratch.path("packaged"),
                              std::filesystem::copy_options::recursive);
        scratch.write("release/scripts/main.lua", mainScript);
        scratch.write("release/plist/dbStr.plist", *tern::FileUtils::shared()->readFile(
                                                       kPackage + "/plist/LocalizationStr.plist"));
        scratch.write("release/Res/news.txt", "the maze opens on Friday");
        ASSERT_EQ(publish(scratch.path("site")), 0) << published;
    }

    ChildProcess boot(const std::vector<std::string>& extra = {}) {
        std::vector<std::string> argv = {GAME_LAUNCHER,
                                         "--resources",
                                         scratch.path("packaged"),
                                         "--writable",
                                         scratch.path("writable"),
                                         "--time-limit",
                                         "40",
                                         "--root-server",
                                         server.url(std::string("/") + kRootPath)};
        argv.insert(argv.end(), extra.begin(), extra.end());
        return ChildProcess(argv);
    }

    int downloads(const std::string& name) const { return server.requestCount("/" + name); }

    // The lines of an --update-report, by name; the comment line left out.
    std::map<std::string, std::string> readReport(const std::string& name) const {
        std::map<std::string, std::string> lines;
        std::istringstream text(
            tern::FileUtils::shared()->readFile(scratch.path(name)).value_or(""));
        for (std::string line; std::getline(text, line);) {
            const size_t blank = line.find(' ');
            if (line.empty() || line[0] == '#' || blank == std::string::npos) continue;
            lines[line.substr(0, blank)] = line.substr(blank + 1);
        }
        return lines;
    }

    static double monotonicSeconds() {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }

    testing_support::ScratchDirectory scratch;
    // The server's directory exists before the tool fills it.
    bool siteMade_ = std::filesystem::create_directories(scratch.path("site"));
    testing_support::FixtureServer server{scratch.path("site")};
};

TEST_F(LauncherBoot, DownloadsTheUpdateThenRunsMainLuaAndASecondBootDownloadsNothing) {
    publishAnUpdate(
        "print('main.lua: updated edition from ' .. __LUA_STARTUP_FILE__)\n"
        "print('main.lua: ' .. Localization:instance():stringByKey('finish'))\n"
        "tern.Director:shared():exit(5)\n");

    ChildProcess first = boot({"--snapshot-at-exit", scratch.path("update-screen.png")});
    ASSERT_EQ(first.wait(kRunLimit), kGameStatus) << first.output() << first.errors();
    const std::string writable = scratch.path("writable");
    EXPECT_NE(
        first.output().find("main.lua: updated edition from " + writable + "/scripts/main.lua\n"),
        std::string::npos)
        << first.output();
    EXPECT_EQ(downloads("scripts/main.lua"), 1);
    EXPECT_EQ(downloads("plist/dbStr.plist"), 1);
    EXPECT_EQ(downloads("Res/news.txt"), 1);
    EXPECT_EQ(downloads("Res/CheckFile.ccbi"), 0);
    EXPECT_EQ(downloads("Res/iPhone5.png"), 0);
    EXPECT_EQ(*tern::FileUtils::shared()->readFile(writable + "/Res/news.txt"),
              "the maze opens on Friday");
    EXPECT_TRUE(std::filesystem::file_size(scratch.path("update-screen.png")) > 0);

    ChildProcess second = boot();
    ASSERT_EQ(second.wait(kRunLimit), kGameStatus) << second.output() << second.errors();
    EXPECT_NE(second.output().find("main.lua: updated edition"), std::string::npos);
    EXPECT_EQ(downloads("scripts/main.lua"), 1);
    EXPECT_EQ(downloads("plist/dbStr.plist"), 1);
    EXPECT_EQ(downloads("Res/news.txt"), 1);
    EXPECT_EQ(downloads("filelist-hd.plist"), 1);
    EXPECT_EQ(downloads("filelistmd5-hd.txt"), 2);
}

TEST_F(LauncherBoot, ARestartFromTheFirstScriptChecksAgainAndRunsItAgainWithItsStateKept) {
    // The first run marks itself as not loaded (false, which the loader keeps as the chunk's own
    // record), so that the next check runs it again.
    publishAnUpdate(
        "mainRuns = (mainRuns or 0) + 1\n"
        "print('main.lua: run ' .. mainRuns)\n"
        "if mainRuns == 1 then\n"
        "  package.loaded[__LUA_STARTUP_FILE__] = false\n"
        "  MyLua:restart()\n"
        "else\n"
        "  tern.Director:shared():exit(5)\n"
        "end\n");

    ChildProcess run = boot();
    ASSERT_EQ(run.wait(kRunLimit), kGameStatus) << run.output() << run.errors();
    EXPECT_NE(run.output().find("main.lua: run 1\n"), std::string::npos) << run.output();
    EXPECT_NE(run.output().find("main.lua: run 2\n"), std::string::npos) << run.output();
    // The second check asked the root server again and found nothing more to fetch.
    EXPECT_EQ(server.requestCount("/" + std::string(kRootPath) + "/server_zarv_a.php"), 2);
    EXPECT_EQ(downloads("scripts/main.lua"), 1);
}

// The report's times are of the clock the test reads, so they fall within the run as the test saw
// it, the pass's first transfer before its end.
TEST_F(LauncherBoot, AnUpdateReportTellsWhenThePassBeganAndEndedAndItsFrames) {
    publishAnUpdate("tern.Director:shared():exit(5)\n");

    const double before = monotonicSeconds();
    ChildProcess run = boot({"--no-draw", "--update-report", scratch.path("report.txt")});
    ASSERT_EQ(run.wait(kRunLimit), kGameStatus) << run.output() << run.errors();
    const double after = monotonicSeconds();
    EXPECT_NE(run.output().find("launcher: wrote " + scratch.path("report.txt") + "\n"),
              std::string::npos)
        << run.output();

    auto report = readReport("report.txt");
    for (const char* key : {"first_transfer", "check_finish", "update_seconds", "update_frames",
                            "longest_frame_ms", "idle_frame_ms", "frames", "stopped_by"}) {
        ASSERT_TRUE(report.count(key)) << key << " missing";
    }
    const double began = std::stod(report["first_transfer"]);
    const double ended = std::stod(report["check_finish"]);
    EXPECT_LT(before, began);
    EXPECT_LT(began, ended);
    EXPECT_LT(ended, after);
    EXPECT_NEAR(std::stod(report["update_seconds"]), ended - began, 1e-5);
    const long updateFrames = std::stol(report["update_frames"]);
    EXPECT_GE(updateFrames, 1);
    EXPECT_GT(std::stol(report["frames"]), updateFrames);  // the update scene's idle frames too
    EXPECT_GT(std::stod(report["longest_frame_ms"]), 0);
    EXPECT_EQ(report["stopped_by"], "exit request");
}

// With nothing published the root server's reply is refused and the check waits to try again: the
// report has its first transfer and no end.
TEST_F(LauncherBoot, AnUpdateReportOfAPassThatDidNotEndHasNoEnd) {
    std::filesystem::copy(scratch.path("release"), scratch.path("packaged"),
                          std::filesystem::copy_options::recursive);
    ChildProcess run =
        boot({"--no-draw", "--time-limit", "1.5", "--update-report", scratch.path("report.txt")});
    ASSERT_EQ(run.wait(kRunLimit), 0) << run.output() << run.errors();
    auto report = readReport("report.txt");
    EXPECT_TRUE(report.count("first_transfer"));
    EXPECT_FALSE(report.count("check_finish"));
    EXPECT_FALSE(report.count("update_seconds"));
    EXPECT_EQ(report["stopped_by"], "time limit");
}

}  // namespace
