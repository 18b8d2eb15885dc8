// An update of 500 files from nginx, run in a child process that is killed at one file-system call
// of its store after another (writes, closes, syncs, renames, the record's rewrite). After each
// kill the disk must hold a record that names only stored files with those MD5s and nothing
// unverified that the lookup would serve; the next start must finish the update.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/data/PropertyList.h"
#include "engine/files/FileUtils.h"
#include "support/ChildProcess.h"
#include "support/NginxSite.h"
#include "support/Publishing.h"
#include "support/ScratchDirectory.h"
#include "update/Md5.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_support::ChildProcess;
using testing_support::NginxSite;
using List = std::map<std::string, std::string>;

constexpr char kRootPathSegments[] = "k3v9x2m7q1w8e5r4t6y0u2/p4s7d1f8g3h6j9k/z2x5c8v1b4n7m0q3w6";
constexpr auto kPassLimit = 90s;
constexpr int kNamesShown = 8;
constexpr size_t kPointsAtOnce = 3;

// The 500 names of the update: packaged with the app (some changed on the server), stored by an
// earlier pass (most of them changed since) and new.
constexpr int kPackaged = 40;
constexpr int kPackagedChanged = 10;
constexpr int kEarlier = 260;
constexpr int kEarlierChanged = 150;
constexpr int kNew = 200;

std::string packagedName(int i) {
    return "pkg/p" + std::to_string(i) + ".bin";
}
std::string earlierName(int i) {
    return "old/" + std::to_string(i % 7) + "/e" + std::to_string(i) + ".bin";
}
std::string newName(int i) {
    return (i % 3 ? "new/n" : "n") + std::to_string(i) + ".bin";
}

// Small bodies of varied sizes, empty ones included; `edition` tells versions of a name apart.
std::string body(const std::string& name, int edition) {
    size_t size = std::hash<std::string>{}(name) % 5000;
    if (size < 200) return {};
    std::string text = name + " edition " + std::to_string(edition) + "\n";
    std::string contents;
    while (contents.size() < size) contents += text;
    contents.resize(size);
    return contents;
}

std::string readWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    std::string contents(in ? static_cast<size_t>(in.tellg()) : 0, '\0');
    in.seekg(0).read(contents.data(), static_cast<std::streamsize>(contents.size()));
    return contents;
}

// The MD5 of a stored file, or nothing when there is none.
std::optional<std::string> storedMd5(const std::string& path) {
    if (!fs::is_regular_file(path)) return std::nullopt;
    return update::md5Text(readWhole(path));
}

std::optional<List> readList(const std::string& path) {
    std::optional<tern::StringTable> table = tern::PropertyList::readStringTable(path);
    if (!table) return std::nullopt;
    List list;
    for (const tern::StringTable::Entry& entry : *table) list[std::string(entry.key)] = entry.value;
    return list;
}

// Where a child is killed: the n-th counted call, or the n-th of one kind whose path contains a
// text (counted from the call after one whose path contains `since`); before the call is made or
// once it has returned.
struct Point {
    std::string what;
    long at;
    std::string kind = {};
    std::string match = {};
    bool after = false;
    std::string since = {};
};

class UpdateCrash : public ::testing::Test {
  protected:
    testing_support::ScratchDirectory scratch;
    const std::string tree = scratch.path("tree") + "/";
    const std::string packaged = scratch.path("packaged") + "/";
    const std::string start = scratch.path("start") + "/";
    std::unique_ptr<NginxSite> nginx;
    List serverList;
    List staticList;
    // The names a pass must fetch: the server's entry matches no packaged copy.
    List fetched;
    std::vector<std::string> replaced;
    std::vector<std::string> added;

