// Fixed texts of the network module: log lines and error texts.
#pragma once

namespace tern::texts::network {

// The texts with placeholders are printf patterns: arguments must match them in order and type,
// and changing a pattern means changing its callers too.
inline constexpr char kTransferNotCreated[] = "the transfer could not be set up";
inline constexpr char kStartedTwice[] = "HttpRequest::start: already started (%s)";
// The fallback of 1 s is spelled out in the text, so this wording has to change together with the
// value that is used.
inline constexpr char kTimeLimitRaised[] =
    "HttpRequest: a time limit of %d s is too short; using 1 s";
inline constexpr char kSaveUnfinished[] =
    "HttpRequest::saveBodyTo: %s: the request has not finished";

// Why a transfer failed, besides libcurl's own reasons.
inline constexpr char kBodyTooLarge[] = "the body passed the limit of %zu bytes";
// Takes an unsigned long long first and a size_t second.
inline constexpr char kBodyAnnouncedTooLarge[] =
    "the answer announces %llu bytes of body, more than the limit of %zu";
inline constexpr char kContentLengthNotANumber[] = "the answer's Content-Length is not a number";
// 2^63 - 1 is the largest signed 64-bit integer.
inline constexpr char kContentLengthOverflow[] =
    "the answer's Content-Length is beyond 2^63 - 1 bytes";
inline constexpr char kTooSlow[] =
    "fewer than %llu bytes a second arrived on average over the last %d s";
// Both placeholders have the same type, so the compiler cannot notice swapped arguments: seconds
// come first, bytes second.
inline constexpr char kPastAnnouncedBound[] =
    "the transfer took longer than the %llu s allowed for %llu bytes of body";
inline constexpr char kBehindBodyPace[] =
    "the body fell behind %llu bytes a second once the first %d s had passed";
inline constexpr char kSendLimitReached[] =
    "the connection died under the request, which has reached its limit of %d sendings";
inline constexpr char kOutOfMemory[] = "memory ran out while the answer arrived";
inline constexpr char kSinkRefused[] = "the body could not be stored as it arrived";
inline constexpr char kCallbackFailed[] = "the transfer's handling of the answer failed";

}  // namespace tern::texts::network
