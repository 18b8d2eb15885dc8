/*
 * Runs the publishing tool as a child process, gives it at most 20 seconds and returns its status
 * together with everything it printed.
 */
#include "support/Publishing.h"

#include <chrono>

#include "support/ChildProcess.h"

namespace testing_support {

Published publishTree(const std::string& resources, const std::string& out,
                      const std::string& baseUrl, const std::string& rootPath,
                      const std::vector<std::string>& extra) {
    std::vector<std::string> argv = {
        PUBLISHUPDATE_PROGRAM, "--resources", resources,     "--out", out,
        "--base-url",          baseUrl,       "--root-path", rootPath};
    argv.insert(argv.end(), extra.begin(), extra.end());
    ChildProcess tool(argv);
    Published published;
    // An empty result of the wait becomes -1, so a caller that expects 0 sees a failure.
    published.status = tool.wait(std::chrono::seconds(20)).value_or(-1);
    published.said = tool.output() + tool.errors();
    return published;
}

}  // namespace testing_support
