// The update checker's downloader against the in-process fixture server, with an owner that records
// what it is told: how large each kind of reply may be, and how long each transfer may take.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/MainThread.h"
#include "engine/base/Retained.h"
#include "engine/data/PropertyList.h"
#include "engine/files/FileUtils.h"
#include "engine/network/HttpRequest.h"
#include "support/FixtureServer.h"
#include "support/MainThreadPump.h"
#include "support/ScratchDirectory.h"
#include "update/ListSignature.h"
#include "update/Md5.h"
#include "update/URLDownload.h"
#include "update/UpdateTrust.h"

namespace {

using namespace std::chrono_literals;
using testing_support::FixtureServer;

// Every call the downloader makes on its owner, as "kind: argument".
class RecordingOwner : public URLDownloadDelegate {
  public:
    void downloadDidFinish(const std::string& localPath) override {
        calls.push_back("stored: " + localPath);
    }
    void downloadError() override { calls.push_back("download error"); }
    // The checker holds only its file list in memory.
    bool holdsBodyInMemory(const std::string& localPath) override {
        return localPath.find("filelist") != std::string::npos;
    }
    // What the checker does with a list it accepts: it stores it.
    void bodyArrived(const std::string& localPath, HeldBody body) override {
        heldMd5 = body.md5;
        heldSha256 = body.sha256;
        if (!tern::FileUtils::writeFileAtomically(localPath, body.bytes)) {
            calls.push_back("not stored: " + localPath);
            return;
        }
        calls.push_back("stored: " + localPath);
    }
    // What the checker would do with an accepted file, at once: it renames it into place.
    bool acceptsFile(const std::string& localPath, const std::string& md5,
                     const std::string& temporaryPath) override {
        offeredMd5 = md5;
        offeredTemporary = temporaryPath;
        offeredBytes = tern::FileUtils::shared()->readFile(temporaryPath).value_or("");
        if (refuseFiles) return false;
        std::filesystem::rename(temporaryPath, localPath);
        return true;
    }
    void rootServerLoadOk(const std::string& body) override { calls.push_back("root: " + body); }
    void versionMd5LoadOk(const std::string& md5) override { calls.push_back("version: " + md5); }
    void listSignatureLoadOk(const std::string& body) override {
        calls.push_back("signature: " + body);
    }
    void serverUnreachable() override { calls.push_back("unreachable"); }

    std::vector<std::string> calls;
    bool refuseFiles = false;
    std::string offeredMd5;
    std::string offeredTemporary;
    std::string offeredBytes;
    std::string heldMd5;
    std::string heldSha256;
};

// The temporary files below `directory`, at any depth.
std::vector<std::string> temporariesBelow(const std::string& directory) {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(directory)) {
        if (tern::FileUtils::isTemporaryName(entry.path().filename().string())) {
            found.push_back(entry.path().string());
        }
    }
    return found;
}

class URLDownloadTest : public ::testing::Test {
  protected:
    void SetUp() override { tern::mainthread::adoptCurrentThread(); }
    void TearDown() override { tern::HttpRequest::setDefaultTimeLimitSeconds(defaultTimeLimit); }

    // Starts a request and runs the main thread until the owner hears of its end.
    std::string run(const std::string& url, const std::string& saveDir, URLFETCH kind,
                    std::vector<std::string> fallbacks = {},
                    std::chrono::milliseconds limit = 60s) {
        owner.calls.clear();
        download = tern::Retained<URLDownload>(
            URLDownload::initWithRequest(url, saveDir, std::move(fallbacks), &owner, kind));
        download->release();
        if (!testing_support::pumpMainThreadUntil([&] { return !owner.calls.empty(); }, limit)) {
            return "nothing within the deadline";
        }
        return owner.calls.front();
    }

    const int defaultTimeLimit = tern::HttpRequest::defaultTimeLimitSeconds();
    tern::AutoreleasePool pool;
    testing_support::ScratchDirectory scratch;
    FixtureServer server;
    RecordingOwner owner;
    tern::Retained<URLDownload> download;
};

struct ReplyCase {
    const char* what;
    std::string body;  // served with its Content-Length; empty: an endless body without one
    bool refused;
};

void serveCase(FixtureServer& server, const std::string& path, const ReplyCase& reply) {
    if (reply.body.empty()) {
        server.serveEndlessBody(path, 1024);
    } else {
        server.serve(path, reply.body, 200, "text/plain");
    }
}

