#include "engine/base/MainThread.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "engine/base/Worker.h"

namespace tern::mainthread {

namespace {
std::mutex queueMutex;
std::condition_variable taskQueued;
std::deque<std::function<void()>> queue;
std::thread::id mainThreadId;
bool mainThreadKnown = false;
size_t awaitedCount = 0;
}  // namespace

void adoptCurrentThread() {
    std::lock_guard<std::mutex> lock(queueMutex);
    mainThreadId = std::this_thread::get_id();
    mainThreadKnown = true;
}

bool isCurrent() {
    std::lock_guard<std::mutex> lock(queueMutex);
    return mainThreadKnown && mainThreadId == std::this_thread::get_id();
}

void post(std::function<void()> task) {
    {
        std::lock_guard<std::mutex> lock(queueMutex);
        queue.push_back(std::move(task));
    }
    taskQueued.notify_all();
}

size_t runPending() {
    std::deque<std::function<void()>> ready;
    {
        std::lock_guard<std::mutex> lock(queueMutex);
        ready.swap(queue);
    }
    for (auto& task : ready) task();
    return ready.size();
}

bool waitForPending(std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(queueMutex);
    return taskQueued.wait_for(lock, timeout, [] { return !queue.empty(); });
}

void setAwaited(size_t count) {
    awaitedCount = count;
}

size_t runPendingWithin(std::chrono::steady_clock::duration budget) {
    const auto deadline = std::chrono::steady_clock::now() + budget;
    size_t queuedBefore = 0;
    {
        std::lock_guard<std::mutex> lock(queueMutex);
        queuedBefore = queue.size();
    }
    size_t ran = 0;
    // One task at a time, so that a queue that filled up between frames does not run the frame
    // past its budget; the first runs whatever the time, so that the queue always moves on.
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock<std::mutex> lock(queueMutex);
            // Work handed to a worker is awaited like a transfer: its result may start the next
            // request. Otherwise tasks queued meanwhile wait for the next call.
            bool awaiting = awaitedCount > 0 || worker::undelivered() > 0;
            bool ready = !queue.empty() && (awaiting || ran < queuedBefore);
            if (!ready && (!awaiting ||
                           !taskQueued.wait_until(lock, deadline, [] { return !queue.empty(); }))) {
                break;
            }
            if (ran > 0 && std::chrono::steady_clock::now() >= deadline) break;
            task = std::move(queue.front());
            queue.pop_front();
        }
        task();
        ++ran;
    }
    return ran;
}

}  // namespace tern::mainthread
