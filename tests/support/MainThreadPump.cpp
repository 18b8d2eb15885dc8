/*
 * Takes turns waiting for main-thread tasks and running them until a condition holds or time runs
 * out.
 */
#include "support/MainThreadPump.h"

#include "engine/base/MainThread.h"

namespace testing_support {

bool pumpMainThreadUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + limit;
    // Tried before the clock, so even a limit of zero succeeds when the condition already holds.
    while (!done()) {
        const auto now = Clock::now();
        if (now >= deadline) return false;
        tern::mainthread::waitForPending(
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now));
        tern::mainthread::runPending();
    }
    return true;
}

}  // namespace testing_support