TEST_F(URLDownloadTest, ARootReplyLongerThanAUrlCanBeFailsAndTheNextRootServerIsAsked) {
    const std::string base = server.url("/base/");
    server.serve("/fallback", base, 200, "text/plain");
    const ReplyCase cases[] = {
        {"a base URL", base, false},
        {"a URL at the bound",
         base + std::string(URLDownload::kRootReplyLimitBytes - base.size(), 'a'), false},
        {"a byte past the bound",
         base + std::string(URLDownload::kRootReplyLimitBytes + 1 - base.size(), 'a'), true},
        {"a URL of 64 KB", base + std::string(64 * 1024, 'a'), true},
        {"an endless reply", "", true},
    };
    int number = 0;
    for (const ReplyCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = "/root-" + std::to_string(++number);
        serveCase(server, path, c);
        const int fallbacksBefore = server.requestCount("/fallback");
        EXPECT_EQ(run(server.url(path), "", FETCH_ROOT_SERVER, {server.url("/fallback")}),
                  "root: " + (c.refused ? base : c.body));
        EXPECT_EQ(owner.calls.size(), 1u);
        EXPECT_EQ(server.requestCount(path), 1);
        EXPECT_EQ(server.requestCount("/fallback"), fallbacksBefore + (c.refused ? 1 : 0));
    }
}

TEST_F(URLDownloadTest, AVersionReplyLongerThanAnMd5AndALineEndFailsTheVersionRequest) {
    const std::string md5 = "0123456789ABCDEF0123456789ABCDEF";
    const ReplyCase cases[] = {
        {"the MD5 alone", md5, false},
        {"with a line end", md5 + "\r\n", false},
        {"as md5sum prints it", md5 + "  filelist-hd.plist\n", false},
        {"at the bound", md5 + std::string(URLDownload::kVersionReplyLimitBytes - md5.size(), '\n'),
         false},
        {"a byte past the bound",
         md5 + std::string(URLDownload::kVersionReplyLimitBytes + 1 - md5.size(), '\n'), true},
        {"a megabyte", md5 + std::string(1 << 20, ' '), true},
        {"an endless reply", "", true},
    };
    int number = 0;
    for (const ReplyCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = "/filelistmd5-" + std::to_string(++number) + ".txt";
        serveCase(server, path, c);
        EXPECT_EQ(run(server.url(path), "", FETCH_VERSION_MD5),
                  c.refused ? "unreachable" : "version: " + md5);
        EXPECT_EQ(owner.calls.size(), 1u);
        EXPECT_EQ(server.requestCount(path), 1);
    }
}

// The list is read back through the property-list reader: a list it would refuse is a failed list,
// repeated as any failed list is. Other files keep their own, far larger limit.
TEST_F(URLDownloadTest, AFileListLargerThanTheListReaderTakesIsAFailedList) {
    const size_t readerLimit = tern::PropertyList::kMaxFileBytes;
    const std::string dir = scratch.path();
    server.serve("/base/filelist.plist", std::string(readerLimit + 1, 'l'));
    server.serve("/base/filelist-hd.plist", std::string(readerLimit, 'l'));
    server.serve("/base/Res/large.bin", std::string(readerLimit + 1, 'b'));

    const int repeatsLeft = 2 - URLDownload::fileListRetries();
    EXPECT_EQ(run(server.url("/base/filelist.plist"), dir, FETCH_FILE), "download error");
    EXPECT_EQ(server.requestCount("/base/filelist.plist"), 1 + repeatsLeft);
    EXPECT_FALSE(std::filesystem::exists(dir + "filelist.plist"));

    EXPECT_EQ(run(server.url("/base/filelist-hd.plist"), dir, FETCH_FILE),
              "stored: " + dir + "filelist-hd.plist");
    EXPECT_EQ(std::filesystem::file_size(dir + "filelist-hd.plist"), readerLimit);

    EXPECT_EQ(run(server.url("/base/Res/large.bin"), dir + "Res/", FETCH_FILE),
              "stored: " + dir + "Res/large.bin");
    EXPECT_EQ(std::filesystem::file_size(dir + "Res/large.bin"), readerLimit + 1);
}