    void SetUp() override {
        if (!NginxSite::installed()) {
            GTEST_SKIP() << "nginx is not installed here (tools/install-deps installs it)";
        }
        nginx = std::make_unique<NginxSite>(scratch.path("nginx") + "/", tree,
                                            std::vector<NginxSite::Server>{{}});
        ASSERT_TRUE(nginx->running()) << "nginx did not start: " << nginx->errors();

        // The packaged copies, and their list.
        for (int i = 0; i < kPackaged; ++i)
            scratch.write("resources/" + packagedName(i), body(packagedName(i), 1));
        ASSERT_EQ(publish({"--static", packaged + "Res/filelist-static.plist"}), 0);
        fs::copy(scratch.path("resources"), packaged, fs::copy_options::recursive);
        // The earlier edition, stored in the writable directory by a pass of its own.
        for (int i = 0; i < kEarlier; ++i)
            scratch.write("resources/" + earlierName(i), body(earlierName(i), 1));
        ASSERT_EQ(publish(), 0);
        fs::create_directories(start);
        ASSERT_EQ(runChild(start), 0);
        ASSERT_EQ(readList(start + "localfilelist.plist").value_or(List{}).size(),
                  size_t(kEarlier));

        // The update: changed packaged files, changed earlier files, new files.
        for (int i = 0; i < kPackagedChanged; ++i)
            scratch.write("resources/" + packagedName(i), body(packagedName(i), 2));
        for (int i = 0; i < kEarlierChanged; ++i) {
            scratch.write("resources/" + earlierName(i), body(earlierName(i), 2) + "changed");
            replaced.push_back(earlierName(i));
        }
        for (int i = 0; i < kNew; ++i) {
            scratch.write("resources/" + newName(i), body(newName(i), 2));
            added.push_back(newName(i));
        }
        ASSERT_EQ(publish(), 0);
        serverList = readList(tree + "filelist.plist").value_or(List{});
        staticList = readList(packaged + "Res/filelist-static.plist").value_or(List{});
        ASSERT_EQ(serverList.size(), size_t(kPackaged + kEarlier + kNew));
        for (const auto& [name, md5] : serverList) {
            auto packagedEntry = staticList.find(name);
            if (packagedEntry == staticList.end() || packagedEntry->second != md5)
                fetched[name] = md5;
        }
        ASSERT_EQ(fetched.size(), size_t(kPackagedChanged + kEarlier + kNew));
    }

    int publish(std::vector<std::string> extra = {}) {
        auto published = testing_support::publishTree(scratch.path("resources"), tree,
                                                      nginx->url(""), kRootPathSegments, extra);
        EXPECT_EQ(published.status, 0) << published.said;
        return published.status;
    }

    std::string rootUrl() const {
        return nginx->url(std::string(kRootPathSegments) + "/server_zarv_a.php?version=1.14");
    }

    // Starts a pass in a child on `writable`.
    std::unique_ptr<ChildProcess> startChild(const std::string& writable,
                                             const std::vector<std::string>& environment = {},
                                             const std::vector<std::string>& childOptions = {}) {
        std::vector<std::string> argv = {UPDATE_CRASH_CHILD, "--writable", writable, "--packaged",
                                         packaged,           "--root",     rootUrl()};
        argv.insert(argv.end(), childOptions.begin(), childOptions.end());
        return std::make_unique<ChildProcess>(argv, environment);
    }

    // The exit status of a pass (128 + the signal that ended it).
    static int endOf(ChildProcess& child, const std::string& writable) {
        std::optional<int> status = child.wait(kPassLimit);
        EXPECT_TRUE(status) << "the pass on " << writable << " did not end";
        if (status && *status != 0 && *status != 128 + SIGKILL) {
            ADD_FAILURE() << "the pass on " << writable << " exited with " << *status << ":\n"
                          << child.output() << child.errors();
        }
        return status.value_or(-1);
    }

    int runChild(const std::string& writable, const std::vector<std::string>& environment = {},
                 const std::vector<std::string>& childOptions = {}) {
        return endOf(*startChild(writable, environment, childOptions), writable);
    }

