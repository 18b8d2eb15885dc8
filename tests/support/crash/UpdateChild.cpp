// One update pass in a process of its own, set up headless as the update tests set up theirs: the
// test kills it part way and starts it again on the same writable directory.
//
//   update_crash_child --writable DIR/ --packaged DIR/ --root URL [--parallel N]
//
// --parallel keeps up to N file requests in flight at once (the build's setting otherwise).
//
// Exits 0 once the pass has finished without a failed file, 1 when files failed, 2 when the pass
// did not finish in time and 64 on a wrong command line.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/base/Object.h"
#include "engine/files/FileUtils.h"
#include "support/EmbeddedJvm.h"
#include "support/EngineSetup.h"
#include "support/MainThreadPump.h"
#include "support/PassListener.h"
#include "update/FileCheck.h"
#include "update/FileCheckDelegate.h"

namespace {

int usage(const char* problem) {
    std::fprintf(stderr, "update_crash_child: %s\n", problem);
    return 64;
}

}  // namespace

int main(int argc, char** argv) {
    std::string writable, packaged, root;
    int parallel = 0;
    for (int i = 1; i < argc; ++i) {
        std::string option = argv[i];
        if (i + 1 == argc) return usage(("no value for " + option).c_str());
        std::string value = argv[++i];
        if (option == "--writable") {
            writable = value;
        } else if (option == "--packaged") {
            packaged = value;
        } else if (option == "--root") {
            root = value;
        } else if (option == "--parallel") {
            char* end = nullptr;
            long requests = std::strtol(value.c_str(), &end, 10);
            if (*end != '\0' || requests < 1 || requests > FileCheck::kMostParallelRequests) {
                return usage(("--parallel " + value + " is not a number from 1 to 16").c_str());
            }
            parallel = static_cast<int>(requests);
        } else {
            return usage(("unknown option " + option).c_str());
        }
    }
    if (writable.empty() || packaged.empty() || root.empty()) return usage("missing option");

    testing_support::startJvm();
    testing_support::activity::setAnswer("getPhonePath", writable);
    testing_support::bootDirector(320, 480);
    tern::FileUtils::shared()->setResourceRoot(packaged);
    auto* listener = new testing_support::PassListener();
    FileCheck* check = FileCheck::instance();
    check->init();
    check->setRootServerUrls({root});
    if (parallel > 0) check->setParallelRequests(parallel);
    check->addDelegate(listener);
    check->check();

    using namespace std::chrono_literals;
    auto deadline = std::chrono::steady_clock::now() + 60s;
    auto done = [&] { return listener->finished; };
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            std::fprintf(stderr, "update_crash_child: the pass did not finish\n");
            return 2;
        }
        testing_support::runFrames(1);
        testing_support::pumpMainThreadUntil(done, 2ms);
    }
    std::printf("finished, %d failed\n", listener->failed);
    std::fflush(stdout);
    return listener->failed == 0 ? 0 : 1;
}
