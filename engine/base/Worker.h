// Work that would hold up a frame (parsing a large file), done on a thread of its own, with its
// result handed back to the main thread.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>

#include "engine/base/MainThread.h"

namespace tern::worker {

// How many pieces of work started by run() have not been delivered yet. For tests and tools that
// wait for them to settle.
size_t undelivered();

namespace detail {
// Runs `task` on a new thread, counted as undelivered until delivered() is called.
void start(const std::function<void()>& task);
void delivered();
}  // namespace detail

// Runs `work()` on a thread of its own, then `deliver(result)` on the main thread, as a task of
// its queue (mainthread::post), so the frame loop delivers it. `work` must share nothing with the
// main thread but what it owns (moved in) or only reads; `deliver` runs between frames. Nothing
// cancels the work: the owner of `deliver` counts its own requests (a generation) so that a result
// it no longer wants is dropped.
template <typename Work, typename Deliver>
void run(Work work, Deliver deliver) {
    auto shared = std::make_shared<Work>(std::move(work));
    detail::start([shared, deliver = std::move(deliver)]() {
        auto result = std::make_shared<decltype((*shared)())>((*shared)());
        mainthread::post([deliver, result]() {
            deliver(std::move(*result));
            detail::delivered();
        });
    });
}

// Runs small pieces of work in the order they were queued, on up to `threads` threads of its own
// (one runs them one after another), and hands nothing back: for work that should wait neither on
// the frame nor on the network. Threads start as tasks need them; a queue is meant to live as long
// as the process.
class TaskQueue {
  public:
    explicit TaskQueue(unsigned threads = 1) : threads_(threads > 0 ? threads : 1) {}
    TaskQueue(const TaskQueue&) = delete;
    TaskQueue& operator=(const TaskQueue&) = delete;

    void post(std::function<void()> task);

  private:
    void runTasks();

    const unsigned threads_;
    std::mutex mutex_;
    std::condition_variable queued_;
    std::deque<std::function<void()>> tasks_;
    unsigned started_ = 0;
    unsigned idle_ = 0;
};

}  // namespace tern::worker
