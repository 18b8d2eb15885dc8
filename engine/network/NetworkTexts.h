// Fixed texts of the network module: log lines and error texts.
#pragma once

namespace tern::networktext {

inline constexpr char transferNotCreated[] = "the transfer could not be set up";
inline constexpr char startedTwice[] = "HttpRequest::start: already started (%s)";
inline constexpr char timeLimitRaised[] =
    "HttpRequest: a time limit of %d s is too short; using 1 s";
inline constexpr char saveUnfinished[] =
    "HttpRequest::saveBodyTo: %s: the request has not finished";

}  // namespace tern::networktext
