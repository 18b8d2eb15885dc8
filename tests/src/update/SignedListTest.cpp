// The update check of a build that signs its lists, against nginx serving trees made by the
// publishing tool: a forged, altered or replayed list is refused and the game starts from what it
// has; a good release after them is taken. And the same update over https, with certificates made
// here by the openssl command line.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "support/ChildProcess.h"
#include "support/NginxSite.h"
#include "support/Publishing.h"
#include "tests/src/update/UpdateFixture.h"
#include "update/UpdateTrust.h"

namespace {

using namespace update_testing;
using testing_support::ChildProcess;
using testing_support::NginxSite;
namespace fs = std::filesystem;

// SetUp() tests this very path and Certificates runs it, so the skip check is about the program
// the tests will start.
constexpr char kOpenssl[] = "/usr/bin/openssl";
// publishTree() hands this path to the publishing helper and rootUrl() asks for it below the base,
// so both must use the one constant. It has no slash at either end: the base ends in one and
// rootUrl() adds the next.
constexpr char kRootPathSegments[] = "k3v9x2m7q1w8e5r4t6y0u2/p4s7d1f8g3h6j9k/z2x5c8v1b4n7m0q3w6";

// The fixture for a client that may check signatures. run() and `said` are public because
// Certificates, which is not derived from it, runs openssl through them.
class SignedUpdate : public UpdateFixture {
  protected:
    void SetUp() override {
        if (!NginxSite::installed() || ::access(kOpenssl, X_OK) != 0) {
            GTEST_SKIP() << "nginx or openssl is not installed (tools/install-deps installs both)";
        }
        // Writing a file is what creates its directory. Both must exist before NginxSite is given
        // their paths.
        scratch.write("nginx/.keep", "");
        scratch.write("site/.keep", "");
    }
    // The trust is shared by the whole process, so it is emptied after each test. The stored-list
    // test counts on this: its first pass must run with no key set.
    void TearDown() override { update::replaceUpdateTrustForTests({}); }

  public:
    // Runs a program to its end: its status, with what it printed in `said`.
    int run(const std::vector<std::string>& argv) {
        // A program that has given no status after 20 seconds yields -1, which matches none of the
        // statuses the tests expect (0, 1 or 2). Standard output goes before the errors, so
        // makeKey() can take the first line of `said` as the key.
        ChildProcess program(argv);
        std::optional<int> status = program.wait(std::chrono::seconds(20));
        said = program.output() + program.errors();
        return status.value_or(-1);
    }
    // Holds the words of the last program only: each run() and publishTree() overwrites it, so it
    // has to be read before the next call.
    std::string said;

  protected:
    // A key pair made now: the private key's path, and its public key in `publicKey`.
    std::string makeKey(const std::string& name, std::string* publicKey) {
        std::string path = scratch.path(name);
        EXPECT_EQ(run({PUBLISHUPDATE_PROGRAM, "--make-key", path}), 0) << said;
        *publicKey = said.substr(0, said.find('\n'));
        return path;
    }

    // Publishes the scratch tree `resources` as the server tree `out`.
    void publishTree(const std::string& resources, const std::string& out,
                     const std::string& baseUrl, const std::vector<std::string>& extra) {
        // ASSERT needs a void function and on failure leaves just this helper, not the test that
        // called it.
        auto published = testing_support::publishTree(scratch.path(resources), scratch.path(out),
                                                      baseUrl, kRootPathSegments, extra);
        said = published.said;
        ASSERT_EQ(published.status, 0) << said;
    }

    // The served tree becomes a copy of the published tree `tree`.
    void serve(const std::string& tree) {
        // The old tree goes first, so that nothing a previous row added, such as scripts/evil.lcp,
        // is still served. The copy would also throw on files that already exist, as no overwrite
        // option is given.
        fs::remove_all(site);
        fs::copy(scratch.path(tree), site, fs::copy_options::recursive);
    }

    // `base` must end in a slash, as the path is appended to it directly.
    static std::string rootUrl(const std::string& base) {
        return base + kRootPathSegments + "/server_zarv_a.php?version=1.14";
    }

    // A missing file reads as a fixed text instead of ending the test, so a comparison with real
    // contents fails and shows the reason.
    static std::string contents(const std::string& path) {
        return tern::FileUtils::shared()->readFile(path).value_or("(missing)");
    }

