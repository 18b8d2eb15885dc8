// The scripts of tools/, run as the programs they are with command lines that are wrong in every
// way seen: each ends at once with one line naming what is wrong and a non-zero status, writes
// nothing outside what it was given, and never prints a traceback or starts its real work.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "support/ChildProcess.h"
#include "support/ScratchDirectory.h"

namespace fs = std::filesystem;

namespace {

using namespace std::chrono_literals;
using testing_support::ChildProcess;

// The trailing slash matters, since a tool's bare name is appended to this as it stands.
const std::string kTools = std::string(TEST_SOURCE_DIR) + "/../tools/";

// One command line and its expected end. args leaves out the program, which expectCleanFailures
// puts first, and status is compared exactly.
struct Case {
    std::vector<std::string> args;
    int status;
    // It may be any fragment of that line, such as "is missing: build first", which lets a case
    // leave out a path that changes with the scratch directory.
    std::string message;  // in the first line of standard error
};

// Runs each case and checks what it said; `lines` is how many lines a fault may take.
void expectCleanFailures(const std::string& tool, const std::vector<Case>& cases, long lines = 1) {
    // A wrong status ends the whole helper, because ASSERT_EQ returns from the function it stands
    // in. The cases after it are then not run, but the calling test goes on to its own checks. The
    // EXPECT checks let the next case run.
    for (const Case& c : cases) {
        std::vector<std::string> argv = {kTools + tool};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        std::string shown = tool;
        for (const std::string& arg : c.args) shown += " " + arg;
        ChildProcess run(argv);
        // The output is examined only after the wait, when the child has had its time to finish
        // and say everything.
        ASSERT_EQ(run.wait(30s), c.status) << shown << "\n" << run.errors();
        const std::string& said = run.errors();
        // Without a newline find gives npos, and substr then takes the whole text, so an
        // unfinished line is still searched.
        EXPECT_EQ(said.substr(0, said.find('\n')).find(c.message) == std::string::npos, false)
            << shown << ": " << said;
        // Newlines are counted, not lines of text: a message and its newline make 1, a message
        // followed by one more line makes 2.
        EXPECT_LE(std::count(said.begin(), said.end(), '\n'), lines) << shown << ": " << said;
        EXPECT_EQ(said.find("Traceback"), std::string::npos) << shown << ": " << said;
    }
}

// A port that something listens on while the object lives.
class BusyPort {
  public:
    // The port field stays 0 from the value initialisation, which asks the system for a free port.
    // The number is therefore known only after bind, and getsockname fetches it.
    BusyPort() {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        // The order is fixed: listen needs the bound socket, and getsockname needs the port that
        // bind chose. The first failure skips the rest.
        if (bind(fd_, reinterpret_cast<sockaddr*>(&address), size) != 0 || listen(fd_, 1) != 0 ||
            getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
            // A constructor cannot use the fatal ASSERT macros, which return from the function, so
            // the failure is recorded and the test goes on.
            ADD_FAILURE() << "no port to keep busy";
        }
        // The system keeps the port in network byte order, while the command line needs it in the
        // host's.
        port_ = ntohs(address.sin_port);
    }
    ~BusyPort() { close(fd_); }
    int port() const { return port_; }

