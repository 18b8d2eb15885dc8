// What a failing server, a lying list or a failing disk leaves behind: the stored tree, the records
// and what the lookup serves.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <filesystem>
#include <fstream>

#include "engine/network/HttpRequest.h"
#include "tests/src/update/UpdateFixture.h"

namespace {

using namespace update_testing;
using tern::FileUtils;

class FileCheckFaults : public UpdateFixture {
  protected:
    // "Res/ui/a.png" stored and recorded by an earlier pass, then changed on the server, with
    // "next.txt" after it.
    void storeThenChange() {
        package("Res/ui/a.png", "packaged");
        publish("Res/ui/a.png", "first");
        writeLists();
        ASSERT_TRUE(runPass());
        ASSERT_EQ(stored("Res/ui/a.png"), "first");
        publish("Res/ui/a.png", "second");
        publish("next.txt", "next");
        writeLists();
        recordBefore = storedRecord();
    }
    // The file failed: nothing recorded, the old copy in place, the next file stored.
    void expectFailedAndKept() {
        EXPECT_EQ(listener->failed, 1);
        EXPECT_EQ(stored("Res/ui/a.png"), "first");
        EXPECT_EQ(storedRecord().at("Res/ui/a.png"), recordBefore.at("Res/ui/a.png"));
        EXPECT_EQ(stored("next.txt"), "next");
        EXPECT_EQ(FileUtils::shared()->fullPathForFilename("Res/ui/a.png"),
                  packaged + "Res/ui/a.png");
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(writable + "Res/ui", error)) {
            EXPECT_EQ(entry.path().filename(), "a.png") << "left behind";
        }
    }
    std::map<std::string, std::string> recordBefore;
};

TEST_F(FileCheckFaults, AChangedFileReplacesItsOlderCopyInItsDirectory) {
    storeThenChange();
    ASSERT_TRUE(runPass());
    EXPECT_EQ(stored("Res/ui/a.png"), "second");
    EXPECT_EQ(storedRecord().at("Res/ui/a.png"), update::md5Text("second"));
}

struct BadAnswer {
    const char* what;
    int status;
    std::string body;
};

TEST_F(FileCheckFaults, ABadAnswerForAFileIsAFailedDownload) {
    const BadAnswer answers[] = {{"not found", 404, "missing"},
                                 {"server error", 500, "second"},
                                 {"a page in its place", 200, "<html>portal</html>"}};
    storeThenChange();
    for (const BadAnswer& answer : answers) {
        SCOPED_TRACE(answer.what);
        server->serve("/base/Res/ui/a.png", answer.body, answer.status, "text/html");
        ASSERT_TRUE(runPass());
        expectFailedAndKept();
    }
}

TEST_F(FileCheckFaults, ABodyCutShortIsAFailedDownload) {
    storeThenChange();
    server->serve("/base/Res/ui/a.png", "second");
    server->cutBodyShort("/base/Res/ui/a.png", 3);
    ASSERT_TRUE(runPass());
    expectFailedAndKept();
}

TEST_F(FileCheckFaults, AServerThatStallsMidBodyIsBoundedByTheRequestLimit) {
    tern::HttpRequest::setDefaultTimeLimitSeconds(1);
    storeThenChange();
    server->serve("/base/Res/ui/a.png", "second-and-then-some");
    server->trickleBody("/base/Res/ui/a.png", 2, 3s);
    ASSERT_TRUE(runPass());
    expectFailedAndKept();
}

TEST_F(FileCheckFaults, AMismatchingBodyFailsOnEveryStartAndThePackagedCopyIsServed) {
    package("Res/bad.png", "packaged");
    publish("Res/bad.png", "what the server sends", update::md5Text("what the list promised"));
    publish("other.txt", "other");
    writeLists();
    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE(start);
        ASSERT_TRUE(runPass());
        EXPECT_EQ(listener->failed, 1);
        EXPECT_EQ(fileRequests("Res/bad.png"), start);
        EXPECT_FALSE(stored("Res/bad.png").has_value());
        EXPECT_EQ(storedRecord().count("Res/bad.png"), 0u);
        EXPECT_EQ(stored("other.txt"), "other");
        EXPECT_EQ(FileUtils::shared()->fullPathForFilename("Res/bad.png"),
                  packaged + "Res/bad.png");
    }
}