    // Gives an empty map when the list cannot be read. The cast is unchecked, so it suits flat
    // lists of path to MD5 text, where each value is a string.
    static std::map<std::string, std::string> listAt(const std::string& path) {
        std::map<std::string, std::string> entries;
        if (tern::Dictionary* list = tern::PropertyList::readDictionary(path)) {
            for (const auto& entry : list->entries()) {
                entries[entry.key] = static_cast<tern::String*>(entry.value)->text();
            }
        }
        return entries;
    }

    // Finds `text` anywhere within a line. Lines from earlier passes count too until log.clear()
    // is called, which is why the loops clear the log before each row.
    bool logged(const std::string& text) const {
        for (const std::string& line : log.lines()) {
            if (line.find(text) != std::string::npos) return true;
        }
        return false;
    }

    // Ends in a slash so that file names can be appended to it. `scratch` belongs to the base
    // class and is therefore ready when this is initialised.
    const std::string site = scratch.path("site") + "/";
};

// What a row does to the served copy of a published tree, and the reason the client must give.
struct Row {
    const char* what;
    const char* tree;
    // Runs after serve(), so it edits the served copy and leaves the published tree whole for the
    // rows that follow.
    std::function<void()> change;
    // The end of the log line, after "the file list is refused: ". It shows that the intended
    // check refused the list and not some other failure.
    const char* reason;
};

// The steps build on one stored state: release 2 is installed, each refused list must leave it as
// it was, a damaged file must not replace its script, and then the true release 3 is taken.
TEST_F(SignedUpdate, AForgedOrReplayedListIsRefusedAndTheGoodReleaseAfterItIsTaken) {
    std::string studioKey, otherKey;
    const std::string studio = makeKey("studio.pem", &studioKey);
    const std::string other = makeKey("other.pem", &otherKey);
    // Set before the first pass, so that the signature of release 2 is checked and kept. The
    // second field, a CA file, stays empty because this test uses plain http. The other key is
    // never trusted.
    update::replaceUpdateTrustForTests({studioKey, ""});
    NginxSite nginx(scratch.path("nginx/"), site, {{}});
    ASSERT_TRUE(nginx.running()) << nginx.errors();
    // The port is known only once nginx runs, and the base goes into each published tree, so
    // publishing has to come after this.
    const std::string base = "http://127.0.0.1:" + std::to_string(nginx.port(0)) + "/";

    scratch.write("shipped/scripts/main.lcp", "shipped");
    // This tree is never served. It is published for its --static list, whose path lies in the
    // package beside the script that package() puts there.
    publishTree("shipped", "shipped-site", base,
                {"--static", packaged + "Res/filelist-static.plist"});
    package("scripts/main.lcp", "shipped");
    const char* mains[] = {"first", "second", "third"};
    for (int release = 1; release <= 3; ++release) {
        std::string tree = "release-" + std::to_string(release);
        scratch.write(tree + "/scripts/main.lcp", mains[release - 1]);
        // Only release 3 has this file, so its absence after a refused list, and its presence at
        // the end, tell whether anything of release 3 was taken.
        if (release == 3) scratch.write(tree + "/plist/added.plist", "added");
        publishTree(tree, tree + "-site", base,
                    {"--sign-key", studio, "--release", std::to_string(release)});
    }
    // The same tree and release number as release 3, signed with the other key, so the key is the
    // one thing that can make its signature fail.
    publishTree("release-3", "release-3-other-key", base, {"--sign-key", other, "--release", "3"});
    // With no picture in the tree the two lists are the same bytes under two names.
    ASSERT_EQ(contents(scratch.path("release-3-site/filelist.plist")),
              contents(scratch.path("release-3-site/filelist-hd.plist")));

    // The phone holds release 2.
    serve("release-2-site");
    ASSERT_TRUE(runPass({rootUrl(base)}));
    ASSERT_EQ(listener->failed, 0);
    ASSERT_EQ(stored("scripts/main.lcp"), "second");
    // The record, list and signature of release 2 are remembered here, and each refused row must
    // leave all three unchanged.
    const auto record = storedRecord();
    const std::string list = contents(writable + "filelist.plist");
    const std::string signature = contents(writable + "filelist.plist.sig");
    // rfind() with position 0 can match only at the start, so a result of 0 means "begins with".
    EXPECT_EQ(signature.rfind("release 2\n", 0), 0u) << signature;

    // `to` is a name within the site, while `from` is a full path. Without overwrite_existing,
    // copy_file() would throw, as the target is already there.
    auto copyOver = [&](const std::string& from, const std::string& to) {
        fs::copy_file(from, site + to, fs::copy_options::overwrite_existing);
    };
    // Each row breaks one thing. The list signed under the other name has equal bytes, as asserted
    // above, so its refusal shows that a signature also covers the list's name. The last row
    // changes nothing: its signature is good, and it fails because release 1 is below the stored
    // 2.
    const std::vector<Row> refused = {
        {"a list without its signature", "release-3-site",
         [&] { fs::remove(site + "filelist.plist.sig"); },
         "its signature file could not be fetched"},
        {"a malformed signature file", "release-3-site",
         [&] {
             // Drops the closing newline and the last two digits, then puts the newline back: 128
             // hex digits become 126 while the lines keep their form.
             std::string text = contents(site + "filelist.plist.sig");
             scratch.write("site/filelist.plist.sig", text.substr(0, text.size() - 3) + "\n");
         },
         "its signature file is malformed"},
        {"the signature of another key", "release-3-site",
         [&] {
             copyOver(scratch.path("release-3-other-key/filelist.plist.sig"), "filelist.plist.sig");
         },
         "its signature does not verify"},
        {"a list changed after signing, with an MD5 file to match", "release-3-site",
         [&] {
             // The list, its MD5 file and the added script all agree with one another, so the
             // signature is the only thing left that can refuse them.
             auto entries = listAt(site + "filelist.plist");
             entries["scripts/evil.lcp"] = update::md5Text("evil");
             std::string changed = plist(entries);
             scratch.write("site/scripts/evil.lcp", "evil");
             scratch.write("site/filelist.plist", changed);
             scratch.write("site/filelistmd5.txt", update::md5Text(changed));
         },
         "its signature does not verify"},
        {"the signature file of another list with the same bytes", "release-3-site",
         [&] { copyOver(site + "filelist-hd.plist.sig", "filelist.plist.sig"); },
         "its signature does not verify"},
        {"the signature of the release before", "release-3-site",
         [&] { copyOver(scratch.path("release-2-site/filelist.plist.sig"), "filelist.plist.sig"); },
         "its signature does not verify"},
        {"an older release, signed as it was", "release-1-site", [] {},
         "its release 1 is older than the stored release 2"},
    };
    for (const Row& row : refused) {
        SCOPED_TRACE(row.what);
        serve(row.tree);
        row.change();
        // Four rows expect the same reason, so a line left by an earlier row would satisfy the
        // check of a later one.
        log.clear();
        ASSERT_TRUE(runPass({rootUrl(base)}));  // the game starts
        // The count belongs to this pass: the last pass of the test expects 0 after all these
        // failures.
        EXPECT_GT(listener->failed, 0);
        EXPECT_TRUE(logged(std::string("the file list is refused: ") + row.reason));
        EXPECT_EQ(stored("scripts/main.lcp"), "second");
        EXPECT_FALSE(stored("scripts/evil.lcp"));
        EXPECT_FALSE(stored("plist/added.plist"));
        EXPECT_EQ(storedRecord(), record);
        EXPECT_EQ(contents(writable + "filelist.plist"), list);
        EXPECT_EQ(contents(writable + "filelist.plist.sig"), signature);
    }

    {
        SCOPED_TRACE("release 3 with a file changed after publishing");
        serve("release-3-site");
        // The signed list is genuine and still carries the MD5 of "third", so here the list passes
        // and the file's own MD5 check has to refuse the body.
        scratch.write("site/scripts/main.lcp", "altered");
        ASSERT_TRUE(runPass({rootUrl(base)}));
        EXPECT_GT(listener->failed, 0);
        EXPECT_TRUE(logged("scripts/main.lcp has MD5 " + update::md5Text("altered")));
        EXPECT_EQ(stored("scripts/main.lcp"), "second");
        // Just this entry is compared, not the whole record: the list itself is good, so the pass
        // may have taken plist/added.plist.
        EXPECT_EQ(storedRecord()["scripts/main.lcp"], record.at("scripts/main.lcp"));
    }
    {
        SCOPED_TRACE("release 3 as published");
        serve("release-3-site");
        // Also shows that the failed pass before it did not stop the client from fetching the
        // script again.
        ASSERT_TRUE(runPass({rootUrl(base)}));
        EXPECT_EQ(listener->failed, 0);
        EXPECT_EQ(stored("scripts/main.lcp"), "third");
        EXPECT_EQ(stored("plist/added.plist"), "added");
        EXPECT_EQ(contents(writable + "filelist.plist.sig"),
                  contents(scratch.path("release-3-site/filelist.plist.sig")));
    }
}

// Moves one client from a build without a key to one with a key, while its stored list has been
// altered in between.
TEST_F(SignedUpdate, AStoredListItsKeptSignatureDoesNotSignIsFetchedAgain) {
    std::string studioKey;
    const std::string studio = makeKey("studio.pem", &studioKey);
    NginxSite nginx(scratch.path("nginx/"), site, {{}});
    ASSERT_TRUE(nginx.running()) << nginx.errors();
    const std::string base = "http://127.0.0.1:" + std::to_string(nginx.port(0)) + "/";
    scratch.write("release/scripts/main.lcp", "signed");
    publishTree("release", "release-site", base, {"--sign-key", studio, "--release", "1"});
    serve("release-site");

    // Taken unsigned (a build before signing, or a list planted then): no signature is kept.
    ASSERT_TRUE(runPass({rootUrl(base)}));
    ASSERT_EQ(stored("scripts/main.lcp"), "signed");
    ASSERT_FALSE(fs::exists(writable + "filelist.plist.sig"));
    // A planted entry in the stored list.
    auto entries = listAt(writable + "filelist.plist");
    // The entry carries the right MD5 for the file planted below, so the MD5s give nothing away
    // and only the missing signature can.
    entries["scripts/evil.lcp"] = update::md5Text("evil");
    scratch.write("writable/filelist.plist", plist(entries));
    scratch.write("writable/scripts/evil.lcp", "evil");

    // From here the client acts as a signing build over the files the unsigned pass left. The
    // server's tree stays the same, so a fresh list is not owed to a new release.
    update::replaceUpdateTrustForTests({studioKey, ""});
    log.clear();
    ASSERT_TRUE(runPass({rootUrl(base)}));
    EXPECT_EQ(listener->failed, 0);
    EXPECT_TRUE(logged("the stored file list is not the one its signature signs"));
    EXPECT_EQ(listAt(writable + "filelist.plist").count("scripts/evil.lcp"), 0u);
    EXPECT_EQ(contents(writable + "filelist.plist.sig"),
              contents(scratch.path("release-site/filelist.plist.sig")));
    // The planted file is not what the lookup serves.
    EXPECT_FALSE(FileCheck::instance()->remoteIsNew("scripts/evil.lcp"));
}

TEST_F(SignedUpdate, PublishingNeverReplacesAKeyNorSignsAReleaseNotAboveThePrevious) {
    std::string publicKey;
    const std::string key = makeKey("studio.pem", &publicKey);
    // 64 hex digits are the 32 bytes of an Ed25519 public key.
    EXPECT_EQ(publicKey.size(), 64u) << publicKey;
    const std::string before = contents(key);
    // Making a key at a path that holds one must fail and leave the file as it was, since a lost
    // private key could no longer sign for builds that trust its public half.
    EXPECT_EQ(run({PUBLISHUPDATE_PROGRAM, "--make-key", key}), 1) << said;
    EXPECT_EQ(contents(key), before);
    // The mask keeps the permission bits alone; what remains must be 0600, so that no other user
    // can read the private key.
    EXPECT_EQ(fs::status(key).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);

    scratch.write("release/scripts/main.lcp", "main");
    // Nothing is fetched in this test, so the address need not answer.
    const std::string base = "http://127.0.0.1:1/";
    publishTree("release", "release-5", base, {"--sign-key", key, "--release", "5"});
    struct Case {
        std::vector<std::string> options;
        int status;
    };
    // Status 2 stands for options that are refused: a release equal to or below the previous 5,
    // zero, not a number, or a key and release given one without the other. Status 1 stands for a
    // key file that is missing or holds no key.
    const std::vector<Case> cases = {
        {{"--sign-key", key, "--release", "5", "--previous", scratch.path("release-5")}, 2},
        {{"--sign-key", key, "--release", "4", "--previous", scratch.path("release-5")}, 2},
        {{"--sign-key", key, "--release", "0"}, 2},
        {{"--sign-key", key, "--release", "x1"}, 2},
        {{"--sign-key", key}, 2},
        {{"--release", "6"}, 2},
        {{"--sign-key", scratch.path("missing.pem"), "--release", "6"}, 1},
        {{"--sign-key", scratch.path("release/scripts/main.lcp"), "--release", "6"}, 1},
    };
    // The cases share one output directory, which works because none of them may leave a list in
    // it; this is checked after each.
    for (const Case& c : cases) {
        auto published = testing_support::publishTree(
            scratch.path("release"), scratch.path("refused"), base, kRootPathSegments, c.options);
        EXPECT_EQ(published.status, c.status) << published.said;
        EXPECT_FALSE(fs::exists(scratch.path("refused/filelist.plist"))) << published.said;
    }
    // The accepted counterpart: 6 is above 5, so the same key and options succeed, and the second
    // list is signed too.
    publishTree("release", "release-6", base,
                {"--sign-key", key, "--release", "6", "--previous", scratch.path("release-5")});
    EXPECT_EQ(contents(scratch.path("release-6/filelist-hd.plist.sig")).rfind("release 6\n", 0),
              0u);
}

// Certificates for 127.0.0.1 made now: an authority, and certificates it signs or that sign
// themselves.
class Certificates {
  public:
    // `directory` must exist and end in a slash. The authority is made here, so sign() can be
    // called at once.
    Certificates(SignedUpdate& test, std::string directory)
        : test_(test), directory_(std::move(directory)) {
        // Each ofstream is a temporary, closed at the end of its statement, so the files are
        // complete before openssl reads them. copy_extensions carries the subjectAltName from
        // request to certificate, and unique_subject = no lets several certificates share the name
        // "update server".
        std::ofstream(directory_ + "ca.cnf")
            << "[ca]\ndefault_ca = test\n[test]\ndatabase = " << directory_
            << "index.txt\nnew_certs_dir = " << directory_ << "\nserial = " << directory_
            << "serial\ndefault_md = sha256\npolicy = any\ncopy_extensions = copy\n"
            << "unique_subject = no\n[any]\ncommonName = supplied\n";
        // "openssl ca" needs its database file to exist, even when it is empty.
        std::ofstream(directory_ + "index.txt");
        std::ofstream(directory_ + "serial") << "01\n";
        request("ca", "Update test authority", "", true);
    }