// The list is held in memory and hashed as it arrives, piece by piece: the owner gets its bytes
// with their MD5, and their SHA-256 only in a build that signs its lists.
TEST_F(URLDownloadTest, AFileListArrivesWithTheDigestsTakenOnTheWay) {
    const std::string dir = scratch.path() + "/";
    const std::string list(1000000, 'a');
    server.serve("/base/filelist.plist", list);
    server.serve("/base/filelist-hd.plist", "abc");

    EXPECT_EQ(run(server.url("/base/filelist.plist"), dir, FETCH_FILE),
              "stored: " + dir + "filelist.plist");
    EXPECT_TRUE(tern::FileUtils::shared()->readFile(dir + "filelist.plist") == list);
    EXPECT_EQ(owner.heldMd5, "7707D6AE4E027C70EEA2A935C2296F21");
    EXPECT_EQ(owner.heldSha256, "");

    update::replaceUpdateTrustForTests({std::string(64, '1'), ""});
    EXPECT_EQ(run(server.url("/base/filelist.plist"), dir, FETCH_FILE),
              "stored: " + dir + "filelist.plist");
    EXPECT_EQ(update::hexText(owner.heldSha256),
              "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
    EXPECT_EQ(run(server.url("/base/filelist-hd.plist"), dir, FETCH_FILE),
              "stored: " + dir + "filelist-hd.plist");
    EXPECT_EQ(owner.heldMd5, "900150983CD24FB0D6963F7D28E17F72");
    EXPECT_EQ(update::hexText(owner.heldSha256),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    update::replaceUpdateTrustForTests({});
}

// The signature file of a list is part of the list: its reply goes to the owner whole, a reply past
// a signature file's bound or a missing one is repeated as the list is and then fails the list.
TEST_F(URLDownloadTest, AListSignatureRequestFailsAsItsListDoes) {
    const std::string signature = "release 1\ned25519 " + std::string(128, 'a') + "\n";
    server.serve("/base/filelist.plist.sig", signature, 200, "text/plain");
    server.serve("/base/filelist-hd.plist.sig",
                 std::string(update::kListSignatureLimitBytes + 1, 's'), 200, "text/plain");
    EXPECT_EQ(run(server.url("/base/filelist.plist.sig"), "", FETCH_LIST_SIGNATURE),
              "signature: " + signature);
    EXPECT_EQ(owner.calls.size(), 1u);

    const int repeatsLeft = 2 - URLDownload::fileListRetries();
    EXPECT_EQ(run(server.url("/base/filelist-hd.plist.sig"), "", FETCH_LIST_SIGNATURE),
              "download error");
    EXPECT_EQ(server.requestCount("/base/filelist-hd.plist.sig"), 1 + repeatsLeft);
    EXPECT_EQ(run(server.url("/base/missing.plist.sig"), "", FETCH_LIST_SIGNATURE),
              "download error");
    EXPECT_EQ(server.requestCount("/base/missing.plist.sig"), 1);
}

// With the engine's time limit lowered to 3 s (long enough that a loaded machine's pauses do not
// look like a stall). Each trickle keeps well above the average-rate rule (100 bytes a second), so
// only a bound on the whole transfer ends it.
TEST_F(URLDownloadTest, RootRepliesAndFileBodiesEndWithinTheirTotalTimeLimit) {
    tern::HttpRequest::setDefaultTimeLimitSeconds(3);
    const std::string dir = scratch.path();

    // A root reply trickled over some 10 s: the next root server is asked after 3 s.
    const std::string base = server.url("/base/");
    server.serve("/slow-root", base + std::string(3000 - base.size(), 'a'), 200, "text/plain");
    server.trickleBody("/slow-root", 30, 100ms);
    server.serve("/fallback", base, 200, "text/plain");
    EXPECT_EQ(run(server.url("/slow-root"), "", FETCH_ROOT_SERVER, {server.url("/fallback")}),
              "root: " + base);
    EXPECT_EQ(server.requestCount("/fallback"), 1);

    // 8 KB announced, trickled over some 13 s: below the floor of a file body's rate.
    server.serve("/base/slow.bin", std::string(8 * 1024, 's'));
    server.trickleBody("/base/slow.bin", 64, 100ms);
    EXPECT_EQ(run(server.url("/base/slow.bin"), dir, FETCH_FILE), "download error");
    EXPECT_FALSE(std::filesystem::exists(dir + "slow.bin"));

    // No length, an endless trickle: it fails once it falls behind the floor.
    server.serveEndlessBody("/base/endless.bin", 64, 100ms);
    EXPECT_EQ(run(server.url("/base/endless.bin"), dir, FETCH_FILE, {}, 30s), "download error");

    // 40 KB announced, arriving over some 4 s, past the time limit: the allowance grows with the
    // announced length (3 s + 20 s), so it is stored.
    const std::string steady(40 * 1024, 'f');
    server.serve("/base/steady.bin", steady);
    server.trickleBody("/base/steady.bin", 1024, 100ms);
    EXPECT_EQ(run(server.url("/base/steady.bin"), dir, FETCH_FILE),
              "stored: " + dir + "steady.bin");
    EXPECT_EQ(std::filesystem::file_size(dir + "steady.bin"), steady.size());
}

// A file body goes to a temporary file beside its name as it arrives and is offered with the MD5
// taken on the way; the owner's refusal, a failed transfer or a downloader released part way
// removes that file at once, and an older copy stays as it was.
TEST_F(URLDownloadTest, AFileBodyIsStreamedToATemporaryFileAndNothingOfARefusedOneStays) {
    const std::string dir = scratch.path() + "/";
    std::string large(32 * 1024 * 1024, '\0');
    std::mt19937 random(5);
    for (char& byte : large) byte = static_cast<char>(random());
    server.serve("/base/Res/large.bin", large);

    EXPECT_EQ(run(server.url("/base/Res/large.bin"), dir + "Res/", FETCH_FILE),
              "stored: " + dir + "Res/large.bin");
    EXPECT_EQ(owner.offeredMd5, update::md5Text(large));
    EXPECT_TRUE(owner.offeredBytes == large) << "the temporary file held other bytes";
    EXPECT_EQ(std::filesystem::path(owner.offeredTemporary).parent_path(),
              std::filesystem::path(dir + "Res"));
    EXPECT_TRUE(tern::FileUtils::isTemporaryName(
        std::filesystem::path(owner.offeredTemporary).filename().string()))
        << owner.offeredTemporary << " would not be found as a leftover";
    EXPECT_TRUE(tern::FileUtils::shared()->readFile(dir + "Res/large.bin") == large);

    struct Case {
        const char* what;
        const char* path;
        std::function<void()> serve;
        bool offered;
    };
    const Case cases[] = {
        {"refused by its owner", "/base/refused.bin",
         [&] { server.serve("/base/refused.bin", std::string(300 * 1024, 'r')); }, true},
        {"cut short", "/base/cut.bin",
         [&] {
             server.serve("/base/cut.bin", std::string(300 * 1024, 'c'));
             server.cutBodyShort("/base/cut.bin", 200 * 1024);
         },
         false},
        {"an error page", "/base/missing.bin",
         [&] { server.serve("/base/missing.bin", std::string(1024, 'e'), 404); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = std::filesystem::path(c.path).filename().string();
        c.serve();
        scratch.write(name, "the older copy");
        owner.refuseFiles = true;
        owner.offeredTemporary.clear();
        EXPECT_EQ(run(server.url(c.path), dir, FETCH_FILE), "download error");
        EXPECT_EQ(!owner.offeredTemporary.empty(), c.offered);
        EXPECT_EQ(tern::FileUtils::shared()->readFile(dir + name), "the older copy");
        EXPECT_EQ(temporariesBelow(dir), std::vector<std::string>{});
    }

    // Released while its body arrives: the part received goes with it.
    server.serve("/base/slow.bin", std::string(64 * 1024, 's'));
    server.trickleBody("/base/slow.bin", 1024, std::chrono::milliseconds(20));
    download = tern::Retained<URLDownload>(
        URLDownload::initWithRequest(server.url("/base/slow.bin"), dir, {}, &owner, FETCH_FILE));
    download->release();
    // Nothing reaches the main thread while the body arrives: the directory is looked at again
    // and again until the file shows, within a bounded time.
    auto arriving = [&] {
        std::vector<std::string> found = temporariesBelow(dir);
        std::error_code error;
        return found.size() == 1 && std::filesystem::file_size(found.front(), error) > 0;
    };
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (!arriving() && std::chrono::steady_clock::now() < deadline) {
        testing_support::pumpMainThreadUntil(arriving, 5ms);
    }
    ASSERT_TRUE(arriving()) << "the body was not seen arriving in a temporary file";
    download.reset();
    EXPECT_EQ(temporariesBelow(dir), std::vector<std::string>{});
    EXPECT_FALSE(std::filesystem::exists(dir + "slow.bin"));
}

}  // namespace
