// The update check against nginx serving a tree made by the publishing tool: the protocol needs
// nothing but static files.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <thread>

#include "support/ChildProcess.h"
#include "support/FileWatch.h"
#include "support/NginxSite.h"
#include "support/Publishing.h"
#include "tests/src/update/UpdateFixture.h"

namespace {

using namespace update_testing;
using testing_support::ChildProcess;
using testing_support::NginxSite;

constexpr char kRootPathSegments[] = "k3v9x2m7q1w8e5r4t6y0u2/p4s7d1f8g3h6j9k/z2x5c8v1b4n7m0q3w6";

class NginxServed : public UpdateFixture {
  protected:
    std::string tree = scratch.path("tree") + "/";
    std::string nginxDir = scratch.path("nginx") + "/";

    // Its port is known before nginx starts: the published tree names it.
    NginxSite::Server server;
    std::unique_ptr<NginxSite> nginx;

    std::string accessLog() const { return nginx->accessLog(); }

    // Requests that an access log holds for a path.
    static int served(const std::string& log, const std::string& path) {
        std::istringstream lines(log);
        std::string line;
        int count = 0;
        while (std::getline(lines, line)) {
            count += line.find("GET /" + path + " ") != std::string::npos;
        }
        return count;
    }

    // nginx writes a request's line once the reply has gone out, so the client may finish before
    // the log says so: waits until the log shows each path served exactly the times given.
    ::testing::AssertionResult logShows(const std::map<std::string, int>& counts) const {
        std::string log;
        const bool shown = testing_support::waitForFileContents(
            accessLog(),
            [&](const std::string& contents) {
                log = contents;
                for (const auto& [path, count] : counts) {
                    if (served(contents, path) != count) return false;
                }
                return true;
            },
            10s);
        if (shown) return ::testing::AssertionSuccess();
        auto failure = ::testing::AssertionFailure();
        for (const auto& [path, count] : counts) {
            failure << path << ": " << served(log, path) << " requests, not " << count << "\n";
        }
        return failure << "in the access log:\n" << log;
    }

    // Stops nginx and gives its whole access log: a request nginx has taken is in it by then.
    std::string finalLog() {
        const std::string path = accessLog();
        nginx.reset();
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    int publish(const std::vector<std::string>& extra = {}) {
        auto done = testing_support::publishTree(
            scratch.path("resources"), tree,
            "http://127.0.0.1:" + std::to_string(server.port) + "/", kRootPathSegments, extra);
        published = done.said;
        return done.status;
    }
    std::string published;
};

TEST_F(NginxServed, APublishedTreeUpdatesTheGameAndASecondStartFetchesNothing) {
    if (!NginxSite::installed()) {
        GTEST_SKIP() << "nginx is not installed here (tools/install-deps installs it)";
    }
    // Packaged: the state the app shipped with.
    scratch.write("resources/Res/ui/a.png", "image");
    scratch.write("resources/scripts/main.lcp", "main");
    ASSERT_EQ(publish({"--static", packaged + "Res/filelist-static.plist"}), 0) << published;
    std::filesystem::copy(scratch.path("resources"), packaged,
                          std::filesystem::copy_options::recursive |
                              std::filesystem::copy_options::overwrite_existing);
    // An update: one file changed, one added, one the client would refuse.
    scratch.write("resources/scripts/main.lcp", "main, second edition");
    scratch.write("resources/plist/dbStr.plist", "texts");
    scratch.write("resources/Res/bad\\name.png", "refused");
    std::filesystem::copy(tree, scratch.path("previous"), std::filesystem::copy_options::recursive);
    EXPECT_EQ(publish({"--previous", scratch.path("previous")}), 3) << published;
    EXPECT_NE(published.find("filelist.plist: changed scripts/main.lcp"), std::string::npos)
        << published;
    EXPECT_NE(published.find("filelist.plist: added plist/dbStr.plist"), std::string::npos);
    EXPECT_NE(published.find("refusing to publish Res/bad\\name.png"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(tree + "Res/bad\\name.png"));

    nginx = std::make_unique<NginxSite>(nginxDir, tree, std::vector<NginxSite::Server>{server});
    ASSERT_TRUE(nginx->running()) << "nginx did not start: " << nginx->errors();
    std::string root =
        nginx->url(std::string(kRootPathSegments) + "/server_zarv_a.php?version=1.14");
    ASSERT_TRUE(runPass({root}));
    EXPECT_EQ(listener->failed, 0);
    EXPECT_EQ(stored("scripts/main.lcp"), "main, second edition");
    EXPECT_EQ(stored("plist/dbStr.plist"), "texts");
    EXPECT_TRUE(logShows({{"scripts/main.lcp", 1},
                          {"plist/dbStr.plist", 1},
                          {"filelist.plist", 1},
                          {"filelistmd5.txt", 1}}));

    ASSERT_TRUE(runPass({root}));
    EXPECT_TRUE(logShows({{"filelistmd5.txt", 2}}));
    // Nothing else, in either pass.
    const std::string log = finalLog();
    EXPECT_EQ(served(log, "Res/ui/a.png"), 0) << log;
    EXPECT_EQ(served(log, "scripts/main.lcp"), 1) << log;
    EXPECT_EQ(served(log, "plist/dbStr.plist"), 1) << log;
    EXPECT_EQ(served(log, "filelist.plist"), 1) << log;
    EXPECT_EQ(served(log, "filelistmd5.txt"), 2) << log;
}

}  // namespace
