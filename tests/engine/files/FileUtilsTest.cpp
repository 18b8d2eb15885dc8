/*
 * Checks how resource names turn into paths and how whole files are read, written and synced,
 * using scratch directories for the packaged resources and the writable store. With a check
 * registered, a relative name may gain a suffix, the check is asked about the result, and a name
 * it calls new leads to the writable store; other names are tried against the search paths below
 * the resource root. The file utilities are one shared object, so the fixture points them at its
 * own directories before each test and takes the check away afterwards.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <set>

#include "engine/files/FileUtils.h"
#include "support/CapturedLog.h"
#include "support/OddFiles.h"
#include "support/ScratchDirectory.h"

namespace tern {
namespace {

using testing_support::CapturedLog;
using testing_support::ScratchDirectory;

// A check whose answers a test sets, recording the names it was asked about.
class ScriptedCheck : public AbsFileCheck {
  public:
    std::string suffix;
    std::string phonePath;
    std::set<std::string> newOnServer;
    std::vector<std::string> asked;

    std::string getSuffix() override { return suffix; }
    bool remoteIsNew(const std::string& name) override {
        // Every question is kept, repeats included, so a test can show both which form of a name
        // was asked about and that a lookup never got this far.
        asked.push_back(name);
        return newOnServer.count(name) > 0;
    }
    std::string getPhonePath() override { return phonePath; }
};

class FileUtilsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        files->setResourceRoot(packaged.path());
        files->setSearchPaths({""});
        // The check and the file utilities are given the same directory, so a redirected name has
        // one expected path whichever of the two supplies it.
        check->phonePath = writable.path();
        files->setWritablePath(writable.path());
    }
    // The shared object retains its check, so without this the scripted answers would carry over
    // into whatever uses it next.
    void TearDown() override { files->setFileCheck(nullptr); }

    FileUtils* files = FileUtils::shared();
    // Must stay declared before the two directories below, whose initialisers call scratch.path().
    // Members are destroyed in reverse order, so the inner directories also go first.
    ScratchDirectory scratch;
    ScratchDirectory packaged{scratch.path("assets")};
    ScratchDirectory writable{scratch.path("phone")};
    Retained<ScriptedCheck> check = Retained<ScriptedCheck>::adopt(new ScriptedCheck());
};

TEST_F(FileUtilsTest, RegisteredCheckSuffixesAndRedirectsNames) {
    // Several names are packaged both with and without the suffix, so the expected path shows
    // which name was chosen and not merely which file happened to exist.
    for (const char* name : {"Res/bg.png", "Res/bg-hd.png", "a.pvr.ccz", "a-hd.pvr.ccz", "b.png.gz",
                             "b-hd.png.gz", "fonts/title-hd.fnt", "cards/c1-hd.jpg",
                             "scripts/main.lcp", "plist/name.plist", "Res.v2/readme"}) {
        packaged.write(name, "packaged");
    }
    check->suffix = "-hd";
    // Redirected names are listed in the form the check is asked about: an image with its suffix,
    // a script without one.
    check->newOnServer = {"Res/new-hd.png", "scripts/main.lcp"};
    files->setFileCheck(check);

    // The suffix goes in front of the extension for .png, .fnt and .jpg names. Names ending in
    // .pvr.ccz or .png.gz stay as they are although an -hd file lies beside them. "Res/new.png"
    // first becomes "Res/new-hd.png", which the check calls new, so it resolves to the writable
    // store with no file there.
    struct Case {
        const char* name;
        std::string expected;
    } cases[] = {
        {"Res/bg.png", packaged.path("Res/bg-hd.png")},
        {"Res/bg-hd.png", packaged.path("Res/bg-hd.png")},  // already carries the suffix
        {"a.pvr.ccz", packaged.path("a.pvr.ccz")},
        {"b.png.gz", packaged.path("b.png.gz")},
        {"fonts/title.fnt", packaged.path("fonts/title-hd.fnt")},
        {"cards/c1.jpg", packaged.path("cards/c1-hd.jpg")},
        {"plist/name.plist", packaged.path("plist/name.plist")},
        {"Res.v2/readme", packaged.path("Res.v2/readme")},  // a dot in a directory is no extension
        // Redirected whether or not the stored copy exists yet.
        {"Res/new.png", writable.path("Res/new-hd.png")},
        {"scripts/main.lcp", writable.path("scripts/main.lcp")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(files->fullPathForFilename(c.name), c.expected) << c.name;
    }
    // Questions are recorded in lookup order, so the front one belongs to the first case,
    // "Res/bg.png".
    EXPECT_EQ(check->asked.front(), "Res/bg-hd.png") << "the check is asked with the suffixed name";
}

TEST_F(FileUtilsTest, EmptySuffixLeavesImageNamesAlone) {
    packaged.write("Res/bg.png", "x");
    files->setFileCheck(check);
    EXPECT_EQ(files->fullPathForFilename("Res/bg.png"), packaged.path("Res/bg.png"));
}

TEST_F(FileUtilsTest, FirstResolvedPathIsKeptForTheLifeOfTheProcess) {
    packaged.write("Res/bg-hd.png", "packaged");
    packaged.write("plist/LocalizationStr.plist", "packaged");
    check->suffix = "-hd";
    check->newOnServer = {"scripts/boot.lcp"};
    files->setFileCheck(check);

    // One lookup of each kind is settled here: a suffixed packaged file, a packaged file under its
    // plain name and a redirected script. The new server list below would reverse all three
    // answers if they were worked out again.
    std::string image = files->fullPathForFilename("Res/bg.png");
    std::string strings = files->fullPathForFilename("plist/LocalizationStr.plist");
    std::string script = files->fullPathForFilename("scripts/boot.lcp");

    // The server list arrives and changes every answer.
    check->newOnServer = {"Res/bg-hd.png", "plist/LocalizationStr.plist"};
    // Cleared so that an empty list after the repeated lookups can only mean that none of them
    // reached the check.
    check->asked.clear();
    EXPECT_EQ(files->fullPathForFilename("Res/bg.png"), image);
    EXPECT_EQ(image, packaged.path("Res/bg-hd.png"));
    EXPECT_EQ(files->fullPathForFilename("plist/LocalizationStr.plist"), strings);
    EXPECT_EQ(files->fullPathForFilename("scripts/boot.lcp"), writable.path("scripts/boot.lcp"));
    EXPECT_TRUE(check->asked.empty()) << "remembered names are not asked about again";

    // Remembered under the name the caller used: the suffixed name, resolved only now, sees the
    // new answer.
    EXPECT_EQ(files->fullPathForFilename("Res/bg-hd.png"), writable.path("Res/bg-hd.png"));
}

TEST_F(FileUtilsTest, NameFoundNowhereIsLookedUpAgainLater) {
    // A name found nowhere still yields a path, the one directly below the resource root, so the
    // caller must test for existence separately. That fallback must not be remembered, or the file
    // written below under "hd" would stay hidden.
    std::string missing = files->fullPathForFilename("Res/later.png");
    EXPECT_EQ(missing, packaged.path("Res/later.png"));
    EXPECT_FALSE(files->fileExists("Res/later.png"));

    files->setSearchPaths({"hd", ""});
    std::string appeared = packaged.write("hd/Res/later.png", "now");
    EXPECT_EQ(files->fullPathForFilename("Res/later.png"), appeared);
    EXPECT_TRUE(files->fileExists("Res/later.png"));
}

TEST_F(FileUtilsTest, SearchPathsAreTriedInOrder) {
    ScratchDirectory extra{scratch.path("extra")};
    packaged.write("hd/a.txt", "hd");
    packaged.write("a.txt", "root");
    packaged.write("b.txt", "root");
    extra.write("c.txt", "extra");
    // Covers three forms of entry: a directory below the resource root, here with a trailing
    // slash, the root itself as an empty entry, and an absolute directory outside the root.
    // "a.txt" exists under both of the first two, and the earlier entry wins.
    files->setSearchPaths({"hd/", "", extra.path()});

    EXPECT_EQ(files->fullPathForFilename("a.txt"), packaged.path("hd/a.txt"));
    EXPECT_EQ(files->fullPathForFilename("b.txt"), packaged.path("b.txt"));
    EXPECT_EQ(files->fullPathForFilename("c.txt"), extra.path("c.txt"));
}

TEST_F(FileUtilsTest, AbsolutePathsPassUnchangedWithoutAskingTheCheck) {
    check->suffix = "-hd";
    // The check would call the suffixed form new, so an unchanged result shows that neither the
    // suffix nor the redirection touched the absolute path.
    check->newOnServer = {"/abs/bg-hd.png"};
    files->setFileCheck(check);
    EXPECT_EQ(files->fullPathForFilename("/abs/bg.png"), "/abs/bg.png");
    EXPECT_EQ(files->fullPathForFilename(""), "");
    EXPECT_TRUE(check->asked.empty());
}

TEST_F(FileUtilsTest, NamesClimbingOutOfTheWritableDirectoryAreNotRedirected) {
    packaged.write("Res/x.png", "packaged");
    check->newOnServer = {"../../etc/passwd", "Res/../../outside.png"};
    files->setFileCheck(check);
    CapturedLog log;

    // A refused name falls back to the packaged side with its ".." components left as written, and
    // each refusal logs one line, which makes two here.
    EXPECT_EQ(files->fullPathForFilename("../../etc/passwd"), packaged.path("../../etc/passwd"));
    EXPECT_EQ(files->fullPathForFilename("Res/../../outside.png"),
              packaged.path("Res/../../outside.png"));
    EXPECT_TRUE(check->asked.empty()) << "the check may delete what it is asked about";
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_NE(log.lines()[0].find("../../etc/passwd"), std::string::npos);

    // ".." inside a longer component is an ordinary name.
    check->newOnServer = {"Res/..bg.png"};
    // Only a whole ".." component climbs, so this name is redirected like any other.
    EXPECT_EQ(files->fullPathForFilename("Res/..bg.png"), writable.path("Res/..bg.png"));
}

TEST(FileUtilsNames, OnlyNamesThatStayBelowTheirDirectoryAreConfined) {
    struct Case {
        // A std::string and not a C string, because the last case holds a NUL in the middle: with
        // its length of 3 given it keeps all three bytes, where a C string would end after "a".
        std::string name;
        bool confined;
    };
    // The rule looks at the text alone. A ".." component is refused even where the path would not
    // leave the directory, as in "Res/..", while "..hidden" and "a..b/c" pass because their dots
    // are part of a longer component. A backslash, a drive prefix, a leading slash, a NUL and an
    // empty name are refused too.
    const Case cases[] = {{"Res/ui/a.png", true},
                          {"scripts/main.lcp", true},
                          {"a..b/c", true},
                          {"..hidden", true},
                          {"", false},
                          {"/etc/passwd", false},
                          {"..", false},
                          {"../a", false},
                          {"Res/../../a", false},
                          {"Res/..", false},
                          {"Res\\a.png", false},
                          {"..\\a", false},
                          {"C:a.png", false},
                          {"c:/a.png", false},
                          {std::string("a\0b", 3), false}};
    for (const Case& c : cases) {
        EXPECT_EQ(tern::FileUtils::isConfinedName(c.name), c.confined) << c.name;
    }
}

TEST_F(FileUtilsTest, ReadsWholeFilesByteForByte) {
    // The length is spelled out because the literal contains a NUL: built without it, the string
    // would stop after 10 of its 17 bytes.
    std::string bytes("line\r\nzero\0byte\xff\n", 17);
    packaged.write("data/blob.bin", bytes);

    EXPECT_EQ(files->readFile("data/blob.bin"), bytes) << "relative names are resources";
    EXPECT_EQ(files->readFile(packaged.path("data/blob.bin")), bytes);
    // An empty file is a successful read with no bytes, which callers can tell from the nullopt of
    // a failed one.
    EXPECT_EQ(files->readFile(packaged.write("empty.txt", "")), std::string());
    EXPECT_EQ(files->readFile("data/missing.bin"), std::nullopt);
    EXPECT_EQ(files->readFile(packaged.path("data")), std::nullopt) << "a directory";
    EXPECT_EQ(files->readFile(""), std::nullopt);
}

TEST_F(FileUtilsTest, ReadRefusesWhatIsNotARegularFileAtOnceAndSaysSo) {
    for (const testing_support::OddFile& odd : testing_support::oddFiles()) {
        std::string path = packaged.path("odd");
        // Every kind is made at the same path, so whatever the previous round left there or beside
        // it has to go first. Both calls accept a path that does not exist, as in the first round.
        std::filesystem::remove_all(path);
        std::filesystem::remove(path + ".other");
        odd.make(path);
        CapturedLog log;
        // Both results start with values the read must not leave behind, so a call that returned
        // without setting them would fail the checks below.
        std::optional<std::string> contents = std::string("not read");
        FileUtils::ReadFailure failure = FileUtils::ReadFailure::Missing;
        // The limit matters to the large file only, which must not be read to find it too large.
        bool finished = testing_support::finishesWithin(
            std::chrono::seconds(10),
            [&] { contents = files->readFile("odd", size_t{1} << 30, &failure); }, path);
        EXPECT_TRUE(finished) << odd.what << ": the read waited";
        EXPECT_EQ(contents, std::nullopt) << odd.what;
        EXPECT_EQ(failure, FileUtils::ReadFailure::Refused) << odd.what;
        // The log is captured anew in each round, after the odd file is made, so this counts the
        // lines of a single read.
        ASSERT_EQ(log.lines().size(), 1u) << odd.what;
        EXPECT_NE(log.lines()[0].find(path), std::string::npos) << log.lines()[0];
    }
}

TEST_F(FileUtilsTest, ReadTakesAFileUpToItsLimitAndRefusesOneByteMore) {
    std::string path = packaged.write("limit.bin", std::string(16, 'x'));
    CapturedLog log;
    FileUtils::ReadFailure failure = FileUtils::ReadFailure::Missing;
    // The limit is inclusive: 16 bytes pass a limit of 16 and fail one of 15. Zero is a real limit
    // and does not mean unlimited, so it refuses this file yet lets an empty one through.
    EXPECT_EQ(files->readFile(path, 16), std::string(16, 'x'));
    EXPECT_EQ(files->readFile(path, 15, &failure), std::nullopt);
    EXPECT_EQ(failure, FileUtils::ReadFailure::Refused);
    EXPECT_EQ(files->readFile(path, 0), std::nullopt);
    EXPECT_EQ(files->readFile(packaged.write("empty.bin", ""), 0), std::string());
    // One line for the limit of 15 and one for the limit of 0; the successful reads log nothing.
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(log.lines()[0], "FileUtils: " + path +
                                  " has 16 bytes, more than the 15 allowed for it; it is not read");
}

TEST_F(FileUtilsTest, AMissingFileIsRefusedSilently) {
    CapturedLog log;
    // Starts as the opposite of the expected answer, so the read has to change it.
    FileUtils::ReadFailure failure = FileUtils::ReadFailure::Refused;
    EXPECT_EQ(files->readFile("data/missing.bin", 100, &failure), std::nullopt);
    EXPECT_EQ(failure, FileUtils::ReadFailure::Missing);
    // A regular file, so the path below it can never exist. That counts as missing and not as
    // refused, and is therefore silent as well.
    packaged.write("file", "x");
    EXPECT_EQ(files->readFile(packaged.path("file/below"), 100, &failure), std::nullopt);
    EXPECT_EQ(failure, FileUtils::ReadFailure::Missing) << "a file where a directory should be";
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(FileUtilsTest, ReadFollowsTheRedirection) {
    // Both copies exist with different contents, so the text that comes back tells which one was
    // opened.
    packaged.write("plist/dbStr.plist", "packaged");
    writable.write("plist/dbStr.plist", "downloaded");
    check->newOnServer = {"plist/dbStr.plist"};
    files->setFileCheck(check);
    EXPECT_EQ(files->readFile("plist/dbStr.plist"), "downloaded");
}

TEST_F(FileUtilsTest, FileAndDirectoryExistence) {
    packaged.write("dir/file.txt", "x");
    EXPECT_TRUE(files->fileExists("dir/file.txt"));
    EXPECT_TRUE(files->fileExists(packaged.path("dir/file.txt")));
    // A directory does not count as a file here, just as a file does not count as a directory
    // further down.
    EXPECT_FALSE(files->fileExists("dir"));
    EXPECT_FALSE(files->fileExists(""));
    EXPECT_TRUE(FileUtils::directoryExists(packaged.path("dir")));
    EXPECT_TRUE(FileUtils::directoryExists(packaged.path("dir/")));
    EXPECT_FALSE(FileUtils::directoryExists(packaged.path("dir/file.txt")));
    EXPECT_FALSE(FileUtils::directoryExists(packaged.path("nothing")));
    EXPECT_FALSE(FileUtils::directoryExists(""));
}

TEST_F(FileUtilsTest, AtomicWriteReplacesTheWholeFileAndLeavesNoTemporary) {
    // The old contents are 28 bytes and the new ones 4, so writing over the file in place without
    // cutting it short would leave a tail that the comparison catches.
    std::string target = writable.write("localfilelist.plist", "old contents that are longer");
    ASSERT_TRUE(FileUtils::writeFileAtomically(target, std::string("new\0", 4)));
    EXPECT_EQ(files->readFile(target), std::string("new\0", 4));
    ASSERT_TRUE(FileUtils::writeFileAtomically(writable.path("fresh.txt"), ""));
    EXPECT_EQ(files->readFile(writable.path("fresh.txt")), "");

    // Only the replaced file and the fresh one may remain. The count also catches a leftover whose
    // name does not contain ".tmp".
    size_t entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(writable.path())) {
        EXPECT_EQ(entry.path().string().find(".tmp"), std::string::npos) << entry.path();
        ++entries;
    }
    EXPECT_EQ(entries, 2u);
}

TEST_F(FileUtilsTest, AtomicWriteIntoAMissingDirectoryFailsWithOneLogLine) {
    CapturedLog log;
    std::string target = writable.path("no/such/dir/file.txt");
    EXPECT_FALSE(FileUtils::writeFileAtomically(target, "data"));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find(target), std::string::npos);
    // The write does not create parent directories, and a failed one leaves none behind. Callers
    // have to make the directory first.
    EXPECT_FALSE(FileUtils::directoryExists(writable.path("no")));
}

TEST_F(FileUtilsTest, BothWritesReplaceWholeFilesAndFailAloneIntoAMissingDirectory) {
    using Write = bool (*)(const std::string&, std::string_view);
    const struct {
        const char* what;
        Write write;
    } writes[] = {
        {"synced", &FileUtils::writeFileAtomically},
        {"unsynced", &FileUtils::writeFileUnsynced},
    };
    for (const auto& w : writes) {
        SCOPED_TRACE(w.what);
        // Each writer gets a target of its own that already exists, so both are tested as
        // replacing a file.
        std::string target = writable.write(std::string(w.what) + ".txt", "old and longer");
        ASSERT_TRUE(w.write(target, std::string("new\0", 4)));
        EXPECT_EQ(files->readFile(target), std::string("new\0", 4));
        // The mask keeps the nine read, write and execute bits. Expecting 0644 means that the
        // finished file is readable by everyone and writable by its owner, whichever writer made
        // it.
        EXPECT_EQ(std::filesystem::status(target).permissions() & std::filesystem::perms::all,
                  std::filesystem::perms(0644));
        // Capturing starts after the successful write, so the single line counted belongs to the
        // failed one.
        CapturedLog log;
        EXPECT_FALSE(w.write(writable.path("missing/x.txt"), "data"));
        EXPECT_EQ(log.lines().size(), 1u);
    }
    // Runs after both writers have succeeded once and failed once, so a temporary left by any of
    // the four calls would be found here.
    for (const auto& entry : std::filesystem::directory_iterator(writable.path())) {
        EXPECT_FALSE(FileUtils::isTemporaryName(entry.path().filename().string())) << entry.path();
    }
}

TEST_F(FileUtilsTest, SyncingFilesSyncsEveryOneAndNamesEachThatCannotBe) {
    std::string a = writable.write("Res/a.txt", "a");
    std::string b = writable.write("Res/b.txt", "b");
    std::string c = writable.write("c.txt", "c");
    CapturedLog log;
    // The files lie in two directories and one is listed twice; neither matters to the result. An
    // empty list counts as success.
    EXPECT_TRUE(FileUtils::syncFiles({a, b, c, a}));
    EXPECT_TRUE(FileUtils::syncFiles({}));
    EXPECT_TRUE(log.lines().empty());

    std::string missing = writable.path("Res/missing.txt");
    // The missing file stands between two good ones: the whole call reports failure, but only that
    // file is named in the log.
    EXPECT_FALSE(FileUtils::syncFiles({a, missing, c}));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find(missing), std::string::npos);
}

TEST_F(FileUtilsTest, CheckIsRetainedUntilReplaced) {
    // Taken before the new check exists but with the fixture's own check already counted.
    // Registering raises the new one to two references, release() drops it to one, and
    // unregistering destroys it, which brings the total back to this value.
    long before = Object::liveCount();
    auto* owned = new ScriptedCheck();
    files->setFileCheck(owned);
    owned->release();
    EXPECT_EQ(files->fileCheck(), owned);
    EXPECT_EQ(owned->referenceCount(), 1u);
    files->setFileCheck(nullptr);
    EXPECT_EQ(Object::liveCount(), before);
}

}  // namespace
}  // namespace tern
