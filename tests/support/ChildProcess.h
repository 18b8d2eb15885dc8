// A program run in a child process with its standard output and error collected, waited for with
// a bounded time. The child is killed if it is still running when the object goes.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

class ChildProcess {
  public:
    // Starts argv[0] (a path) with the test's environment plus `environment` ("NAME=value",
    // replacing a variable of the same name). A start that fails is reported as a failure of the
    // test; the object then reads as already exited with status 127.
    ChildProcess(const std::vector<std::string>& argv,
                 const std::vector<std::string>& environment = {});
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Collects output until the standard output holds `text`, the child exits or the time runs
    // out; true when the text appeared.
    bool waitForOutput(const std::string& text, std::chrono::milliseconds limit);
    // Collects output until the child exits; its status (128 + the signal when a signal ended it),
    // or empty when it is still running after `limit`.
    std::optional<int> wait(std::chrono::milliseconds limit);
    void sendSignal(int signal);

    const std::string& output() const { return output_; }
    const std::string& errors() const { return errors_; }

  private:
    // Reads whatever is ready until `done` holds or the deadline passes; reaps the child.
    template <typename Done>
    bool collectUntil(Done done, std::chrono::steady_clock::time_point deadline);
    void reap();

    pid_t pid_ = -1;
    int pidFd_ = -1;
    int outFd_ = -1;
    int errFd_ = -1;
    std::optional<int> status_;
    std::string output_;
    std::string errors_;
};

}  // namespace testing_support
