// Fixed texts of the file utilities.
#pragma once

namespace tern::texts::files {

// Takes the name with any resolution suffix already inserted.
inline constexpr char kUnsafeRedirect[] =
    "FileUtils: %s leaves its directory; it is not taken from the writable directory";
// A path, then what is there.
inline constexpr char kNotAFile[] = "FileUtils: %s is %s, not a regular file; it is not read";
inline constexpr char kDirectory[] = "a directory";
inline constexpr char kFifo[] = "a FIFO";
// Covers whatever is neither a regular file, a directory nor a FIFO.
inline constexpr char kSpecialFile[] = "a device or socket";
inline constexpr char kDanglingLink[] = "a link to nothing";
inline constexpr char kLinkLoop[] = "a loop of links";
// Path, size, limit. For a file that grew while it was read, the size is the count of bytes read
// so far.
inline constexpr char kTooLarge[] =
    "FileUtils: %s has %llu bytes, more than the %llu allowed for it; it is not read";
inline constexpr char kWriteFailed[] = "FileUtils: cannot write %s: %s";
inline constexpr char kSyncFailed[] = "FileUtils: cannot sync %s: %s";

}  // namespace tern::texts::files