  private:
    int fd_ = -1;
    int port_ = 0;
};

// Status 2 stands for arguments refused as they are read, and 1 for well-formed ones that fail in
// use: a taken port or a file whose directory does not exist. The busy object has to live until
// the cases are done, or its port would be free again.
TEST(GameServerCommandLine, FailsCleanly) {
    testing_support::ScratchDirectory scratch;
    BusyPort busy;
    const std::string taken = std::to_string(busy.port());
    expectCleanFailures(
        "gameserver",
        {
            {{"--port", "99999"}, 2, "gameserver: argument --port: a port is 0 to 65535"},
            {{"--port", "-1"}, 2, "gameserver: argument --port: a port is 0 to 65535"},
            {{"--port", "http"}, 2, "gameserver: argument --port: not a port number"},
            {{"--port"}, 2, "gameserver: argument --port: expected one argument"},
            {{"--bogus"}, 2, "gameserver: unrecognized arguments: --bogus"},
            {{"--port", taken}, 1, "gameserver: cannot listen on 127.0.0.1:" + taken},
            {{"--log", scratch.path("missing/server.log")}, 1, "gameserver: cannot open the log"},
            {{"--port-file", scratch.path("missing/port")},
             1,
             "gameserver: cannot write the port file"},
        });
    // Two cases name files below this directory. Failing to open them must not have created it on
    // the way.
    EXPECT_FALSE(fs::exists(scratch.path("missing")));
}

// The scratch directory holds what a careless --work could destroy: a directory with someone's
// file in it, and a plain file. A third path lies below that plain file, where no directory can be
// made.
TEST(PlayDemoCommandLine, FailsCleanlyAndEmptiesOnlyItsOwnWorkDirectory) {
    testing_support::ScratchDirectory scratch;
    // The two literals are joined by the preprocessor, so TEST_BINARY_DIR has to be a string
    // literal.
    const std::string build = TEST_BINARY_DIR "/..";
    scratch.write("somebody/notes.txt", "keep me");
    scratch.write("a-file", "keep me too");
    expectCleanFailures(
        "playdemo",
        {
            {{}, 2, "playdemo: the following arguments are required: --build"},
            {{"--build", build, "--bogus"}, 2, "playdemo: unrecognized arguments: --bogus"},
            {{"--build", build, "--work"}, 2, "playdemo: argument --work: expected one argument"},
            {{"--build", scratch.path("nothing-built")}, 1, "is missing: build first"},
            {{"--build", build, "--work", scratch.path("somebody")},
             1,
             "holds files playdemo did not write"},
            {{"--build", build, "--work", scratch.path("a-file")}, 1, "is not a directory"},
            {{"--build", build, "--screens", "--work", scratch.path("a-file/work")},
             1,
             "playdemo: cannot use"},
        });
    // These look only at whether the files are still there and of the right kind, not at their
    // text.
    EXPECT_TRUE(fs::exists(scratch.path("somebody/notes.txt")));
    EXPECT_TRUE(fs::is_regular_file(scratch.path("a-file")));
}

// The run scripts read their arguments before they install, build or run anything.
TEST(RunScriptsCommandLine, RefuseBadArgumentsBeforeBuildingAnything) {
    // Two newlines are allowed here, one more than for the programs above. The pair "--work"
    // "--screens" checks that an option is not swallowed as the missing directory.
    expectCleanFailures("run-demo",
                        {
                            {{"--bogus"}, 2, "run-demo: unknown option \"--bogus\""},
                            {{"--window", "-x"}, 2, "run-demo: unknown option \"-x\""},
                            {{"--work"}, 2, "run-demo: --work needs a directory"},
                            {{"--work", "--screens"}, 2, "run-demo: --work needs a directory"},
                        },
                        2);
    expectCleanFailures("run-tests",
                        {
                            {{"--bogus"}, 2, "run-tests: takes no arguments"},
                            {{"--help", "x"}, 2, "run-tests: takes no arguments"},
                        },
                        2);
    // Zero is refused like a word is, for SECONDS and for JOBS, and a surplus argument is a fault
    // rather than being ignored.
    expectCleanFailures("run-fuzz",
                        {
                            {{"bogus"}, 2, "run-fuzz: unknown mode \"bogus\""},
                            {{"short", "x"}, 2, "run-fuzz: SECONDS must be a whole number"},
                            {{"short", "0"}, 2, "run-fuzz: SECONDS must be a whole number"},
                            {{"short", "5", "6"}, 2, "run-fuzz: short takes at most SECONDS"},
                            {{"long"}, 2, "run-fuzz: long needs a number of executions"},
                            {{"long", "10", "x"}, 2, "run-fuzz: SECONDS must be a whole number"},
                            {{"long", "10", "5", "0"}, 2, "run-fuzz: JOBS must be a whole number"},
                        },
                        2);
    // --help answers with the usage and status 0, also before anything else.
    for (const char* tool : {"run-demo", "run-tests", "run-fuzz"}) {
        ChildProcess help({kTools + tool, "--help"});
        ASSERT_EQ(help.wait(30s), 0) << tool << help.errors();
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test: the usage must be the first thing printed.
        EXPECT_EQ(help.output().rfind("usage: tools/" + std::string(tool), 0), 0u) << help.output();
    }
}

}  // namespace
