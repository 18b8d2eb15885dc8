// Fixed texts of the network module: log lines and error texts.
#pragma once

namespace tern::networktext {

inline constexpr char transferNotCreated[] = "the transfer could not be set up";
inline constexpr char startedTwice[] = "HttpRequest::start: already started (%s)";
inline constexpr char timeLimitRaised[] =
    "HttpRequest: a time limit of %d s is too short; using 1 s";
inline constexpr char saveUnfinished[] =
    "HttpRequest::saveBodyTo: %s: the request has not finished";

// Why a transfer failed, besides libcurl's own reasons.
inline constexpr char bodyTooLarge[] = "the body passed the limit of %zu bytes";
inline constexpr char bodyAnnouncedTooLarge[] =
    "the answer announces %llu bytes of body, more than the limit of %zu";
inline constexpr char contentLengthNotANumber[] = "the answer's Content-Length is not a number";
inline constexpr char contentLengthOverflow[] =
    "the answer's Content-Length is beyond 2^63 - 1 bytes";
inline constexpr char tooSlow[] =
    "fewer than %llu bytes a second arrived on average over the last %d s";
inline constexpr char outOfMemory[] = "memory ran out while the answer arrived";
inline constexpr char callbackFailed[] = "the transfer's handling of the answer failed";

}  // namespace tern::networktext
