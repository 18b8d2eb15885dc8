#include "engine/base/Worker.h"

#include <atomic>
#include <system_error>
#include <thread>

namespace tern::worker {

namespace {
std::atomic<size_t> pending{0};
}  // namespace

size_t undelivered() {
    return pending.load();
}

namespace detail {

void start(const std::function<void()>& task) {
    ++pending;
    try {
        std::thread(task).detach();
    } catch (const std::system_error&) {
        // No thread to be had: the work is done here, late rather than never.
        task();
    }
}

void delivered() {
    --pending;
}
}  // namespace detail

}  // namespace tern::worker