TEST_F(FileCheckFaults, AFailedFileWithoutAPackagedCopyKeepsItsLastVerifiedCopy) {
    publish("scripts/x.lcp", "first");
    writeLists();
    ASSERT_TRUE(runPass());
    publish("scripts/x.lcp", "second");
    writeLists();
    server->serve("/base/scripts/x.lcp", "oops", 500);
    ASSERT_TRUE(runPass());
    EXPECT_EQ(listener->failed, 1);
    EXPECT_TRUE(FileCheck::instance()->remoteIsNew("scripts/x.lcp"));
    EXPECT_EQ(stored("scripts/x.lcp"), "first");
}

TEST_F(FileCheckFaults, ABadFileListLeavesTheStoredListAndItsMd5Untouched) {
    publish("a.txt", "a");
    writeLists();
    ASSERT_TRUE(runPass());
    const std::string oldList = *stored("filelist.plist");
    const std::string oldMd5 = *stored("filelistmd5.txt");
    std::string goodList = plist({{"b.txt", update::md5Text("b")}});
    const BadAnswer answers[] = {
        {"a page in its place", 200, "<html>portal</html>"},
        {"not a dictionary of MD5s", 200, plist({{"b.txt", "not an md5"}})},
        {"not a list at all", 200, "<plist><dict><key>b.txt</key>"},
        {"another list than announced", 200, goodList},
        {"not found", 404, goodList},
        {"server error", 500, goodList},
    };
    for (const BadAnswer& answer : answers) {
        SCOPED_TRACE(answer.what);
        server->serve("/base/filelistmd5.txt", update::md5Text(answer.what));
        if (answer.status == 200 && answer.body != goodList) {
            server->serve("/base/filelistmd5.txt", update::md5Text(answer.body));
        }
        server->serve("/base/filelist.plist", answer.body, answer.status);
        ASSERT_TRUE(runPass());
        EXPECT_EQ(listener->failed, 1);
        EXPECT_EQ(stored("filelist.plist"), oldList);
        EXPECT_EQ(stored("filelistmd5.txt"), oldMd5);
        EXPECT_EQ(fileRequests("b.txt"), 0);
    }
}

TEST_F(FileCheckFaults, AListAnnouncedInOtherLetterCaseIsAccepted) {
    publish("a.txt", "a");
    writeLists();
    std::string md5 = update::md5Text(plist(serverList));
    for (char& c : md5) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    server->serve("/base/filelistmd5.txt", md5);
    ASSERT_TRUE(runPass());
    EXPECT_EQ(listener->failed, 0);
    EXPECT_EQ(stored("a.txt"), "a");
}

std::string lowerCase(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// MD5 texts as `md5sum` prints them, in the version reply, the server's list and the packaged list:
// compared without regard to letter case wherever they meet the upper-case record.
TEST_F(FileCheckFaults, LowerCaseMd5sAreTheSameDigestsEverywhere) {
    publish("listed-lower.txt", "b", lowerCase(update::md5Text("b")));
    package("packaged-lower.txt", "c");
    staticList["packaged-lower.txt"] = lowerCase(update::md5Text("c"));
    publish("packaged-lower.txt", "c");
    writeLists();
    server->serve("/base/filelistmd5.txt", lowerCase(update::md5Text(plist(serverList))));
    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE(start);
        ASSERT_TRUE(runPass());
        EXPECT_EQ(listener->failed, 0);
        const struct {
            const char* what;
            bool ok;
        } checks[] = {
            {"the list is fetched once", fileRequests("filelist.plist") == 1},
            {"the file of a lower-case entry is fetched once",
             fileRequests("listed-lower.txt") == 1},
            {"and is served from its stored copy",
             FileCheck::instance()->remoteIsNew("listed-lower.txt")},
            {"which stays", stored("listed-lower.txt") == std::optional<std::string>("b")},
            {"a packaged copy listed in lower case is not fetched",
             fileRequests("packaged-lower.txt") == 0},
            {"nor redirected", !FileCheck::instance()->remoteIsNew("packaged-lower.txt")},
        };
        for (const auto& check : checks) EXPECT_TRUE(check.ok) << check.what;
    }
}

