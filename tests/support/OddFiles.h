// Things found under a file's name that are not a plain file of a sane size, for the readers'
// tests, and a bound on a call that would hang on one of them.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <string>
#include <vector>

namespace testing_support {

struct OddFile {
    const char* what;
    void (*make)(const std::string& path);  // the path's directory exists
};

// A file of `size` bytes that takes no room on disk: made in no time, read in a long time.
inline void makeSparseFile(const std::string& path, off_t size) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0) << path;
    EXPECT_EQ(::ftruncate(fd, size), 0) << path;
    ::close(fd);
}

// 3 GB: far above every reader's limit.
inline constexpr off_t kHugeFileSize = off_t{3} << 30;

inline const std::vector<OddFile>& oddFiles() {
    static const std::vector<OddFile> files = {
        {"a directory", [](const std::string& path) { std::filesystem::create_directory(path); }},
        {"a FIFO", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); }},
        {"a link to nothing",
         [](const std::string& path) { std::filesystem::create_symlink(path + ".gone", path); }},
        {"a loop of links",
         [](const std::string& path) {
             std::filesystem::create_symlink(path + ".other", path);
             std::filesystem::create_symlink(path, path + ".other");
         }},
        {"a 3 GB file", [](const std::string& path) { makeSparseFile(path, kHugeFileSize); }},
    };
    return files;
}

// Runs `call` on a thread of its own and waits for it at most `limit`. A call still running then
// is taken to hang on the FIFO at `fifo` (when given), which is opened for writing until the call
// comes back, so that the test fails instead of hanging.
inline bool finishesWithin(std::chrono::seconds limit, const std::function<void()>& call,
                           const std::string& fifo = {}) {
    std::future<void> done = std::async(std::launch::async, call);
    if (done.wait_for(limit) == std::future_status::ready) return true;
    while (!fifo.empty() &&
           done.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) {
        int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) ::close(fd);
    }
    done.wait();
    return false;
}

}  // namespace testing_support
