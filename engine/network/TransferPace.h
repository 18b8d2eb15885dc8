// The average-rate rule of a transfer: once its first byte has arrived, it must bring at least a
// minimum number of bytes over every window of the time limit's length. A steady slow link passes;
// a trickle that only keeps the connection from stalling does not. Internal to the network module.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>

namespace tern {

class TransferPace {
  public:
    using Clock = std::chrono::steady_clock;

    TransferPace(Clock::duration window, uint64_t minimumBytesPerSecond);

    void received(size_t bytes, Clock::time_point now);
    // True when, a window or more after the first byte, fewer than the minimum arrived over the
    // last window. Counts over at most 1/32 of a window more than the window itself, never less.
    // Can throw std::bad_alloc.
    bool tooSlow(Clock::time_point now);

  private:
    struct Sample {
        Clock::time_point time;
        uint64_t bytes;  // received by then
    };

    Clock::duration window_;
    uint64_t minimumPerWindow_;
    uint64_t received_ = 0;
    // Oldest first, at least 1/32 of a window apart; the first is the last one at or before the
    // start of the current window.
    std::deque<Sample> samples_;
};

}  // namespace tern
