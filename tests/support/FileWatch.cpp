/*
 * Waits for a file to satisfy a condition by watching its directory with inotify and reading the
 * whole file again after each wake-up. The events serve only as a signal to look again; what they
 * say is not examined.
 */
#include "support/FileWatch.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace testing_support {

namespace {

// A file that doesn't exist or can't be opened reads as empty, so the condition must expect an
// empty string.
std::string contentsOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

bool waitForFileContents(const std::string& path,
                         const std::function<bool(const std::string& contents)>& done,
                         std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (watch < 0) {
        ADD_FAILURE() << "inotify_init1: " << std::strerror(errno);
        return false;
    }
    // The directory, so that the file's creation and a replacement of it count as changes too.
    // Watched before the first read: a change between the two is then not missed.
    const std::string directory = std::filesystem::absolute(path).parent_path().string();
    if (inotify_add_watch(watch, directory.c_str(),
                          IN_MODIFY | IN_CREATE | IN_MOVED_TO | IN_CLOSE_WRITE) < 0) {
        ADD_FAILURE() << "inotify_add_watch " << directory << ": " << std::strerror(errno);
        close(watch);
        return false;
    }
    // The condition is tested once before any waiting, so contents that are already right succeed
    // even with a limit of zero.
    bool held = done(contentsOf(path));
    while (!held) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd changed = {watch, POLLIN, 0};
        const int ready = poll(&changed, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno != EINTR) break;
        alignas(inotify_event) char events[4096];
        // Pending events are emptied before the file is read: a write during or after that read
        // leaves a new event, which wakes the next poll. The descriptor is non-blocking, so the
        // loop ends when the queue is empty.
        while (read(watch, events, sizeof events) > 0) {
        }
        held = done(contentsOf(path));
    }
    close(watch);
    return held;
}

}  // namespace testing_support