    // Signed by the authority, for the host `address` ("IP:..." or "DNS:..."), valid from `start`
    // to `end` (openssl's YYYYMMDDHHMMSSZ) or for two days from now when they are empty.
    std::string sign(const std::string& name, const std::string& address,
                     const std::string& start = "", const std::string& end = "") {
        // Must come first: it writes the .csr file that the command below signs. -batch keeps
        // openssl from waiting for a confirmation.
        request(name, "update server", address, false);
        std::vector<std::string> argv = {
            kOpenssl, "ca",       "-batch",   "-notext", "-config", directory_ + "ca.cnf",
            "-cert",  path("ca"), "-keyfile", key("ca"), "-in",     directory_ + name + ".csr",
            "-out",   path(name)};
        // `start` alone decides, so a caller who gives dates has to give both.
        if (start.empty()) {
            argv.insert(argv.end(), {"-days", "2"});
        } else {
            argv.insert(argv.end(), {"-startdate", start, "-enddate", end});
        }
        EXPECT_EQ(test_.run(argv), 0) << test_.said;
        return path(name);
    }

    // Has the same subject as the signed certificates, and for the same address differs from the
    // good one in who vouches for it.
    std::string selfSigned(const std::string& name, const std::string& address) {
        request(name, "update server", address, true);
        return path(name);
    }

