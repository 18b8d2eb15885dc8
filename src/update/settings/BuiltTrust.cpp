// The update check's trust as this library is built: compiled once for libgame.so with the build
// settings, and once for the sample game's library with the key made in its build directory.
#include "update/UpdateTrust.h"

namespace update {

UpdateTrust builtUpdateTrust() {
    return {GAME_UPDATE_PUBLIC_KEY, GAME_UPDATE_CA_FILE};
}

}  // namespace update
