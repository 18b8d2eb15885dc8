// Fixed texts of the script cipher: what each status of the AES routine means.
#pragma once

namespace texts::crypto {

inline constexpr char kAesOk[] = "ok";
inline constexpr char kAesRefused[] = "no input, no key or too small a buffer";
inline constexpr char kAesBadLength[] = "its length is not a whole number of 16-byte blocks";
inline constexpr char kAesBadPadding[] =
    "its padding is wrong (damaged, or written with another key)";
inline constexpr char kAesCipherFailed[] = "the cipher could not be set up";
inline constexpr char kAesUnknown[] = "unknown failure";

}  // namespace texts::crypto
