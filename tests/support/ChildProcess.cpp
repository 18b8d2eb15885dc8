/*
 * Spawns a program with its standard output and error on pipes and gathers both while waiting for
 * it. The constructor leaves a descriptor for each pipe and one for the process itself;
 * `collectUntil` polls these, and both public waits go through it with a condition of their own. A
 * descriptor of -1 means closed, and a set `status_` means there is no child left to signal or
 * reap.
 */
#include "support/ChildProcess.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace testing_support {

namespace {

// Variables named in `extra` are dropped from the inherited set first, so the child doesn't see
// two entries for one name. The comparison includes the "=": for PATH it checks the five
// characters "PATH=", so an added "PATHS=x" doesn't replace it.
std::vector<std::string> mergedEnvironment(const std::vector<std::string>& extra) {
    std::vector<std::string> merged;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string variable = *entry;
        const std::string name = variable.substr(0, variable.find('='));
        bool replaced = false;
        for (const auto& added : extra)
            replaced |= added.compare(0, name.size() + 1, name + "=") == 0;
        if (!replaced) merged.push_back(variable);
    }
    merged.insert(merged.end(), extra.begin(), extra.end());
    return merged;
}

// The pointers refer into `strings`, which must outlive them unchanged. The null at the end is how
// posix_spawn finds the end of an argument or environment list.
std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> result;
    for (auto& s : strings) result.push_back(s.data());
    result.push_back(nullptr);
    return result;
}

void closeFd(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
}

// Appends what is ready on fd; closes it at its end.
void drain(int& fd, std::string& into) {
    char buffer[4096];
    while (fd >= 0) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n > 0) {
            into.append(buffer, static_cast<size_t>(n));
            continue;
        }
        // A read cut short by a signal is tried again, and EAGAIN leaves the pipe open for the
        // next poll. Anything else, end of file included, closes it.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) return;
        closeFd(fd);
    }
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv,
                           const std::vector<std::string>& environment) {
    int outPipe[2];
    int errPipe[2];
    // Close-on-exec keeps the original pipe ends out of the started program; the copies that dup2
    // makes on descriptors 1 and 2 don't carry the flag and stay open.
    if (pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(errPipe, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "pipe: " << std::strerror(errno);
        status_ = 127;
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], STDERR_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    std::vector<std::string> args = argv;
    std::vector<std::string> env = mergedEnvironment(environment);
    const int error = posix_spawn(&pid_, args[0].c_str(), &actions, nullptr, pointers(args).data(),
                                  pointers(env).data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent has to give up its write ends, or reading the pipes would never reach the end of
    // file that `wait` needs.
    close(outPipe[1]);
    close(errPipe[1]);
    outFd_ = outPipe[0];
    errFd_ = errPipe[0];
    // `drain` reads until nothing is left, so a blocking descriptor would hang it while the child
    // is silent.
    fcntl(outFd_, F_SETFL, O_NONBLOCK);
    fcntl(errFd_, F_SETFL, O_NONBLOCK);
    if (error != 0) {
        ADD_FAILURE() << "cannot start " << args[0] << ": " << std::strerror(error);
        pid_ = -1;
        status_ = 127;
        return;
    }
    // A pidfd becomes readable when the process exits, which lets one poll wait for output and
    // exit together.
    pidFd_ = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
    if (pidFd_ < 0) ADD_FAILURE() << "pidfd_open: " << std::strerror(errno);
}

ChildProcess::~ChildProcess() {
    // Once reaped, the process id may be given to another process, so the kill is only for a child
    // without a status. The waitpid after it leaves no zombie.
    if (pid_ > 0 && !status_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    closeFd(pidFd_);
    closeFd(outFd_);
    closeFd(errFd_);
}

template <typename Done>
bool ChildProcess::collectUntil(Done done, std::chrono::steady_clock::time_point deadline) {
    while (!done()) {
        // With the child reaped and both pipes at their end nothing more can arrive, so a
        // condition that still fails won't be met.
        if (status_ && outFd_ < 0 && errFd_ < 0) return false;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        // poll skips negative descriptors and reports no events for them, so closed pipes and a
        // reaped child need no separate handling.
        pollfd fds[] = {
            {outFd_, POLLIN, 0}, {errFd_, POLLIN, 0}, {status_ ? -1 : pidFd_, POLLIN, 0}};
        if (poll(fds, 3, static_cast<int>(left.count())) < 0 && errno != EINTR) return false;
        drain(outFd_, output_);
        drain(errFd_, errors_);
        if (fds[2].revents != 0) reap();
    }
    return true;
}

void ChildProcess::reap() {
    int raw = 0;
    if (waitpid(pid_, &raw, WNOHANG) != pid_) return;
    // A child ended by SIGKILL (9) gives 137, as a shell reports it; one that calls exit(3) gives
    // 3.
    status_ = WIFSIGNALED(raw) ? 128 + WTERMSIG(raw) : WEXITSTATUS(raw);
    closeFd(pidFd_);
}

// The whole output so far is searched, so text collected by an earlier wait counts at once.
bool ChildProcess::waitForOutput(const std::string& text, std::chrono::milliseconds limit) {
    return collectUntil([&] { return output_.find(text) != std::string::npos; },
                        std::chrono::steady_clock::now() + limit);
}

// The status is returned even if the time ran out on the pipes, for instance when a descendant of
// the child still holds one open.
std::optional<int> ChildProcess::wait(std::chrono::milliseconds limit) {
    // Done once the child is gone and both outputs reached their end.
    collectUntil([&] { return status_ && outFd_ < 0 && errFd_ < 0; },
                 std::chrono::steady_clock::now() + limit);
    return status_;
}

void ChildProcess::sendSignal(int signal) {
    if (pid_ > 0 && !status_) kill(pid_, signal);
}

}  // namespace testing_support
