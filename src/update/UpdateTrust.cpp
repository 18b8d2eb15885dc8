/*
 * Keeps the one UpdateTrust of the process, built from the build settings on first use; a
 * replacement overwrites it in place, so references handed out earlier show the new values.
 */
#include "update/UpdateTrust.h"

namespace update {

namespace {

UpdateTrust& trust() {
    static UpdateTrust built = builtUpdateTrust();
    return built;
}

}  // namespace

const UpdateTrust& updateTrust() {
    return trust();
}

void replaceUpdateTrustForTests(UpdateTrust replacement) {
    trust() = std::move(replacement);
}

}  // namespace update
