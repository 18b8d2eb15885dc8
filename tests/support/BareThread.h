// Runs a function on a thread of its own and waits for it. That thread's stack holds no C++
// handler (the test framework's catch blocks are on the main thread's), so a script error raised
// outside every protected call unwinds to its end and reaches the panic handler, as it does from
// the Java side's render and input calls.
#pragma once

#include <pthread.h>

namespace testing_support {

inline void onBareThread(void (*body)()) {
    pthread_t thread;
    pthread_create(
        &thread, nullptr,
        [](void* run) -> void* {
            reinterpret_cast<void (*)()>(run)();
            return nullptr;
        },
        reinterpret_cast<void*>(body));
    pthread_join(thread, nullptr);
}

}  // namespace testing_support
