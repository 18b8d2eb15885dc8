// What every fuzz target shares: the engine's log kept quiet (hostile input makes a log line per
// run), and the report of a broken promise, which aborts so that libFuzzer keeps the input.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/base/Log.h"

namespace fuzz {

inline void quietLog() {
    static const bool installed = [] {
        tern::setLogCapture([](const std::string&) {});
        return true;
    }();
    (void)installed;
}

[[noreturn]] inline void fail(const char* target, const char* what) {
    std::fprintf(stderr, "%s: %s\n", target, what);
    std::abort();
}

}  // namespace fuzz
