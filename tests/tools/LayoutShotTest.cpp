// layoutshot, run as the program it is, on the layout fixtures of the engine's tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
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

// Every way a command line or its files can be wrong: one line naming it, a status, no picture.
TEST(LayoutShot, FailsCleanlyOnEveryBadCommandLine) {
    testing_support::ScratchDirectory scratch;
    const std::string out = scratch.path("x.png");
    const struct {
        std::vector<std::string> args;
        int status;
        std::string message;
    } cases[] = {
        {{"Res/CheckFile.ccbi"}, 2, "layoutshot: --resources is required"},
        {{"--resources", kResources, "Res/CheckFile.ccbi"}, 2, "needs LAYOUT and OUT.png"},
        {{"--resources", kResources, "--size", "12", "Res/CheckFile.ccbi", out}, 2, "--size must"},
        {{"--resources", kResources, "--size", "100000x100000", "Res/CheckFile.ccbi", out},
         2,
         "--size must be WxH, each side 1 to 8192"},
        {{"--resources", kResources, "--design", "0x480", "Res/CheckFile.ccbi", out},
         2,
         "--design must"},
        {{"--resources", kResources, "--time", "1e9", "Res/CheckFile.ccbi", out}, 2, "--time must"},
        {{"--resources", kResources, "--time", "nan", "Res/CheckFile.ccbi", out}, 2, "--time must"},
        {{"--resources", kResources, "--time", "", "Res/CheckFile.ccbi", out}, 2, "--time must"},
        {{"--resources", kResources, "Res/CheckFile.ccbi", out, "--time"},
         2,
         "--time needs a value"},
        {{"--resources", kResources, "--bogus", "Res/CheckFile.ccbi", out},
         2,
         "unknown option --bogus"},
        {{"--resources", kResources, "--pages", "a,,b", "Res/CheckFile.ccbi", out},
         2,
         "--pages has an empty name"},
        {{"--resources", kResources, "--size", "4096x100", "--pages", "a,b,c", "Res/CheckFile.ccbi",
          out},
         2,
         "--pages makes the frame wider than 8192"},
        {{"--resources", "/missing", "Res/CheckFile.ccbi", out},
         1,
         "layoutshot: the resources directory /missing does not exist"},
        {{"--resources", kResources, "Res/Missing.ccbi", out},
         1,
         "layoutshot: cannot read Res/Missing.ccbi"},
        {{"--resources", kResources, "--pages", "marker,nobody", "Res/CheckFile.ccbi", out},
         1,
         "layoutshot: the layout has no member \"nobody\" for --pages"},
        {{"--resources", kResources, "Res/CheckFile.ccbi", scratch.path("no/such/dir/x.png")},
         1,
         "layoutshot: cannot write"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> argv = {LAYOUTSHOT_PROGRAM};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        ChildProcess tool(argv);
        EXPECT_EQ(tool.wait(60s), c.status) << c.message << "\n" << tool.errors();
        // The line naming the fault, and the one-line usage after a bad command line.
        const std::string& said = tool.errors();
        EXPECT_LE(std::count(said.begin(), said.end(), '\n'), 2) << said;
        EXPECT_NE(said.find(c.message), std::string::npos) << said;
        EXPECT_EQ(said.find("terminate"), std::string::npos) << said;
        EXPECT_FALSE(std::filesystem::exists(out)) << c.message;
    }
}

// The sample game's layouts, read as the game reads them: roots of the game's classes, outlined
// labels, every node made (a skipped node would end with status 1).
TEST(LayoutShot, DrawsEveryLayoutOfTheSampleGame) {
    testing_support::ScratchDirectory scratch;
    const std::string resources = std::string(DEMO_TREES_DIR) + "/packaged";
    for (const char* layout : {"Res/CheckFile.ccbi", "layouts/login.ccbi", "layouts/home.ccbi",
                               "layouts/card.ccbi", "layouts/shop.ccbi"}) {
        const std::string out = scratch.path(std::string(layout).substr(0, 3) + ".png");
        ChildProcess tool(
            {LAYOUTSHOT_PROGRAM, "--resources", resources, "--size", "320x568", layout, out});
        ASSERT_EQ(tool.wait(60s), 0) << layout << "\n" << tool.errors();
        EXPECT_EQ(tool.errors().find("skipped"), std::string::npos) << tool.errors();
        std::optional<Image> shot = readPng(out);
        ASSERT_TRUE(shot) << layout;
        EXPECT_EQ(shot->width, 320);
    }
    // The login screen's outlined title (a StrokeLabel, drawn in yellow) at (160, 430).
    ChildProcess login({LAYOUTSHOT_PROGRAM, "--resources", resources, "--size", "320x568",
                        "layouts/login.ccbi", scratch.path("login.png")});
    ASSERT_EQ(login.wait(60s), 0) << login.errors();
    std::optional<Image> shot = readPng(scratch.path("login.png"));
    ASSERT_TRUE(shot);
    bool yellow = false;
    for (int x = 100; x < 220 && !yellow; ++x) {
        const Rgba p = shot->pixel(x, 568 - 430);
        yellow = p.r > 200 && p.g > 170 && p.b < 160;
    }
    EXPECT_TRUE(yellow) << "no title drawn on the login screen";
}

// A paged scroll layer's pages, taken out of the layout as the home screen's script does, side by
// side: the news page blue, the cards page green, the shop page brown.
TEST(LayoutShot, DrawsTheScrollLayersPagesSideBySide) {
    testing_support::ScratchDirectory scratch;
    const std::string out = scratch.path("home.png");
    ChildProcess tool({LAYOUTSHOT_PROGRAM, "--resources", std::string(DEMO_TREES_DIR) + "/packaged",
                       "--size", "160x284", "--pages", "news,cards,shop", "layouts/home.ccbi",
                       out});
    ASSERT_EQ(tool.wait(60s), 0) << tool.errors();
    std::optional<Image> shot = readPng(out);
    ASSERT_TRUE(shot);
    ASSERT_EQ(shot->width, 480);
    ASSERT_EQ(shot->height, 284);
    const Rgba news = shot->pixel(10, 10), cards = shot->pixel(170, 10),
               shopPage = shot->pixel(330, 10);
    EXPECT_GT(news.b, news.r) << "news";
    EXPECT_GT(cards.g, cards.r) << "cards";
    EXPECT_GT(cards.g, cards.b) << "cards";
    EXPECT_GT(shopPage.r, shopPage.b) << "shop";
}

// A node that cannot be made is skipped by the reader; the picture shows the rest, and the status
// says that something is missing from it.
TEST(LayoutShot, ExitsWithStatusOneWhenANodeIsSkipped) {
    testing_support::ScratchDirectory scratch;
    scratch.write("gap.ccbi", R"({"root": {"class": "loginLayer", "size": [320, 480], "children": [
        {"class": "LayerColour", "colour": "#FF0000", "size": [320, 480]},
        {"class": "NoSuchClass"}, {"class": "Sprite", "flipX": 3}]}})");
    const std::string out = scratch.path("gap.png");
    ChildProcess tool(
        {LAYOUTSHOT_PROGRAM, "--resources", scratch.path(), "--size", "320x480", "gap.ccbi", out});
    EXPECT_EQ(tool.wait(60s), 1) << tool.errors();
    EXPECT_NE(tool.errors().find("layoutshot: 2 node(s) of gap.ccbi skipped"), std::string::npos)
        << tool.errors();
    std::optional<Image> shot = readPng(out);
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->pixel(160, 240), (Rgba{255, 0, 0, 255}));
}

}  // namespace
