// Fixed texts of the engine's script packages: log lines and the messages that their functions
// return next to nil.
#pragma once

namespace tern::packagetext {

inline constexpr const char* JsonTooDeep = "nested too deeply (more than 200 levels)";
inline constexpr const char* JsonCannotEncode = "cannot encode a %s value";
inline constexpr const char* JsonBadKey = "cannot encode a %s key (keys are strings or numbers)";
inline constexpr const char* JsonBadNumber = "cannot encode %s (not a finite number)";
inline constexpr const char* ZlibFailed = "zlib: %s";
inline constexpr const char* Base64Invalid = "not base64 text";

inline constexpr const char* AlertShown = "[native] alert '%s': %s [%s]";
inline constexpr const char* UrlOpened = "[native] open URL %s";

}  // namespace tern::packagetext
