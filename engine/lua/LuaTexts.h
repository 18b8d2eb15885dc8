// Fixed texts of the script support: log lines and script error messages.
#pragma once

namespace tern::scripttext {

// Log lines.
inline constexpr const char* ScriptError = "[script] error: %s";
inline constexpr const char* ScriptErrorNotText = "[script] error (a %s value, not a message)";
inline constexpr const char* ScriptFileMissing = "[script] cannot open script file '%s'";
inline constexpr const char* UnknownTypeName =
    "[script] no script type '%s' is registered; pushed nil";

// Script errors raised by the engine's bindings. The "#f" prefix makes tolua++ add the argument
// number with the expected and the given type.
inline constexpr const char* BadArguments = "#fbad arguments to '%s'.";
inline constexpr const char* BadSelf = "bad 'self' in '%s' (nil or a destroyed object)";

// The global function that receives errors of protected calls, when a script defines it.
inline constexpr const char* TracebackFunction = "__G__TRACKBACK__";

}  // namespace tern::scripttext