    // The preload that counts the store's calls under `writable`, and kills at `point` if given.
    static std::vector<std::string> crashEnvironment(const std::string& writable,
                                                     const std::string& trace,
                                                     const std::optional<Point>& point) {
        std::vector<std::string> environment = {std::string("LD_PRELOAD=") + CRASH_POINT_LIBRARY,
                                                "CRASH_POINT_DIR=" + writable,
                                                "CRASH_POINT_TRACE=" + trace};
        // Under the address sanitizer the preload comes before its runtime, which it then accepts.
        const char* asan = std::getenv("ASAN_OPTIONS");
        environment.push_back(std::string("ASAN_OPTIONS=") +
                              (asan && *asan ? asan + std::string(":") : "") +
                              "verify_asan_link_order=0");
        if (point) {
            environment.push_back("CRASH_POINT_AT=" + std::to_string(point->at));
            environment.push_back("CRASH_POINT_KIND=" + point->kind);
            environment.push_back("CRASH_POINT_MATCH=" + point->match);
            environment.push_back(std::string("CRASH_POINT_AFTER=") + (point->after ? "1" : "0"));
            environment.push_back("CRASH_POINT_SINCE=" + point->since);
        }
        return environment;
    }

    // What a kill left, judged as the next start meets it.
    struct Left {
        ::testing::AssertionResult recordHolds = ::testing::AssertionSuccess();
        ::testing::AssertionResult nothingUnverifiedServed = ::testing::AssertionSuccess();
    };

    // Every name the record lists must be stored with that MD5. And a name the lookup takes from
    // the writable directory must hold the server's bytes: it takes one from there when the
    // server's entry differs from the packaged one, after deleting the stored copy unless the
    // record names the server's MD5 for it, so those are the names to look at.
    Left whatTheKillLeft(const std::string& writable) const {
        Left left;
        List record;
        if (fs::exists(writable + "localfilelist.plist")) {
            std::optional<List> read = readList(writable + "localfilelist.plist");
            if (!read) {
                left.recordHolds = ::testing::AssertionFailure() << "the record cannot be read";
                return left;
            }
            record = std::move(*read);
        }
        int unmatched = 0, served = 0;
        auto recordFailure = ::testing::AssertionFailure();
        auto servedFailure = ::testing::AssertionFailure();
        for (const auto& [name, md5] : record) {
            std::optional<std::string> stored = storedMd5(writable + name);
            if (stored == md5) continue;
            auto listed = serverList.find(name);
            std::string holds = !stored ? std::string("is not stored")
                                : listed != serverList.end() && listed->second == *stored
                                    ? "holds the update's edition " + *stored
                                    : "holds " + *stored;
            if (++unmatched <= kNamesShown) {
                recordFailure << name << " is recorded as " << md5 << " but " << holds << "\n";
            }
            auto fetchedEntry = fetched.find(name);
            if (fetchedEntry != fetched.end() && fetchedEntry->second == md5 &&
                ++served <= kNamesShown) {
                servedFailure << name << " would be served as " << md5 << " but " << holds << "\n";
            }
        }
        if (unmatched > kNamesShown)
            recordFailure << "and " << unmatched - kNamesShown << " more\n";
        if (served > kNamesShown) servedFailure << "and " << served - kNamesShown << " more\n";
        if (unmatched) left.recordHolds = recordFailure;
        if (served) left.nothingUnverifiedServed = servedFailure;
        return left;
    }