    std::string path(const std::string& name) const { return directory_ + name + ".pem"; }
    std::string key(const std::string& name) const { return directory_ + name + ".key"; }

  private:
    // A key and a request for it, or with `selfSigned` a certificate it signs itself.
    void request(const std::string& name, const std::string& subject, const std::string& address,
                 bool selfSigned) {
        // -nodes leaves the key without a passphrase, so nginx can load it unattended. With -x509
        // the result is a finished certificate in path(name), otherwise a request in the .csr
        // file.
        std::vector<std::string> argv = {kOpenssl,
                                         "req",
                                         selfSigned ? "-x509" : "-new",
                                         "-newkey",
                                         "ec",
                                         "-pkeyopt",
                                         "ec_paramgen_curve:prime256v1",
                                         "-nodes",
                                         "-keyout",
                                         key(name),
                                         "-subj",
                                         "/CN=" + subject,
                                         "-out",
                                         selfSigned ? path(name) : directory_ + name + ".csr"};
        if (selfSigned) argv.insert(argv.end(), {"-days", "2"});
        // An authority must be marked as a CA that may sign certificates, or clients reject what
        // it issues. The other self-signed certificates do not get these marks.
        if (name == "ca") {
            argv.insert(argv.end(), {"-addext", "basicConstraints=critical,CA:TRUE", "-addext",
                                     "keyUsage=critical,keyCertSign"});
        }
        // Clients match the host against subjectAltName. The authority serves no host and passes
        // an empty address.
        if (!address.empty()) argv.insert(argv.end(), {"-addext", "subjectAltName=" + address});
        EXPECT_EQ(test_.run(argv), 0) << test_.said;
    }

