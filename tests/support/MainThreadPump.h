// Plays the frame loop's part in tests: runs the main thread's queued tasks until a condition
// holds.
#pragma once

#include <chrono>
#include <functional>

namespace testing_support {

// Runs queued main-thread tasks until `done` holds, waiting for tasks to arrive rather than
// spinning; false when `limit` passes first.
bool pumpMainThreadUntil(const std::function<bool()>& done,
                         std::chrono::milliseconds limit = std::chrono::seconds(20));

}  // namespace testing_support
