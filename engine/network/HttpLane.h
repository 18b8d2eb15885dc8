// A queue of requests on the network worker, shared by the requests that name it.
#pragma once

#include <string>

namespace tern {

// Requests of one lane go out at most `width` at a time, in the order they were started, each begun
// on the network worker the moment a transfer of the lane ends, so a run of requests keeps its
// connections busy without waiting for the main thread in between.
struct HttpLane {
    std::string name;  // "": none
    int width = 1;
};

}  // namespace tern
