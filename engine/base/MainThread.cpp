#include "engine/base/MainThread.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace tern::mainthread {

namespace {
std::mutex queueMutex;
std::condition_variable taskQueued;
std::deque<std::function<void()>> queue;
std::thread::id mainThreadId;
bool mainThreadKnown = false;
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

}  // namespace tern::mainthread