// The list is read once, when its body is verified: what lies on the disk by the time the pass
// starts (here its stored copy damaged just before its rename) does not change the pass.
TEST_F(FileCheckFaults, APassRunsOnTheListAsVerifiedWhateverItsStoredCopyBecomes) {
    publish("a.txt", "a");
    publish("Res/b.png", "b");
    writeLists();
    const std::string listMd5 = update::md5Text(plist(serverList));
    static std::string directory;
    directory = writable;
    FileUtils::setBeforeRenameForTesting([] {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(directory, error)) {
            std::string name = entry.path().filename().string();
            if (name.rfind("filelist.plist", 0) == 0 && FileUtils::isTemporaryName(name)) {
                std::ofstream(entry.path(), std::ios::trunc) << "damaged on the disk";
            }
        }
    });
    bool finished = runPass();
    FileUtils::setBeforeRenameForTesting(nullptr);
    ASSERT_TRUE(finished);
    EXPECT_EQ(stored("filelist.plist"), "damaged on the disk");
    EXPECT_EQ(stored("filelistmd5.txt"), listMd5);
    EXPECT_EQ(listener->failed, 0);
    EXPECT_EQ(listener->oneFinished, 2);
    EXPECT_EQ(stored("a.txt"), "a");
    EXPECT_EQ(stored("Res/b.png"), "b");
    EXPECT_EQ(storedRecord(), serverList);
    EXPECT_TRUE(FileCheck::instance()->remoteIsNew("a.txt"));
}

// The list is stored while its pass goes on: one that cannot be stored still serves the pass it
// was verified for, and without its MD5 recorded the next start fetches it again.
TEST_F(FileCheckFaults, AListThatCannotBeStoredServesItsPassAndIsFetchedAgain) {
    publish("a.txt", "a");
    writeLists();
    const std::string listMd5 = update::md5Text(plist(serverList));
    // A directory where the list goes: it cannot be renamed into place.
    scratch.write("writable/filelist.plist/in-the-way", "x");
    ASSERT_TRUE(runPass());
    EXPECT_EQ(listener->failed, 0);
    EXPECT_EQ(stored("a.txt"), "a");
    EXPECT_EQ(storedRecord(), serverList);
    EXPECT_FALSE(stored("filelistmd5.txt").has_value());
    const std::vector<std::string>& lines = log.lines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
        return line.find("could not be stored") != std::string::npos;
    }));

    std::filesystem::remove_all(writable + "filelist.plist");
    ASSERT_TRUE(runPass());
    EXPECT_EQ(fileRequests("filelist.plist"), 2);
    EXPECT_EQ(stored("filelistmd5.txt"), listMd5);
    EXPECT_EQ(fileRequests("a.txt"), 1);
}

// The stored list lost or damaged while its MD5 is kept: reusing the MD5 would run the packaged
// files until the server's list changes.
TEST_F(FileCheckFaults, AStoredListThatCannotBeReadIsFetchedAgain) {
    publish("a.txt", "a");
    writeLists();
    ASSERT_TRUE(runPass());
    const std::string list = *stored("filelist.plist");
    const std::string listMd5 = *stored("filelistmd5.txt");
    const struct {
        const char* what;
        std::optional<std::string> contents;  // none: deleted
    } damages[] = {
        {"deleted", std::nullopt},
        {"cut short", list.substr(0, list.size() / 2)},
        {"not a list", std::string("garbage")},
        {"an entry without an MD5", plist({{"a.txt", "no md5"}})},
        {"larger than a list may be", std::string(tern::PropertyList::kMaxFileBytes + 1, ' ')},
    };
    int listRequests = fileRequests("filelist.plist");
    for (const auto& damage : damages) {
        SCOPED_TRACE(damage.what);
        std::filesystem::remove(writable + "filelist.plist");
        if (damage.contents) scratch.write("writable/filelist.plist", *damage.contents);
        ASSERT_TRUE(runPass());
        EXPECT_EQ(fileRequests("filelist.plist"), ++listRequests);
        EXPECT_EQ(listener->failed, 0);
        EXPECT_EQ(stored("filelist.plist"), list);
        EXPECT_EQ(stored("filelistmd5.txt"), listMd5);
        EXPECT_TRUE(FileCheck::instance()->remoteIsNew("a.txt"));
        EXPECT_EQ(fileRequests("a.txt"), 1);
    }
}

