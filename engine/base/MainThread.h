// Hands work from worker threads to the main thread, where the frame loop runs it.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>

namespace tern {

namespace mainthread {

// Marks the calling thread as the main thread (the first thread that calls it, normally).
void adoptCurrentThread();
bool isCurrent();

// Queues a task from any thread.
void post(std::function<void()> task);
// Runs the tasks queued so far, in order; called by the frame loop on the main thread. Tasks
// posted while draining wait for the next call. Returns how many ran.
size_t runPending();
// Blocks until a task is queued or the timeout passes; true when a task is waiting. For loops that
// have nothing to do between frames (tests, tools) and would otherwise poll.
bool waitForPending(std::chrono::milliseconds timeout);

// How many outcomes of work handed to other threads (transfers) are still to come as tasks. Kept
// by the owner of that work, on the main thread.
void setAwaited(size_t count);
// Runs the queued tasks; then, while awaited outcomes or results of work handed to a worker
// (worker::run) are outstanding, waits for each next task and runs it. So an outcome whose task
// starts the next piece of work (one request after another) is not held back to the next frame.
// No task starts once `budget` has passed since the call, but the first; the rest wait, in order,
// for the next call. Returns how many ran.
size_t runPendingWithin(std::chrono::steady_clock::duration budget);

}  // namespace mainthread

}  // namespace tern
