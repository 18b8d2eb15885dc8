// Hands work from worker threads to the main thread, where the frame loop runs it.
#pragma once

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

}  // namespace mainthread

}  // namespace tern
