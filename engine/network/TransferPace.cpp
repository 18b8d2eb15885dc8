/*
 * Measures a transfer's rate as the running byte total minus the total at the start of the last
 * window. received() starts the clock and adds bytes; the later snapshots are taken inside
 * tooSlow(), so that has to be called regularly while the transfer runs.
 */
#include "engine/network/TransferPace.h"

namespace tern {

namespace {

constexpr int samplesPerWindow = 32;

}  // namespace

// Multiplying before dividing keeps fractions of a second: 3 bytes a second over 1500 ms give 4500
// / 1000 = 4.
TransferPace::TransferPace(Clock::duration window, uint64_t minimumBytesPerSecond)
    : window_(window),
      minimumPerWindow_(minimumBytesPerSecond *
                        static_cast<uint64_t>(
                            std::chrono::duration_cast<std::chrono::milliseconds>(window).count()) /
                        1000) {}

void TransferPace::received(size_t bytes, Clock::time_point now) {
    // The zero entry goes in before the bytes are added, so the first bytes count towards the
    // first window.
    if (samples_.empty()) samples_.push_back({now, 0});
    received_ += bytes;
}

bool TransferPace::tooSlow(Clock::time_point now) {
    if (samples_.empty()) return false;
    if (now - samples_.back().time >= window_ / samplesPerWindow) {
        samples_.push_back({now, received_});
    }
    const Clock::time_point windowStart = now - window_;
    if (samples_.front().time > windowStart) return false;  // not a whole window yet
    while (samples_.size() > 1 && samples_[1].time <= windowStart) samples_.pop_front();
    return received_ - samples_.front().bytes < minimumPerWindow_;
}

}  // namespace tern
