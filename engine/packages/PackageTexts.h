// Fixed texts of the engine's script packages: log lines and the messages that their functions
// return next to nil.
#pragma once

namespace tern::texts::packages {

inline constexpr char kJsonTooDeep[] = "nested too deeply (more than 200 levels)";
inline constexpr char kJsonCannotEncode[] = "cannot encode a %s value";
inline constexpr char kJsonBadKey[] = "cannot encode a %s key (keys are strings or numbers)";
inline constexpr char kJsonBadNumber[] = "cannot encode %s (not a finite number)";
inline constexpr char kZlibFailed[] = "zlib: %s";
inline constexpr char kZlibBadLevel[] = "level must be 0 to 9";
inline constexpr char kZlibNoMemory[] = "out of memory";
inline constexpr char kMd5Unavailable[] = "MD5 is not available";
inline constexpr char kBase64Invalid[] = "not base64 text";

inline constexpr char kAlertShown[] = "[native] alert '%s': %s [%s]";
inline constexpr char kUrlOpened[] = "[native] open URL %s";

}  // namespace tern::texts::packages