// A list that could not be read back is refused before it is stored: not recorded, and the stored
// list stays.
TEST_F(FileCheckFaults, AListLargerThanAListMayBeReadIsAFailedList) {
    publish("a.txt", "a");
    writeLists();
    ASSERT_TRUE(runPass());
    const std::string oldList = *stored("filelist.plist");
    const std::string oldMd5 = *stored("filelistmd5.txt");
    std::string large = plist({{"b.txt", update::md5Text("b")}});
    const size_t end = large.rfind("</dict>");
    ASSERT_NE(end, std::string::npos);
    large.insert(end, std::string(tern::PropertyList::kMaxFileBytes - large.size() + 1, ' '));
    ASSERT_TRUE(tern::PropertyList::parseStringTable(large, "large")) << "otherwise a valid list";
    server->serve("/base/filelist.plist", large);
    server->serve("/base/filelistmd5.txt", update::md5Text(large));
    ASSERT_TRUE(runPass());
    EXPECT_EQ(listener->failed, 1);
    EXPECT_EQ(stored("filelist.plist"), oldList);
    EXPECT_EQ(stored("filelistmd5.txt"), oldMd5);
    EXPECT_EQ(fileRequests("b.txt"), 0);
}

TEST_F(FileCheckFaults, ABadRootReplyMovesOnToTheNextRootServer) {
    publish("a.txt", "a");
    writeLists();
    const BadAnswer answers[] = {{"a page in its place", 200, "<html>portal</html>"},
                                 {"not found", 404, server->url("/base/")},
                                 {"server error", 500, server->url("/base/")}};
    for (const BadAnswer& answer : answers) {
        SCOPED_TRACE(answer.what);
        server->serve("/bad/server_zarv_a.php", answer.body, answer.status);
        int before = server->requestCount(kRootPath);
        ASSERT_TRUE(runPass({server->url("/bad/server_zarv_a.php"), rootUrl()}));
        EXPECT_EQ(server->requestCount(kRootPath), before + 1);
    }
    EXPECT_EQ(stored("a.txt"), "a");
}

TEST_F(FileCheckFaults, ABadVersionReplyAndUnreachableServersAreTriedAgainUntilTheyAnswer) {
    publish("a.txt", "a");
    writeLists();
    server->serve(kRootPath, "busy", 503);
    startPass({rootUrl(), server->refusedUrl(kRootPath)});
    // Frames of a second each: the growing pause passes without waiting for it.
    ASSERT_TRUE(runUntil([&] { return listener->failed >= 3; }, 10s, 1.0f));
    EXPECT_EQ(listener->finished, 0);
    // The version fails next; then everything answers.
    server->serve(kRootPath, server->url("/base/"));
    server->serve("/base/filelistmd5.txt", "", 404);
    int failed = listener->failed;
    ASSERT_TRUE(runUntil([&] { return listener->failed > failed; }, 10s, 1.0f));
    server->serve("/base/filelistmd5.txt", update::md5Text(plist(serverList)));
    ASSERT_TRUE(runUntil([&] { return listener->finished > 0; }, 10s, 1.0f));
    EXPECT_EQ(stored("a.txt"), "a");
    int rounds = 0;
    for (const std::string& line : log.lines()) {
        rounds += line.find("next try in") != std::string::npos;
    }
    EXPECT_EQ(rounds, failed + 1);
}

