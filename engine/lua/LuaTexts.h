// Fixed texts of the script support: log lines and script error messages.
#pragma once

namespace tern::texts::lua {

// Log lines.
inline constexpr char kScriptError[] = "[script] error: %s";
inline constexpr char kScriptErrorNotText[] = "[script] error (a %s value, not a message)";
inline constexpr char kScriptFileMissing[] = "[script] cannot open script file '%s'";
inline constexpr char kUnknownTypeName[] = "[script] no script type '%s' is registered; pushed nil";
inline constexpr char kReleaseRefused[] =
    "[script] '%s' refused: the scripts own no reference to object %u (one from each retain, or "
    "from a function that hands them a new object); its holders keep theirs";
inline constexpr char kModuleLoadError[] = "error loading module '%s' from file '%s':\n\t%s";
inline constexpr char kModuleUnreadable[] = "\n\tcannot read '%s'";

// Script errors raised by the engine's bindings. The "#f" prefix makes tolua++ add the argument
// number with the expected and the given type.
inline constexpr char kBadArguments[] = "#fbad arguments to '%s'.";
inline constexpr char kBadSelf[] = "bad 'self' in '%s' (nil or a destroyed object)";

// The global function that receives errors of protected calls, when a script defines it.
inline constexpr char kTracebackFunction[] = "__G__TRACKBACK__";

}  // namespace tern::texts::lua