    // The update done: every fetched name recorded and stored with the server's MD5, and no
    // temporary file anywhere.
    ::testing::AssertionResult finished(const std::string& writable) const {
        auto failure = ::testing::AssertionFailure();
        int wrong = 0;
        List record = readList(writable + "localfilelist.plist").value_or(List{});
        for (const auto& [name, md5] : fetched) {
            auto entry = record.find(name);
            std::string recorded = entry == record.end() ? "nothing" : entry->second;
            std::optional<std::string> stored = storedMd5(writable + name);
            if ((recorded != md5 || stored != md5) && ++wrong <= kNamesShown) {
                failure << name << ": the server lists " << md5 << ", the record " << recorded
                        << ", the stored file " << stored.value_or("is missing") << "\n";
            }
        }
        if (wrong > kNamesShown) failure << "and " << wrong - kNamesShown << " names more\n";
        for (const auto& entry : fs::recursive_directory_iterator(writable)) {
            if (tern::FileUtils::isTemporaryName(entry.path().filename().string())) {
                failure << "left behind: " << entry.path().string() << "\n";
                ++wrong;
            }
        }
        return wrong ? failure : ::testing::AssertionSuccess();
    }

    // The counted calls of a pass, one line each ("<n> <kind> <path>[ <path>]").
    static std::vector<std::string> traceLines(const std::string& path) {
        std::istringstream in(readWhole(path));
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    static long countOf(const std::vector<std::string>& lines, const std::string& kind,
                        const std::string& match) {
        return std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.find(" " + kind + " ") != std::string::npos &&
                   line.find(match) != std::string::npos;
        });
    }

    // A line with the scratch directory's paths made relative to it.
    std::string withinScratch(std::string line) const {
        const std::string root = scratch.path();
        for (size_t at; (at = line.find(root)) != std::string::npos;) line.erase(at, root.size());
        return line;
    }

    // The name of the file a pass stored last, from its calls.
    std::string lastStored(const std::vector<std::string>& lines) const {
        const std::string counting = scratch.path("counting") + "/";
        for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
            size_t to = line->rfind(" " + counting);
            if (line->find(" rename ") == std::string::npos || to == std::string::npos) continue;
            std::string name = line->substr(to + 1 + counting.size());
            if (fetched.count(name)) return name;
        }
        ADD_FAILURE() << "no file stored";
        return {};
    }

    // The kill points over a pass whose calls `lines` shows: the first few and others spread over
    // the rest, right after renames of replaced and of new files, right before the record's
    // rewrites, and the last few.
    std::vector<Point> pointsOver(const std::vector<std::string>& lines) const {
        const long total = static_cast<long>(lines.size());
        std::vector<Point> points;
        constexpr int kSpread = 10;
        for (long n = 1; n <= 3; ++n) {
            points.push_back({"call " + std::to_string(n) + " of " + std::to_string(total), n});
        }
        for (int i = 1; i <= kSpread; ++i) {
            long n = 3 + (total - 3) * i / (kSpread + 1);
            points.push_back({"call " + std::to_string(n) + " of " + std::to_string(total), n});
        }
        for (const std::string& name :
             {replaced.front(), replaced[replaced.size() / 2], replaced.back()}) {
            points.push_back(
                {"after the rename onto replaced " + name, 1, "rename", "/" + name, true});
        }
        for (const std::string& name : {added.front(), added.back()}) {
            points.push_back({"after the rename onto new " + name, 1, "rename", "/" + name, true});
        }
        const std::string record = "localfilelist.plist";
        points.push_back({"before the first write of the record", 1, "write", record});
        points.push_back({"before the first record rewrite", 1, "rename", record});
        const std::string middle = "/" + replaced[replaced.size() / 2];
        points.push_back({"before the record rewrite after the rename onto " + middle, 1, "rename",
                          record, false, middle});
        points.push_back({"before the first sync of a stored file", 1, "fsync", "/old/"});
        // The pass's last calls: the record's final rewrite, after the last file's rename.
        const std::string last = "/" + lastStored(lines);
        for (const char* kind : {"write", "fsync", "close", "rename"}) {
            points.push_back(
                {std::string("before the final record's ") + kind, 1, kind, record, false, last});
        }
        points.push_back({"after the final record's rename", 1, "rename", record, true, last});
        return points;
    }

    // Kills a pass at each point in turn (each on a copy of the starting writable directory),
    // checks what the kill left, starts the pass again and checks that it finished the update.
    void checkKills(const std::vector<std::string>& childOptions) {
        const std::string counting = scratch.path("counting") + "/";
        fs::copy(start, counting, fs::copy_options::recursive);
        ASSERT_EQ(runChild(counting, crashEnvironment(counting, scratch.path("counting.trace"), {}),
                           childOptions),
                  0);
        EXPECT_TRUE(finished(counting));
        const std::vector<std::string> lines = traceLines(scratch.path("counting.trace"));
        for (const char* kind : {"write", "close", "fsync", "rename"}) {
            EXPECT_GT(countOf(lines, kind, ""), 0) << "no " << kind << " counted";
        }
        const std::vector<Point> points = pointsOver(lines);
        int killed = 0;
        // A few points at a time: a pass waits on its syncs and on the server more than it
        // computes.
        for (size_t first = 0; first < points.size(); first += kPointsAtOnce) {
            const size_t end = std::min(points.size(), first + kPointsAtOnce);
            auto writable = [&](size_t i) {
                return scratch.path("point" + std::to_string(i)) + "/";
            };
            auto trace = [&](size_t i) {
                return scratch.path("point" + std::to_string(i) + ".trace");
            };
            std::vector<std::unique_ptr<ChildProcess>> children;
            for (size_t i = first; i < end; ++i) {
                fs::copy(start, writable(i), fs::copy_options::recursive);
                children.push_back(startChild(
                    writable(i), crashEnvironment(writable(i), trace(i), points[i]), childOptions));
            }
            std::vector<std::string> where;
            for (size_t i = first; i < end; ++i) {
                const int status = endOf(*children[i - first], writable(i));
                std::vector<std::string> pointLines = traceLines(trace(i));
                where.push_back(
                    "point " + std::to_string(i) + " (" + points[i].what + "): " +
                    (pointLines.empty() ? "no call counted" : withinScratch(pointLines.back())));
                if (status == 128 + SIGKILL) {
                    ++killed;
                    Left left = whatTheKillLeft(writable(i));
                    EXPECT_TRUE(left.recordHolds) << "as the kill left it at " << where.back();
                    EXPECT_TRUE(left.nothingUnverifiedServed)
                        << "as the kill left it at " << where.back();
                } else {
                    // Batches follow the frames, so passes differ a little in their count of calls.
                    EXPECT_EQ(status, 0) << where.back();
                    EXPECT_TRUE(points[i].kind.empty())
                        << "the pass never reached " << where.back();
                }
                children[i - first] = startChild(writable(i), {}, childOptions);
            }
            for (size_t i = first; i < end; ++i) {
                EXPECT_EQ(endOf(*children[i - first], writable(i)), 0)
                    << "the restart after " << where[i - first];
                EXPECT_TRUE(finished(writable(i)))
                    << "after the restart after " << where[i - first];
            }
            if (!HasFailure()) {
                for (size_t i = first; i < end; ++i) {
                    fs::remove_all(writable(i));
                    fs::remove(trace(i));
                }
            }
        }
        EXPECT_GE(killed, 20) << "of " << points.size() << " points over " << lines.size()
                              << " calls";
        std::printf("%d kills at %zu points over %zu counted calls\n", killed, points.size(),
                    lines.size());
    }
};

TEST_F(UpdateCrash, AKillAtAnyStoreStepLeavesOnlyVerifiedFilesAndTheNextStartFinishes) {
    checkKills({});
}

// With several requests in flight, files verified out of order wait in temporary files: a kill
// then must leave them unlisted, and the next start must clear them away.
TEST_F(UpdateCrash, WithSeveralRequestsAtOnceAKillLeavesOnlyVerifiedFilesAndTheNextStartFinishes) {
    checkKills({"--parallel", "8"});
}

}  // namespace