TEST_F(FileCheckFaults, NamesThatClimbOutAreNeverRequestedOrWritten) {
    const char* names[] = {"../escape.txt",   "Res/../../escape.txt", "/tmp/escape.txt",
                           "Res\\escape.txt", "C:escape.txt",         ""};
    // (A NUL cannot travel in a list: XML has no way to write it. FileUtils' tests cover it.)
    // Served where a URL with ".." would lead, with the MD5 the list gives: only the refusal
    // keeps it from being written one level above the writable directory.
    for (const char* name : names) serverList[name] = update::md5Text("evil");
    scratch.write("served/escape.txt", "evil");
    publish("fine.txt", "fine");
    scratch.write("escape.txt", "outside");
    writeLists();
    ASSERT_TRUE(runPass());
    EXPECT_EQ(listener->failed, 6);
    EXPECT_EQ(stored("fine.txt"), "fine");
    EXPECT_EQ(*FileUtils::shared()->readFile(scratch.path("escape.txt")), "outside");
    for (const char* name : names) {
        EXPECT_FALSE(FileCheck::instance()->remoteIsNew(name) &&
                     FileUtils::shared()->fullPathForFilename(name) == writable + name)
            << name;
    }
    EXPECT_EQ(server->requestCount("/escape.txt"), 0);
    EXPECT_EQ(storedRecord().size(), 1u);
    int refusals = 0;
    for (const std::string& line : log.lines()) {
        refusals += line.find("outside the writable directory") != std::string::npos;
    }
    EXPECT_EQ(refusals, 6);
}

TEST_F(FileCheckFaults, ServerNamesAreQuotedInLogLinesCutShort) {
    const std::string longName = "Res/" + std::string(20000, 'n') + ".png";
    serverList[longName] = update::md5Text("long");
    serverList["../" + longName] = update::md5Text("evil");
    publish("fine.txt", "fine");
    writeLists();
    ASSERT_TRUE(runPass());
    EXPECT_EQ(stored("fine.txt"), "fine");
    // The requested and the refused name both show, cut with the mark.
    int quoted = 0;
    for (const std::string& line : log.lines()) {
        EXPECT_LT(line.size(), 1024u) << line.substr(0, 120);
        quoted += line.find("nnn\u2026") != std::string::npos;
    }
    EXPECT_GE(quoted, 2);
}

TEST_F(FileCheckFaults, AnUnwritableDirectoryIsAFailedDownload) {
    storeThenChange();
    // A file where the directory should be: nothing can be created below it.
    std::filesystem::remove_all(writable + "Res/ui");
    scratch.write("writable/Res/ui", "in the way");
    ASSERT_TRUE(runPass());
    EXPECT_EQ(listener->failed, 1);
    EXPECT_EQ(storedRecord().at("Res/ui/a.png"), recordBefore.at("Res/ui/a.png"));
    EXPECT_EQ(stored("next.txt"), "next");
}

TEST_F(FileCheckFaults, AFullDiskIsAFailedDownload) {
    storeThenChange();
    publish("Res/ui/a.png", std::string(64 * 1024, 'x'));
    writeLists();
    recordBefore = storedRecord();
    // Writes past 16 KB fail as on a full disk (the JVM's handler ignores the signal that comes
    // with it).
    rlimit previous;
    getrlimit(RLIMIT_FSIZE, &previous);
    rlimit small = previous;
    small.rlim_cur = 16 * 1024;
    setrlimit(RLIMIT_FSIZE, &small);
    bool finished = runPass();
    setrlimit(RLIMIT_FSIZE, &previous);
    ASSERT_TRUE(finished);
    expectFailedAndKept();
}

}  // namespace

namespace {

using namespace update_testing;

class FileCheckRecord : public UpdateFixture {};

// What a crash between a file's rename and the record's write leaves behind: the new file in
// place, the record without it. The record's write is made to fail there, which leaves the same
// tree; the next start must fetch the file again and end with a record that matches the tree.
TEST_F(FileCheckRecord, AFileStoredButNotRecordedIsFetchedAgainAtTheNextStart) {
    publish("a.txt", "a");
    publish("b.txt", "b");
    writeLists();
    scratch.write("writable/localfilelist.plist/in-the-way", "");
    ASSERT_TRUE(runPass());
    EXPECT_EQ(stored("a.txt"), "a");
    std::filesystem::remove_all(writable + "localfilelist.plist");

    ASSERT_TRUE(runPass());
    EXPECT_EQ(fileRequests("a.txt"), 2);
    EXPECT_EQ(fileRequests("b.txt"), 2);
    EXPECT_EQ(storedRecord(), serverList);
    EXPECT_EQ(stored("a.txt"), "a");

    ASSERT_TRUE(runPass());
    EXPECT_EQ(fileRequests("a.txt"), 2);
}

// The same moment as a real crash: a child process running the pass is killed after a.txt has
// been renamed into place and before the record that lists it replaces the old one.
TEST_F(FileCheckRecord, AProcessKilledBetweenAFilesRenameAndTheRecordStartsCleanlyNextTime) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    publish("a.txt", "a");
    publish("b.txt", "b");
    writeLists();
    static std::string storedFile;
    storedFile = writable + "a.txt";
    EXPECT_EXIT(
        {
            tern::FileUtils::setBeforeRenameForTesting([] {
                if (std::filesystem::exists(storedFile)) raise(SIGKILL);
            });
            runPass();
        },
        ::testing::KilledBySignal(SIGKILL), "");
    EXPECT_EQ(stored("a.txt"), "a");
    EXPECT_FALSE(std::filesystem::exists(writable + "b.txt"));
    EXPECT_TRUE(storedRecord().empty());

