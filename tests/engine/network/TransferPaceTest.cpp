/*
 * Checks the minimum-rate rule of TransferPace on simulated time: instants are computed from a
 * fixed start, so no test sleeps. A table of steady and bursty arrivals goes through firstTooSlow,
 * which plays them in 50 ms steps and returns the moment the pace first failed. The last test
 * drives the pace directly to pin down when its window begins.
 */
#include <gtest/gtest.h>

#include <optional>

#include "engine/network/TransferPace.h"

namespace tern {
namespace {

using namespace std::chrono_literals;
using Clock = TransferPace::Clock;

// Feeds `chunk` bytes every `interval` (the first at once) and asks after every 50 ms, as the
// transfer's progress calls do, for `windows` windows; when the pace was first too slow.
std::optional<std::chrono::milliseconds> firstTooSlow(std::chrono::milliseconds window,
                                                      size_t chunk,
                                                      std::chrono::milliseconds interval,
                                                      int windows = 10) {
    constexpr auto tick = 50ms;
    TransferPace pace(window, 100);
    const Clock::time_point start = Clock::time_point() + 1h;
    for (auto elapsed = 0ms; elapsed <= window * windows; elapsed += tick) {
        // Feeding comes before asking, so a chunk due at this tick already counts in the answer.
        // Intervals must be multiples of the tick: 30 ms would deliver only every 150 ms.
        if (elapsed % interval == 0ms) pace.received(chunk, start + elapsed);
        if (pace.tooSlow(start + elapsed)) return elapsed;
    }
    return std::nullopt;
}

// Rates are held against 100 bytes a second: 9 bytes every 100 ms make 90 and fail, 11 make 110
// and pass. Bursts of 500 bytes at 0 and 19 s give 1000 bytes in 20 s, only 50 a second.
TEST(TransferPace, AverageOverTheWindowDecidesNotSingleChunks) {
    struct Case {
        const char* what;
        std::chrono::milliseconds window;
        size_t chunk;
        std::chrono::milliseconds interval;
        bool tooSlow;
    } cases[] = {
        {"a byte every half second (never a stall)", 1s, 1, 500ms, true},
        {"a byte every half second, long window", 20s, 1, 500ms, true},
        {"just below the minimum, steadily", 20s, 9, 100ms, true},
        {"just above the minimum, steadily", 20s, 11, 100ms, false},
        // Enough for a few seconds' rate each time, far too little over the window.
        {"500-byte bursts 19 s apart", 20s, 500, 19000ms, true},
        {"2500-byte bursts 19 s apart (131 bytes a second)", 20s, 2500, 19000ms, false},
        {"one large burst a window", 2s, 400, 2000ms, false},
        {"a fast link", 1s, 16384, 50ms, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<std::chrono::milliseconds> failed =
            firstTooSlow(c.window, c.chunk, c.interval);
        ASSERT_EQ(failed.has_value(), c.tooSlow);
        if (!failed) continue;
        EXPECT_GE(*failed, c.window) << "judged before a whole window had passed";
        // For a 20 s window the latest accepted answer is 20000 + 625 + 50 = 20675 ms, where the
        // 50 ms is one tick of firstTooSlow.
        EXPECT_LE(*failed, c.window + c.window / 32 + 50ms) << "judged late";
    }
}

TEST(TransferPace, WaitingForTheFirstByteIsLeftToTheOtherLimits) {
    TransferPace pace(1s, 100);
    const Clock::time_point start = Clock::time_point() + 1h;
    EXPECT_FALSE(pace.tooSlow(start + 10s)) << "no byte yet";
    pace.received(1000, start + 10s);
    EXPECT_FALSE(pace.tooSlow(start + 10s + 900ms)) << "the window starts at the first byte";
    // Averaged over the 2 s since the first byte, 1000 bytes would still be 500 a second; the
    // answer is true only because the window has slid past them.
    EXPECT_TRUE(pace.tooSlow(start + 12s)) << "nothing came in the last second";
}

}  // namespace
}  // namespace tern
