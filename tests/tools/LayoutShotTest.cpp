// layoutshot, run as the program it is, on the layout fixtures of the engine's tests.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "engine/files/FileUtils.h"
#include "engine/graphics/Image.h"
#include "support/ChildProcess.h"
#include "support/ScratchDirectory.h"

namespace {

using namespace std::chrono_literals;
using tern::Image;
using tern::Rgba;
using testing_support::ChildProcess;

const std::string kResources = std::string(TEST_SOURCE_DIR) + "/engine/layout/fixtures";

std::optional<Image> readPng(const std::string& path) {
    std::optional<std::string> bytes = tern::FileUtils::shared()->readFile(path);
    return bytes ? tern::decodeImage(*bytes) : std::nullopt;
}

TEST(LayoutShot, DrawsTheUpdateScreenLayoutIntoAPngOfTheChosenSize) {
    testing_support::ScratchDirectory scratch;
    const std::string out = scratch.path("CheckFile.png");
    ChildProcess tool({LAYOUTSHOT_PROGRAM, "--resources", kResources, "--size", "320x480",
                       "--design", "320x480", "--time", "1", "Res/CheckFile.ccbi", out});
    ASSERT_EQ(tool.wait(60s), 0) << tool.output() << tool.errors();
    std::optional<Image> shot = readPng(out);
    ASSERT_TRUE(shot);
    ASSERT_EQ(shot->width, 320);
    ASSERT_EQ(shot->height, 480);

    std::optional<Image> background = readPng(kResources + "/Res/checkfile_bg.png");
    ASSERT_TRUE(background);
    // The background (32 x 48) centred at (160, 240): image rows start at the top.
    const Rgba centre = background->pixel(16, 24);
    EXPECT_EQ(shot->pixel(160, 240), (Rgba{centre.r, centre.g, centre.b, 255}));
    EXPECT_EQ(shot->pixel(160, 240 - 30), (Rgba{0, 0, 0, 255})) << "above the background";
    // The help item at (290, 450) from the bottom.
    EXPECT_NE(shot->pixel(290, 480 - 450), (Rgba{0, 0, 0, 255}));
    EXPECT_EQ(shot->pixel(2, 2), (Rgba{0, 0, 0, 255}));
}

TEST(LayoutShot, RefusesABadCommandLineAndAMissingLayout) {
    testing_support::ScratchDirectory scratch;
    const struct {
        std::vector<std::string> args;
        int status;
        std::string message;
    } cases[] = {
        {{"Res/CheckFile.ccbi"}, 2, "usage: layoutshot"},
        {{"--resources", kResources, "--size", "12", "Res/CheckFile.ccbi", scratch.path("x.png")},
         2,
         "usage: layoutshot"},
        {{"--resources", kResources, "Res/Missing.ccbi", scratch.path("x.png")},
         1,
         "layoutshot: cannot read Res/Missing.ccbi"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> argv = {LAYOUTSHOT_PROGRAM};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        ChildProcess tool(argv);
        EXPECT_EQ(tool.wait(60s), c.status) << c.message;
        EXPECT_NE(tool.errors().find(c.message), std::string::npos) << tool.errors();
    }
}

}  // namespace
