// What the update check trusts beyond the network: the key that signs the file lists and the
// certificates the update servers must present. Both are build settings (GAME_UPDATE_PUBLIC_KEY,
// GAME_UPDATE_CA_FILE); a build that sets neither speaks the plain protocol.
#pragma once

#include <string>

namespace update {

struct UpdateTrust {
    // The Ed25519 public key that signs the file lists, as 64 hexadecimal digits; empty when lists
    // are taken unsigned.
    std::string listKey;
    // The certificates an https update server must chain to; empty for the system's store.
    std::string caFile;
};

const UpdateTrust& updateTrust();
// The build settings, as the library was linked (update/settings/).
UpdateTrust builtUpdateTrust();

// For tests only, which make their keys and certificates at run time. Nothing in the shell calls
// it and no script, property or file reaches it, so what a shipped library trusts is what it was
// built with.
void replaceUpdateTrustForTests(UpdateTrust trust);

}  // namespace update
