#include "update/UpdateTrust.h"

namespace update {

namespace {

UpdateTrust& trust() {
    static UpdateTrust built{GAME_UPDATE_PUBLIC_KEY, GAME_UPDATE_CA_FILE};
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
