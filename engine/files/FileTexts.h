// Fixed texts of the file utilities.
#pragma once

namespace tern::texts::files {

inline constexpr char kUnsafeRedirect[] =
    "FileUtils: %s leaves its directory; it is not taken from the writable directory";
inline constexpr char kWriteFailed[] = "FileUtils: cannot write %s: %s";

}  // namespace tern::texts::files
