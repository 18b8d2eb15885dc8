#include "engine/base/MainThread.h"

#include <deque>
#include <mutex>
#include <thread>

namespace tern::mainthread {

namespace {
std::mutex queueMutex;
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
    std::lock_guard<std::mutex> lock(queueMutex);
    queue.push_back(std::move(task));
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

}  // namespace tern::mainthread
