// Fixed texts of the network module: log lines and error texts.
#pragma once

namespace tern::texts::network {

inline constexpr char kTransferNotCreated[] = "the transfer could not be set up";
inline constexpr char kStartedTwice[] = "HttpRequest::start: already started (%s)";
inline constexpr char kTimeLimitRaised[] =
    "HttpRequest: a time limit of %d s is too short; using 1 s";
inline constexpr char kSaveUnfinished[] =
    "HttpRequest::saveBodyTo: %s: the request has not finished";

}  // namespace tern::texts::network
