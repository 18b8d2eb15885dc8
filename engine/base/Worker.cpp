#include "engine/base/Worker.h"

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <system_error>
#include <thread>

namespace tern::worker {

namespace {

std::atomic<size_t> pending{0};
std::mutex runningMutex;
std::condition_variable noneRunning;
size_t running = 0;

// At exit, before the main thread's queue is torn down: no worker may still post into it.
void waitForRunning() {
    std::unique_lock<std::mutex> lock(runningMutex);
    noneRunning.wait(lock, [] { return running == 0; });
}

void finished() {
    std::lock_guard<std::mutex> lock(runningMutex);
    --running;
    noneRunning.notify_all();
}

}  // namespace

size_t undelivered() {
    return pending.load();
}

namespace detail {

void start(const std::function<void()>& task) {
    // Registered after the queue's statics were made, so it runs before they are destroyed.
    static const bool waitsAtExit = std::atexit(waitForRunning) == 0;
    (void)waitsAtExit;
    ++pending;
    {
        std::lock_guard<std::mutex> lock(runningMutex);
        ++running;
    }
    auto body = [task] {
        task();
        finished();
    };
    try {
        std::thread(body).detach();
    } catch (const std::system_error&) {
        // No thread to be had: the work is done here, late rather than never.
        body();
    }
}

void delivered() {
    --pending;
}

}  // namespace detail

void TaskQueue::post(std::function<void()> task) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        tasks_.push_back(std::move(task));
        queued_.notify_one();
        // Another thread only when more tasks wait than threads are free to take them.
        if (tasks_.size() <= idle_ || started_ == threads_) return;
        ++started_;
    }
    try {
        std::thread([this] { runTasks(); }).detach();
    } catch (const std::system_error&) {
        std::unique_lock<std::mutex> lock(mutex_);
        --started_;
        if (started_ > 0) return;
        // No thread to be had: the queued work is done here, late rather than never.
        while (!tasks_.empty()) {
            std::function<void()> next = std::move(tasks_.front());
            tasks_.pop_front();
            lock.unlock();
            next();
            lock.lock();
        }
    }
}

void TaskQueue::runTasks() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        ++idle_;
        queued_.wait(lock, [this] { return !tasks_.empty(); });
        --idle_;
        std::function<void()> task = std::move(tasks_.front());
        tasks_.pop_front();
        lock.unlock();
        task();
        lock.lock();
    }
}

}  // namespace tern::worker