    ASSERT_TRUE(runPass());
    EXPECT_EQ(fileRequests("a.txt"), 1);
    EXPECT_EQ(fileRequests("b.txt"), 1);
    EXPECT_EQ(storedRecord(), serverList);
    EXPECT_EQ(stored("a.txt"), "a");
    EXPECT_EQ(stored("b.txt"), "b");

    ASSERT_TRUE(runPass());
    EXPECT_EQ(fileRequests("a.txt"), 1);
    EXPECT_EQ(fileRequests("b.txt"), 1);
}

// What a crash before a rename leaves: the temporary file beside its final name. The next pass
// removes such files, inside the writable directory only, and keeps every other file.
TEST_F(FileCheckRecord, TemporariesLeftByACrashAreRemovedAtTheNextPass) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    publish("a.txt", "a");
    // A listed file may carry a name of that form; its stored copy is kept.
    publish("data/report.tmp-ZZZZZZ", "report");
    writeLists();
    EXPECT_EXIT(
        {
            tern::FileUtils::setBeforeRenameForTesting([] { raise(SIGKILL); });
            runPass();
        },
        ::testing::KilledBySignal(SIGKILL), "");
    auto temporaries = [&] {
        int count = 0;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(writable)) {
            count += tern::FileUtils::isTemporaryName(entry.path().filename().string());
        }
        return count;
    };
    // The list's, and the file's when its transfer was under way beside the list's store.
    ASSERT_GE(temporaries(), 1) << "the crash left its temporary files";

    const struct {
        const char* name;
        bool removed;
    } files[] = {
        {"Res/ui/a.png.tmp-Ab12Cd", true},
        {"userdatas/key.tmp-000000", true},
        {"keep.tmp-short", false},
        {"Res/x.tmp-abcdefg", false},
        {"Res/y.tmp-ab_def", false},
        {".tmp-ABCDEF", false},
        {"notes.txt", false},
    };
    for (const auto& file : files) scratch.write(std::string("writable/") + file.name, "left");
    // Outside the writable directory, and reached through a link from inside it.
    scratch.write("outside/z.tmp-ABCDEF", "outside");
    std::filesystem::create_directory_symlink(scratch.path("outside"), writable + "linked");
    std::filesystem::create_symlink(scratch.path("outside/z.tmp-ABCDEF"),
                                    writable + "w.tmp-LINKED");
    scratch.write("packaged/p.tmp-ABCDEF", "packaged");

    ASSERT_TRUE(runPass());
    for (const auto& file : files) {
        EXPECT_EQ(std::filesystem::exists(writable + file.name), !file.removed) << file.name;
    }
    EXPECT_EQ(*tern::FileUtils::shared()->readFile(scratch.path("outside/z.tmp-ABCDEF")),
              "outside");
    EXPECT_TRUE(std::filesystem::is_symlink(writable + "w.tmp-LINKED"));
    EXPECT_TRUE(std::filesystem::exists(scratch.path("packaged/p.tmp-ABCDEF")));
    EXPECT_EQ(stored("a.txt"), "a");
    EXPECT_EQ(stored("data/report.tmp-ZZZZZZ"), "report");
    EXPECT_EQ(temporaries(), 2) << "the crash's are gone; the listed file and the link stay";

    ASSERT_TRUE(runPass());
    EXPECT_EQ(stored("data/report.tmp-ZZZZZZ"), "report");
    EXPECT_EQ(fileRequests("data/report.tmp-ZZZZZZ"), 1);
}

}  // namespace