    SignedUpdate& test_;
    std::string directory_;
};

// Each refused server or trust setting differs from the working one in a single respect, and the
// working one is tried last on the same tree.
TEST_F(SignedUpdate, OverHttpsOnlyACertificateTheBuildTrustsForItsHostUpdates) {
    std::string studioKey;
    const std::string studio = makeKey("studio.pem", &studioKey);
    scratch.write("certificates/.keep", "");
    Certificates made(*this, scratch.path("certificates/"));
    const std::string good = made.sign("good", "IP:127.0.0.1");
    const std::string self = made.selfSigned("self", "IP:127.0.0.1");
    // Signed by the authority and in date, so the host name is its only mismatch; .invalid is a
    // reserved domain that never resolves.
    const std::string otherHost = made.sign("other-host", "DNS:update.invalid");
    const std::string expired =
        made.sign("expired", "IP:127.0.0.1", "20200101000000Z", "20200102000000Z");
    // The fixture's plain http server, where an https root sends the client.
    server->serve(kRootPath, "http://127.0.0.1:1/", 200, "text/plain");
    // The target is the fixture's own server, whose request count later shows whether the client
    // followed the redirect.
    const std::string toHttp =
        "    location /to-http/ { return 302 " + server->url(kRootPath) + "; }\n";
    // The order matters, as base() and nginx.port() take an index into it. Server 4 has the good
    // certificate again, so its rows can fail only through the redirect.
    std::vector<NginxSite::Server> servers = {{good, made.key("good"), ""},
                                              {self, made.key("self"), ""},
                                              {otherHost, made.key("other-host"), ""},
                                              {expired, made.key("expired"), ""},
                                              {good, made.key("good"), toHttp}};
    NginxSite nginx(scratch.path("nginx/"), site, servers);
    ASSERT_TRUE(nginx.running()) << nginx.errors();
    auto base = [&](size_t server) {
        return "https://127.0.0.1:" + std::to_string(nginx.port(server)) + "/";
    };
    scratch.write("release/scripts/main.lcp", "secure");
    // The tree names server 0 as its base, though all five servers share the one site directory.
    publishTree("release", "release-site", base(0), {"--sign-key", studio, "--release", "1"});
    serve("release-site");

    struct Case {
        const char* what;
        std::string root;
        // An empty value leaves the check to the system's certificate store, which does not know
        // the authority made here.
        std::string caFile;
    };
    const std::vector<Case> refused = {
        {"a self-signed certificate", rootUrl(base(1)), made.path("ca")},
        {"a certificate for another host", rootUrl(base(2)), made.path("ca")},
        {"an expired certificate", rootUrl(base(3)), made.path("ca")},
        {"a good certificate the system's store does not vouch for", rootUrl(base(0)), ""},
        {"a redirect to plain http", base(4) + "to-http/x", made.path("ca")},
        {"a redirect to plain http from a URL in capitals",
         "HTTPS://127.0.0.1:" + std::to_string(nginx.port(4)) + "/to-http/x", made.path("ca")},
    };
    for (const Case& row : refused) {
        SCOPED_TRACE(row.what);
        update::replaceUpdateTrustForTests({studioKey, row.caFile});
        log.clear();
        // Waits for the first failure instead of using runPass(), because a pass whose root
        // request fails is not expected to finish; `finished` must still be 0.
        startPass({row.root});
        ASSERT_TRUE(runUntil([&] { return listener->failed > 0; }));
        EXPECT_TRUE(logged("requestFailed(): " + row.root));
        EXPECT_EQ(listener->finished, 0);
        EXPECT_FALSE(stored("scripts/main.lcp"));
    }
    // Both redirect rows have run by now, so zero requests means the client stopped before sending
    // anything over plain http.
    EXPECT_EQ(server->requestCount(kRootPath), 0);

    // The same server, tree and key as the system-store row, now with the authority's file:
    // success here shows that the refusals came from the certificates and redirects, not from the
    // setup.
    update::replaceUpdateTrustForTests({studioKey, made.path("ca")});
    ASSERT_TRUE(runPass({rootUrl(base(0))}));
    EXPECT_EQ(listener->failed, 0);
    EXPECT_EQ(stored("scripts/main.lcp"), "secure");
}

}  // namespace
