// publishupdate's signing: the studio's Ed25519 key pair (--make-key), and the signature file
// published beside each list (--sign-key, --release; update/ListSignature.h has its form).
// docs/update-server.md.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace publishing {

// Makes a key pair: the private key into a new file `path` (PEM, readable by its owner only; an
// existing file is never overwritten), the public key printed on standard output as the 64
// hexadecimal digits of the build setting GAME_UPDATE_PUBLIC_KEY. Returns the exit status: 0, or 1
// with a message.
int makeKey(const std::string& path);

class ListSigning {
  public:
    // From the command line: --sign-key KEY and --release N go together, and N must be higher than
    // the release of --previous, if that is signed. On a fault, a message and the exit status in
    // `status` (2 for the command line, 1 for a key that cannot be read); null without signing too.
    static std::unique_ptr<ListSigning> fromOptions(
        const std::map<std::string, std::string>& options, int* status);
    ~ListSigning();

    // Writes the signature file of the list `listName` (the bytes `list`) under `out`. False, with
    // a message, when it cannot.
    bool publish(const std::filesystem::path& out, const std::string& listName,
                 const std::string& list) const;

  private:
    struct Key;
    ListSigning(std::unique_ptr<Key> key, uint64_t release);
    std::unique_ptr<Key> key_;
    uint64_t release_;
};

}  // namespace publishing
